/*
 * Keeps a table of registered classes by full name and answers lookups of types and their static
 * properties. Callers reach it through Current, which gives the registry set by SetCurrent or else
 * one shared by the process.
 */
#include "engine/core/type_registry.h"

#include <atomic>

namespace engine {

std::string RegisteredType::Name() const {
  const auto dot = fullName_.rfind('.');
  // "a.b.C" gives "C"; a name without a dot is returned whole.
  return dot == std::string::npos ? fullName_ : fullName_.substr(dot + 1);
}

bool RegisteredType::HasStaticProperty(std::string_view name) const {
  return staticProperties_.find(name) != staticProperties_.end();
}

std::any RegisteredType::GetStaticProperty(std::string_view name) const {
  auto it = staticProperties_.find(name);
  // An unknown property and one with an empty getter both give an empty any.
  if (it == staticProperties_.end() || !it->second) return {};
  return it->second();
}

namespace {
std::atomic<TypeRegistry*>& CurrentSlot() {
  // A function-local static is built on first use, so static initializers in other sources can
  // already call this.
  static std::atomic<TypeRegistry*> slot{nullptr};
  return slot;
}
TypeRegistry& ProcessRegistry() {
  static TypeRegistry registry;
  return registry;
}
}  // namespace

TypeRegistry& TypeRegistry::Current() {
  TypeRegistry* current = CurrentSlot().load();
  return current ? *current : ProcessRegistry();
}

void TypeRegistry::SetCurrent(TypeRegistry* registry) { CurrentSlot().store(registry); }

RegisteredType* TypeRegistry::FindOrAdd(std::string fullName, std::type_index id) {
  if (fullName.empty()) throw EngineError("a class needs a full name to be registered");
  if (auto it = byName_.find(fullName); it != byName_.end()) {
    // Registering the same class again returns its existing entry; only a different class under
    // that name is refused.
    if (it->second->id_ != id)
      throw EngineError("the full name \"" + fullName + "\" is registered for another class");
    return it->second;
  }
  auto type = std::unique_ptr<RegisteredType>(new RegisteredType(fullName, id));
  RegisteredType* raw = type.get();
  // The entries are held by unique_ptr, so raw pointers to them stay valid as the list grows.
  types_.push_back(std::move(type));
  byName_.emplace(std::move(fullName), raw);
  return raw;
}

const RegisteredType* TypeRegistry::GetTypeByFullName(std::string_view fullName) const {
  std::lock_guard lock(mutex_);
  auto it = byName_.find(fullName);
  return it == byName_.end() ? nullptr : it->second;
}

std::vector<const RegisteredType*> TypeRegistry::All() const {
  std::lock_guard lock(mutex_);
  // The list is a copy made under the lock, so callers can walk it while other types are being
  // added.
  std::vector<const RegisteredType*> out;
  out.reserve(types_.size());
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

size_t TypeRegistry::Count() const {
  std::lock_guard lock(mutex_);
  return types_.size();
}

}  // namespace engine
