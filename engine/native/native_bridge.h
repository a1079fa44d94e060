#pragma once
// The stand-in for a phone's object bridge: native classes found by name, their static fields
// and methods, and the methods of native objects, called with text arguments and answering
// nothing, a text or a bool.
//
// On a phone the bridge reaches the platform's own runtime; here a native side is whatever
// defines its classes in the process's bridge (a desktop device, a test's scripted device):
//
//   auto player = std::make_shared<engine::native::NativeClass>("com.example.Player");
//   auto activity = std::make_shared<engine::native::NativeObject>();
//   activity->Define("vibrate", [](const engine::native::NativeArgs&) { return engine::native::NativeResult{}; });
//   player->DefineStaticField("current", activity);
//   engine::native::NativeBridge::Current().Define(player);
//
// The game side holds NativeClassRef and NativeObjectRef handles. Every failure (a class,
// field or method that is missing, an answer of the wrong kind, a native method that fails)
// raises NativeError; callers decide whether to catch it. Everything runs on the main thread;
// the bridge's table is guarded so that a test may define classes from its own set-up.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::native {

class NativeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using NativeArgs = std::vector<std::string>;
// What a native method answers: nothing, a text, or a bool.
using NativeResult = std::variant<std::monostate, std::string, bool>;
using NativeMethod = std::function<NativeResult(const NativeArgs&)>;

// An object of the native side: methods by name.
class NativeObject {
 public:
  NativeObject() = default;
  explicit NativeObject(std::string className) : className_(std::move(className)) {}
  void Define(std::string method, NativeMethod body);
  void Remove(std::string_view method);
  bool Has(std::string_view method) const;
  // NativeError when the method is missing or fails (its own failure's text carried along).
  NativeResult Call(std::string_view method, const NativeArgs& args) const;
  const std::string& ClassName() const { return className_; }

 private:
  std::string className_;
  std::map<std::string, NativeMethod, std::less<>> methods_;
};

// A class of the native side: static fields holding objects, and static methods.
class NativeClass {
 public:
  explicit NativeClass(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  void DefineStaticField(std::string field, std::shared_ptr<NativeObject> value);
  void DefineStatic(std::string method, NativeMethod body);
  // A static method that answers an object (a factory).
  void DefineFactory(std::string method, std::function<std::shared_ptr<NativeObject>(const NativeArgs&)> body);
  std::shared_ptr<NativeObject> StaticField(std::string_view field) const;
  NativeResult CallStatic(std::string_view method, const NativeArgs& args) const;
  std::shared_ptr<NativeObject> CallFactory(std::string_view method, const NativeArgs& args) const;

 private:
  std::string name_;
  std::map<std::string, std::shared_ptr<NativeObject>, std::less<>> fields_;
  std::map<std::string, NativeMethod, std::less<>> statics_;
  std::map<std::string, std::function<std::shared_ptr<NativeObject>(const NativeArgs&)>, std::less<>> factories_;
};

// The process's table of native classes.
class NativeBridge {
 public:
  static NativeBridge& Current();
  // Adds the class, replacing one of the same name.
  void Define(std::shared_ptr<NativeClass> nativeClass);
  void Remove(std::string_view name);
  void Clear();
  // Null when no class has the name.
  std::shared_ptr<NativeClass> Find(std::string_view name) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<NativeClass>, std::less<>> classes_;
};

// The answer as the caller wants it; NativeError when it is of another kind.
template <typename R>
R ResultAs(const NativeResult& result, std::string_view method);
// A text call may answer nothing (a null text).
template <>
std::optional<std::string> ResultAs<std::optional<std::string>>(const NativeResult& result, std::string_view method);
template <>
bool ResultAs<bool>(const NativeResult& result, std::string_view method);

// The game's handle of a native object.
class NativeObjectRef {
 public:
  NativeObjectRef() = default;
  explicit NativeObjectRef(std::shared_ptr<NativeObject> object) : object_(std::move(object)) {}
  explicit operator bool() const { return static_cast<bool>(object_); }
  NativeResult Call(std::string_view method, const NativeArgs& args = {}) const;
  template <typename R>
  R CallReturn(std::string_view method, const NativeArgs& args = {}) const {
    return ResultAs<R>(Call(method, args), method);
  }

 private:
  std::shared_ptr<NativeObject> object_;
};

// The game's handle of a native class, looked up by name when made (NativeError when the
// bridge has no such class).
class NativeClassRef {
 public:
  NativeClassRef() = default;
  explicit NativeClassRef(std::string_view name);
  explicit operator bool() const { return static_cast<bool>(class_); }
  // NativeError when the field is missing or holds nothing.
  NativeObjectRef GetStatic(std::string_view field) const;
  NativeResult CallStatic(std::string_view method, const NativeArgs& args = {}) const;
  NativeObjectRef CallFactory(std::string_view method, const NativeArgs& args = {}) const;

 private:
  std::shared_ptr<NativeClass> class_;
};

}  // namespace engine::native
