#pragma once
// What the platform layer's small pieces ask of the SDK facade before it exists: the
// facade's log (written only while the developer log switch is on) and the store
// sub-channel its channel SDK reports. The composition fills them once the facade is bound;
// until then nothing is logged and the sub-channel is Unknown, as without a channel SDK.

#include <functional>
#include <string_view>

#include "platform/sdk/channel_vocabulary.h"

namespace Orvex {

struct PlatformSdkHooks {
  std::function<void(std::string_view)> Log;
  std::function<ChannelName()> GetChannelName;

  static PlatformSdkHooks& Current();
};

// One line through the facade's log (nothing while no log is bound).
void PlatformLog(std::string_view line);
// The channel SDK's sub-channel (Unknown while none is bound).
ChannelName PlatformChannelName();

}  // namespace Orvex
