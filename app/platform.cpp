// `tonerun platform config [--channel NAME]`: the build configuration as the game reads it:
// the channel, the build type, the version, the channel ids and whether the build is the
// overseas edition; for each secret only whether it is set, never its value.
#include <cstdio>
#include <string>

#include "app/cli.h"
#include "platform/sdk/app_config.h"
#include "platform/sdk/common_tool.h"
#include "platform/sdk/zandr_channels.h"

namespace tonerun_app {
namespace {

using namespace Orvex;

const char* YesNo(bool b) { return b ? "true" : "false"; }
const char* SetOrNot(const std::string& secret) { return secret.empty() ? "not set" : "set"; }

int RunConfig(const Args& args) {
  if (auto name = args.Get("--channel")) {
    auto channel = ParseAppChannel(*name);
    if (!channel)
      throw UsageError("unknown channel \"" + *name + "\" (the channels are " + AppChannelNames() + ")");
    AppConfig::OverrideChannel(channel);
  }
  // Loading it is the check: a broken configuration stops here with its file and field.
  const auto asset = AppConfigAsset::Instance();
  const AppChannel channel = AppConfig::CHANNEL();

  std::printf("Build configuration: %s\n", AppConfigAsset::ResourceFile().string().c_str());
  std::printf("  CHANNEL                        %s (%d)%s\n",
              Halden::EnumToString(channel).c_str(), Halden::EnumValue(channel),
              AppConfig::ChannelOverride()
                  ? (" (--channel; configured " + Halden::EnumToString(asset->CHANNEL) + ")").c_str()
                  : "");
  std::printf("  BUILD_TYPE                     %s\n", Halden::EnumToString(asset->BUILD_TYPE).c_str());
  std::printf("  VERSION                        %s\n", asset->VERSION.c_str());
  std::printf("  BUILD_DATE_TIME                %s\n", asset->BUILD_DATE_TIME.c_str());
  std::printf("  BYTE_DANCE_VIDEO_AD_ID         %s\n", asset->BYTE_DANCE_VIDEO_AD_ID.c_str());
  std::printf("  BYTE_DANCE_INTERS_AD_ID        %s\n", asset->BYTE_DANCE_INTERS_AD_ID.c_str());
  std::printf("  BYTE_DANCE_ANDROID_CHANNEL_ID  %d\n", asset->BYTE_DANCE_ANDROID_CHANNEL_ID);
  std::printf("  DOUYIN_TREL_CHANNEL_ID         %d\n", asset->DOUYIN_TREL_CHANNEL_ID);
  std::printf("  KUAISHOU_TREL_CHANNEL_ID       %d\n", asset->KUAISHOU_TREL_CHANNEL_ID);
  std::printf("  KUAISHOU_GE_IS_ON              %s\n", YesNo(asset->KUAISHOU_GE_IS_ON));
  std::printf("  KUAISHOU_GE_VERSION            %d\n", asset->KUAISHOU_GE_VERSION);
  std::printf("  BYTE_DANCE_GE_IS_ON            %s\n", YesNo(asset->BYTE_DANCE_GE_IS_ON));
  std::printf("  BYTE_DANCE_GE_VERSION          %d\n", asset->BYTE_DANCE_GE_VERSION);
  std::printf("Publisher channel id: %d\n", ZandrChannels::GetChannelID());
  std::printf("Overseas edition (IsSeaApp): %s\n", YesNo(CommonTool::IsSeaApp()));
  std::printf("Secrets: %s\n", AppConfigAsset::SecretsFile().string().c_str());
  std::printf("  KUAISHOU_GE_ACCESS_TOKEN       %s\n", SetOrNot(asset->KUAISHOU_GE_ACCESS_TOKEN));
  std::printf("  BYTE_DANCE_GE_ACCESS_TOKEN     %s\n", SetOrNot(asset->BYTE_DANCE_GE_ACCESS_TOKEN));
  std::printf("  BYTE_DANCE_GE_AES_KEY          %s\n", SetOrNot(asset->BYTE_DANCE_GE_AES_KEY));
  return 0;
}

int RunPlatform(const Args& args) {
  const std::string& what = args.Positional()[0];
  if (what == "config") return RunConfig(args);
  throw UsageError("unknown platform command \"" + what + "\" (try config)");
}

const CommandRegistrar registrar{Command{
    "platform",
    "show the platform layer's build configuration",
    "config",
    "config  prints the build configuration (resources/config/AppConfigAsset.json of the\n"
    "        bundled content): the channel, build type, version, ids, whether the build is\n"
    "        the overseas edition, and for each secret of the secrets file in the data\n"
    "        folder only whether it is set. Exits 1 with the file and field at fault when\n"
    "        the configuration is missing or broken.",
    {{"--channel", "NAME", "run as this store channel instead of the configured one"}},
    1,
    1,
    RunPlatform}};

}  // namespace
}  // namespace tonerun_app
