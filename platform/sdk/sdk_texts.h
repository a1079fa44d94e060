#pragma once
// The fixed texts of the platform SDK layer that reach a log, a file, a server or another
// module by name. Kept together so that the code, its tests and the stand-ins share them.

#include <cstddef>
#include <string_view>

#include "data/services/app_channel.h"
#include "engine/assets/asset_settings.h"

namespace Orvex::SdkTexts {

using Korvane::AppChannel;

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


// --- The facade ---
inline constexpr std::string_view FacadeObjectName = "PlatformSdk";
// Before every line of the facade's developer log.
inline constexpr std::string_view LogPrefix = "[PlatformSdk] ";
// The developer marker: a file of this name inside the persistent folder turns the developer
// log on (Android only).
inline constexpr std::string_view DeveloperMarkerFile = "tonerun-developer-log";
inline constexpr std::string_view DeveloperLogOn = "developer log on (marker file found)";
inline constexpr std::string_view ChannelLine = "platform channel: ";
inline constexpr std::string_view ArchiveServerLine = "in-process cloud archive for channel ";
inline constexpr std::string_view NoBindingRowLine = "platform channel value %d has no binding row; the fallback SDK serves it";
inline constexpr std::string_view SdkClassLine = "channel SDK class: ";
inline constexpr std::string_view SdkClassAbsent = "none (\"%s\" is not in this build)";
inline constexpr std::string_view SdkClassNotSdk = "none (\"%s\" is not a channel SDK)";
inline constexpr std::string_view SdkCreateFailed = "the channel SDK \"%s\" could not be created; the platform runs without one: ";
// The version code: VERSION, separator 1, BUILD_DATE_TIME, separator 2, abbreviation,
// separator 2, build type in lower case.
inline constexpr std::string_view VersionSeparator1 = "_";
inline constexpr std::string_view VersionSeparator2 = ".";
inline constexpr std::string_view DefaultAbbreviation = SharedDefault;
inline constexpr std::string_view VersionCodeLine = "version code: ";
// The address of a remote JSON: {0} the address, {1} the time stamp (cache breaker).
inline constexpr std::string_view UrlFormat = "{0}?t={1}";
inline constexpr std::string_view CdnConfigFailed = "remote JSON not loaded: ";
inline constexpr std::string_view CdnConfigNotObject = "remote JSON not loaded: the answer is not a JSON object";
inline constexpr std::string_view CdnConfigLoaded = "remote JSON loaded: ";
// What a caller that waits for an answer is told when no channel SDK is bound.
inline constexpr std::string_view NoChannelSdk = "no channel SDK is bound";

// --- Facade operations ---
// The scene the parameterless ShowBigNative asks for: the default abbreviation's text.
inline constexpr std::string_view DefaultSceneName = DefaultAbbreviation;
// The readiness queries' lines in the engine's log (written with or without a channel SDK).
inline constexpr std::string_view HasVideoLine = "PlatformSdk.HasVideo: is a rewarded video loaded?";
inline constexpr std::string_view HasIntersLine = "PlatformSdk.HasInters: is an interstitial loaded?";
inline constexpr std::string_view HasBigNativeLine = "PlatformSdk.HasBigNative: is a big native ad loaded?";
// ShowCustomAdPos with a pivot outside PivotType: %d is the value.
inline constexpr std::string_view PivotOutOfRange = "ShowCustomAdPos: the pivot %d is not a PivotType (0 to 8)";
// A rewarded-video outcome when no request waits for one (none made, or it has had its outcome).
inline constexpr std::string_view VideoOutcomeIgnored = "rewarded video: an outcome with no request waiting; ignored";
inline constexpr std::string_view UserPropertyOffLine = "TrackUserProperty: user properties are off; nothing sent";
// The facade's address when the address query answers none (also the overseas area's). It is
// no address literal, so an area lookup never sends it anywhere.
inline constexpr std::string_view PlaceholderAddress = "unknown";
// The fixed failures of the club, share-task and club-value operations.
inline constexpr std::string_view ClubDataDecline = "no game club on this channel";
inline constexpr std::string_view ClubDataMissing = "the game club answered no list";          // A
inline constexpr std::string_view ClubDataNoSuchType = "the game club answered no such value";  // B
inline constexpr std::string_view ShareTaskDecline = "no share tasks on this channel";
// The request key of a club value query.
inline constexpr std::string_view ClubDataKey = SharedDefault;
// The five ad-result hubs, by name.
inline constexpr std::string_view BannerHandlerName = "BannerHandler";
inline constexpr std::string_view VideoHandlerName = "VideoHandler";
inline constexpr std::string_view InterHandlerName = "InterHandler";
inline constexpr std::string_view BigNativeHandlerName = "BigNativeHandler";
inline constexpr std::string_view FloatIconHandlerName = "FloatIconHandler";

// --- Channel SDK base ---
inline constexpr std::string_view BaseLogPrefix = "BaseSdk.";
// The two decline texts of operations a channel does not offer.
inline constexpr std::string_view DeclineA = "not supported on this channel";
inline constexpr std::string_view DeclineB = "not supported outside the mini-game platforms";
inline constexpr std::string_view ImRankDecline = "no friend ranking on this channel";
inline constexpr std::string_view ShareDecline = "no share sheet on this channel";
inline constexpr std::string_view NetWorkCountryIso = "US";
// The address handed on when the address query answers none: the facade's placeholder.
inline constexpr std::string_view FallbackAddress = PlaceholderAddress;
// The area lookup's time-out, in seconds (its address is a web setting, WebTexts).
inline constexpr int AreaTimeOutSeconds = 60;
inline constexpr std::string_view AreaNotLiteral = "the address query did not answer an IP address";
inline constexpr std::string_view AreaNotObject = "the area answer is not a JSON object";
// The fixed area of the overseas edition.
inline constexpr std::string_view OverseasCountry = "overseas";
inline constexpr std::string_view OverseasDesc = "overseas edition: no area lookup";
// The package's asset bundles: this folder, names with this suffix.
inline constexpr std::string_view BundleFolder = "aa/Android";
inline constexpr std::string_view BundleSuffix = ".bundle";
inline constexpr std::string_view InterstitialShowLine = "ShowInters: no interstitial on this channel, closing at once";
inline constexpr std::string_view InterstitialShowLine1 = "ShowInterstitial: no interstitial on this channel";
inline constexpr std::string_view InterstitialShowLine2 = "ShowInterstitial: shown and closed at once";

// --- Fallback and test SDKs ---
inline constexpr std::string_view DemoLogPrefix = "[DemoSdk] ";
inline constexpr std::string_view DemoInitLine = "InitSdk: the fallback SDK is ready";
inline constexpr std::string_view DemoLoginLine = "Login: the fallback SDK logs in offline";
inline constexpr std::string_view TestUserId = "offline-player";
inline constexpr std::string_view TestUserName = "Player";
inline constexpr std::string_view TestCreateLine1 = "OrvexTestSdk: created";
inline constexpr std::string_view TestCreateLine2 = "OrvexTestSdk: videos and shares succeed at once";
inline constexpr std::string_view TestInitLine = "OrvexTestSdk.InitSdk";
inline constexpr std::string_view TestLoginGoogleLine = "OrvexTestSdk.LoginGoogle";
inline constexpr std::string_view TestShowVideoLine = "OrvexTestSdk.ShowVideo: ";
inline constexpr std::string_view TestHasVideoLine = "OrvexTestSdk.HasVideo";
inline constexpr std::string_view TestShareAppLine = "OrvexTestSdk.ShareApp: ";
inline constexpr std::string_view TestShareRecordLine = "OrvexTestSdk.ShareRecord: ";
inline constexpr std::string_view TestCanShareRecordLine = "OrvexTestSdk.CanShareRecord";

// --- Toast overlay ---
inline constexpr std::string_view ToastObjectName = "ToastGUI";
// The background picture among the built-in resources (a texture document).
inline constexpr std::string_view ToastBackgroundResource = "ui/toast_background";
inline constexpr int ToastDepth = 30000;

// --- The binding table: one row per store channel, in the table's order ---
struct BindingRow {
  AppChannel channel;
  bool isSupportCloudArchive;
  std::string_view classFullName;
  std::string_view abbreviation;
};
inline constexpr BindingRow BindingRows[] = {
    {AppChannel::WeChat, true, "Orvex.WeChatSdk", "wx"},
    {AppChannel::WeChat_ASC, false, "Orvex.WeChatAscSdk", "wxasc"},
    {AppChannel::WeChat_TREL, true, "Orvex.WeChatTrelSdk", "wxtrel"},
    {AppChannel::VivoMini, true, "Orvex.VivoMiniSdk", "vivo"},
    {AppChannel::Vivo_ASC, false, "Orvex.VivoAscSdk", "vivoasc"},
    {AppChannel::Vivo_TREL, true, "Orvex.VivoTrelSdk", "vivotrel"},
    {AppChannel::OppoMini, true, "Orvex.OppoMiniSdk", "oppo"},
    {AppChannel::Oppo_ASC, false, "Orvex.OppoAscSdk", "oppoasc"},
    {AppChannel::Oppo_TREL, true, "Orvex.OppoTrelSdk", "oppotrel"},
    {AppChannel::Google, false, "Orvex.GoogleSdk", "gp"},
    {AppChannel::PavliGoogle, true, "Orvex.PavliGoogleSdk", "pgp"},
    {AppChannel::Tez, false, "Orvex.TezSdk", "tez"},
    {AppChannel::Android_Light, false, "Orvex.AndroidLightSdk", "light"},
    {AppChannel::ByteDanceMiniGame, true, "Orvex.ByteDanceSdk", "tt"},
    {AppChannel::ByteDanceMiniGameIOS, true, "Orvex.ByteDanceSdk", "ttios"},
    {AppChannel::Douyin_TREL_Android, true, "Orvex.DouyinTrelSdk", "dytrel"},
    {AppChannel::Douyin_TREL_IOS, true, "Orvex.DouyinTrelSdk", "dytrelios"},
    {AppChannel::IOSInland, false, "Orvex.IOSSdk", "iosin"},
    {AppChannel::IOSOverseas, false, "Orvex.IOSSdk", "iosos"},
    {AppChannel::IOS_VOSK_China, false, "Orvex.IOSVoskSdk", "voskcn"},
    {AppChannel::IOS_VOSK_Sea, false, "Orvex.IOSVoskSdk", "vosksea"},
    {AppChannel::Kuaishou_TREL_Android, true, "Orvex.KuaishouTrelSdk", "kstrel"},
    {AppChannel::Test, false, "Orvex.OrvexTestSdk", "test"},
};
// The classes of this build that a row may name.
inline constexpr std::string_view DemoSdkClass = "Orvex.DemoSdk";
inline constexpr std::string_view TestSdkClass = "Orvex.OrvexTestSdk";
inline constexpr std::string_view PavliGoogleSdkClass = "Orvex.PavliGoogleSdk";

// --- Reading outside JSON ---
// Bounds checked before a document is parsed.
inline constexpr size_t MaxJsonBytes = 16u * 1024u * 1024u;
inline constexpr int MaxJsonDepth = 64;

}  // namespace Orvex::SdkTexts
