#pragma once
// The fixed texts of the PavliGoogle channel: the names its native side answers to (classes,
// methods, fields, the receiver's object), the JSON keys and markers of its messages, the
// analytics event names of the SDK itself, and the log texts. The native side (a phone's, the
// desktop device's, a test's scripted one) uses the same texts from here.

#include <cstddef>
#include <string_view>

namespace Orvex::GoogleTexts {

// --- The object bridge ---
// The engine's own player class on the phone, and its static field holding the activity.
inline constexpr std::string_view PlayerClass = "org.tonerun.engine.NativePlayer";
inline constexpr std::string_view ActivityField = "activity";
// The store SDK's ad bridge: a class whose static factory answers the bridge object.
inline constexpr std::string_view AdBridgeClass = "org.tonerun.pavli.AdBridge";
inline constexpr std::string_view AdBridgeFactory = "instance";

// Activity methods of the store SDK's native side (all arguments texts).
inline constexpr std::string_view Login = "login";
inline constexpr std::string_view TrackEvent = "trackEvent";
inline constexpr std::string_view TrackUserProperties = "trackUserProperties";
inline constexpr std::string_view RequestRemoteConfig = "requestRemoteConfig";
inline constexpr std::string_view GetNetworkType = "getNetworkType";
inline constexpr std::string_view IsEuRegion = "isEuRegion";
inline constexpr std::string_view ShowPrivacy = "showPrivacy";
inline constexpr std::string_view OpenNativeReview = "openNativeReview";
inline constexpr std::string_view OpenPhoneSettings = "openPhoneSettings";
inline constexpr std::string_view OpenWifiSettings = "openWifiSettings";
inline constexpr std::string_view OpenStore = "openStore";
inline constexpr std::string_view Vibrate = "vibrate";
inline constexpr std::string_view LoadArchive = "loadArchive";
inline constexpr std::string_view SaveArchive = "saveArchive";
inline constexpr std::string_view RequestPack = "requestPack";
inline constexpr std::string_view CancelPack = "cancelPack";
inline constexpr std::string_view RemovePack = "removePack";
inline constexpr std::string_view GetPackPath = "getPackPath";

// Ad bridge methods.
inline constexpr std::string_view ShowRewardedVideo = "showRewardedVideo";
inline constexpr std::string_view IsRewardedVideoReady = "isRewardedVideoReady";
inline constexpr std::string_view ShowInterstitial = "showInterstitial";
inline constexpr std::string_view ShowBanner = "showBanner";
inline constexpr std::string_view HideBanner = "hideBanner";
inline constexpr std::string_view ShowNativeAd = "showNativeAd";
inline constexpr std::string_view HideNativeAd = "hideNativeAd";
inline constexpr std::string_view IsNativeAdReady = "isNativeAdReady";
inline constexpr std::string_view ShowTemplateAd = "showTemplateAd";
inline constexpr std::string_view HideTemplateAd = "hideTemplateAd";
inline constexpr std::string_view IsTemplateAdReady = "isTemplateAdReady";
inline constexpr std::string_view ShowPatchAd = "showPatchAd";
inline constexpr std::string_view HidePatchAd = "hidePatchAd";
inline constexpr std::string_view IsPatchAdReady = "isPatchAdReady";

// --- The message receiver ---
// A rewarded video closed without a reward waits this long (real time) for a late reward.
inline constexpr double VideoCloseGraceSeconds = 0.5;

// The persistent object the native side addresses its messages to.
inline constexpr std::string_view ReceiverObject = "PavliGoogleCallback";
inline constexpr std::string_view OnLoginSuc = "OnLoginSuc";
inline constexpr std::string_view OnLoginGoogleSuc = "OnLoginGoogleSuc";
inline constexpr std::string_view OnAdResult = "OnAdResult";
inline constexpr std::string_view OnGameResult = "OnGameResult";
inline constexpr std::string_view OnRemoteResult = "OnRemoteResult";
inline constexpr std::string_view OnPadResult = "OnPadResult";
// The JSON keys of the messages.
inline constexpr std::string_view KeyUid = "uid";
inline constexpr std::string_view KeyName = "name";
inline constexpr std::string_view KeyToken = "token";
inline constexpr std::string_view KeyEventType = "eventType";
inline constexpr std::string_view KeyAdType = "adType";
inline constexpr std::string_view KeyAdId = "adId";
inline constexpr std::string_view KeyType = "type";
inline constexpr std::string_view KeyState = "state";
inline constexpr std::string_view KeyData = "data";  // of OnGameResult and of OnPadResult
inline constexpr std::string_view KeyCode = "code";
// The bounds on a message's text, checked before it is parsed: the archive and the remote
// configuration may be large, the other messages are a few fields.
inline constexpr size_t MaxSmallMessageBytes = 64u * 1024u;
inline constexpr size_t MaxLargeMessageBytes = 16u * 1024u * 1024u;
inline constexpr std::string_view TrueWord = "true";
inline constexpr std::string_view FalseWord = "false";

// --- Login ---
// The uid of a login with no account behind it (no archive user), and the uid or name of a
// failed Google login.
inline constexpr std::string_view NoAccountMarker = "__no_account__";
inline constexpr std::string_view LoginFailedMarker = "__login_failed__";
// A login or an archive load unanswered for this long (real time) fails.
inline constexpr double AnswerTimeOutSeconds = 30.0;
// The stored setting naming the player id the desktop device signs in as (unset: no account),
// and the longest id it accepts.
inline constexpr std::string_view DesktopAccountSetting = "platform.google.desktop_account";
inline constexpr size_t DesktopAccountMaxLength = 64;
// The desktop device's stand-in for the store's cloud: one file per account in the persistent
// folder ("store_cloud_<id>.json", the archive's JSON as the SDK uploaded it), at most this
// long.
inline constexpr std::string_view DesktopCloudFilePrefix = "store_cloud_";
inline constexpr std::string_view DesktopCloudFileSuffix = ".json";
inline constexpr size_t DesktopCloudMaxBytes = 16u * 1024u * 1024u;

// --- Network types: the native answer in upper case, for WIFI … NO; the seventh is unknown ---
inline constexpr std::string_view NetworkTexts[] = {"WIFI", "5G", "4G", "3G", "2G", "NO", "UNKNOWN"};

// --- The SDK's own analytics events and their parameters ---
inline constexpr std::string_view NAME_ENGINE_TIME = "engine_time_since_start";
inline constexpr std::string_view NAME_TIME_STAMP_MS = "time_stamp_ms";
inline constexpr std::string_view NAME_ACTION = "action";
inline constexpr std::string_view EventSdkCreated = "pavli_sdk_created";
inline constexpr std::string_view EventInit = "pavli_sdk_init";
inline constexpr std::string_view EventLoginRequest = "pavli_login_request";
inline constexpr std::string_view EventLoginAnswer = "pavli_login_answer";
inline constexpr std::string_view EventLoginFailure = "pavli_login_failure";
inline constexpr std::string_view EventLoginResult = "pavli_login_result";
inline constexpr std::string_view EventArchiveUser = "pavli_archive_user";
inline constexpr std::string_view EventNoArchiveUser = "pavli_no_archive_user";
inline constexpr std::string_view EventLoginSuccess = "pavli_login_success";

// --- The cloud archive ---
inline constexpr std::string_view ArchiveLoaderObject = "PavliCloudArchiveLoader";
// The archive answer's type of a load (anything else answers an upload).
inline constexpr std::string_view LoadMarker = "load";
inline constexpr std::string_view SaveMarker = "save";
// The local file: the persistent folder, then prefix + the user id's SHA-256 in hex + suffix.
inline constexpr std::string_view ArchiveFilePrefix = "pavli_archive_";
inline constexpr std::string_view ArchiveFileSuffix = ".json";
inline constexpr double AUTO_UPLOAD_DELAY = 30.0;
// An upload the cloud has not confirmed after this long goes again at the next check.
inline constexpr double UploadAnswerSeconds = 60.0;
inline constexpr std::string_view NotInitialized = "the cloud archive has no user: log in with an account first";
inline constexpr std::string_view LoadFailed = "the cloud archive could not be loaded";
inline constexpr std::string_view LoadUnreadable = "the cloud archive answer is not an archive";
inline constexpr std::string_view LoadTimedOut = "the cloud archive did not answer in time";

// --- Asset packs ---
inline constexpr std::string_view PackSuccessCode = "completed";
// Removed from a pack answer's data before it is split at commas.
inline constexpr std::string_view PackDataRemoved[] = {"[", "]", " "};
// The piece of the data that names the pack starts with this.
inline constexpr std::string_view PackNamePrefix = "pack=";
// The failure code the desktop device answers every pack request with.
inline constexpr std::string_view PackUnavailableCode = "unavailable";

// --- Log texts ---
inline constexpr std::string_view SdkLogPrefix = "[PavliGoogleSdk] ";
inline constexpr std::string_view BridgeLogPrefix = "[AndroidPlayer] ";
inline constexpr std::string_view AndroidSdkLogPrefix = "[AndroidSdk] ";
inline constexpr std::string_view ReceiverLogPrefix = "[PavliGoogleCallback] ";
inline constexpr std::string_view ArchiveLogPrefix = "[PavliCloudArchive] ";
inline constexpr std::string_view CreateLine1 = "PavliGoogleSdk: creating the Google-channel SDK";
inline constexpr std::string_view CreateLine2 = "PavliGoogleSdk: created";

// --- The desktop device (the native side of a desktop run: an offline phone) ---
// Event and user-property reports: this file in the persistent folder, rotated at the size
// limit into ".1" and ".2".
inline constexpr std::string_view ReportFile = "store_reports.jsonl";
inline constexpr size_t ReportFileLimit = 1024u * 1024u;
inline constexpr int ReportFileCount = 3;
inline constexpr std::string_view ReportKindEvent = "event";
inline constexpr std::string_view ReportKindUserProperty = "user_property";

}  // namespace Orvex::GoogleTexts
