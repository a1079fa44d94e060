/*
 * Supplies the default behaviour of a channel SDK's operations. The usual pattern is to write one
 * log line through the Line builder and then decline: a query answers false or an empty value, and
 * a named `fail` callback is called before the method returns. Some operations do real work, such
 * as the HTTP requests, which share one lazily made XHttpClient, the toast, the device facts and
 * the quit request. GetArea is the longest path: it runs through IsSeaApp, GetIp, LookUpArea and
 * HttpGet. Callbacks left unnamed in a signature are never called.
 */
#include "platform/sdk/base_sdk.h"

#include <set>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/net/http_client.h"
#include "framework/tools/tools_util.h"
#include "platform/sdk/common_tool.h"
#include "platform/sdk/extension.h"
#include "platform/sdk/platform_log.h"
#include "platform/sdk/sdk_texts.h"
#include "platform/sdk/toast_gui.h"
#include "platform/web/http_api.h"

namespace Orvex {

namespace {

// One log line of a default: "BaseSdk.<operation>(name=value, ...)". Values go as texts:
// strings as they are, numbers and enumerators as their text, lists, maps and bags as JSON.
class Line {
 public:
  // The operation is given without parentheses: the first value and Write() add them.
  // Line("HideCustomAd").Number("type", int64_t{3}).Write() logs "BaseSdk.HideCustomAd(type=3)",
  // and an operation without values logs its bare name.
  explicit Line(std::string_view operation) : text_(SdkTexts::BaseLogPrefix) { text_ += operation; }

  // The text is copied into the line at once, so a temporary may be passed as `value`. Returning
  // the line lets an entry be built and written in one statement, on a temporary Line that lives
  // until the statement ends.
  Line& Text(std::string_view name, std::string_view value) {
    Next(name);
    text_ += value;
    return *this;
  }
  // A plain int converts equally well to int64_t and to float, so the call would be ambiguous; the
  // callers below therefore write int64_t{...} around their int arguments.
  Line& Number(std::string_view name, int64_t value) { return Text(name, std::to_string(value)); }
  Line& Number(std::string_view name, float value) { return Text(name, Extension::ToXJson(value)); }
  Line& Flag(std::string_view name, bool value) { return Text(name, value ? "true" : "false"); }
  template <typename E>
  Line& Member(std::string_view name, E value) {
    return Text(name, Halden::EnumToString(value));
  }
  template <typename T>
  Line& Json(std::string_view name, const T& value) {
    return Text(name, Extension::ToXJson(value));
  }
  // An address without what could carry a secret (user, password, query).
  Line& Address(std::string_view name, std::string_view url) { return Text(name, engine::RedactUrl(url)); }
  // Header names only: values may hold tokens.
  Line& HeaderNames(std::string_view name, const HttpRequestHeaders* header) {
    // `names` starts as "[", so a size above 1 means a name is already there and a comma is due.
    // Headers Accept and Cookie log as [Accept, Cookie]; a null pointer and an empty map both log
    // as [].
    std::string names = "[";
    if (header)
      for (const auto& [key, value] : *header) names += (names.size() > 1 ? ", " : "") + key;
    return Text(name, names + "]");
  }
  // A body by its length only.
  Line& Length(std::string_view name, const std::string& body) {
    return Text(name, std::to_string(body.size()) + " bytes");
  }

  void Write() {
    // Closes only a parenthesis that Next opened. The bracket goes into `text_` itself, so Write()
    // is meant to be called once per Line.
    if (open_) text_ += ')';
    PlatformDevLog::Write(text_);
  }

 private:
  void Next(std::string_view name) {
    // The first value opens the list with "(" and later ones continue it with ", "; `open_` also
    // tells Write() that there is something to close.
    text_ += open_ ? ", " : "(";
    open_ = true;
    text_ += name;
    text_ += '=';
  }
  std::string text_;
  bool open_ = false;
};

void Say(std::string_view operation) { Line(operation).Write(); }

// Lets a caller leave a callback out: calling an empty std::function throws
// std::bad_function_call, so the callback is tested first. It runs synchronously, so the caller of
// a declining operation has its answer before that operation returns.
template <typename F, typename... Args>
void Call(const F& callback, Args&&... args) {
  if (callback) callback(std::forward<Args>(args)...);
}

// The two refusal texts, as strings for the `fail` callbacks. Operations differ in which one they
// give: CloudArchive_GetKeys uses A, for example, and NavigateToSidebar uses B.
std::string A() { return std::string(SdkTexts::DeclineA); }
std::string B() { return std::string(SdkTexts::DeclineB); }

}  // namespace

// Turns an IP address into area data. `get` performs the request, which keeps this function free
// of an HTTP client of its own; GetArea passes one built on HttpGet. The refusal of a bad address
// comes before the function returns, the other results come when `get` calls back.
void LookUpArea(const std::string& address,
                const std::function<void(const std::string& url, HttpGetSuccess, HttpFail)>& get,
                std::function<void(const AreaData&)> success, TextAction fail) {
  // The address is appended to the service's URL as it is, so only a literal IP address gets
  // through; other text could change the path or the query. GetIp's fallback text is stopped here
  // too, without a request.
  if (!Halden::ToolsUtil::IsIpAddressLiteral(address)) {
    Call(fail, std::string(SdkTexts::AreaNotLiteral));
    return;
  }
  get(
      HttpApi::SettingValue(WebTexts::AreaLookupAddress) + address,
      [success = std::move(success), fail](const HttpGetSuccessResult& answer) {
        // `fail` is captured as a copy because it is also passed to `get` below for a failed
        // request. Moving it into this lambda could leave that argument empty, since the order in
        // which arguments are evaluated is not fixed.
        AreaData area;
        try {
          area = XJson::FromJson<AreaData>(answer.Data);
        } catch (const JsonReadError&) {
          Call(fail, std::string(SdkTexts::AreaNotObject));
          return;
        }
        // Outside the try block, so a JsonReadError thrown by the caller's own callback is not
        // taken for a bad answer.
        Call(success, area);
      },
      fail);
}

// Reduces a listing of packaged files to bundle names: the folder part is cut off, names without
// the suffix are dropped, and the first of several equal names is kept in its place. If the suffix
// were ".ab", then "x/one.ab", "y/one.ab" and "notes.txt" would give just "one.ab".
std::vector<std::string> SelectBundleFileNames(const std::vector<std::string>& entries) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  const std::string_view suffix = SdkTexts::BundleSuffix;
  for (const std::string& entry : entries) {
    const size_t slash = entry.find_last_of("/\\");
    std::string name = slash == std::string::npos ? entry : entry.substr(slash + 1);
    // The length test must come first: for a name shorter than the suffix the subtraction would
    // wrap around and compare would throw std::out_of_range. The comparison is case-sensitive.
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    if (seen.insert(name).second) out.push_back(std::move(name));
  }
  return out;
}

BaseSdk::BaseSdk() = default;
BaseSdk::~BaseSdk() = default;

// Returns the client that HttpGet and HttpPost share, making it on first use. Another one is made
// whenever the reference no longer yields a client.
XHttpClient* BaseSdk::GetXHttpClient() {
  if (XHttpClient* client = _httpClient.Get()) return client;
  XHttpClient* client = XHttpClient::CreateInstance();
  client->Owner().KeepAcrossScenes();
  _httpClient = engine::Ref<XHttpClient>(client);
  return client;
}

/*   1 */ void BaseSdk::HttpGet(const std::string& url, HttpGetSuccess success, HttpFail fail,
                                const HttpRequestHeaders* header, int timeOut, uint64_t maxBodyBytes) {
  // The log gets a redacted address and bare header names, while the client receives both in full.
  Line("HttpGet").Address("url", url).HeaderNames("header", header).Number("timeOut", int64_t{timeOut}).Write();
  GetXHttpClient()->Get(url, std::move(success), std::move(fail), header, timeOut, maxBodyBytes);
}
/*   2 */ void BaseSdk::HidePatchAd() { Say("HidePatchAd"); }
/*   3 */ void BaseSdk::CancelPack(const std::string& packName) { Line("CancelPack").Text("packName", packName).Write(); }
/*   4 */ void BaseSdk::ShowVideo(const std::string& sceneName, Action, Action fail) {
  Line("ShowVideo").Text("sceneName", sceneName).Write();
  // The success callback is never called, and `fail` runs before ShowVideo returns, so a caller
  // must have its own state ready before the call.
  Call(fail);
}
/*   5 */ bool BaseSdk::HasVideo() {
  // The pattern of the capability queries in this class: log, then answer false, so a caller that
  // asks first can leave the feature out. HasExit and IsSeaApp are the exceptions.
  Say("HasVideo");
  return false;
}
/*   6 */ void BaseSdk::PopUpExitRetention() { Say("PopUpExitRetention"); }
/*   7 */ void BaseSdk::MPush_ClickItem(const MPushContent& content, Action, TextAction fail) {
  Line("MPush_ClickItem").Json("content", content).Write();
  Call(fail, A());
}
/*   8 */ std::string BaseSdk::GetDeviceUniqueID() {
  Say("GetDeviceUniqueID");  // the identifier itself never reaches the log
  // GetSdkUID and GetSDKUserID return this same device identifier, so code that keys data by one
  // of them gets the same key from all three.
  return engine::Device::Facts().uniqueIdentifier;
}
/*   9 */ void BaseSdk::DoEventMultipleWithLevel(const std::string& eventName, EventLevel level,
                                                 const ObjectArray& keyValues) {
  Line("DoEventMultipleWithLevel").Text("eventName", eventName).Member("level", level).Json("keyValues", keyValues).Write();
}
/*  10 */ void BaseSdk::HideNative() { Say("HideNative"); }
/*  11 */ void BaseSdk::ShowTemplateAd(const std::string& scene) { Line("ShowTemplateAd").Text("scene", scene).Write(); }
/*  12 */ void BaseSdk::HideCustomAd(int type) { Line("HideCustomAd").Number("type", int64_t{type}).Write(); }
/*  13 */ int BaseSdk::ShowToast(const std::string& text, bool, float duration) {
  Line("ShowToast").Text("text", text).Number("duration", duration).Write();
  // Unlike the ad calls, this one takes effect: the text goes to ToastGUI and the number it
  // returns is passed on to the caller. The unnamed bool has no effect here.
  return ToastGUI::Instance()->ShowToast(text, duration);
}
/*  14 */ void BaseSdk::HideTemplateAd() { Say("HideTemplateAd"); }
/*  15 */ void BaseSdk::ShowNativeIcon(const std::string& scene, float spx, float spy) {
  Line("ShowNativeIcon").Text("scene", scene).Number("spx", spx).Number("spy", spy).Write();
}
/*  16 */ void BaseSdk::ShowImRankList(const ImRankListInfo& info, BoolTextAction action) {
  Line("ShowImRankList").Json("imRankListInfo", info).Write();
  // A refusal travels as false plus a text through the single callback, as there is no separate
  // failure callback; SetImRankData does the same.
  Call(action, false, std::string(SdkTexts::ImRankDecline));
}
/*  17 */ bool BaseSdk::GetPatchAdFlag() {
  Say("GetPatchAdFlag");
  return false;
}
/*  18 */ bool BaseSdk::GetNativeIconFlag() {
  Say("GetNativeIconFlag");
  return false;
}
/*  19 */ void BaseSdk::ShareAppWithTask(const std::string& title, const std::string& imageUrl,
                                         const std::string& imageUrlId, const std::string& taskId,
                                         const std::string& ext, Action) {
  // The callback is not called here, nor in ShareAppWithQuery and ShareApp, so game code must not
  // wait for it to continue.
  Line("ShareAppWithTask").Text("title", title).Text("imageUrl", imageUrl).Text("imageUrlId", imageUrlId)
      .Text("taskId", taskId).Text("ext", ext).Write();
}
/*  20 */ void BaseSdk::ShowPrivacy() { Say("ShowPrivacy"); }
/*  21 */ void BaseSdk::HideBanner() { Say("HideBanner"); }
/*  22 */ void BaseSdk::ShowNavigateBoxBanner(const std::string& scene) {
  Line("ShowNavigateBoxBanner").Text("scene", scene).Write();
}
/*  23 */ void BaseSdk::OpenReview() { Say("OpenReview"); }
/*  24 */ void BaseSdk::OpenStore(const std::string& pkm) { Line("OpenStore").Text("pkm", pkm).Write(); }
/*  25 */ void BaseSdk::ShowBigNative(const std::string& scene) { Line("ShowBigNative").Text("scene", scene).Write(); }
/*  26 */ bool BaseSdk::GetBlockFlag() {
  Say("GetBlockFlag");
  return false;
}
/*  27 */ void BaseSdk::GetFeatureWhitelist(std::function<void(const std::vector<std::string>&)>, Action fail) {
  Say("GetFeatureWhitelist");
  Call(fail);
}
/*  28 */ void BaseSdk::ShowCustomAdPos(const std::string& sceneId, float pivotX, float pivotY, float x, float y) {
  Line("ShowCustomAdPos").Text("sceneId", sceneId).Number("pivotX", pivotX).Number("pivotY", pivotY)
      .Number("x", x).Number("y", y).Write();
}
/*  29 */ bool BaseSdk::CanRecord() {
  Say("CanRecord");
  return false;
}
/*  30 */ void BaseSdk::ShareRecord(Action, TextAction fail, Action, const std::string& title,
                                    const std::vector<std::string>& topics) {
  Line("ShareRecord").Text("title", title).Json("topics", topics).Write();
  Call(fail, A());
}
/*  31 */ void BaseSdk::DotEvent(const std::string& eventName, const std::string& field, int value, EventLevel level) {
  Line("DotEvent").Text("eventName", eventName).Text("field", field).Number("value", int64_t{value})
      .Member("level", level).Write();
}
/*  32 */ bool BaseSdk::GetTemplateAdFlag() {
  Say("GetTemplateAdFlag");
  return false;
}
/*  33 */ void BaseSdk::CloudArchive_UploadSync() { Say("CloudArchive_UploadSync"); }
/*  34 */ std::string BaseSdk::GetAssetPath(const std::string& packName) {
  Line("GetAssetPath").Text("packName", packName).Write();
  // An empty path tells the caller that there is no pack to open; RequestAssetDelivery likewise
  // answers with two empty texts.
  return {};
}
/*  35 */ void BaseSdk::UmaTrackEvent(const std::string& eventId) { Line("UmaTrackEvent").Text("eventId", eventId).Write(); }
/*  36 */ void BaseSdk::CloudArchive_Initialize(Action, TextAction fail) {
  // A channel SDK without an archive never reports one ready.
  Say("CloudArchive_Initialize");
  Call(fail, A());
}
/*  37 */ std::string BaseSdk::GetSdkUID() {
  Say("GetSdkUID");
  return engine::Device::Facts().uniqueIdentifier;
}
/*  38 */ void BaseSdk::ShareAppWithQuery(const std::string& title, const std::string& imageUrl,
                                          const std::string& imageUrlId, const std::string& query, Action) {
  Line("ShareAppWithQuery").Text("title", title).Text("imageUrl", imageUrl).Text("imageUrlId", imageUrlId)
      .Text("query", query).Write();
}
/*  39 */ void BaseSdk::OpenWifiSettings() { Say("OpenWifiSettings"); }
/*  40 */ void BaseSdk::UploadUserRankData(const UpScore& upScore, Action, TextAction fail) {
  Line("UploadUserRankData").Json("upScore", upScore).Write();
  Call(fail, A());
}
/*  41 */ std::shared_ptr<IWeChatClubButton> BaseSdk::CreateWeChatClubButton(int left, int top, int width, int height,
                                                                           const std::string& imageUrl) {
  Line("CreateWeChatClubButton").Number("left", int64_t{left}).Number("top", int64_t{top})
      .Number("width", int64_t{width}).Number("height", int64_t{height}).Text("imageUrl", imageUrl).Write();
  // Makes a new button object on each call and never returns null, so callers need no null test.
  return std::make_shared<SimpleWeChatClubButton>();
}
/*  42 */ void BaseSdk::ShowInters(const std::string& scene, Action onClose) {
  Line("ShowInters").Text("scene", scene).Write();
  PlatformDevLog::Write(SdkTexts::InterstitialShowLine);
  // Closing is reported at once, so a game flow that waits for the ad to close carries on. No
  // failure is reported because the signature has no callback for one.
  Call(onClose);
}
/*  43 */ bool BaseSdk::IsSupportExitRetention() {
  Say("IsSupportExitRetention");
  return false;
}
/*  44 */ void BaseSdk::RequestVideoLikeRank(const std::string& tag, std::function<void(const VideoRankRsp&)>,
                                             TextAction fail, int numOfTop, RankType rankType, bool showToast) {
  Line("RequestVideoLikeRank").Text("tag", tag).Number("numOfTop", int64_t{numOfTop}).Member("rankType", rankType)
      .Flag("showToast", showToast).Write();
  Call(fail, B());
}
/*  45 */ void BaseSdk::CloudArchive_SetData(const std::string& key, int64_t version, const std::string& content) {
  // Nothing is stored, and with no callback the caller is not told. The content is logged by size
  // alone: a 5-byte text appears as "content=5 bytes".
  Line("CloudArchive_SetData").Text("key", key).Number("version", version).Length("content", content).Write();
}
/*  46 */ void BaseSdk::HideCustomAdPos(const std::string& sceneId) { Line("HideCustomAdPos").Text("sceneId", sceneId).Write(); }
/*  47 */ void BaseSdk::GetArea(std::function<void(const AreaData&)> success, TextAction fail) {
  Say("GetArea");
  // This branch calls `success` before GetArea returns, whereas the lookup below answers from the
  // callbacks of its two steps.
  if (IsSeaApp()) {
    // The overseas edition asks no service.
    AreaData area;
    area.country = std::string(SdkTexts::OverseasCountry);
    area.short_name = area.province = area.city = area.area = area.isp = std::string();
    area.ip = std::string(SdkTexts::FallbackAddress);  // no address literal: never looked up
    area.code = 200;
    area.desc = std::string(SdkTexts::OverseasDesc);
    Call(success, area);
    return;
  }
  // The address comes first, then the area of that address. Both callbacks are copied into the
  // lambda, as they may be needed after GetArea has returned. The lambdas also hold `this`, so the
  // SDK object has to outlive the request. An empty address becomes the fallback text in GetIp,
  // which LookUpArea then rejects through `fail` with AreaNotLiteral.
  GetIp(
      [this, success, fail](const std::string& address) {
        LookUpArea(
            address,
            [this](const std::string& url, HttpGetSuccess ok, HttpFail failed) {
              HttpGet(url, std::move(ok), std::move(failed), nullptr, SdkTexts::AreaTimeOutSeconds,
                      WebTexts::SmallAnswerBytes);
            },
            success, fail);
      },
      fail);
}
/*  48 */ std::string BaseSdk::GetSDKUserID() {
  Say("GetSDKUserID");
  return engine::Device::Facts().uniqueIdentifier;
}
/*  49 */ void BaseSdk::MPush_ReqItems(const std::string& planId, int count, std::function<void(const MPushReqItemsData&)>,
                                       TextAction fail) {
  Line("MPush_ReqItems").Text("planId", planId).Number("count", int64_t{count}).Write();
  Call(fail, A());
}
/*  50 */ bool BaseSdk::HasBigNative() {
  Say("HasBigNative");
  return false;
}
/*  51 */ bool BaseSdk::IsEnterFromSidebar() {
  Say("IsEnterFromSidebar");
  return false;
}
/*  52 */ void BaseSdk::NavigateToSidebar(Action, TextAction fail) {
  Say("NavigateToSidebar");
  Call(fail, B());
}
/*  53 */ bool BaseSdk::CanShareVideoToRank() {
  Say("CanShareVideoToRank");
  return false;
}
/*  54 */ void BaseSdk::DoEventMultiple(const std::string& eventName, const ObjectArray& keyValues) {
  Line("DoEventMultiple").Text("eventName", eventName).Json("keyValues", keyValues).Write();
}
/*  55 */ std::string BaseSdk::GetNetWorkCountryIso() {
  Say("GetNetWorkCountryIso");
  return std::string(SdkTexts::NetWorkCountryIso);
}
/*  56 */ void BaseSdk::SetUserProperty(const ObjectArray& data) { Line("SetUserProperty").Json("data", data).Write(); }
/*  57 */ void BaseSdk::GetIp(TextAction success, TextAction fail) {
  Say("GetIp");
  HttpApi::GetIp(
      [success = std::move(success)](const std::string& address) {
        // An empty address counts as success with the fallback text, so `success` is not handed
        // the empty answer itself.
        Call(success, address.empty() ? std::string(SdkTexts::FallbackAddress) : address);
      },
      std::move(fail));
}
/*  58 */ void BaseSdk::GetGameJson(const std::string& matchVersion, TextAction) {
  Line("GetGameJson").Text("matchVersion", matchVersion).Write();
}
/*  59 */ void BaseSdk::SetImRankData(const ImRankData& imRankData, BoolTextAction action) {
  Line("SetImRankData").Json("imRankData", imRankData).Write();
  Call(action, false, std::string(SdkTexts::ImRankDecline));
}
/*  60 */ bool BaseSdk::IsSupportCommonUse() {
  Say("IsSupportCommonUse");
  return false;
}
/*  61 */ bool BaseSdk::IsSupportPrivacyBtn() {
  Say("IsSupportPrivacyBtn");
  return false;
}
/*  62 */ bool BaseSdk::CanShareRecord() {
  Say("CanShareRecord");
  return false;
}
/*  63 */ void BaseSdk::HideFloatIcon() { Say("HideFloatIcon"); }
/*  64 */ bool BaseSdk::HasGameCounsel() {
  Say("HasGameCounsel");
  return false;
}
/*  65 */ bool BaseSdk::HasNative() {
  Say("HasNative");
  return false;
}
/*  66 */ bool BaseSdk::StartRecord() {
  Say("StartRecord");
  // False means that no recording was started; StopRecord answers the same way and
  // GetRecordDuration gives 0.
  return false;
}
/*  67 */ void BaseSdk::StopMiniGameBgm() { Say("StopMiniGameBgm"); }
/*  68 */ void BaseSdk::LoginGoogle(std::function<void(const std::string&, const std::string&)>, Action) {
  // Neither callback is called, and Login behaves alike: the player is reported neither signed in
  // nor refused, so a caller must not wait for an answer.
  Say("LoginGoogle");
}
/*  69 */ void BaseSdk::ShowNativeAd(const std::string& scene) { Line("ShowNativeAd").Text("scene", scene).Write(); }
/*  70 */ void BaseSdk::ShowBlock(const std::string& scene) { Line("ShowBlock").Text("scene", scene).Write(); }
/*  71 */ NetworkType BaseSdk::GetNetworkType() {
  // Being offline is the one state told apart, and it is returned without a log line. UnKnown
  // therefore means that the device facts did not report the network as unreachable, while its
  // kind is not known.
  if (engine::Device::Facts().reachability == engine::NetworkReachability::NotReachable) return NetworkType::NO;
  Say("GetNetworkType");
  return NetworkType::UnKnown;  // the base never tells Wi-Fi from a mobile network
}
/*  72 */ engine::Vec2 BaseSdk::GetMiniGameScreenSize() {
  const engine::DeviceFacts& facts = engine::Device::Facts();
  Line("GetMiniGameScreenSize").Number("width", int64_t{facts.screenWidth}).Number("height", int64_t{facts.screenHeight}).Write();
  return {static_cast<float>(facts.screenWidth), static_cast<float>(facts.screenHeight)};
}
/*  73 */ void BaseSdk::Login(Action, Action) { Say("Login"); }
/*  74 */ bool BaseSdk::IsSeaApp() {
  // Asked once and kept, so the logged answer is the one returned. GetArea branches on it.
  const bool sea = CommonTool::IsSeaApp();
  Line("IsSeaApp").Flag("answer", sea).Write();
  return sea;
}
/*  75 */ void BaseSdk::RequestRemoteConfig(TextAction complete) {
  Say("RequestRemoteConfig");
  // Completes at once with an empty text, so a flow that waits for the configuration goes on; the
  // caller has to accept empty as having no remote values.
  Call(complete, std::string());
}
/*  76 */ void BaseSdk::UploadShareTask(const std::string& taskId, const std::string& fromUid, const std::string& ext,
                                        Action, TextAction fail) {
  Line("UploadShareTask").Text("taskId", taskId).Text("fromUid", fromUid).Text("ext", ext).Write();
  Call(fail, B());
}
/*  77 */ void BaseSdk::TrackUserProperty(const KVItems& items) { Line("TrackUserProperty").Json("items", items).Write(); }
/*  78 */ std::vector<std::string> BaseSdk::GetAAAndroidBundleFiles() {
  // Listing and filtering are split: GetAndroidAssetsFiles supplies the raw paths and
  // SelectBundleFileNames picks the names. With this class's empty listing the result is empty
  // too, and neither method writes a log line.
  return SelectBundleFileNames(GetAndroidAssetsFiles(std::string(SdkTexts::BundleFolder)));
}
/*  79 */ void BaseSdk::GetNTP(std::function<void(int64_t)> success, TextAction fail) {
  Say("GetNTP");
  HttpApi::GetNTP(std::move(success), std::move(fail));
}
/*  80 */ void BaseSdk::ShowBanner(BannerType bannerType) { Line("ShowBanner").Member("bannerType", bannerType).Write(); }
/*  81 */ void BaseSdk::GetWeChatClubData(const std::vector<std::pair<int64_t, std::string>>& dataTypeList,
                                          ClubDataAction, TextAction fail) {
  // Writes the pairs as type:key, so (1, "a") and (2, "b") become [1:a, 2:b]. The opening bracket
  // is counted in the size, hence the comparison with 1.
  std::string list = "[";
  for (const auto& [type, key] : dataTypeList)
    list += (list.size() > 1 ? ", " : "") + std::to_string(type) + ":" + key;
  Line("GetWeChatClubData").Text("dataTypeList", list + "]").Write();
  Call(fail, A());
}
/*  82 */ bool BaseSdk::HasCustomerService() {
  Say("HasCustomerService");
  return false;
}
/*  83 */ void BaseSdk::ZandrApi_User(const std::string& route, const engine::OrderedJson&,
                                      std::function<void(const ZandrApiResponse<>&)>, TextAction fail) {
  // The body may carry the player's account: only its route is logged.
  Line("ZandrApi_User").Text("route", route).Write();
  Call(fail, A());
}
/*  84 */ void BaseSdk::SetADLoadingState(bool isOn) { Line("SetADLoadingState").Flag("isOn", isOn).Write(); }
/*  85 */ void BaseSdk::RequestAssetDelivery(const std::string& packName,
                                             std::function<void(const std::string&, const std::string&)> action) {
  Line("RequestAssetDelivery").Text("packName", packName).Write();
  Call(action, std::string(), std::string());
}
/*  86 */ void BaseSdk::NavigateToVideoView(const std::string& videoId, Action, Action fail, Action complete) {
  Line("NavigateToVideoView").Text("videoId", videoId).Write();
  // `fail` comes first and `complete` after it, so `complete` marks the end of the attempt and not
  // its success. Code in `complete` may rely on `fail` having run.
  Call(fail);
  Call(complete);
}
/*  87 */ void BaseSdk::OpenCustomerService(Action, Action fail) {
  Say("OpenCustomerService");
  Call(fail);
}
/*  89 */ void BaseSdk::ShowCustomAd(int type, float x, float y) {
  Line("ShowCustomAd").Number("type", int64_t{type}).Number("x", x).Number("y", y).Write();
}
/*  90 */ void BaseSdk::ShowPatchAd(const std::string& scene, PatchAdType type, float xNormalize, float yNormalize,
                                    float widthNormalize, float heightNormalize) {
  Line("ShowPatchAd").Text("scene", scene).Member("type", type).Number("xNormalize", xNormalize)
      .Number("yNormalize", yNormalize).Number("widthNormalize", widthNormalize)
      .Number("heightNormalize", heightNormalize).Write();
}
/*  91 */ float BaseSdk::GetRecordDuration() {
  Say("GetRecordDuration");
  return 0.f;
}
/*  92 */ void BaseSdk::ShareApp(const std::string& title, const std::string& imageUrl, const std::string& imageUrlId,
                                 Action) {
  Line("ShareApp").Text("title", title).Text("imageUrl", imageUrl).Text("imageUrlId", imageUrlId).Write();
}
/*  93 */ void BaseSdk::DotEvent(const std::string& eventName, const std::string& field, float value, EventLevel level) {
  Line("DotEvent").Text("eventName", eventName).Text("field", field).Number("value", value).Member("level", level).Write();
}
/*  94 */ void BaseSdk::GetShareTaskDetail(const std::string& taskId,
                                           std::function<void(const std::vector<ShareTaskDetailInfo>&)>, TextAction fail) {
  Line("GetShareTaskDetail").Text("taskId", taskId).Write();
  Call(fail, B());
}
/*  95 */ std::vector<std::string> BaseSdk::GetAndroidAssetsFiles(const std::string&) {
  // Off Android there is no package to list. On Android the listing goes through the store
  // channel's native bridge, which is not part of this build: nothing is listed.
  return {};
}
/*  96 */ bool BaseSdk::HasMoreGame() {
  Say("HasMoreGame");
  return false;
}
/*  97 */ void BaseSdk::RequestVideoTimeRank(const std::string& tag, std::function<void(const VideoRankRsp&)>,
                                             TextAction fail, int numOfTop, bool showToast) {
  Line("RequestVideoTimeRank").Text("tag", tag).Number("numOfTop", int64_t{numOfTop}).Flag("showToast", showToast).Write();
  Call(fail, B());
}
/*  98 */ void BaseSdk::HideNativeIcon() { Say("HideNativeIcon"); }
/*  99 */ bool BaseSdk::IsEURegion() {
  Say("IsEURegion");
  return false;
}
/* 100 */ void BaseSdk::OpenMoreGame() { Say("OpenMoreGame"); }
/* 101 */ void BaseSdk::RemovePack(const std::string& packName) { Line("RemovePack").Text("packName", packName).Write(); }
/* 102 */ ChannelName BaseSdk::GetChannelName() {
  Say("GetChannelName");
  return ChannelName::Unknown;
}
/* 103 */ void BaseSdk::Track(const std::string& eventName, const KVItems& items, EventLevel level) {
  Line("Track").Text("eventName", eventName).Json("items", items).Member("level", level).Write();
}
/* 104 */ void BaseSdk::HideBlock() { Say("HideBlock"); }
/* 105 */ void BaseSdk::DotEvent(const std::string& eventName, const std::string& field, const OptText& value,
                                 EventLevel level) {
  // An absent value is logged as null without quotes, so in the log it looks the same as the text
  // "null".
  Line("DotEvent").Text("eventName", eventName).Text("field", field).Text("value", value ? *value : "null")
      .Member("level", level).Write();
}
/* 106 */ void BaseSdk::Exit() {
  Say("Exit");
  // When no engine is current there is nothing to stop, and just the log line is written.
  if (engine::Engine* eng = engine::Engine::CurrentOrNull()) eng->RequestQuit();
}
/* 107 */ void BaseSdk::DoEventMultiple(const std::string& eventName, const KVItems& items, EventLevel level) {
  Line("DoEventMultiple").Text("eventName", eventName).Json("items", items).Member("level", level).Write();
}
/* 109 */ void BaseSdk::HideNavigateBoxBanner() { Say("HideNavigateBoxBanner"); }
/* 110 */ void BaseSdk::CreateShortcut(Action, Action fail) {
  Say("CreateShortcut");
  Call(fail);
}
/* 111 */ void BaseSdk::AddCommonUse(Action, Action fail) {
  Say("AddCommonUse");
  Call(fail);
}
/* 112 */ bool BaseSdk::IsSupportSidebar() {
  Say("IsSupportSidebar");
  return false;
}
/* 113 */ bool BaseSdk::GetNavigateBoxBannerFlag() {
  Say("GetNavigateBoxBannerFlag");
  return false;
}
/* 114 */ void BaseSdk::ShowFloatIconAd(float posX, float posY) {
  Line("ShowFloatIconAd").Number("posX", posX).Number("posY", posY).Write();
}
/* 115 */ void BaseSdk::GetRankData(const RankData& rankData, std::function<void(const std::vector<RankResponseInfo>&)>,
                                    TextAction fail) {
  Line("GetRankData").Json("rankData", rankData).Write();
  Call(fail, A());
}
/* 116 */ void BaseSdk::ShareVideoToRank(const std::string& title, const std::string& desc, const std::string& tag,
                                         const std::vector<std::string>& topics,
                                         std::function<void(const ShareAppSuccessResult&)>, TextAction fail, Action) {
  Line("ShareVideoToRank").Text("title", title).Text("desc", desc).Text("tag", tag).Json("topics", topics).Write();
  Call(fail, B());
}
/* 117 */ bool BaseSdk::HasExit() {
  // The counterpart of Exit, which does act in this class; the two answers belong together, so an
  // SDK whose Exit does nothing would have to answer false here.
  Say("HasExit");
  return true;  // any platform can quit
}
/* 118 */ bool BaseSdk::StopRecord() {
  Say("StopRecord");
  return false;
}
/* 119 */ void BaseSdk::PhoneVibrate(const std::string& type) { Line("PhoneVibrate").Text("type", type).Write(); }
/* 120 */ void BaseSdk::HttpPost(const std::string& url, const std::string& data, HttpPostSuccess success,
                                 HttpFail fail, const HttpRequestHeaders* header, int timeOut) {
  Line("HttpPost").Address("url", url).Length("data", data).HeaderNames("header", header)
      .Number("timeOut", int64_t{timeOut}).Write();
  GetXHttpClient()->Post(url, data, std::move(success), std::move(fail), header, timeOut);
}
/* 121 */ void BaseSdk::UmaTrackEvent(const std::string& eventId, const ObjectArray& keyValues) {
  Line("UmaTrackEvent").Text("eventId", eventId).Json("keyValues", keyValues).Write();
}
/* 122 */ bool BaseSdk::HasInters() {
  Say("HasInters");
  return false;
}
/* 123 */ void BaseSdk::OpenPhoneSettings() { Say("OpenPhoneSettings"); }
/* 124 */ void BaseSdk::OpenNativeReview() { Say("OpenNativeReview"); }
/* 125 */ void BaseSdk::SetUserProperty(const KVItems& items) { Line("SetUserProperty").Json("items", items).Write(); }
/* 126 */ void BaseSdk::CloudArchive_GetKeys(std::function<void(const CloudArchiveGetKeysResult&)>, TextAction fail) {
  Say("CloudArchive_GetKeys");
  Call(fail, A());
}
/* 127 */ void BaseSdk::ClearRecord() { Say("ClearRecord"); }
/* 128 */ void BaseSdk::ShowInterstitial(const std::string& sceneName, Action onShow, Action onClose) {
  Line("ShowInterstitial").Text("sceneName", sceneName).Write();
  PlatformDevLog::Write(SdkTexts::InterstitialShowLine1);
  PlatformDevLog::Write(SdkTexts::InterstitialShowLine2);
  // Both callbacks run in the order of a real ad, shown and then closed, before this method
  // returns, so code that pauses in `onShow` and resumes in `onClose` ends up resumed.
  Call(onShow);
  Call(onClose);
}
/* 129 */ bool BaseSdk::GetSpecialGameSwitch() {
  Say("GetSpecialGameSwitch");
  return false;
}
/* 130 */ DeviceType BaseSdk::GetDeviceType() {
  const std::string& platform = engine::Device::Facts().platform;
  // The platform name is compared exactly, with two spellings accepted for iOS: "Android" gives
  // Android, "iOS" and "IPhonePlayer" both give Ios, and another name such as "Windows" gives
  // UnKnown.
  const DeviceType type = platform == "Android"                       ? DeviceType::Android
                          : (platform == "iOS" || platform == "IPhonePlayer") ? DeviceType::Ios
                                                                      : DeviceType::UnKnown;
  Line("GetDeviceType").Member("answer", type).Write();
  return type;
}
/* 131 */ void BaseSdk::SetShareStyle(const std::string& title, const std::string& imageUrl,
                                      const std::string& imageUrlId) {
  Line("SetShareStyle").Text("title", title).Text("imageUrl", imageUrl).Text("imageUrlId", imageUrlId).Write();
}
/* 132 */ void BaseSdk::Share(const ObjectMap& dictionary, Action, std::function<void(int, const std::string&)> fail) {
  Line("Share").Json("dictionary", dictionary).Write();
  // This failure callback takes a number and a text; the base passes -1 with the ShareDecline
  // text. The contents of `dictionary` have no effect beyond the log line.
  Call(fail, -1, std::string(SdkTexts::ShareDecline));
}
/* 133 */ void BaseSdk::PlayMiniGameBgm(const std::string& url) { Line("PlayMiniGameBgm").Address("url", url).Write(); }
/* 134 */ bool BaseSdk::IsSupportShortcut() {
  Say("IsSupportShortcut");
  return false;
}
/* 135 */ void BaseSdk::CloudArchive_GetData(const std::string& key,
                                             std::function<void(const CloudArchiveGetDateResult&)>, TextAction fail) {
  Line("CloudArchive_GetData").Text("key", key).Write();
  Call(fail, A());
}
/* 136 */ void BaseSdk::HideBigNative() { Say("HideBigNative"); }

}  // namespace Orvex
