#include "platform/sdk/common_tool.h"

#include <string>

#include "platform/sdk/app_config.h"
#include "platform/sdk/platform_sdk_hooks.h"

namespace Orvex {

bool CommonTool::IsSeaApp() {
  bool sea = false;
  switch (AppConfig::CHANNEL()) {
    case AppChannel::Google:
    case AppChannel::IOSOverseas:
    case AppChannel::PavliGoogle:
    case AppChannel::IOS_VOSK_Sea: sea = true; break;
    case AppChannel::Tez:
    case AppChannel::Android_Light: sea = PlatformChannelName() == ChannelName::HuaWei_Sea; break;
    default: sea = false; break;
  }
  PlatformLog(std::string("IsSeaApp: ") + (sea ? "true" : "false"));
  return sea;
}

}  // namespace Orvex
