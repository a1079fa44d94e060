#include "platform/sdk/platform_sdk_hooks.h"

#include "platform/sdk/platform_sdk.h"

namespace Orvex {

PlatformSdkHooks& PlatformSdkHooks::Current() {
  static PlatformSdkHooks hooks;
  return hooks;
}

void PlatformLog(std::string_view line) {
  if (const auto& log = PlatformSdkHooks::Current().Log) return log(line);
  PlatformSdk::Log(line);
}

ChannelName PlatformChannelName() {
  if (const auto& get = PlatformSdkHooks::Current().GetChannelName) return get();
  // Asking never makes the facade: before it exists there is no channel SDK to ask.
  return PlatformSdk::HasInstance() ? PlatformSdk::Instance()->GetChannelName() : ChannelName::Unknown;
}

}  // namespace Orvex
