#pragma once
// The SDK facade: the one entry point through which the game reaches the platform it runs on.
//
// Life of the facade (who calls in brackets):
//   Instance()              [anyone] the first access makes an engine object with the facade on
//                           it, stores it, then runs Init; an access during Init (the channel
//                           SDK's OnCreate, the archive server, a log call) gets the facade
//                           under construction
//   Init                    keeps the object across scene loads; starts the in-process cloud
//                           archive when the channel's row has no archive of its own (or the
//                           channel has no row); logs the channel; turns the developer log on
//                           when the marker file is there (Android); binds the channel SDK
//   binding                 the channel's row names a class: it is looked up in the type
//                           registry, made with its parameterless constructor and, when it is
//                           a BaseSdk, kept and given OnCreate. A class that is missing, is no
//                           channel SDK, or fails to be made or created leaves the facade
//                           without one (logged); a channel value outside the enumeration gets
//                           the fallback DemoSdk and one error line
//   afterwards              every operation forwards to the channel SDK with its arguments
//                           unchanged, or takes its own path without one; the channel SDK is
//                           never replaced
// The facade lives to the end of the process; SetInstanceNull only forgets it (tests switch
// channels so, with ResetForTests).
//
// Everything runs on the main thread. Instance takes no lock once the facade exists; the
// static events replace their subscriber lists atomically.

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/atomic_event.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "platform/sdk/base_sdk.h"
#include "platform/sdk/channel_vocabulary.h"

namespace engine {
class HttpClient;
}

namespace Orvex {

class LocalHostCloudArchiveServer;

// Where a custom ad's position sits on the ad (ShowCustomAdPos).
enum class PivotType : int32_t {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2, MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  BottomLeft = 6, BottomCenter = 7, BottomRight = 8,
};
// The notices a channel's native side sends the facade beside the ad results.
enum class CallBackCode : int32_t { IntersOnClose = 0 };

class PlatformSdk : public engine::Component {
 public:
  struct SDKBindingItem {
    SDKBindingItem(std::string classFullName, bool isSupportCloudArchive, std::string abbreviation)
        : ClassFullName(std::move(classFullName)),
          IsSupportCloudArchive(isSupportCloudArchive),
          Abbreviation(std::move(abbreviation)) {}
    std::string ClassFullName;
    bool IsSupportCloudArchive;
    std::string Abbreviation;
  };

  PlatformSdk();
  ~PlatformSdk() override;
  PlatformSdk(const PlatformSdk&) = delete;

  // --- Lifetime and access ---
  static PlatformSdk* Instance();
  static bool HasInstance();
  static void SetInstanceNull();
  void Build() {}
  bool IsDevelopment() const { return false; }
  // The build's channel, read from the configuration on every access.
  AppChannel Channel() const;

  // --- Binding and diagnostics ---
  // One row per store channel, filled once.
  static const std::map<AppChannel, SDKBindingItem>& SdkBindings();
  static const engine::RegisteredType* GetTypeByFullName(std::string_view fullName);
  const engine::RegisteredType* GetType(std::string_view typeName) const;
  bool UseLocalHostCloudArchiveServer() const;
  void InitializeLocalHostCloudArchiveServer();
  void TryOpenDebugMode();
  // A line of the developer log: written to the engine's information log, after the facade's
  // prefix, only while LOG_MODE is on.
  static void Log(std::string_view text);
  std::string GetVersionCode() const;

  // The bound channel SDK (null: the facade takes its no-SDK paths) and the in-process
  // archive server (null: the channel's SDK serves the archive).
  BaseSdk* Sdk() const { return _sdk.get(); }
  // Binds this channel SDK in place of the one the channel chose (the scripted double of
  // tests and walks); its creation hook runs as for any other.
  void UseChannelSdk(std::unique_ptr<BaseSdk> sdk, const std::string& className) { AdoptSdk(std::move(sdk), className); }
  LocalHostCloudArchiveServer* LocalHostCloudArchive() const;

  // --- Utilities ---
  // UTC seconds since 1970, truncated.
  static int64_t TimeStampNow();
  // The address format filled with `url` and the time stamp.
  std::string GetUrl(const std::string& url) const;
  // Runs `callback` once, `time` seconds of scaled game time later (never while the time scale
  // is 0). A missing callback does nothing.
  void WaitTo(float time, std::function<void()> callback);
  // Fetches a JSON object from GetUrl(url) and hands it to `complete`: an empty map on any
  // failure, a status of 400 or above, or a body that is not a JSON object. `timeOut` in
  // seconds when above 0; without one, the connect and stall limits still end the request.
  void LoadCdnConfig(const std::string& url, std::function<void(const std::map<std::string, std::any>&)> complete,
                     int timeOut);

  // --- Static events ---
  static engine::AtomicEvent<> OnVideoRewardSuccessEvent;
  static engine::AtomicEvent<bool> OnIOSPauseGameEvent;
  static engine::AtomicEvent<> OnRecordCompleteEvent;
  static engine::AtomicEvent<> OnCloudArchiveSyncBeginEvent;
  static engine::AtomicEvent<> OnCloudArchiveSyncEndEvent;
  static void InvokeIOSPauseEvent(bool isPause);
  static void InvokeOnCloudArchiveSyncBegin();
  static void InvokeOnCloudArchiveSyncEnd();

  // The developer log switch: only ever goes on (ResetForTests aside).
  static bool LOG_MODE();
  static bool UserPropertyIsEnable();
  static void SetUserPropertyIsEnable(bool enable);

  // --- Operations ---
  // Every operation below has the name, arguments and result of the channel SDK operation it
  // forwards to (BaseSdk), and passes them through unchanged when a channel SDK is bound.
  // Without one it does nothing, calls no callback and answers false, 0 or the empty text,
  // unless its comment names another path.

  // --- Ads ---
  // Remembers the request's callbacks (replacing the last request's, also without a channel
  // SDK) and asks the channel SDK. A request has one outcome: the first success or failure,
  // whether the channel SDK calls the callbacks it was handed or its native side reports
  // through OnRewardVideoCallBack, disarms the other ways, so a repeated report grants nothing.
  void ShowVideo(const std::string& sceneName, Action success, Action fail);
  // Write their line to the engine's log first, with or without a channel SDK.
  bool HasVideo();
  bool HasInters();
  bool HasBigNative();
  // The same answers without the line.
  bool GetVideoFlag();
  bool GetIntersFlag();
  bool GetBigNativeFlag();
  // The native side's outcome of the latest rewarded video: true calls its success, then
  // raises OnVideoRewardSuccessEvent; false calls its failure. Nothing once it has had one.
  void OnRewardVideoCallBack(bool success);
  void InvokeVideoSuccess();
  void InvokeVideoFail();
  // Remember `onClose` (the latest interstitial's), then ask the channel SDK.
  void ShowInters(const std::string& sceneName, Action onClose);
  void ShowInterstitial(const std::string& sceneName, Action onShow, Action onClose);
  // IntersOnClose calls the remembered close, each time it comes; other codes are ignored.
  void OnExtraCallBack(CallBackCode code, const std::string& data);

  void ShowBanner(BannerType bannerType);
  void HideBanner();
  void ShowBigNative(const std::string& scene);
  // Asks for the default scene (SdkTexts::DefaultSceneName).
  void ShowBigNative();
  void HideBigNative();
  void ShowNativeAd(const std::string& scene);
  void HideNative();
  bool GetNativeFlag();  // the channel SDK's HasNative
  void ShowNativeIcon(const std::string& scene, float spx, float spy);
  void HideNativeIcon();
  bool GetNativeIconFlag();
  void ShowTemplateAd(const std::string& scene);
  void HideTemplateAd();
  bool GetTemplateAdFlag();
  void ShowCustomAd(int type, float x, float y);
  void HideCustomAd(int type);
  void ShowCustomAdPos(const std::string& sceneId, float pivotX, float pivotY, float x, float y);
  // The pivot as fractions of the ad's size (UpperLeft 0,0 … BottomRight 1,1); a value outside
  // PivotType raises Halden::ArgumentError naming it, and nothing is forwarded.
  void ShowCustomAdPos(const std::string& sceneId, PivotType pivot, float x, float y);
  void HideCustomAdPos(const std::string& sceneId);
  void ShowBlock(const std::string& scene);
  void HideBlock();
  bool GetBlockFlag();
  void ShowPatchAd(const std::string& scene, PatchAdType type, float xNormalize, float yNormalize,
                   float widthNormalize, float heightNormalize);
  void HidePatchAd();
  bool GetPatchAdFlag();
  void ShowFloatIconAd(float posX, float posY);
  void HideFloatIcon();
  void ShowNavigateBoxBanner(const std::string& scene);
  void HideNavigateBoxBanner();
  bool GetNavigateBoxBannerFlag();
  void SetADLoadingState(bool isOn);

  // --- Login ---
  // Without a channel SDK: InitSdk, Login and LoginGoogle answer `fail` on a later frame.
  void InitSdk(Action success, Action fail);
  void Login(Action success, Action fail);
  void LoginGoogle(std::function<void(const std::string&, const std::string&)> success, Action fail);

  // --- Analytics ---
  // Every event reaches the channel SDK's Track, every user property its TrackUserProperty
  // (UmaTrackEvent aside). The bags are built with or without a channel SDK; without one,
  // nothing is sent.
  void Track(const std::string& eventName, const KVItems& items, EventLevel level);
  void DoEventMultiple(const std::string& eventName, const KVItems& items, EventLevel level);
  // Pairs (key, value, key, value, …) at Level_0; see ObjectsToKvItems.
  void DoEventMultiple(const std::string& eventName, const ObjectArray& keyValues);
  void DoEventMultipleWithLevel(const std::string& eventName, EventLevel level, const ObjectArray& keyValues);
  // One pair; an absent value is sent as the integer 1.
  void Track(const std::string& eventName, const std::string& field, const KVValue& value, EventLevel level);
  void DotEvent(const std::string& eventName, const std::string& field, const OptText& value, EventLevel level);
  void DotEvent(const std::string& eventName, const std::string& field, int value, EventLevel level);
  void DotEvent(const std::string& eventName, const std::string& field, float value, EventLevel level);
  void UmaTrackEvent(const std::string& eventId);
  void UmaTrackEvent(const std::string& eventId, const ObjectArray& keyValues);
  // Pairs: while user properties are on, TrackUserProperty of their bag; otherwise nothing.
  void SetUserProperty(const ObjectArray& data);
  // A bag: TrackUserProperty.
  void SetUserProperty(const KVItems& items);
  void TrackUserProperty(const std::string& property, const KVValue& value);
  // While user properties are on, the channel SDK's TrackUserProperty; otherwise one line
  // through Log and nothing sent.
  void TrackUserProperty(const KVItems& items);
  // The bag of pairs taken from the start: element 0 a key, element 1 its value, and so on. A
  // last element without a partner is dropped, so is a pair whose key is absent; a key that
  // comes again replaces the earlier value (in its place). Texts and vocabulary members are
  // keys as they are, other values by their text.
  static KVItems ObjectsToKvItems(const ObjectArray& keyValues);

  // --- Remote configuration, HTTP, time and address ---
  // The channel's remote configuration, raced against `timeOut` seconds of scaled time: the
  // first answer reaches `complete`, the time-out's is the empty text. Without a channel SDK
  // the empty text, before it returns.
  void RequestRemoteConfig(TextAction complete, float timeOut);
  // Without a channel SDK: the facade's own client. `maxBodyBytes` above 0 caps the answer.
  void HttpGet(const std::string& url, HttpGetSuccess success, HttpFail fail, const HttpRequestHeaders* header,
               int timeOut, uint64_t maxBodyBytes = 0);
  void HttpPost(const std::string& url, const std::string& data, HttpPostSuccess success, HttpFail fail,
                const HttpRequestHeaders* header, int timeOut);
  // Network time in seconds. Without a channel SDK: the server-time chain (HttpApi::GetNTP).
  void GetNTP(std::function<void(int64_t)> success, TextAction fail);
  // Without a channel SDK: HttpApi::GetIp, an empty address handed on as the placeholder
  // (SdkTexts::PlaceholderAddress, no address literal).
  void GetIp(TextAction success, TextAction fail);
  // Without a channel SDK: the overseas edition's fixed area at once; otherwise one address
  // query (GetIp) and, for an IPv4 or IPv6 literal only, one area request of 60 s. An address
  // that is no literal, or an answer that is not a JSON object, ends in `fail`.
  void GetArea(std::function<void(const AreaData&)> success, TextAction fail);

  // --- Cloud archive ---
  // Where the channel's row has no archive (UseLocalHostCloudArchiveServer), every operation
  // goes to the in-process server, channel SDK or not; Initialize then succeeds before it
  // returns. Otherwise they are forwarded.
  void CloudArchive_Initialize(Action success, TextAction fail);
  void CloudArchive_GetData(const std::string& key, std::function<void(const CloudArchiveGetDateResult&)> success,
                            TextAction fail);
  void CloudArchive_SetData(const std::string& key, int64_t version, const std::string& content);
  void CloudArchive_GetKeys(std::function<void(const CloudArchiveGetKeysResult&)> success, TextAction fail);
  void CloudArchive_UploadSync();

  // --- Toast ---
  // Without a channel SDK: the built-in toast overlay (blocksRaycasts has no effect there).
  int ShowToast(const std::string& text, bool blocksRaycasts, float duration);

  // --- Device, region and platform information ---
  // The device's unique identifier without a channel SDK, or when it answers none.
  std::string GetSdkUID();
  std::string GetSDKUserID();
  std::string GetDeviceUniqueID();
  // The shared default text without a channel SDK, or when it answers none.
  std::string GetNetWorkCountryIso();
  // Without a channel SDK: CommonTool::IsSeaApp().
  bool IsSeaApp();
  bool IsEURegion();
  // Without a channel SDK: UnKnown (6), UnKnown (0) and Unknown (-1).
  NetworkType GetNetworkType();
  DeviceType GetDeviceType();
  ChannelName GetChannelName();
  // Without a channel SDK: the screen's width and height in pixels.
  engine::Vec2 GetMiniGameScreenSize();
  bool HasGameCounsel();
  bool GetSpecialGameSwitch();

  // --- Sharing, recording and video ranks ---
  // The channel SDK's Share with no parameters.
  void Share(Action success, std::function<void(int, const std::string&)> fail);
  void Share(const ObjectMap& dictionary, Action success, std::function<void(int, const std::string&)> fail);
  // The channel SDK's four-argument ShareApp with no image id.
  void ShareApp(const std::string& title, const std::string& imageUrl, Action success);
  void ShareApp(const std::string& title, const std::string& imageUrl, const std::string& imageUrlId, Action result);
  void ShareAppWithQuery(const std::string& title, const std::string& imageUrl, const std::string& imageUrlId,
                         const std::string& query, Action success);
  void ShareAppWithTask(const std::string& title, const std::string& imageUrl, const std::string& imageUrlId,
                        const std::string& taskId, const std::string& ext, Action success);
  void SetShareStyle(const std::string& title, const std::string& imageUrl, const std::string& imageUrlId);
  bool CanRecord();
  bool StartRecord();
  // True without a channel SDK: there is no recording to stop.
  bool StopRecord();
  void ClearRecord();
  float GetRecordDuration();
  bool CanShareRecord();
  void ShareRecord(Action success, TextAction fail, Action cancel, const std::string& title,
                   const std::vector<std::string>& topics);
  bool CanShareVideoToRank();
  void ShareVideoToRank(const std::string& title, const std::string& desc, const std::string& tag,
                        const std::vector<std::string>& topics,
                        std::function<void(const ShareAppSuccessResult&)> success, TextAction fail, Action cancel);
  void NavigateToVideoView(const std::string& videoId, Action success, Action fail, Action complete);
  void RequestVideoLikeRank(const std::string& tag, std::function<void(const VideoRankRsp&)> success, TextAction fail,
                            int numOfTop, RankType rankType, bool showToast);
  void RequestVideoTimeRank(const std::string& tag, std::function<void(const VideoRankRsp&)> success, TextAction fail,
                            int numOfTop, bool showToast);

  // --- Leaderboards ---
  void GetRankData(const RankData& rankData, std::function<void(const std::vector<RankResponseInfo>&)> success,
                   TextAction fail);
  void UploadUserRankData(const UpScore& upScore, Action success, TextAction fail);
  void SetImRankData(const ImRankData& imRankData, BoolTextAction action);
  void ShowImRankList(const ImRankListInfo& imRankListInfo, BoolTextAction action);
  // New records, one per element in order, with rankId, score, extra and userId copied.
  static std::vector<RankResponseInfo> ConvertToRankData(const std::vector<RankResponseInfo>& responseInfos);

  // --- Game club ---
  // Never absent: a handle that does nothing without a channel SDK or when it answers none.
  std::shared_ptr<IWeChatClubButton> CreateWeChatClubButton(int left, int top, int width, int height,
                                                           const std::string& imageUrl);
  // Without a channel SDK: `fail` with SdkTexts::ClubDataDecline.
  void GetWeChatClubData(const std::vector<std::pair<int64_t, std::string>>& dataTypeList, ClubDataAction success,
                         TextAction fail);
  // One value of the club (data types 1, 4 and 6): the first element of its type; no list
  // fails with SdkTexts::ClubDataMissing, no element of the type with ClubDataNoSuchType; the
  // club's own failure passes unchanged.
  void GetWeChatClubDataJoinTime(std::function<void(int64_t)> success, TextAction fail);
  void GetWeChatClubDataPostLikeNumber(std::function<void(int64_t)> success, TextAction fail);
  void GetWeChatClubDataPostPublishNumber(std::function<void(int64_t)> success, TextAction fail);

  // --- Share tasks, recommendation slots, the publisher's user API ---
  // Without a channel SDK: `fail` with SdkTexts::ShareTaskDecline.
  void UploadShareTask(const std::string& taskId, const std::string& fromUid, const std::string& ext, Action success,
                       TextAction fail);
  void GetShareTaskDetail(const std::string& taskId,
                          std::function<void(const std::vector<ShareTaskDetailInfo>&)> success, TextAction fail);
  void MPush_ReqItems(const std::string& planId, int count, std::function<void(const MPushReqItemsData&)> success,
                      TextAction fail);
  void MPush_ClickItem(const MPushContent& content, Action success, TextAction fail);
  void ZandrApi_User(const std::string& route, const engine::OrderedJson& body,
                     std::function<void(const ZandrApiResponse<>&)> response, TextAction fail);

  // --- Store, settings and platform entry points ---
  void OpenReview();
  void OpenNativeReview();
  void OpenStore(const std::string& pkm);
  void OpenWifiSettings();
  void OpenPhoneSettings();
  void PhoneVibrate(const std::string& type);
  bool IsSupportSidebar();
  bool IsEnterFromSidebar();
  void NavigateToSidebar(Action success, TextAction fail);
  bool IsSupportShortcut();
  void CreateShortcut(Action success, Action fail);
  bool IsSupportCommonUse();
  void AddCommonUse(Action success, Action fail);
  bool IsSupportPrivacyBtn();
  void ShowPrivacy();
  bool HasExit();
  void Exit();
  bool IsSupportExitRetention();
  void PopUpExitRetention();
  bool HasMoreGame();
  void OpenMoreGame();
  bool HasCustomerService();
  // Without a channel SDK: `fail`.
  void OpenCustomerService(Action success, Action fail);
  void GetFeatureWhitelist(std::function<void(const std::vector<std::string>&)> success, Action fail);
  void GetGameJson(const std::string& matchVersion, TextAction onDataReceived);
  void PlayMiniGameBgm(const std::string& url);
  void StopMiniGameBgm();

  // --- Play Asset Delivery packs and the package's assets ---
  void RequestAssetDelivery(const std::string& packName,
                            std::function<void(const std::string&, const std::string&)> action);
  std::string GetAssetPath(const std::string& packName);
  void CancelPack(const std::string& packName);
  void RemovePack(const std::string& packName);
  // Without a channel SDK: the entries of that folder of the package's assets; an empty list
  // off Android (the Android listing comes with the store channel's native bridge).
  std::vector<std::string> GetAndroidAssetsFiles(const std::string& dir);
  // Without a channel SDK: the bundle files of the package's bundle folder, each name once.
  std::vector<std::string> GetAAAndroidBundleFiles();

  // --- Tests ---
  // Forgets the facade, the archive server and the toast overlay, turns the developer log
  // off, user properties on, and drops every subscriber of the static events.
  static void ResetForTests();
  // Turns the developer log on or off at once, as a marker file would (tests of the log).
  static void SetLogModeForTests(bool on);

 protected:
  void OnDestroyed() override;

 private:
  void Init();
  void BuildSdkInstance();
  void AdoptSdk(std::unique_ptr<BaseSdk> sdk, const std::string& className);
  XHttpClient* OwnHttpClient();
  // The in-process archive server when the channel's row has no archive; null otherwise.
  LocalHostCloudArchiveServer* ArchiveServer();
  void GetWeChatClubValue(int64_t dataType, std::function<void(int64_t)> success, TextAction fail);

  static engine::Ref<PlatformSdk> _instance;
  static std::mutex _lock;

  std::unique_ptr<BaseSdk> _sdk;
  engine::Ref<LocalHostCloudArchiveServer> _localHostCloudArchiveServer;
  engine::Ref<XHttpClient> _httpClient;
  std::unique_ptr<engine::HttpClient> cdnClient_;

  // The latest rewarded video's callbacks, and whether it still waits for its outcome (shared
  // with the callbacks the channel SDK was handed, which disarm it too).
  Action _videoSuccess;
  Action _videoFail;
  std::shared_ptr<bool> _videoWaiting;
  // The latest interstitial's close.
  Action _intersClose;
};

// A shortcut to the facade's toast.
class SdkToast {
 public:
  static int Toast(const std::string& text, bool blocksRaycasts, float duration);
};

}  // namespace Orvex

namespace Halden {

template <>
struct EnumTraits<Orvex::PivotType> {
  using E = Orvex::PivotType;
  static constexpr std::string_view kName = "Orvex.PivotType";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::UpperLeft, "UpperLeft"},   {E::UpperCenter, "UpperCenter"},   {E::UpperRight, "UpperRight"},
      {E::MiddleLeft, "MiddleLeft"}, {E::MiddleCenter, "MiddleCenter"}, {E::MiddleRight, "MiddleRight"},
      {E::BottomLeft, "BottomLeft"}, {E::BottomCenter, "BottomCenter"}, {E::BottomRight, "BottomRight"}};
};
template <>
struct EnumTraits<Orvex::CallBackCode> {
  using E = Orvex::CallBackCode;
  static constexpr std::string_view kName = "Orvex.CallBackCode";
  static constexpr EnumEntry<E> kEntries[] = {{E::IntersOnClose, "IntersOnClose"}};
};

}  // namespace Halden
