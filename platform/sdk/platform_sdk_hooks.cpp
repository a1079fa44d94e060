#include "platform/sdk/platform_sdk_hooks.h"

#include "platform/sdk/platform_log.h"

namespace Orvex {

PlatformSdkHooks& PlatformSdkHooks::Current() {
  static PlatformSdkHooks hooks;
  return hooks;
}

std::function<ChannelName()>& FacadeChannelNameSource() {
  static std::function<ChannelName()> source;
  return source;
}

void PlatformLog(std::string_view line) {
  if (const auto& log = PlatformSdkHooks::Current().Log) return log(line);
  PlatformDevLog::Write(line);
}

ChannelName PlatformChannelName() {
  if (const auto& get = PlatformSdkHooks::Current().GetChannelName) return get();
  // Asking never makes the facade: before it exists there is no channel SDK to ask.
  if (const auto& facade = FacadeChannelNameSource()) return facade();
  return ChannelName::Unknown;
}

}  // namespace Orvex
