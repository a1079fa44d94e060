#pragma once
// The channel SDK interface: every platform operation the facade (PlatformSdk) forwards, as
// a virtual function with a default that any channel SDK inherits.
//
// The defaults follow one rule, log and decline: one line through PlatformSdk::Log (written
// only while the developer log switch is on) naming the operation and its arguments, then the
// operation's own "not supported": false or 0, the empty text, `fail` with a decline text
// (SdkTexts::DeclineA or DeclineB), the `action` callback with false, or nothing at all. A
// callback named by a default runs only when given, at most once, before the operation
// returns; every other callback is never called. A few defaults do real work any platform can
// do: HTTP through the base's own client, device facts, the built-in toast, the package's
// bundle list and quitting. Two operations have no default: OnCreate and InitSdk.
//
// The log lines carry nothing secret or personal: addresses without their query, header names
// without values, a body's length only, and no device identifier.
//
// Life of a channel SDK: the facade makes it with its parameterless constructor, calls
// OnCreate once, then forwards operations in whatever order the game asks, all on the main
// thread. It lives to the end of the process.
//
// The slots are declared in one fixed order (the numbers are for readers). A subclass that
// overrides one form of an overloaded operation (DotEvent, DoEventMultiple, UmaTrackEvent,
// SetUserProperty) brings the others in with `using BaseSdk::…;`.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/types.h"
#include "framework/utils/enum_traits.h"
#include "platform/archive/archive_records.h"
#include "platform/sdk/channel_vocabulary.h"
#include "platform/sdk/kv_items.h"
#include "platform/sdk/sdk_records.h"
#include "platform/web/x_http_client.h"

namespace Orvex {

enum class EventLevel : int32_t {
  Level_0 = 0, Level_1, Level_2, Level_3, Level_4, Level_5, Level_6, Level_7, Level_8, Level_9, Level_10,
};
enum class NetworkType : int32_t { WIFI = 0, _5G = 1, _4G = 2, _3G = 3, _2G = 4, NO = 5, UnKnown = 6 };
enum class DeviceType : int32_t { UnKnown = 0, Window = 1, Android = 2, Ios = 3, Mac = 4, Devtools = 5 };
enum class BannerType : int32_t { Bottom = 0, Top = 1 };
enum class PatchAdType : int32_t { Center = 0, Bottom = 1, Custom = 2 };

using Action = std::function<void()>;
using TextAction = std::function<void(const std::string&)>;

// Looks up the area of a client address through `get` (an HTTP GET the caller sends with the
// area time-out). Anything but an address literal fails at once with no request: a forged
// answer, or the placeholder, must not steer the lookup elsewhere. An answer that is not an
// area record fails too.
void LookUpArea(const std::string& address,
                const std::function<void(const std::string& url, HttpGetSuccess, HttpFail)>& get,
                std::function<void(const AreaData&)> success, TextAction fail);
using BoolTextAction = std::function<void(bool, const std::string&)>;
// A list of loose values (analytics pairs, property pairs).
using ObjectArray = std::vector<KVValue>;
// A map of text to loose value (a share's parameters).
using ObjectMap = std::map<std::string, KVValue>;
// A game club's answer: one value per data type asked; absent when the club answered no list.
using ClubDataList = std::optional<std::vector<GameClubDataByType>>;
using ClubDataAction = std::function<void(const ClubDataList&)>;

// The package's bundle files among asset entries: the file name (after the last folder
// separator) of each entry with the bundle suffix, each name once, in the order first seen.
std::vector<std::string> SelectBundleFileNames(const std::vector<std::string>& entries);

class BaseSdk {
 public:
  BaseSdk();
  virtual ~BaseSdk();
  BaseSdk(const BaseSdk&) = delete;
  BaseSdk& operator=(const BaseSdk&) = delete;

  // The base's HTTP client, made when absent (or when its engine object was destroyed) on a
  // persistent engine object of its own.
  XHttpClient* GetXHttpClient();

  /*   1 */ virtual void HttpGet(const std::string& url, HttpGetSuccess success, HttpFail fail,
                                 const HttpRequestHeaders* header, int timeOut, uint64_t maxBodyBytes = 0);
  /*   2 */ virtual void HidePatchAd();
  /*   3 */ virtual void CancelPack(const std::string& packName);
  /*   4 */ virtual void ShowVideo(const std::string& sceneName, Action success, Action fail);
  /*   5 */ virtual bool HasVideo();
  /*   6 */ virtual void PopUpExitRetention();
  /*   7 */ virtual void MPush_ClickItem(const MPushContent& content, Action success, TextAction fail);
  /*   8 */ virtual std::string GetDeviceUniqueID();
  /*   9 */ virtual void DoEventMultipleWithLevel(const std::string& eventName, EventLevel level,
                                                  const ObjectArray& keyValues);
  /*  10 */ virtual void HideNative();
  /*  11 */ virtual void ShowTemplateAd(const std::string& scene);
  /*  12 */ virtual void HideCustomAd(int type);
  /*  13 */ virtual int ShowToast(const std::string& text, bool blocksRaycasts, float duration);
  /*  14 */ virtual void HideTemplateAd();
  /*  15 */ virtual void ShowNativeIcon(const std::string& scene, float spx, float spy);
  /*  16 */ virtual void ShowImRankList(const ImRankListInfo& imRankListInfo, BoolTextAction action);
  /*  17 */ virtual bool GetPatchAdFlag();
  /*  18 */ virtual bool GetNativeIconFlag();
  /*  19 */ virtual void ShareAppWithTask(const std::string& title, const std::string& imageUrl,
                                          const std::string& imageUrlId, const std::string& taskId,
                                          const std::string& ext, Action success);
  /*  20 */ virtual void ShowPrivacy();
  /*  21 */ virtual void HideBanner();
  /*  22 */ virtual void ShowNavigateBoxBanner(const std::string& scene);
  /*  23 */ virtual void OpenReview();
  /*  24 */ virtual void OpenStore(const std::string& pkm);
  /*  25 */ virtual void ShowBigNative(const std::string& scene);
  /*  26 */ virtual bool GetBlockFlag();
  /*  27 */ virtual void GetFeatureWhitelist(std::function<void(const std::vector<std::string>&)> success,
                                             Action fail);
  /*  28 */ virtual void ShowCustomAdPos(const std::string& sceneId, float pivotX, float pivotY, float x, float y);
  /*  29 */ virtual bool CanRecord();
  /*  30 */ virtual void ShareRecord(Action success, TextAction fail, Action cancel, const std::string& title,
                                     const std::vector<std::string>& topics);
  /*  31 */ virtual void DotEvent(const std::string& eventName, const std::string& field, int value,
                                  EventLevel level);
  /*  32 */ virtual bool GetTemplateAdFlag();
  /*  33 */ virtual void CloudArchive_UploadSync();
  /*  34 */ virtual std::string GetAssetPath(const std::string& packName);
  /*  35 */ virtual void UmaTrackEvent(const std::string& eventId);
  /*  36 */ virtual void CloudArchive_Initialize(Action success, TextAction fail);
  /*  37 */ virtual std::string GetSdkUID();
  /*  38 */ virtual void ShareAppWithQuery(const std::string& title, const std::string& imageUrl,
                                           const std::string& imageUrlId, const std::string& query,
                                           Action success);
  /*  39 */ virtual void OpenWifiSettings();
  /*  40 */ virtual void UploadUserRankData(const UpScore& upScore, Action success, TextAction fail);
  /*  41 */ virtual std::shared_ptr<IWeChatClubButton> CreateWeChatClubButton(int left, int top, int width,
                                                                            int height,
                                                                            const std::string& imageUrl);
  /*  42 */ virtual void ShowInters(const std::string& scene, Action onClose);
  /*  43 */ virtual bool IsSupportExitRetention();
  /*  44 */ virtual void RequestVideoLikeRank(const std::string& tag, std::function<void(const VideoRankRsp&)> success,
                                              TextAction fail, int numOfTop, RankType rankType, bool showToast);
  /*  45 */ virtual void CloudArchive_SetData(const std::string& key, int64_t version, const std::string& content);
  /*  46 */ virtual void HideCustomAdPos(const std::string& sceneId);
  /*  47 */ virtual void GetArea(std::function<void(const AreaData&)> success, TextAction fail);
  /*  48 */ virtual std::string GetSDKUserID();
  /*  49 */ virtual void MPush_ReqItems(const std::string& planId, int count,
                                        std::function<void(const MPushReqItemsData&)> success, TextAction fail);
  /*  50 */ virtual bool HasBigNative();
  /*  51 */ virtual bool IsEnterFromSidebar();
  /*  52 */ virtual void NavigateToSidebar(Action success, TextAction fail);
  /*  53 */ virtual bool CanShareVideoToRank();
  /*  54 */ virtual void DoEventMultiple(const std::string& eventName, const ObjectArray& keyValues);
  /*  55 */ virtual std::string GetNetWorkCountryIso();
  /*  56 */ virtual void SetUserProperty(const ObjectArray& data);
  /*  57 */ virtual void GetIp(TextAction success, TextAction fail);
  /*  58 */ virtual void GetGameJson(const std::string& matchVersion, TextAction onDataReceived);
  /*  59 */ virtual void SetImRankData(const ImRankData& imRankData, BoolTextAction action);
  /*  60 */ virtual bool IsSupportCommonUse();
  /*  61 */ virtual bool IsSupportPrivacyBtn();
  /*  62 */ virtual bool CanShareRecord();
  /*  63 */ virtual void HideFloatIcon();
  /*  64 */ virtual bool HasGameCounsel();
  /*  65 */ virtual bool HasNative();
  /*  66 */ virtual bool StartRecord();
  /*  67 */ virtual void StopMiniGameBgm();
  /*  68 */ virtual void LoginGoogle(std::function<void(const std::string&, const std::string&)> success, Action fail);
  /*  69 */ virtual void ShowNativeAd(const std::string& scene);
  /*  70 */ virtual void ShowBlock(const std::string& scene);
  /*  71 */ virtual NetworkType GetNetworkType();
  /*  72 */ virtual engine::Vec2 GetMiniGameScreenSize();
  /*  73 */ virtual void Login(Action success, Action fail);
  /*  74 */ virtual bool IsSeaApp();
  /*  75 */ virtual void RequestRemoteConfig(TextAction complete);
  /*  76 */ virtual void UploadShareTask(const std::string& taskId, const std::string& fromUid,
                                         const std::string& ext, Action success, TextAction fail);
  /*  77 */ virtual void TrackUserProperty(const KVItems& items);
  /*  78 */ virtual std::vector<std::string> GetAAAndroidBundleFiles();
  /*  79 */ virtual void GetNTP(std::function<void(int64_t)> success, TextAction fail);
  /*  80 */ virtual void ShowBanner(BannerType bannerType);
  /*  81 */ virtual void GetWeChatClubData(const std::vector<std::pair<int64_t, std::string>>& dataTypeList,
                                           ClubDataAction success, TextAction fail);
  /*  82 */ virtual bool HasCustomerService();
  /*  83 */ virtual void ZandrApi_User(const std::string& route, const engine::OrderedJson& body,
                                       std::function<void(const ZandrApiResponse<>&)> response, TextAction fail);
  /*  84 */ virtual void SetADLoadingState(bool isOn);
  /*  85 */ virtual void RequestAssetDelivery(const std::string& packName,
                                              std::function<void(const std::string&, const std::string&)> action);
  /*  86 */ virtual void NavigateToVideoView(const std::string& videoId, Action success, Action fail, Action complete);
  /*  87 */ virtual void OpenCustomerService(Action success, Action fail);
  /*  88 */ virtual void InitSdk(Action success, Action fail) = 0;
  /*  89 */ virtual void ShowCustomAd(int type, float x, float y);
  /*  90 */ virtual void ShowPatchAd(const std::string& scene, PatchAdType type, float xNormalize, float yNormalize,
                                     float widthNormalize, float heightNormalize);
  /*  91 */ virtual float GetRecordDuration();
  /*  92 */ virtual void ShareApp(const std::string& title, const std::string& imageUrl,
                                  const std::string& imageUrlId, Action result);
  /*  93 */ virtual void DotEvent(const std::string& eventName, const std::string& field, float value,
                                  EventLevel level);
  /*  94 */ virtual void GetShareTaskDetail(const std::string& taskId,
                                            std::function<void(const std::vector<ShareTaskDetailInfo>&)> success,
                                            TextAction fail);
  /*  95 */ virtual std::vector<std::string> GetAndroidAssetsFiles(const std::string& dir);
  /*  96 */ virtual bool HasMoreGame();
  /*  97 */ virtual void RequestVideoTimeRank(const std::string& tag, std::function<void(const VideoRankRsp&)> success,
                                              TextAction fail, int numOfTop, bool showToast);
  /*  98 */ virtual void HideNativeIcon();
  /*  99 */ virtual bool IsEURegion();
  /* 100 */ virtual void OpenMoreGame();
  /* 101 */ virtual void RemovePack(const std::string& packName);
  /* 102 */ virtual ChannelName GetChannelName();
  /* 103 */ virtual void Track(const std::string& eventName, const KVItems& items, EventLevel level);
  /* 104 */ virtual void HideBlock();
  /* 105 */ virtual void DotEvent(const std::string& eventName, const std::string& field, const OptText& value,
                                  EventLevel level);
  /* 106 */ virtual void Exit();
  /* 107 */ virtual void DoEventMultiple(const std::string& eventName, const KVItems& items, EventLevel level);
  /* 108 */ virtual void OnCreate() = 0;
  /* 109 */ virtual void HideNavigateBoxBanner();
  /* 110 */ virtual void CreateShortcut(Action success, Action fail);
  /* 111 */ virtual void AddCommonUse(Action success, Action fail);
  /* 112 */ virtual bool IsSupportSidebar();
  /* 113 */ virtual bool GetNavigateBoxBannerFlag();
  /* 114 */ virtual void ShowFloatIconAd(float posX, float posY);
  /* 115 */ virtual void GetRankData(const RankData& rankData,
                                     std::function<void(const std::vector<RankResponseInfo>&)> success,
                                     TextAction fail);
  /* 116 */ virtual void ShareVideoToRank(const std::string& title, const std::string& desc, const std::string& tag,
                                          const std::vector<std::string>& topics,
                                          std::function<void(const ShareAppSuccessResult&)> success, TextAction fail,
                                          Action cancel);
  /* 117 */ virtual bool HasExit();
  /* 118 */ virtual bool StopRecord();
  /* 119 */ virtual void PhoneVibrate(const std::string& type);
  /* 120 */ virtual void HttpPost(const std::string& url, const std::string& data, HttpPostSuccess success,
                                  HttpFail fail, const HttpRequestHeaders* header, int timeOut);
  /* 121 */ virtual void UmaTrackEvent(const std::string& eventId, const ObjectArray& keyValues);
  /* 122 */ virtual bool HasInters();
  /* 123 */ virtual void OpenPhoneSettings();
  /* 124 */ virtual void OpenNativeReview();
  /* 125 */ virtual void SetUserProperty(const KVItems& items);
  /* 126 */ virtual void CloudArchive_GetKeys(std::function<void(const CloudArchiveGetKeysResult&)> success,
                                              TextAction fail);
  /* 127 */ virtual void ClearRecord();
  /* 128 */ virtual void ShowInterstitial(const std::string& sceneName, Action onShow, Action onClose);
  /* 129 */ virtual bool GetSpecialGameSwitch();
  /* 130 */ virtual DeviceType GetDeviceType();
  /* 131 */ virtual void SetShareStyle(const std::string& title, const std::string& imageUrl,
                                       const std::string& imageUrlId);
  /* 132 */ virtual void Share(const ObjectMap& dictionary, Action success,
                               std::function<void(int, const std::string&)> fail);
  /* 133 */ virtual void PlayMiniGameBgm(const std::string& url);
  /* 134 */ virtual bool IsSupportShortcut();
  /* 135 */ virtual void CloudArchive_GetData(const std::string& key,
                                              std::function<void(const CloudArchiveGetDateResult&)> success,
                                              TextAction fail);
  /* 136 */ virtual void HideBigNative();

 private:
  engine::Ref<XHttpClient> _httpClient;
};

}  // namespace Orvex

namespace Halden {

template <>
struct EnumTraits<Orvex::EventLevel> {
  using E = Orvex::EventLevel;
  static constexpr std::string_view kName = "Orvex.EventLevel";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::Level_0, "Level_0"}, {E::Level_1, "Level_1"}, {E::Level_2, "Level_2"}, {E::Level_3, "Level_3"},
      {E::Level_4, "Level_4"}, {E::Level_5, "Level_5"}, {E::Level_6, "Level_6"}, {E::Level_7, "Level_7"},
      {E::Level_8, "Level_8"}, {E::Level_9, "Level_9"}, {E::Level_10, "Level_10"}};
};
template <>
struct EnumTraits<Orvex::NetworkType> {
  using E = Orvex::NetworkType;
  static constexpr std::string_view kName = "Orvex.NetworkType";
  static constexpr EnumEntry<E> kEntries[] = {{E::WIFI, "WIFI"}, {E::_5G, "_5G"}, {E::_4G, "_4G"},
                                              {E::_3G, "_3G"},   {E::_2G, "_2G"}, {E::NO, "NO"},
                                              {E::UnKnown, "UnKnown"}};
};
template <>
struct EnumTraits<Orvex::DeviceType> {
  using E = Orvex::DeviceType;
  static constexpr std::string_view kName = "Orvex.DeviceType";
  static constexpr EnumEntry<E> kEntries[] = {{E::UnKnown, "UnKnown"}, {E::Window, "Window"},
                                              {E::Android, "Android"}, {E::Ios, "Ios"},
                                              {E::Mac, "Mac"},         {E::Devtools, "Devtools"}};
};
template <>
struct EnumTraits<Orvex::BannerType> {
  using E = Orvex::BannerType;
  static constexpr std::string_view kName = "Orvex.BannerType";
  static constexpr EnumEntry<E> kEntries[] = {{E::Bottom, "Bottom"}, {E::Top, "Top"}};
};
template <>
struct EnumTraits<Orvex::PatchAdType> {
  using E = Orvex::PatchAdType;
  static constexpr std::string_view kName = "Orvex.PatchAdType";
  static constexpr EnumEntry<E> kEntries[] = {{E::Center, "Center"}, {E::Bottom, "Bottom"}, {E::Custom, "Custom"}};
};
template <>
struct EnumTraits<Orvex::RankType> {
  using E = Orvex::RankType;
  static constexpr std::string_view kName = "Orvex.RankType";
  static constexpr EnumEntry<E> kEntries[] = {{E::Month, "Month"}, {E::Week, "Week"}};
};

}  // namespace Halden
