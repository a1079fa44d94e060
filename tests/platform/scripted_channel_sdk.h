/*
 * Stands in for a whole channel SDK: each call is turned into one line of text, kept in order, and
 * then answered from a script. An override first passes its arguments to Note, which has Line and
 * Arg build the text and appends it to Calls(); then Answer, Run, Text or Yes gives the reply,
 * where there is one. The script, the log and the kept remote-configuration callback are static,
 * so all instances share them and they outlive each instance. A test therefore calls Reset()
 * before it sets its script, and reads the log after the calls.
 */
#pragma once
// A channel SDK whose answers a test scripts, for the facade and whatever sits above it.
//
// It registers under the class text of the Google channel's binding row, which names no class
// in the production build, so a test that runs as the Google channel (with a registry of its
// own, engine::ScopedTypeRegistry) gets this SDK bound by the facade's ordinary binding:
//
//   engine::ScopedTypeRegistry registry;
//   test_support::ScriptedChannelSdk::Register(*registry);
//   test_support::ScriptedChannelSdk::Reset();
//   ... the channel Google, then PlatformSdk::Instance()
//
// It overrides every operation of the interface. Each appends a line with its arguments to
// Calls(), in the form "Name(arg, arg, ...)": texts as they are, absent texts as null, numbers
// in the invariant format, enumerators by name, callbacks as fn or null, records, lists and
// bags as JSON. Then it answers before it returns, with answers no channel-less path gives
// (queries true, texts "scripted-…", callbacks their success), from Script() where a test
// needs to steer them. The remote configuration and the HTTP requests are kept for the test
// to answer (AnswerRemoteConfig) unless the script gives a text.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/type_registry.h"
#include "framework/utils/invariant_number.h"
#include "platform/sdk/base_sdk.h"
#include "platform/sdk/extension.h"

namespace test_support {

// None runs neither callback, which leaves the caller waiting as if the platform had never
// answered.
enum class Outcome { Success, Fail, None };

namespace scripted_detail {

// Matches only the std::function type itself. A bare lambda is not one and would fall through to
// the JSON branch of Arg.
template <typename T>
struct IsFunction : std::false_type {};
template <typename R, typename... A>
struct IsFunction<std::function<R(A...)>> : std::true_type {};
// Lists of pairs get a form of their own in Arg; other vectors go on to the JSON branch.
template <typename T>
struct IsPairList : std::false_type {};
template <typename A, typename B>
struct IsPairList<std::vector<std::pair<A, B>>> : std::true_type {};

// Picks the log form from the static type of the argument, testing in order, the first match
// winning. bool has to come before the integral branch, since it is an integral type too and would
// otherwise be logged as 1 or 0. Text must arrive as std::string: a string literal keeps its array
// type here and would reach the JSON branch.
template <typename T>
std::string Arg(const T& v) {
  if constexpr (std::is_same_v<T, std::string>) {
    return v;
  } else if constexpr (std::is_same_v<T, Orvex::OptText>) {
    // An absent text and the text null both give the same word in the log.
    return v ? *v : "null";
  } else if constexpr (std::is_same_v<T, bool>) {
    return v ? "true" : "false";
  } else if constexpr (std::is_enum_v<T>) {
    return Halden::EnumToString(v);
  } else if constexpr (std::is_integral_v<T>) {
    return std::to_string(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    return Halden::InvariantNumber::Format(v);
  } else if constexpr (IsFunction<T>::value) {
    return v ? "fn" : "null";
  } else if constexpr (std::is_pointer_v<T>) {
    // A pointer is logged as what it points to, so the headers of a request show their content; a
    // null pointer ends the recursion.
    return v ? Arg(*v) : "null";
  } else if constexpr (std::is_same_v<T, engine::OrderedJson>) {
    return v.dump();
  } else if constexpr (IsPairList<T>::value) {
    std::string out = "[";
    // The opening bracket alone is one character, so a size above 1 means an entry is already
    // there. The pairs {1, a} and {2, b} give [1:a, 2:b]; an empty list gives [].
    for (const auto& [a, b] : v) out += (out.size() > 1 ? ", " : "") + Arg(a) + ":" + Arg(b);
    return out + "]";
  } else {
    return Orvex::Extension::ToXJson(v);
  }
}

// The comma fold works from left to right, so the log keeps the argument order, and the flag
// leaves out the separator before the first argument. CancelPack with the text map1 gives
// CancelPack(map1); without arguments the fold does nothing and HideBanner gives HideBanner().
template <typename... A>
std::string Line(std::string_view name, const A&... args) {
  std::string out(name);
  out += '(';
  bool first = true;
  ((out += (first ? "" : ", ") + Arg(args), first = false), ...);
  return out + ')';
}

}  // namespace scripted_detail

class ScriptedChannelSdk : public Orvex::BaseSdk {
 public:
  static constexpr std::string_view kClassName = "Orvex.GoogleSdk";

  // The defaults describe a channel where everything works. Values are read at the moment of each
  // call, so a test can change them between two calls.
  struct ScriptState {
    // Answers HasVideo only. ShowVideo goes by nextVideo and still succeeds when this is false,
    // unless nextVideo says otherwise.
    bool hasVideo = true;
    Outcome nextVideo = Outcome::Success;  // the next ShowVideo's answer (it stays)
    Outcome init = Outcome::Success;
    // Login and LoginGoogle share this answer.
    Outcome login = Outcome::Success;
    // Answers HasInters only; ShowInters and ShowInterstitial do not look at it.
    bool hasInters = true;
    bool closeInterstitial = true;  // ShowInters and ShowInterstitial call onClose
    std::optional<std::string> remoteConfig;  // answered at once; none: the test answers
    std::function<void()> onCreate;           // runs inside OnCreate (may throw)
    // Texts and the club button answered empty or absent (the facade's fallbacks take over).
    bool emptyAnswers = false;
    // The game club's answer: a list (or none), or a failure text.
    Orvex::ClubDataList clubData = std::vector<Orvex::GameClubDataByType>{{1, 100}};
    // Takes precedence over clubData when set, even when its text is empty.
    std::optional<std::string> clubFailure;
  };

  // Returned by reference so that a test writes straight into it, as in Script().login =
  // Outcome::Fail. The value stays until it is changed or Reset() runs.
  static ScriptState& Script() {
    static ScriptState script;
    return script;
  }
  // Grows until Reset() or the test clears it. The reference is to the live log, so a copy is
  // needed to compare before and after a call.
  static std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
  }
  // Holds at most one callback: a second request replaces the first, which then is never answered.
  static Orvex::TextAction& PendingRemoteConfig() {
    static Orvex::TextAction pending;
    return pending;
  }
  // Assigning {} brings back the member defaults, so hasVideo is true again rather than false. A
  // kept callback is dropped without being called, so one that captured objects of an earlier test
  // cannot run later.
  static void Reset() {
    Script() = {};
    Calls().clear();
    PendingRemoteConfig() = nullptr;
  }
  // Answers the kept remote-configuration request (once).
  static void AnswerRemoteConfig(const std::string& text) {
    // The slot is emptied before the callback runs. If the callback asks for the configuration
    // again, the new request is kept for the next answer and is not wiped out. With nothing kept,
    // the call does nothing.
    auto pending = std::exchange(PendingRemoteConfig(), nullptr);
    if (pending) pending(text);
  }
  static void Register(engine::TypeRegistry& registry) {
    registry.Register<ScriptedChannelSdk>(std::string(kClassName)).As<Orvex::BaseSdk>();
  }

  // --- Creation, login ---
  void OnCreate() override {
    // Logged before the hook runs, so the line is there even when the hook throws; the exception
    // goes on to the caller.
    Note("OnCreate");
    if (Script().onCreate) Script().onCreate();
  }
  // The chosen callback runs inside this call, so the caller has to be ready for it before InitSdk
  // returns.
  void InitSdk(Orvex::Action success, Orvex::Action fail) override {
    Note("InitSdk");
    Answer(Script().init, success, fail);
  }
  void Login(Orvex::Action success, Orvex::Action fail) override {
    Note("Login");
    Answer(Script().login, success, fail);
  }
  // Answer takes only callbacks without arguments, and success here carries two texts, so the
  // choice is written out.
  void LoginGoogle(std::function<void(const std::string&, const std::string&)> success, Orvex::Action fail) override {
    Note("LoginGoogle");
    if (Script().login == Outcome::Success && success) success("scripted-id", "Scripted");
    if (Script().login == Outcome::Fail && fail) fail();
  }
  // With emptyAnswers set, the three id queries give an empty text after logging the call.
  std::string GetSdkUID() override { return Text("GetSdkUID", "scripted-uid"); }
  std::string GetSDKUserID() override { return Text("GetSDKUserID", "scripted-user"); }
  std::string GetDeviceUniqueID() override { return Text("GetDeviceUniqueID", "scripted-device"); }

  // --- Rewarded video and interstitials ---
  bool HasVideo() override {
    Note("HasVideo");
    return Script().hasVideo;
  }
  // nextVideo is not used up by a showing: set to Fail, it fails every later video until the test
  // changes it.
  void ShowVideo(const std::string& sceneName, Orvex::Action success, Orvex::Action fail) override {
    Note("ShowVideo", sceneName, success, fail);
    Answer(Script().nextVideo, success, fail);
  }
  bool HasInters() override {
    Note("HasInters");
    return Script().hasInters;
  }
  void ShowInters(const std::string& scene, Orvex::Action onClose) override {
    Note("ShowInters", scene, onClose);
    if (Script().closeInterstitial && onClose) onClose();
  }
  // onShow runs whatever the script says, and before onClose, so with closeInterstitial false the
  // test sees an interstitial that opened and stays open.
  void ShowInterstitial(const std::string& sceneName, Orvex::Action onShow, Orvex::Action onClose) override {
    Note("ShowInterstitial", sceneName, onShow, onClose);
    Run(onShow);
    if (Script().closeInterstitial) Run(onClose);
  }
  void SetADLoadingState(bool isOn) override { Note("SetADLoadingState", isOn); }

  // --- Banners and other ad forms ---
  void ShowBanner(Orvex::BannerType bannerType) override { Note("ShowBanner", bannerType); }
  void HideBanner() override { Note("HideBanner"); }
  void ShowBigNative(const std::string& scene) override { Note("ShowBigNative", scene); }
  void HideBigNative() override { Note("HideBigNative"); }
  bool HasBigNative() override { return Yes("HasBigNative"); }
  void ShowNativeAd(const std::string& scene) override { Note("ShowNativeAd", scene); }
  void HideNative() override { Note("HideNative"); }
  bool HasNative() override { return Yes("HasNative"); }
  void ShowNativeIcon(const std::string& scene, float spx, float spy) override {
    Note("ShowNativeIcon", scene, spx, spy);
  }
  void HideNativeIcon() override { Note("HideNativeIcon"); }
  bool GetNativeIconFlag() override { return Yes("GetNativeIconFlag"); }
  void ShowFloatIconAd(float posX, float posY) override { Note("ShowFloatIconAd", posX, posY); }
  void HideFloatIcon() override { Note("HideFloatIcon"); }
  void ShowTemplateAd(const std::string& scene) override { Note("ShowTemplateAd", scene); }
  void HideTemplateAd() override { Note("HideTemplateAd"); }
  bool GetTemplateAdFlag() override { return Yes("GetTemplateAdFlag"); }
  void ShowPatchAd(const std::string& scene, Orvex::PatchAdType type, float xNormalize, float yNormalize,
                   float widthNormalize, float heightNormalize) override {
    Note("ShowPatchAd", scene, type, xNormalize, yNormalize, widthNormalize, heightNormalize);
  }
  void HidePatchAd() override { Note("HidePatchAd"); }
  bool GetPatchAdFlag() override { return Yes("GetPatchAdFlag"); }
  void ShowCustomAd(int type, float x, float y) override { Note("ShowCustomAd", type, x, y); }
  void HideCustomAd(int type) override { Note("HideCustomAd", type); }
  void ShowCustomAdPos(const std::string& sceneId, float pivotX, float pivotY, float x, float y) override {
    Note("ShowCustomAdPos", sceneId, pivotX, pivotY, x, y);
  }
  void HideCustomAdPos(const std::string& sceneId) override { Note("HideCustomAdPos", sceneId); }
  void ShowNavigateBoxBanner(const std::string& scene) override { Note("ShowNavigateBoxBanner", scene); }
  void HideNavigateBoxBanner() override { Note("HideNavigateBoxBanner"); }
  bool GetNavigateBoxBannerFlag() override { return Yes("GetNavigateBoxBannerFlag"); }
  void ShowBlock(const std::string& scene) override { Note("ShowBlock", scene); }
  void HideBlock() override { Note("HideBlock"); }
  bool GetBlockFlag() override { return Yes("GetBlockFlag"); }

  // --- Analytics ---
  void Track(const std::string& eventName, const Orvex::KVItems& items, Orvex::EventLevel level) override {
    Note("Track", eventName, items, level);
  }
  void TrackUserProperty(const Orvex::KVItems& items) override { Note("TrackUserProperty", items); }
  // Both overloads log the same name; this one's line has two arguments and the other's has three,
  // the level last.
  void DoEventMultiple(const std::string& eventName, const Orvex::ObjectArray& keyValues) override {
    Note("DoEventMultiple", eventName, keyValues);
  }
  void DoEventMultiple(const std::string& eventName, const Orvex::KVItems& items, Orvex::EventLevel level) override {
    Note("DoEventMultiple", eventName, items, level);
  }
  void DoEventMultipleWithLevel(const std::string& eventName, Orvex::EventLevel level,
                                const Orvex::ObjectArray& keyValues) override {
    Note("DoEventMultipleWithLevel", eventName, level, keyValues);
  }
  // The three DotEvent overloads differ only in the type of value, which the log does not show:
  // the int 5 and the text 5 give the same line.
  void DotEvent(const std::string& eventName, const std::string& field, int value, Orvex::EventLevel level) override {
    Note("DotEvent", eventName, field, value, level);
  }
  void DotEvent(const std::string& eventName, const std::string& field, float value,
                Orvex::EventLevel level) override {
    Note("DotEvent", eventName, field, value, level);
  }
  void DotEvent(const std::string& eventName, const std::string& field, const Orvex::OptText& value,
                Orvex::EventLevel level) override {
    Note("DotEvent", eventName, field, value, level);
  }
  void UmaTrackEvent(const std::string& eventId) override { Note("UmaTrackEvent", eventId); }
  void UmaTrackEvent(const std::string& eventId, const Orvex::ObjectArray& keyValues) override {
    Note("UmaTrackEvent", eventId, keyValues);
  }
  void SetUserProperty(const Orvex::ObjectArray& data) override { Note("SetUserProperty", data); }
  void SetUserProperty(const Orvex::KVItems& items) override { Note("SetUserProperty", items); }

  // --- Sharing, recording and video ranks ---
  void ShareApp(const std::string& title, const std::string& imageUrl, const std::string& imageUrlId,
                Orvex::Action result) override {
    Note("ShareApp", title, imageUrl, imageUrlId, result);
    Run(result);
  }
  void ShareAppWithQuery(const std::string& title, const std::string& imageUrl, const std::string& imageUrlId,
                         const std::string& query, Orvex::Action success) override {
    Note("ShareAppWithQuery", title, imageUrl, imageUrlId, query, success);
    Run(success);
  }
  void ShareAppWithTask(const std::string& title, const std::string& imageUrl, const std::string& imageUrlId,
                        const std::string& taskId, const std::string& ext, Orvex::Action success) override {
    Note("ShareAppWithTask", title, imageUrl, imageUrlId, taskId, ext, success);
    Run(success);
  }
  void SetShareStyle(const std::string& title, const std::string& imageUrl, const std::string& imageUrlId) override {
    Note("SetShareStyle", title, imageUrl, imageUrlId);
  }
  // fail is logged as fn or null and never called; no script value makes sharing fail.
  void Share(const Orvex::ObjectMap& dictionary, Orvex::Action success,
             std::function<void(int, const std::string&)> fail) override {
    Note("Share", dictionary, success, fail);
    Run(success);
  }
  void UploadShareTask(const std::string& taskId, const std::string& fromUid, const std::string& ext,
                       Orvex::Action success, Orvex::TextAction fail) override {
    Note("UploadShareTask", taskId, fromUid, ext, success, fail);
    Run(success);
  }
  void GetShareTaskDetail(const std::string& taskId,
                          std::function<void(const std::vector<Orvex::ShareTaskDetailInfo>&)> success,
                          Orvex::TextAction fail) override {
    Note("GetShareTaskDetail", taskId, success, fail);
    Orvex::ShareTaskDetailInfo info;
    // The same id GetSdkUID gives by default, so the row can be matched to the player. The other
    // fields keep their defaults.
    info.uid = "scripted-uid";
    Run(success, std::vector<Orvex::ShareTaskDetailInfo>{info});
  }
  bool CanRecord() override { return Yes("CanRecord"); }
  bool StartRecord() override { return Yes("StartRecord"); }
  // The one query whose channel-less answer is true: false here.
  bool StopRecord() override {
    Note("StopRecord");
    return false;
  }
  bool CanShareRecord() override { return Yes("CanShareRecord"); }
  float GetRecordDuration() override {
    Note("GetRecordDuration");
    // 12.5 has an exact binary form, so a test can compare it for equality.
    return 12.5f;
  }
  void ShareRecord(Orvex::Action success, Orvex::TextAction fail, Orvex::Action cancel, const std::string& title,
                   const std::vector<std::string>& topics) override {
    Note("ShareRecord", success, fail, cancel, title, topics);
    Run(success);
  }
  void ClearRecord() override { Note("ClearRecord"); }
  bool CanShareVideoToRank() override { return Yes("CanShareVideoToRank"); }
  void ShareVideoToRank(const std::string& title, const std::string& desc, const std::string& tag,
                        const std::vector<std::string>& topics,
                        std::function<void(const Orvex::ShareAppSuccessResult&)> success, Orvex::TextAction fail,
                        Orvex::Action cancel) override {
    Note("ShareVideoToRank", title, desc, tag, topics, success, fail, cancel);
    Run(success, Orvex::ShareAppSuccessResult());
  }
  // The 7 makes the answer recognisable. Both rank requests give the same one, so only the log
  // line tells which was made. The other two parts are absent, and the receiver has to cope with
  // that.
  void RequestVideoLikeRank(const std::string& tag, std::function<void(const Orvex::VideoRankRsp&)> success,
                            Orvex::TextAction fail, int numOfTop, Orvex::RankType rankType, bool showToast) override {
    Note("RequestVideoLikeRank", tag, success, fail, numOfTop, rankType, showToast);
    Run(success, Orvex::VideoRankRsp{7, std::nullopt, std::nullopt});
  }
  void RequestVideoTimeRank(const std::string& tag, std::function<void(const Orvex::VideoRankRsp&)> success,
                            Orvex::TextAction fail, int numOfTop, bool showToast) override {
    Note("RequestVideoTimeRank", tag, success, fail, numOfTop, showToast);
    Run(success, Orvex::VideoRankRsp{7, std::nullopt, std::nullopt});
  }
  // Both callbacks run, success first and complete after it; fail is never called.
  void NavigateToVideoView(const std::string& videoId, Orvex::Action success, Orvex::Action fail,
                           Orvex::Action complete) override {
    Note("NavigateToVideoView", videoId, success, fail, complete);
    Run(success);
    Run(complete);
  }

  // --- Leaderboards, game club, recommendation slots, the publisher's user API ---
  void GetRankData(const Orvex::RankData& rankData,
                   std::function<void(const std::vector<Orvex::RankResponseInfo>&)> success,
                   Orvex::TextAction fail) override {
    Note("GetRankData", rankData, success, fail);
    Orvex::RankResponseInfo row;
    // Matches the default answer of GetSDKUserID, so code looking for the player's own row finds
    // it.
    row.userId = "scripted-user";
    Run(success, std::vector<Orvex::RankResponseInfo>{row});
  }
  void UploadUserRankData(const Orvex::UpScore& upScore, Orvex::Action success, Orvex::TextAction fail) override {
    Note("UploadUserRankData", upScore, success, fail);
    Run(success);
  }
  void SetImRankData(const Orvex::ImRankData& imRankData, Orvex::BoolTextAction action) override {
    Note("SetImRankData", imRankData, action);
    Run(action, true, std::string("scripted"));
  }
  void ShowImRankList(const Orvex::ImRankListInfo& imRankListInfo, Orvex::BoolTextAction action) override {
    Note("ShowImRankList", imRankListInfo, action);
    Run(action, true, std::string("scripted"));
  }
  std::shared_ptr<Orvex::IWeChatClubButton> CreateWeChatClubButton(int left, int top, int width, int height,
                                                                  const std::string& imageUrl) override {
    Note("CreateWeChatClubButton", left, top, width, height, imageUrl);
    // No button when emptyAnswers is set; otherwise each call makes a new one, and nothing here
    // keeps hold of it.
    return Script().emptyAnswers ? nullptr : std::make_shared<ClubButton>();
  }
  void GetWeChatClubData(const std::vector<std::pair<int64_t, std::string>>& dataTypeList,
                         Orvex::ClubDataAction success, Orvex::TextAction fail) override {
    Note("GetWeChatClubData", dataTypeList, success, fail);
    // The failure is checked first and ends the call, so at most one of the two callbacks runs.
    // The answer is the scripted list as it stands, not filtered by dataTypeList.
    if (Script().clubFailure) return Run(fail, *Script().clubFailure);
    Run(success, Script().clubData);
  }
  void MPush_ReqItems(const std::string& planId, int count,
                      std::function<void(const Orvex::MPushReqItemsData&)> success, Orvex::TextAction fail) override {
    Note("MPush_ReqItems", planId, count, success, fail);
    Run(success, Orvex::MPushReqItemsData{});
  }
  void MPush_ClickItem(const Orvex::MPushContent& content, Orvex::Action success, Orvex::TextAction fail) override {
    Note("MPush_ClickItem", content, success, fail);
    Run(success);
  }
  // The body is logged as JSON text after the route. Only StateCode is filled in; the response is
  // built from an otherwise default result.
  void ZandrApi_User(const std::string& route, const engine::OrderedJson& body,
                     std::function<void(const Orvex::ZandrApiResponse<>&)> response, Orvex::TextAction fail) override {
    Note("ZandrApi_User", route, body, response, fail);
    Orvex::HttpPostSuccessResult answer;
    answer.StateCode = 200;
    Run(response, Orvex::ZandrApiResponse<>(answer));
  }

  // --- Cloud archive ---
  void CloudArchive_Initialize(Orvex::Action success, Orvex::TextAction fail) override {
    Note("CloudArchive_Initialize", success, fail);
    Run(success);
  }
  void CloudArchive_GetData(const std::string& key,
                            std::function<void(const Orvex::CloudArchiveGetDateResult&)> success,
                            Orvex::TextAction fail) override {
    Note("CloudArchive_GetData", key, success, fail);
    // Echoes the asked key, so a caller with several requests can tell them apart. The content is
    // fixed: nothing given to CloudArchive_SetData comes back.
    Run(success, Orvex::CloudArchiveGetDateResult(key, 3, "scripted"));
  }
  void CloudArchive_SetData(const std::string& key, int64_t version, const std::string& content) override {
    Note("CloudArchive_SetData", key, version, content);
  }
  void CloudArchive_GetKeys(std::function<void(const Orvex::CloudArchiveGetKeysResult&)> success,
                            Orvex::TextAction fail) override {
    Note("CloudArchive_GetKeys", success, fail);
    Run(success, Orvex::CloudArchiveGetKeysResult());
  }
  void CloudArchive_UploadSync() override { Note("CloudArchive_UploadSync"); }

  // --- Network services and remote switches ---
  void HttpGet(const std::string& url, Orvex::HttpGetSuccess success, Orvex::HttpFail fail,
               const Orvex::HttpRequestHeaders* header, int timeOut, uint64_t = 0) override {
    // Neither callback runs here, and the unnamed last parameter is left out of the line.
    Note("HttpGet", url, success, fail, header, timeOut);
  }
  void HttpPost(const std::string& url, const std::string& data, Orvex::HttpPostSuccess success, Orvex::HttpFail fail,
                const Orvex::HttpRequestHeaders* header, int timeOut) override {
    Note("HttpPost", url, data, success, fail, header, timeOut);
  }
  void GetNTP(std::function<void(int64_t)> success, Orvex::TextAction fail) override {
    Note("GetNTP", success, fail);
    Run(success, int64_t{1700000000});
  }
  void GetIp(Orvex::TextAction success, Orvex::TextAction fail) override {
    Note("GetIp", success, fail);
    // emptyAnswers still counts as success, with an empty text, so what is exercised is the
    // handling of an empty answer and not of a failure.
    Run(success, std::string(Script().emptyAnswers ? "" : "203.0.113.7"));
  }
  void GetArea(std::function<void(const Orvex::AreaData&)> success, Orvex::TextAction fail) override {
    Note("GetArea", success, fail);
    Orvex::AreaData area;
    area.country = "scripted";
    area.code = 201;
    Run(success, area);
  }
  void RequestRemoteConfig(Orvex::TextAction complete) override {
    Note("RequestRemoteConfig");
    // A scripted text, even an empty one, is answered inside the call and leaves the slot alone.
    // Without one the callback waits in the slot for AnswerRemoteConfig, which lets a test decide
    // what happens between request and answer.
    if (Script().remoteConfig) {
      if (complete) complete(*Script().remoteConfig);
      return;
    }
    PendingRemoteConfig() = std::move(complete);
  }
  Orvex::NetworkType GetNetworkType() override {
    Note("GetNetworkType");
    return Orvex::NetworkType::WIFI;
  }
  std::string GetNetWorkCountryIso() override { return Text("GetNetWorkCountryIso", "CN"); }
  bool IsEURegion() override { return Yes("IsEURegion"); }
  void GetFeatureWhitelist(std::function<void(const std::vector<std::string>&)> success,
                           Orvex::Action fail) override {
    Note("GetFeatureWhitelist", success, fail);
    Run(success, std::vector<std::string>{"scripted"});
  }
  void GetGameJson(const std::string& matchVersion, Orvex::TextAction onDataReceived) override {
    Note("GetGameJson", matchVersion, onDataReceived);
    Run(onDataReceived, std::string("{\"scripted\":true}"));
  }
  bool GetSpecialGameSwitch() override { return Yes("GetSpecialGameSwitch"); }

  // --- Device, application and platform entry points ---
  Orvex::DeviceType GetDeviceType() override {
    Note("GetDeviceType");
    return Orvex::DeviceType::Android;
  }
  engine::Vec2 GetMiniGameScreenSize() override {
    Note("GetMiniGameScreenSize");
    return {720.f, 1280.f};
  }
  bool IsSeaApp() override { return Yes("IsSeaApp"); }
  Orvex::ChannelName GetChannelName() override {
    Note("GetChannelName");
    // Differs from the Google name this class is registered under, so a test can tell this answer
    // from one worked out from the channel.
    return Orvex::ChannelName::TapTap;
  }
  int ShowToast(const std::string& text, bool blocksRaycasts, float duration) override {
    Note("ShowToast", text, blocksRaycasts, duration);
    return 700;
  }
  void PhoneVibrate(const std::string& type) override { Note("PhoneVibrate", type); }
  bool HasExit() override { return Yes("HasExit"); }
  void Exit() override { Note("Exit"); }
  bool IsSupportExitRetention() override { return Yes("IsSupportExitRetention"); }
  void PopUpExitRetention() override { Note("PopUpExitRetention"); }
  void OpenReview() override { Note("OpenReview"); }
  void OpenNativeReview() override { Note("OpenNativeReview"); }
  void OpenStore(const std::string& pkm) override { Note("OpenStore", pkm); }
  void OpenWifiSettings() override { Note("OpenWifiSettings"); }
  void OpenPhoneSettings() override { Note("OpenPhoneSettings"); }
  bool IsSupportPrivacyBtn() override { return Yes("IsSupportPrivacyBtn"); }
  void ShowPrivacy() override { Note("ShowPrivacy"); }
  bool HasGameCounsel() override { return Yes("HasGameCounsel"); }
  bool HasMoreGame() override { return Yes("HasMoreGame"); }
  void OpenMoreGame() override { Note("OpenMoreGame"); }
  bool HasCustomerService() override { return Yes("HasCustomerService"); }
  // The sidebar, shortcut and common-use requests below answer in the same way: success inside the
  // call, fail never.
  void OpenCustomerService(Orvex::Action success, Orvex::Action fail) override {
    Note("OpenCustomerService", success, fail);
    Run(success);
  }
  bool IsSupportSidebar() override { return Yes("IsSupportSidebar"); }
  bool IsEnterFromSidebar() override { return Yes("IsEnterFromSidebar"); }
  void NavigateToSidebar(Orvex::Action success, Orvex::TextAction fail) override {
    Note("NavigateToSidebar", success, fail);
    Run(success);
  }
  bool IsSupportShortcut() override { return Yes("IsSupportShortcut"); }
  void CreateShortcut(Orvex::Action success, Orvex::Action fail) override {
    Note("CreateShortcut", success, fail);
    Run(success);
  }
  bool IsSupportCommonUse() override { return Yes("IsSupportCommonUse"); }
  void AddCommonUse(Orvex::Action success, Orvex::Action fail) override {
    Note("AddCommonUse", success, fail);
    Run(success);
  }
  void PlayMiniGameBgm(const std::string& url) override { Note("PlayMiniGameBgm", url); }
  void StopMiniGameBgm() override { Note("StopMiniGameBgm"); }

  // --- Asset packs and package assets ---
  void RequestAssetDelivery(const std::string& packName,
                            std::function<void(const std::string&, const std::string&)> action) override {
    Note("RequestAssetDelivery", packName, action);
    // The fixed text comes first and the pack name second, so a receiver that swaps them gets
    // visibly wrong values.
    Run(action, std::string("scripted"), packName);
  }
  std::string GetAssetPath(const std::string& packName) override {
    Note("GetAssetPath", packName);
    // The pack base gives /packs/base. Only the text is made; no such folder is created.
    return Script().emptyAnswers ? std::string() : "/packs/" + packName;
  }
  void CancelPack(const std::string& packName) override { Note("CancelPack", packName); }
  void RemovePack(const std::string& packName) override { Note("RemovePack", packName); }
  std::vector<std::string> GetAndroidAssetsFiles(const std::string& dir) override {
    Note("GetAndroidAssetsFiles", dir);
    return {dir + "/scripted.bundle"};
  }
  std::vector<std::string> GetAAAndroidBundleFiles() override {
    Note("GetAAAndroidBundleFiles");
    return {"scripted.bundle"};
  }

 private:
  // Its calls do nothing and write no line, so the log shows that a button was asked for but not
  // how it was used.
  class ClubButton : public Orvex::IWeChatClubButton {
   public:
    void Hide() override {}
    void Show() override {}
    void Destroy() override {}
  };

  // Every override logs through this before it answers. A callback that calls the SDK again then
  // adds its line after this one: a login whose success callback asks HasVideo gives Login() and
  // then HasVideo().
  template <typename... A>
  static void Note(std::string_view name, const A&... args) {
    Calls().push_back(scripted_detail::Line(name, args...));
  }
  // For queries that no script value changes; emptyAnswers does not touch them.
  static bool Yes(std::string_view name) {
    Note(name);
    return true;
  }
  // Fits only queries without arguments, since the line holds just the name; GetAssetPath has a
  // pack name to log and so repeats the choice itself.
  static std::string Text(std::string_view name, std::string answer) {
    Note(name);
    return Script().emptyAnswers ? std::string() : answer;
  }
  // Calling an empty std::function throws std::bad_function_call, so a caller that passes no
  // callback is simply not answered.
  template <typename F, typename... A>
  static void Run(const F& callback, A&&... args) {
    if (callback) callback(std::forward<A>(args)...);
  }
  // outcome is a copy, so a success callback that changes the script cannot make fail run as well.
  // With None, or with an empty callback, nothing is called.
  static void Answer(Outcome outcome, const Orvex::Action& success, const Orvex::Action& fail) {
    if (outcome == Outcome::Success && success) success();
    if (outcome == Outcome::Fail && fail) fail();
  }
};

}  // namespace test_support
