/*
 * Reaches native classes and objects by name through three wrappers that differ in when they bind
 * and how they fail. The activity wrapper binds in its constructor and lets errors through, the
 * switchable one binds only when enabled, and the ad wrapper finds its object on first use and
 * turns errors into log lines.
 */
#include "platform/google/android_bridge.h"

#include "engine/io/log.h"
#include "platform/google/google_texts.h"
#include "platform/sdk/platform_sdk.h"

namespace Orvex {

// Both constants must name the same class; a difference stops the build instead of failing a
// lookup at run time.
static_assert(ANDROID_JAVE_CLASS_NAME == GoogleTexts::PlayerClass);

// --- AndroidPlayerInstance ---------------------------------------------------------------------

AndroidPlayerInstance::AndroidPlayerInstance()
    : PlayerClass(ANDROID_JAVE_CLASS_NAME), Activity(PlayerClass.GetStatic(GoogleTexts::ActivityField)) {}

void AndroidPlayerInstance::DebugLog(std::string_view log) {
  PlatformSdk::Log(std::string(GoogleTexts::BridgeLogPrefix) + std::string(log));
}

std::string AndroidPlayerInstance::CallLine(std::string_view kind, std::string_view method,
                                            const engine::native::NativeArgs& args) {
  std::string line(kind);
  // One argument gives "Call: name (1 argument)"; two give "Call name(a, b)".
  if (args.size() <= 1) return line + ": " + std::string(method) + (args.empty() ? "" : " (1 argument)");
  line += " " + std::string(method) + "(";
  for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + args[i];
  return line + ")";
}

// --- AndroidSdk --------------------------------------------------------------------------------

AndroidSdk::AndroidSdk(bool isEnable) : IsEnable(isEnable) {
  // A disabled object stays unbound, and setting IsEnable later binds nothing.
  if (!IsEnable) return;
  _playerClass = engine::native::NativeClassRef(ANDROID_JAVE_CLASS_NAME);
  _activity = _playerClass.GetStatic(GoogleTexts::ActivityField);
  PlatformSdk::Log(std::string(GoogleTexts::AndroidSdkLogPrefix) + "bound to the activity");
}

void AndroidSdk::DebugLog(std::string_view log) {
  engine::Log::Info(GoogleTexts::AndroidSdkLogPrefix, log);
}

// --- PavliAdBridge -----------------------------------------------------------------------------

const engine::native::NativeObjectRef& PavliAdBridge::Bridge() {
  if (!_bridge) {
    const engine::native::NativeClassRef adClass(GoogleTexts::AdBridgeClass);
    _bridge = adClass.CallFactory(GoogleTexts::AdBridgeFactory);
  }
  return _bridge;
}

void PavliAdBridge::Call(std::string_view method, const engine::native::NativeArgs& param) {
  try {
    // Bridge() is called inside the try, so a missing class is logged just like a failed call.
    Bridge().Call(method, param);
  } catch (const std::exception& e) {
    Failed(method, e);
  }
}

void PavliAdBridge::Failed(std::string_view method, const std::exception& e) {
  engine::Log::Error("PavliAdBridge.", method, ": ", e.what());
}

}  // namespace Orvex
