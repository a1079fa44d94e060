#pragma once
// The wrappers through which the PavliGoogle SDK reaches its native side over the object
// bridge (engine/native):
//
//   AndroidPlayerInstance  the application's activity: binds it when made (the player class by
//                          name, then its static activity field); every call writes a debug
//                          line first; nothing is caught, a failure reaches the caller
//   PavliAdBridge          the store SDK's ad bridge object: made on first use (and again on
//                          each use while its class is missing); every failure is caught,
//                          written as one error line, and answered with the default (nothing,
//                          false)
//   AndroidSdk             the activity wrapper with an on/off switch: off, every call returns
//                          at once without touching the bridge
//
// Arguments are texts; results a text (which may be none) or a bool.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/native/native_bridge.h"

namespace Orvex {

// Names the engine's native player class.
inline constexpr std::string_view ANDROID_JAVE_CLASS_NAME = "org.tonerun.engine.NativePlayer";

class AndroidPlayerInstance {
 public:
  // engine::native::NativeError when the class or its activity field is missing.
  AndroidPlayerInstance();

  template <typename... T>
  void Call(std::string_view methodName, const T&... params) {
    DebugLog(CallLine("Call", methodName, {std::string(params)...}));
    Activity.Call(methodName, {std::string(params)...});
  }
  template <typename... T>
  void CallStatic(std::string_view methodName, const T&... params) {
    DebugLog(CallLine("CallStatic", methodName, {std::string(params)...}));
    PlayerClass.CallStatic(methodName, {std::string(params)...});
  }
  // R is std::optional<std::string> (a text that may be none) or bool.
  template <typename R, typename... T>
  R CallReturn(std::string_view methodName, const T&... params) {
    DebugLog(CallLine("CallReturn", methodName, {std::string(params)...}));
    return Activity.CallReturn<R>(methodName, {std::string(params)...});
  }

  static void DebugLog(std::string_view log);

  engine::native::NativeClassRef PlayerClass;
  engine::native::NativeObjectRef Activity;

 private:
  // "Call: name" for no or one argument; "Call name(a, b)" with the arguments otherwise (the
  // arguments of a call with one are not shown: they may be a whole report).
  static std::string CallLine(std::string_view kind, std::string_view method, const engine::native::NativeArgs& args);
};

class AndroidSdk {
 public:
  AndroidSdk() = default;
  explicit AndroidSdk(bool isEnable);

  bool IsEnable = false;

  template <typename... T>
  void Call(std::string_view methodName, const T&... params) {
    if (IsEnable) _activity.Call(methodName, {std::string(params)...});
  }
  template <typename... T>
  void CallStatic(std::string_view methodName, const T&... params) {
    if (IsEnable) _playerClass.CallStatic(methodName, {std::string(params)...});
  }
  template <typename R, typename... T>
  std::optional<R> CallReturn(std::string_view methodName, const T&... params) {
    if (!IsEnable) return std::nullopt;
    return _activity.CallReturn<R>(methodName, {std::string(params)...});
  }
  // Straight to the engine's information log, whatever the developer log switch says.
  static void DebugLog(std::string_view log);

 private:
  engine::native::NativeClassRef _playerClass;
  engine::native::NativeObjectRef _activity;
};

class PavliAdBridge {
 public:
  PavliAdBridge() = default;

  void Call(std::string_view method, const engine::native::NativeArgs& param = {});
  // false (or none) when the call fails.
  template <typename T>
  T CallReturn(std::string_view method, const engine::native::NativeArgs& param = {}) {
    try {
      return Bridge().CallReturn<T>(method, param);
    } catch (const std::exception& e) {
      Failed(method, e);
      return T{};
    }
  }
  bool IsBound() const { return static_cast<bool>(_bridge); }

 private:
  // The bridge object, made now when there is none (NativeError when its class is missing).
  const engine::native::NativeObjectRef& Bridge();
  static void Failed(std::string_view method, const std::exception& e);

  engine::native::NativeObjectRef _bridge;
};

}  // namespace Orvex
