/*
 * Keeps tables of callable bodies by name and runs them for the handles that look them up. A call
 * goes from a NativeClassRef or NativeObjectRef to the class or object it holds, which finds the
 * body and runs it through Guarded; ResultAs then checks the kind of the answer. A missing name,
 * an empty entry or an exception from a body comes out as a NativeError. A class must be defined
 * in the bridge before a NativeClassRef is made for it.
 */
#include "engine/native/native_bridge.h"

#include <exception>

namespace engine::native {

namespace {

// Builds the start of an error text: "no method" and vibrate give: no method "vibrate".
std::string Named(std::string_view what, std::string_view name) {
  return std::string(what) + " \"" + std::string(name) + "\"";
}

// Runs a native method, carrying its own failure's text in a NativeError.
template <typename Fn>
auto Guarded(std::string_view method, Fn&& fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const NativeError&) {
    // NativeError is itself a std::exception, so this handler has to come first. A body that makes
    // a nested native call then passes the inner error on unchanged instead of wrapping it a
    // second time.
    throw;
  } catch (const std::exception& e) {
    throw NativeError(Named("the native method", method) + " failed: " + e.what());
  } catch (...) {
    throw NativeError(Named("the native method", method) + " failed");
  }
}

}  // namespace

// --- NativeObject ------------------------------------------------------------------------------

void NativeObject::Define(std::string method, NativeMethod body) { methods_[std::move(method)] = std::move(body); }

void NativeObject::Remove(std::string_view method) {
  // The lookup takes the string_view as it is, and erasing by iterator avoids building a string
  // for the key. An unknown name changes nothing.
  if (auto it = methods_.find(method); it != methods_.end()) methods_.erase(it);
}

// An entry with an empty body still counts here, although Call refuses it.
bool NativeObject::Has(std::string_view method) const { return methods_.find(method) != methods_.end(); }

NativeResult NativeObject::Call(std::string_view method, const NativeArgs& args) const {
  const auto it = methods_.find(method);
  // An empty function is treated as missing; invoked, it would throw std::bad_function_call and be
  // reported as a failed method instead.
  if (it == methods_.end() || !it->second)
    throw NativeError(Named("no method", method) + (className_.empty() ? "" : " on " + className_));
  return Guarded(method, [&] { return it->second(args); });
}

// --- NativeClass -------------------------------------------------------------------------------

void NativeClass::DefineStaticField(std::string field, std::shared_ptr<NativeObject> value) {
  // A null value is stored as given, but StaticField reports it as a missing field.
  fields_[std::move(field)] = std::move(value);
}

void NativeClass::DefineStatic(std::string method, NativeMethod body) { statics_[std::move(method)] = std::move(body); }

// Factories have a table apart from statics_, so CallStatic does not find them and one name may
// stand in both.
void NativeClass::DefineFactory(std::string method,
                                std::function<std::shared_ptr<NativeObject>(const NativeArgs&)> body) {
  factories_[std::move(method)] = std::move(body);
}

std::shared_ptr<NativeObject> NativeClass::StaticField(std::string_view field) const {
  const auto it = fields_.find(field);
  if (it == fields_.end() || !it->second) throw NativeError(Named("no static field", field) + " on " + name_);
  return it->second;
}

NativeResult NativeClass::CallStatic(std::string_view method, const NativeArgs& args) const {
  const auto it = statics_.find(method);
  if (it == statics_.end() || !it->second) throw NativeError(Named("no static method", method) + " on " + name_);
  return Guarded(method, [&] { return it->second(args); });
}

std::shared_ptr<NativeObject> NativeClass::CallFactory(std::string_view method, const NativeArgs& args) const {
  const auto it = factories_.find(method);
  if (it == factories_.end() || !it->second) throw NativeError(Named("no static method", method) + " on " + name_);
  auto object = Guarded(method, [&] { return it->second(args); });
  // A null answer becomes an error here, so a caller that gets a result can use it without a null
  // check.
  if (!object) throw NativeError(Named("the native method", method) + " answered no object");
  return object;
}

// --- NativeBridge ------------------------------------------------------------------------------

NativeBridge& NativeBridge::Current() {
  // Built on first use; the language makes that first construction happen once even when threads
  // race for it.
  static NativeBridge bridge;
  return bridge;
}

void NativeBridge::Define(std::shared_ptr<NativeClass> nativeClass) {
  if (!nativeClass) return;
  std::lock_guard lock(mutex_);
  const std::string name = nativeClass->Name();
  classes_[name] = std::move(nativeClass);
}

// Drops the table's reference alone: a NativeClassRef made earlier shares ownership and goes on
// working. The same holds for Clear.
void NativeBridge::Remove(std::string_view name) {
  std::lock_guard lock(mutex_);
  if (auto it = classes_.find(name); it != classes_.end()) classes_.erase(it);
}

void NativeBridge::Clear() {
  std::lock_guard lock(mutex_);
  classes_.clear();
}

std::shared_ptr<NativeClass> NativeBridge::Find(std::string_view name) const {
  // The lock covers the table, not the class found in it. The returned shared_ptr is copied under
  // the lock, so the class outlives a later Remove.
  std::lock_guard lock(mutex_);
  const auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second;
}

// --- Results -----------------------------------------------------------------------------------

template <>
std::optional<std::string> ResultAs<std::optional<std::string>>(const NativeResult& result, std::string_view method) {
  // Nothing and an empty text stay distinct: the first gives nullopt, the second an optional
  // holding "".
  if (std::holds_alternative<std::monostate>(result)) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&result)) return *text;
  throw NativeError(Named("the native method", method) + " answered a bool where a text was expected");
}

template <>
bool ResultAs<bool>(const NativeResult& result, std::string_view method) {
  // No conversion is tried: the text "true" raises just as an empty answer does.
  if (const auto* b = std::get_if<bool>(&result)) return *b;
  throw NativeError(Named("the native method", method) + " answered no bool");
}

// --- Handles -----------------------------------------------------------------------------------

NativeResult NativeObjectRef::Call(std::string_view method, const NativeArgs& args) const {
  // Reached through a default-made handle, which holds no object.
  if (!object_) throw NativeError(Named("no native object to call", method) + " on");
  return object_->Call(method, args);
}

// The name is resolved once. Defining another class of that name later does not redirect this
// handle.
NativeClassRef::NativeClassRef(std::string_view name) : class_(NativeBridge::Current().Find(name)) {
  if (!class_) throw NativeError(Named("no native class", name));
}

NativeObjectRef NativeClassRef::GetStatic(std::string_view field) const {
  if (!class_) throw NativeError(Named("no native class to read", field) + " from");
  return NativeObjectRef(class_->StaticField(field));
}

NativeResult NativeClassRef::CallStatic(std::string_view method, const NativeArgs& args) const {
  if (!class_) throw NativeError(Named("no native class to call", method) + " on");
  return class_->CallStatic(method, args);
}

NativeObjectRef NativeClassRef::CallFactory(std::string_view method, const NativeArgs& args) const {
  if (!class_) throw NativeError(Named("no native class to call", method) + " on");
  return NativeObjectRef(class_->CallFactory(method, args));
}

}  // namespace engine::native
