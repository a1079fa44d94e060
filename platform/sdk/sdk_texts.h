#pragma once
// The fixed texts of the platform SDK layer that reach a log, a file, a server or another
// module by name. Kept together so that the code, its tests and the stand-ins share them.

#include <cstddef>
#include <string_view>

#include "engine/assets/asset_settings.h"

namespace Orvex::SdkTexts {

// The one default text of the platform layer: new configuration values, missing archive
// entries, default scene names.
inline constexpr std::string_view SharedDefault = "default";

// --- Build configuration ---
// Resource paths, relative to the bundled content's "resources" folder, without ".json".
inline constexpr std::string_view AppConfigResourcePath = "config/AppConfigAsset";
inline constexpr std::string_view ZandrChannelsLoadPath = "config/ZandrChannels";
// Where the publisher-id asset sits in the authoring tree: prefix + load path + suffix.
inline constexpr std::string_view ZandrChannelsDatabasePrefix = "assets/resources/";
inline constexpr std::string_view ZandrChannelsDatabaseSuffix = ".json";
// The resources folder under the bundled content, and the files' extension.
inline constexpr std::string_view ResourcesFolder = "resources";
inline constexpr std::string_view ResourceExtension = ".json";
// What a configuration built in code carries before the build sets it.
inline constexpr std::string_view NewAssetVersion = "0.1.0";
inline constexpr std::string_view NewAssetBuildDateTime = "00000000-0000";

// The build's secrets (access tokens, keys) are never part of the bundled content: they are
// read from a file in the persistent folder, whose name is a stored setting.
inline constexpr std::string_view SecretsFileSetting = "platform.secrets_file";
inline constexpr std::string_view SecretsFileDefault = "platform_secrets.json";

// --- Play Asset Delivery ---
// RuntimePathRoot is the persistent folder followed by this; the PavliGoogle runtime path is
// the root followed by the second.
inline constexpr std::string_view PadRuntimeRootSuffix = "/asset_packs";
inline constexpr std::string_view PadRuntimePathSuffix = "/catalog";
// The asset system's settings class and its two path properties, found by name.
inline constexpr std::string_view AssetSettingsClass = engine::AssetSettings::kFullName;
inline constexpr std::string_view AssetRuntimePathProperty = engine::AssetSettings::kRuntimePathProperty;
inline constexpr std::string_view AssetBuildPathProperty = engine::AssetSettings::kBuildPathProperty;

// --- Key/value bags and callback boxes ---
// What a boolean becomes when an analytics bag is flattened for a map-taking channel.
inline constexpr std::string_view TrackTrue = "true";
inline constexpr std::string_view TrackFalse = "false";
// The texts of the ad hub's four events, after the hub's name in its log lines.
inline constexpr std::string_view AdEventShowSuccess = " OnShowSuccess";
inline constexpr std::string_view AdEventShowFail = " OnShowFail";
inline constexpr std::string_view AdEventAdClicked = " OnAdClicked";
inline constexpr std::string_view AdEventAdClosed = " OnAdClosed";
// Prefix of the session registry's log line.
inline constexpr std::string_view SessionInvokePrefix = "SessionInvoker.Invoke: ";

// --- WeChat touch input ---
inline constexpr std::string_view WeChatTouchInputClass = "MiniGame.WeChatTouchInput";
inline constexpr std::string_view WeChatTouchInputAdded = "WXTouchInputAdapter: touch input of the WeChat runtime added";
inline constexpr std::string_view WeChatTouchInputMissing = "WXTouchInputAdapter: the WeChat runtime has no touch input class";

// --- SDK records ---
// The result code of a successful answer (XRsp::IsOK).
inline constexpr std::string_view OkResultCode = "00";
// The key of the video id in a share result's data.
inline constexpr std::string_view ShareVideoIdKey = "videoId";

// --- Reading outside JSON ---
// Bounds checked before a document is parsed.
inline constexpr size_t MaxJsonBytes = 16u * 1024u * 1024u;
inline constexpr int MaxJsonDepth = 64;

}  // namespace Orvex::SdkTexts
