#pragma once
// What the platform layer's small pieces ask of the SDK facade: its developer log (written
// only while the developer log switch is on) and the store sub-channel its channel SDK
// reports (Unknown while no facade or channel SDK exists). A hook that is set replaces the
// facade's answer (tests capture the lines so).

#include <functional>
#include <string_view>

#include "platform/sdk/channel_vocabulary.h"

namespace Orvex {

struct PlatformSdkHooks {
  std::function<void(std::string_view)> Log;
  std::function<ChannelName()> GetChannelName;

  static PlatformSdkHooks& Current();
};

// What the facade answers for the sub-channel, filled by the facade when it is made (empty
// before: Unknown).
std::function<ChannelName()>& FacadeChannelNameSource();

// One line through the facade's log.
void PlatformLog(std::string_view line);
// The channel SDK's sub-channel (Unknown while none is bound); never makes the facade.
ChannelName PlatformChannelName();

}  // namespace Orvex
