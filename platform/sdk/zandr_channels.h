#pragma once
// The publisher platform's numeric channel ids, one per mini-game and publisher channel, from
// an optional JSON document of the bundled resources (resources/config/ZandrChannels.json:
// the fields below by name, each a whole number). Without the document every id is -1.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sdk/sdk_texts.h"

namespace Orvex {

struct ZandrChannels {
  int32_t ByteDanceChannelID = -1;
  int32_t DouyinTRELChannelID = -1;
  int32_t WechatChannelID = -1;
  int32_t WechatTRELChannelID = -1;
  int32_t WechatASCChannelID = -1;
  int32_t OppoChannelID = -1;
  int32_t OppoASCChannelID = -1;
  int32_t OppoTRELChannelID = -1;
  int32_t VivoChannelID = -1;
  int32_t VivoASCChannelID = -1;
  int32_t VivoTRELChannelID = -1;

  // The resource path the ids are loaded from.
  static constexpr std::string_view LOAD_PATH = SdkTexts::ZandrChannelsLoadPath;
  // The document's place in the authoring tree.
  static std::string ASSET_DATABASE_PATH();

  // The publisher's id for the build's channel (AppConfig::CHANNEL): the field the channel's
  // row names, -1 for a channel without one or when the document cannot be loaded (a broken
  // one is reported to the log). Once loaded, the ids stay loaded.
  static int32_t GetChannelID();

  // The loaded ids, or nullptr.
  static std::shared_ptr<const ZandrChannels> Loaded();
  // Replaces the loaded ids (tests); nullptr: load again on next use.
  static void SetInstance(std::shared_ptr<const ZandrChannels> instance);
  // Reads an ids document; engine::FormatError naming the source and the field.
  static ZandrChannels Parse(std::string_view text, std::string_view source);
};

}  // namespace Orvex
