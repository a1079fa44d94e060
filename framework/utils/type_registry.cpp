/*
 * Keeps one process-wide map from a type's full name to its record; registering and looking up
 * both take its mutex, so they may run on different threads.
 */
#include "framework/utils/type_registry.h"

#include <map>
#include <mutex>

namespace Halden {
namespace {
struct Registry {
  std::mutex mutex;
  std::map<std::string, TypeInfo, std::less<>> types;
};
Registry& TheRegistry() {
  // Built on the first call, so registrations made during static initialisation already find it
  // ready.
  static Registry r;
  return r;
}
}  // namespace

std::string TypeInfo::Name() const {
  const auto dot = FullName.rfind('.');
  return dot == std::string::npos ? FullName : FullName.substr(dot + 1);
}

void TypeRegistry::Register(TypeInfo type) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // A copy, because the stored record keeps its own FullName.
  std::string key = type.FullName;
  r.types[std::move(key)] = std::move(type);
}

bool TypeRegistry::Find(std::string_view fullName, TypeInfo& out) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.types.find(fullName);
  if (it == r.types.end()) return false;
  out = it->second;
  return true;
}

bool TypeRegistry::Has(std::string_view fullName) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.types.find(fullName) != r.types.end();
}

}  // namespace Halden
