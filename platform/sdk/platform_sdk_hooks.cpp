#include "platform/sdk/platform_sdk_hooks.h"

namespace Orvex {

PlatformSdkHooks& PlatformSdkHooks::Current() {
  static PlatformSdkHooks hooks;
  return hooks;
}

void PlatformLog(std::string_view line) {
  if (const auto& log = PlatformSdkHooks::Current().Log) log(line);
}

ChannelName PlatformChannelName() {
  const auto& get = PlatformSdkHooks::Current().GetChannelName;
  return get ? get() : ChannelName::Unknown;
}

}  // namespace Orvex
