// The channel SDK base: every default of its slots (one table), what its log lines leave
// out, its own HTTP client, the network type, the area, and the package's bundle list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "platform/sdk/base_sdk.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/sdk_texts.h"
#include "tests/platform/facade_test_support.h"

namespace {

using namespace Orvex;
using platform_test::FacadeTest;
using platform_test::kDeviceId;
using platform_test::Probe;

// A channel SDK that writes only what it must: everything else is the base's.
class MinimalSdk : public BaseSdk {
 public:
  void OnCreate() override {}
  void InitSdk(Action success, Action) override {
    if (success) success();
  }
};

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
std::string Bool(bool b) { return b ? "true" : "false"; }

using Call = std::function<std::string(BaseSdk&, Probe&, engine::Engine&)>;

struct DefaultCase {
  int slot;
  const char* op;
  Call call;
  // result|callbacks before it returned|callbacks on the frames after; A and B stand for the
  // two decline texts.
  const char* answer;
  int lines;  // developer-log lines it writes
};

const HttpRequestHeaders kHeaders{{"Authorization", "Bearer t"}};

const std::vector<DefaultCase>& Defaults() {
  static const std::vector<DefaultCase> cases = {
      {1, "HttpGet", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.HttpGet("not a url", [&p](const HttpGetSuccessResult&) { p.events.push_back("success"); },
                   p.Text("fail"), &kHeaders, 1);
         return std::string();
       }, "||fail(GET not a url: not an absolute address)", 1},
      {2, "HidePatchAd", [](BaseSdk& s, Probe&, engine::Engine&) { s.HidePatchAd(); return std::string(); }, "||", 1},
      {3, "CancelPack", [](BaseSdk& s, Probe&, engine::Engine&) { s.CancelPack("pack"); return std::string(); }, "||", 1},
      {4, "ShowVideo", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.ShowVideo("home", p.Named("success"), p.Named("fail"));
         return std::string();
       }, "|fail|", 1},
      {5, "HasVideo", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.HasVideo()); }, "false||", 1},
      {6, "PopUpExitRetention", [](BaseSdk& s, Probe&, engine::Engine&) { s.PopUpExitRetention(); return std::string(); }, "||", 1},
      {7, "MPush_ClickItem", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.MPush_ClickItem(MPushContent{}, p.Named("success"), p.Text("fail"));
         return std::string();
       }, "|fail(A)|", 1},
      {8, "GetDeviceUniqueID", [](BaseSdk& s, Probe&, engine::Engine&) { return Quoted(s.GetDeviceUniqueID()); },
       "\"device-id-5f3a9c\"||", 1},
      {9, "DoEventMultipleWithLevel", [](BaseSdk& s, Probe&, engine::Engine&) {
         s.DoEventMultipleWithLevel("start", EventLevel::Level_2, {KVValue("a"), KVValue(1)});
         return std::string();
       }, "||", 1},
      {10, "HideNative", [](BaseSdk& s, Probe&, engine::Engine&) { s.HideNative(); return std::string(); }, "||", 1},
      {11, "ShowTemplateAd", [](BaseSdk& s, Probe&, engine::Engine&) { s.ShowTemplateAd("home"); return std::string(); }, "||", 1},
      {12, "HideCustomAd", [](BaseSdk& s, Probe&, engine::Engine&) { s.HideCustomAd(3); return std::string(); }, "||", 1},
      {13, "ShowToast", [](BaseSdk& s, Probe&, engine::Engine&) { return std::to_string(s.ShowToast("hi", true, 1.5f)); },
       "1||", 1},
      {14, "HideTemplateAd", [](BaseSdk& s, Probe&, engine::Engine&) { s.HideTemplateAd(); return std::string(); }, "||", 1},
      {15, "ShowNativeIcon", [](BaseSdk& s, Probe&, engine::Engine&) { s.ShowNativeIcon("home", 0.5f, 0.25f); return std::string(); }, "||", 1},
      {16, "ShowImRankList", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.ShowImRankList(ImRankListInfo{}, [&p](bool ok, const std::string& t) {
           p.events.push_back("action(" + Bool(ok) + ", " + t + ")");
         });
         return std::string();
       }, "|action(false, no friend ranking on this channel)|", 1},
      {17, "GetPatchAdFlag", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.GetPatchAdFlag()); }, "false||", 1},
      {18, "GetNativeIconFlag", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.GetNativeIconFlag()); }, "false||", 1},
      {19, "ShareAppWithTask", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.ShareAppWithTask("t", "u", "i", "task", "ext", p.Named("success"));
         return std::string();
       }, "||", 1},
      {20, "ShowPrivacy", [](BaseSdk& s, Probe&, engine::Engine&) { s.ShowPrivacy(); return std::string(); }, "||", 1},
      {21, "HideBanner", [](BaseSdk& s, Probe&, engine::Engine&) { s.HideBanner(); return std::string(); }, "||", 1},
      {22, "ShowNavigateBoxBanner", [](BaseSdk& s, Probe&, engine::Engine&) { s.ShowNavigateBoxBanner("home"); return std::string(); }, "||", 1},
      {23, "OpenReview", [](BaseSdk& s, Probe&, engine::Engine&) { s.OpenReview(); return std::string(); }, "||", 1},
      {24, "OpenStore", [](BaseSdk& s, Probe&, engine::Engine&) { s.OpenStore("pkg"); return std::string(); }, "||", 1},
      {25, "ShowBigNative", [](BaseSdk& s, Probe&, engine::Engine&) { s.ShowBigNative("home"); return std::string(); }, "||", 1},
      {26, "GetBlockFlag", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.GetBlockFlag()); }, "false||", 1},
      {27, "GetFeatureWhitelist", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.GetFeatureWhitelist([&p](const std::vector<std::string>&) { p.events.push_back("success"); }, p.Named("fail"));
         return std::string();
       }, "|fail|", 1},
      {28, "ShowCustomAdPos", [](BaseSdk& s, Probe&, engine::Engine&) { s.ShowCustomAdPos("s", 0, 1, 2, 3); return std::string(); }, "||", 1},
      {29, "CanRecord", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.CanRecord()); }, "false||", 1},
      {30, "ShareRecord", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.ShareRecord(p.Named("success"), p.Text("fail"), p.Named("cancel"), "t", {"tag"});
         return std::string();
       }, "|fail(A)|", 1},
      {31, "DotEvent", [](BaseSdk& s, Probe&, engine::Engine&) { s.DotEvent("e", "f", 3, EventLevel::Level_1); return std::string(); }, "||", 1},
      {32, "GetTemplateAdFlag", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.GetTemplateAdFlag()); }, "false||", 1},
      {33, "CloudArchive_UploadSync", [](BaseSdk& s, Probe&, engine::Engine&) { s.CloudArchive_UploadSync(); return std::string(); }, "||", 1},
      {34, "GetAssetPath", [](BaseSdk& s, Probe&, engine::Engine&) { return Quoted(s.GetAssetPath("pack")); }, "\"\"||", 1},
      {35, "UmaTrackEvent", [](BaseSdk& s, Probe&, engine::Engine&) { s.UmaTrackEvent("e"); return std::string(); }, "||", 1},
      {36, "CloudArchive_Initialize", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.CloudArchive_Initialize(p.Named("success"), p.Text("fail"));
         return std::string();
       }, "|fail(A)|", 1},
      {37, "GetSdkUID", [](BaseSdk& s, Probe&, engine::Engine&) { return Quoted(s.GetSdkUID()); }, "\"device-id-5f3a9c\"||", 1},
      {38, "ShareAppWithQuery", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.ShareAppWithQuery("t", "u", "i", "q=1", p.Named("success"));
         return std::string();
       }, "||", 1},
      {39, "OpenWifiSettings", [](BaseSdk& s, Probe&, engine::Engine&) { s.OpenWifiSettings(); return std::string(); }, "||", 1},
      {40, "UploadUserRankData", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.UploadUserRankData(UpScore{}, p.Named("success"), p.Text("fail"));
         return std::string();
       }, "|fail(A)|", 1},
      {41, "CreateWeChatClubButton", [](BaseSdk& s, Probe&, engine::Engine&) {
         return std::string(s.CreateWeChatClubButton(1, 2, 3, 4, "img") ? "button" : "none");
       }, "button||", 1},
      {42, "ShowInters", [](BaseSdk& s, Probe& p, engine::Engine&) { s.ShowInters("home", p.Named("close")); return std::string(); },
       "|close|", 2},
      {43, "IsSupportExitRetention", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.IsSupportExitRetention()); }, "false||", 1},
      {44, "RequestVideoLikeRank", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.RequestVideoLikeRank("tag", [&p](const VideoRankRsp&) { p.events.push_back("success"); }, p.Text("fail"), 10,
                                RankType::Week, true);
         return std::string();
       }, "|fail(B)|", 1},
      {45, "CloudArchive_SetData", [](BaseSdk& s, Probe&, engine::Engine&) { s.CloudArchive_SetData("k", 3, "c"); return std::string(); }, "||", 1},
      {46, "HideCustomAdPos", [](BaseSdk& s, Probe&, engine::Engine&) { s.HideCustomAdPos("s"); return std::string(); }, "||", 1},
      {47, "GetArea", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.GetArea([&p](const AreaData&) { p.events.push_back("success"); }, p.Text("fail"));
         return std::string();
       }, "||fail(GET offline:/info: not an absolute address)", 7},  // its own, IsSeaApp's two, GetIp's four
      {48, "GetSDKUserID", [](BaseSdk& s, Probe&, engine::Engine&) { return Quoted(s.GetSDKUserID()); }, "\"device-id-5f3a9c\"||", 1},
      {49, "MPush_ReqItems", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.MPush_ReqItems("plan", 3, [&p](const MPushReqItemsData&) { p.events.push_back("success"); }, p.Text("fail"));
         return std::string();
       }, "|fail(A)|", 1},
      {50, "HasBigNative", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.HasBigNative()); }, "false||", 1},
      {51, "IsEnterFromSidebar", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.IsEnterFromSidebar()); }, "false||", 1},
      {52, "NavigateToSidebar", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.NavigateToSidebar(p.Named("success"), p.Text("fail"));
         return std::string();
       }, "|fail(B)|", 1},
      {53, "CanShareVideoToRank", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.CanShareVideoToRank()); }, "false||", 1},
      {54, "DoEventMultiple", [](BaseSdk& s, Probe&, engine::Engine&) { s.DoEventMultiple("e", ObjectArray{KVValue("k"), KVValue(2)}); return std::string(); }, "||", 1},
      {55, "GetNetWorkCountryIso", [](BaseSdk& s, Probe&, engine::Engine&) { return Quoted(s.GetNetWorkCountryIso()); }, "\"US\"||", 1},
      {56, "SetUserProperty", [](BaseSdk& s, Probe&, engine::Engine&) { s.SetUserProperty(ObjectArray{KVValue("k"), KVValue(true)}); return std::string(); }, "||", 1},
      // The address and the time go to the server-time chain: the edition asked twice (address
      // query, chain), the chain's line; each of its three endpoints fails on a frame of its own.
      {57, "GetIp", [](BaseSdk& s, Probe& p, engine::Engine&) { s.GetIp(p.Text("success"), p.Text("fail")); return std::string(); },
       "||fail(GET offline:/info: not an absolute address)", 4},
      {58, "GetGameJson", [](BaseSdk& s, Probe& p, engine::Engine&) { s.GetGameJson("1", p.Text("data")); return std::string(); }, "||", 1},
      {59, "SetImRankData", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.SetImRankData(ImRankData{}, [&p](bool ok, const std::string& t) {
           p.events.push_back("action(" + Bool(ok) + ", " + t + ")");
         });
         return std::string();
       }, "|action(false, no friend ranking on this channel)|", 1},
      {60, "IsSupportCommonUse", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.IsSupportCommonUse()); }, "false||", 1},
      {61, "IsSupportPrivacyBtn", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.IsSupportPrivacyBtn()); }, "false||", 1},
      {62, "CanShareRecord", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.CanShareRecord()); }, "false||", 1},
      {63, "HideFloatIcon", [](BaseSdk& s, Probe&, engine::Engine&) { s.HideFloatIcon(); return std::string(); }, "||", 1},
      {64, "HasGameCounsel", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.HasGameCounsel()); }, "false||", 1},
      {65, "HasNative", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.HasNative()); }, "false||", 1},
      {66, "StartRecord", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.StartRecord()); }, "false||", 1},
      {67, "StopMiniGameBgm", [](BaseSdk& s, Probe&, engine::Engine&) { s.StopMiniGameBgm(); return std::string(); }, "||", 1},
      {68, "LoginGoogle", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.LoginGoogle([&p](const std::string&, const std::string&) { p.events.push_back("success"); }, p.Named("fail"));
         return std::string();
       }, "||", 1},
      {69, "ShowNativeAd", [](BaseSdk& s, Probe&, engine::Engine&) { s.ShowNativeAd("home"); return std::string(); }, "||", 1},
      {70, "ShowBlock", [](BaseSdk& s, Probe&, engine::Engine&) { s.ShowBlock("home"); return std::string(); }, "||", 1},
      {71, "GetNetworkType", [](BaseSdk& s, Probe&, engine::Engine&) { return Halden::EnumToString(s.GetNetworkType()); },
       "NO||", 0},  // offline: no line
      {72, "GetMiniGameScreenSize", [](BaseSdk& s, Probe&, engine::Engine&) {
         const engine::Vec2 v = s.GetMiniGameScreenSize();
         return std::to_string(static_cast<int>(v.x)) + "x" + std::to_string(static_cast<int>(v.y));
       }, "1080x1920||", 1},
      {73, "Login", [](BaseSdk& s, Probe& p, engine::Engine&) { s.Login(p.Named("success"), p.Named("fail")); return std::string(); }, "||", 1},
      {74, "IsSeaApp", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.IsSeaApp()); }, "false||", 2},
      {75, "RequestRemoteConfig", [](BaseSdk& s, Probe& p, engine::Engine&) { s.RequestRemoteConfig(p.Text("complete")); return std::string(); },
       "|complete()|", 1},
      {76, "UploadShareTask", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.UploadShareTask("task", "uid", "ext", p.Named("success"), p.Text("fail"));
         return std::string();
       }, "|fail(B)|", 1},
      {77, "TrackUserProperty", [](BaseSdk& s, Probe&, engine::Engine&) { s.TrackUserProperty(KVItems{{"level", 3}}); return std::string(); }, "||", 1},
      {78, "GetAAAndroidBundleFiles", [](BaseSdk& s, Probe&, engine::Engine&) {
         return std::to_string(s.GetAAAndroidBundleFiles().size()) + " files";
       }, "0 files||", 0},
      {79, "GetNTP", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.GetNTP([&p](int64_t) { p.events.push_back("success"); }, p.Text("fail"));
         return std::string();
       }, "||fail(GET offline:/info: not an absolute address)", 3},
      {80, "ShowBanner", [](BaseSdk& s, Probe&, engine::Engine&) { s.ShowBanner(BannerType::Top); return std::string(); }, "||", 1},
      {81, "GetWeChatClubData", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.GetWeChatClubData({{1, "a"}}, [&p](const ClubDataList&) { p.events.push_back("success"); },
                             p.Text("fail"));
         return std::string();
       }, "|fail(A)|", 1},
      {82, "HasCustomerService", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.HasCustomerService()); }, "false||", 1},
      {83, "ZandrApi_User", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.ZandrApi_User("user/login", engine::OrderedJson::object(),
                         [&p](const ZandrApiResponse<>&) { p.events.push_back("response"); }, p.Text("fail"));
         return std::string();
       }, "|fail(A)|", 1},
      {84, "SetADLoadingState", [](BaseSdk& s, Probe&, engine::Engine&) { s.SetADLoadingState(true); return std::string(); }, "||", 1},
      {85, "RequestAssetDelivery", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.RequestAssetDelivery("pack", [&p](const std::string& a, const std::string& b) {
           p.events.push_back("action(" + a + ", " + b + ")");
         });
         return std::string();
       }, "|action(, )|", 1},
      {86, "NavigateToVideoView", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.NavigateToVideoView("v1", p.Named("success"), p.Named("fail"), p.Named("complete"));
         return std::string();
       }, "|fail,complete|", 1},
      {87, "OpenCustomerService", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.OpenCustomerService(p.Named("success"), p.Named("fail"));
         return std::string();
       }, "|fail|", 1},
      {89, "ShowCustomAd", [](BaseSdk& s, Probe&, engine::Engine&) { s.ShowCustomAd(1, 2, 3); return std::string(); }, "||", 1},
      {90, "ShowPatchAd", [](BaseSdk& s, Probe&, engine::Engine&) {
         s.ShowPatchAd("home", PatchAdType::Custom, 0.1f, 0.2f, 0.3f, 0.4f);
         return std::string();
       }, "||", 1},
      {91, "GetRecordDuration", [](BaseSdk& s, Probe&, engine::Engine&) { return std::to_string(static_cast<int>(s.GetRecordDuration())); }, "0||", 1},
      {92, "ShareApp", [](BaseSdk& s, Probe& p, engine::Engine&) { s.ShareApp("t", "u", "i", p.Named("result")); return std::string(); }, "||", 1},
      {93, "DotEvent", [](BaseSdk& s, Probe&, engine::Engine&) { s.DotEvent("e", "f", 0.5f, EventLevel::Level_1); return std::string(); }, "||", 1},
      {94, "GetShareTaskDetail", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.GetShareTaskDetail("task", [&p](const std::vector<ShareTaskDetailInfo>&) { p.events.push_back("success"); },
                              p.Text("fail"));
         return std::string();
       }, "|fail(B)|", 1},
      {95, "GetAndroidAssetsFiles", [](BaseSdk& s, Probe&, engine::Engine&) {
         return std::to_string(s.GetAndroidAssetsFiles("aa").size()) + " files";
       }, "0 files||", 0},
      {96, "HasMoreGame", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.HasMoreGame()); }, "false||", 1},
      {97, "RequestVideoTimeRank", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.RequestVideoTimeRank("tag", [&p](const VideoRankRsp&) { p.events.push_back("success"); }, p.Text("fail"), 5, false);
         return std::string();
       }, "|fail(B)|", 1},
      {98, "HideNativeIcon", [](BaseSdk& s, Probe&, engine::Engine&) { s.HideNativeIcon(); return std::string(); }, "||", 1},
      {99, "IsEURegion", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.IsEURegion()); }, "false||", 1},
      {100, "OpenMoreGame", [](BaseSdk& s, Probe&, engine::Engine&) { s.OpenMoreGame(); return std::string(); }, "||", 1},
      {101, "RemovePack", [](BaseSdk& s, Probe&, engine::Engine&) { s.RemovePack("pack"); return std::string(); }, "||", 1},
      {102, "GetChannelName", [](BaseSdk& s, Probe&, engine::Engine&) {
         return std::to_string(Halden::EnumValue(s.GetChannelName()));
       }, "-1||", 1},
      {103, "Track", [](BaseSdk& s, Probe&, engine::Engine&) { s.Track("e", KVItems{{"a", 1}}, EventLevel::Level_3); return std::string(); }, "||", 1},
      {104, "HideBlock", [](BaseSdk& s, Probe&, engine::Engine&) { s.HideBlock(); return std::string(); }, "||", 1},
      {105, "DotEvent", [](BaseSdk& s, Probe&, engine::Engine&) { s.DotEvent("e", "f", OptText(), EventLevel::Level_0); return std::string(); }, "||", 1},
      {106, "Exit", [](BaseSdk& s, Probe&, engine::Engine& eng) {
         s.Exit();
         return std::string(eng.QuitRequested() ? "quit" : "stays");
       }, "quit||", 1},
      {107, "DoEventMultiple", [](BaseSdk& s, Probe&, engine::Engine&) { s.DoEventMultiple("e", KVItems{{"a", 1}}, EventLevel::Level_0); return std::string(); }, "||", 1},
      {109, "HideNavigateBoxBanner", [](BaseSdk& s, Probe&, engine::Engine&) { s.HideNavigateBoxBanner(); return std::string(); }, "||", 1},
      {110, "CreateShortcut", [](BaseSdk& s, Probe& p, engine::Engine&) { s.CreateShortcut(p.Named("success"), p.Named("fail")); return std::string(); }, "|fail|", 1},
      {111, "AddCommonUse", [](BaseSdk& s, Probe& p, engine::Engine&) { s.AddCommonUse(p.Named("success"), p.Named("fail")); return std::string(); }, "|fail|", 1},
      {112, "IsSupportSidebar", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.IsSupportSidebar()); }, "false||", 1},
      {113, "GetNavigateBoxBannerFlag", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.GetNavigateBoxBannerFlag()); }, "false||", 1},
      {114, "ShowFloatIconAd", [](BaseSdk& s, Probe&, engine::Engine&) { s.ShowFloatIconAd(1, 2); return std::string(); }, "||", 1},
      {115, "GetRankData", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.GetRankData(RankData{}, [&p](const std::vector<RankResponseInfo>&) { p.events.push_back("success"); }, p.Text("fail"));
         return std::string();
       }, "|fail(A)|", 1},
      {116, "ShareVideoToRank", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.ShareVideoToRank("t", "d", "tag", {"x"}, [&p](const ShareAppSuccessResult&) { p.events.push_back("success"); },
                            p.Text("fail"), p.Named("cancel"));
         return std::string();
       }, "|fail(B)|", 1},
      {117, "HasExit", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.HasExit()); }, "true||", 1},
      {118, "StopRecord", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.StopRecord()); }, "false||", 1},
      {119, "PhoneVibrate", [](BaseSdk& s, Probe&, engine::Engine&) { s.PhoneVibrate("short"); return std::string(); }, "||", 1},
      {120, "HttpPost", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.HttpPost("not a url", "body", [&p](const HttpPostSuccessResult&) { p.events.push_back("success"); },
                    p.Text("fail"), nullptr, 0);
         return std::string();
       }, "||fail(POST not a url: not an absolute address)", 1},
      {121, "UmaTrackEvent", [](BaseSdk& s, Probe&, engine::Engine&) { s.UmaTrackEvent("e", ObjectArray{KVValue("k"), KVValue(1)}); return std::string(); }, "||", 1},
      {122, "HasInters", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.HasInters()); }, "false||", 1},
      {123, "OpenPhoneSettings", [](BaseSdk& s, Probe&, engine::Engine&) { s.OpenPhoneSettings(); return std::string(); }, "||", 1},
      {124, "OpenNativeReview", [](BaseSdk& s, Probe&, engine::Engine&) { s.OpenNativeReview(); return std::string(); }, "||", 1},
      {125, "SetUserProperty", [](BaseSdk& s, Probe&, engine::Engine&) { s.SetUserProperty(KVItems{{"k", 1}}); return std::string(); }, "||", 1},
      {126, "CloudArchive_GetKeys", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.CloudArchive_GetKeys([&p](const CloudArchiveGetKeysResult&) { p.events.push_back("success"); }, p.Text("fail"));
         return std::string();
       }, "|fail(A)|", 1},
      {127, "ClearRecord", [](BaseSdk& s, Probe&, engine::Engine&) { s.ClearRecord(); return std::string(); }, "||", 1},
      {128, "ShowInterstitial", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.ShowInterstitial("home", p.Named("show"), p.Named("close"));
         return std::string();
       }, "|show,close|", 3},
      {129, "GetSpecialGameSwitch", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.GetSpecialGameSwitch()); }, "false||", 1},
      {130, "GetDeviceType", [](BaseSdk& s, Probe&, engine::Engine&) { return Halden::EnumToString(s.GetDeviceType()); }, "UnKnown||", 1},
      {131, "SetShareStyle", [](BaseSdk& s, Probe&, engine::Engine&) { s.SetShareStyle("t", "u", "i"); return std::string(); }, "||", 1},
      {132, "Share", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.Share(ObjectMap{{"title", KVValue("t")}}, p.Named("success"), [&p](int code, const std::string& t) {
           p.events.push_back("fail(" + std::to_string(code) + ", " + t + ")");
         });
         return std::string();
       }, "|fail(-1, no share sheet on this channel)|", 1},
      {133, "PlayMiniGameBgm", [](BaseSdk& s, Probe&, engine::Engine&) { s.PlayMiniGameBgm("https://x/y.mp3"); return std::string(); }, "||", 1},
      {134, "IsSupportShortcut", [](BaseSdk& s, Probe&, engine::Engine&) { return Bool(s.IsSupportShortcut()); }, "false||", 1},
      {135, "CloudArchive_GetData", [](BaseSdk& s, Probe& p, engine::Engine&) {
         s.CloudArchive_GetData("k", [&p](const CloudArchiveGetDateResult&) { p.events.push_back("success"); }, p.Text("fail"));
         return std::string();
       }, "|fail(A)|", 1},
      {136, "HideBigNative", [](BaseSdk& s, Probe&, engine::Engine&) { s.HideBigNative(); return std::string(); }, "||", 1},
  };
  return cases;
}

std::string Abbreviate(std::string text) {
  for (const auto& [full, mark] : {std::pair<std::string_view, std::string_view>{SdkTexts::DeclineA, "A"},
                                   {SdkTexts::DeclineB, "B"}}) {
    for (size_t at = text.find(full); at != std::string::npos; at = text.find(full))
      text.replace(at, full.size(), mark);
  }
  return text;
}

class BaseSdkTest : public FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    UseChannel(AppChannel::Tez);
    // The address and time defaults ask through the facade: made first, its own lines unlogged.
    PlatformSdk::Instance();
    PlatformSdk::SetLogModeForTests(true);
  }
};

TEST_F(BaseSdkTest, EveryDefaultLogsOnceAndDeclinesInItsOwnTerms) {
  // Every slot but the two without a default (InitSdk 88, OnCreate 108) has its row.
  MinimalSdk sdk;
  for (const DefaultCase& c : Defaults()) {
    SCOPED_TRACE(std::to_string(c.slot) + " " + c.op);
    log_.sink().Clear();
    Probe probe;
    const std::string result = c.call(sdk, probe, *eng_);
    const std::string now = probe.Take();
    Step(4);
    const std::string later = probe.Take();
    EXPECT_EQ(Abbreviate(result + "|" + now + "|" + later), c.answer);
    const std::vector<std::string> lines = PlatformLines();
    EXPECT_EQ(static_cast<int>(lines.size()), c.lines);
    if (!lines.empty()) {
      const std::string own = std::string(SdkTexts::BaseLogPrefix) + c.op;
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(own, 0) == 0; }))
          << lines[0];
    }
  }
}

TEST_F(BaseSdkTest, AbsentCallbacksAreSkippedAndOnlyTheGivenOnesRun) {
  MinimalSdk sdk;
  int closed = 0;
  sdk.ShowInterstitial("home", nullptr, [&] { ++closed; });
  EXPECT_EQ(closed, 1);
  // Nothing given: nothing called, nothing thrown.
  sdk.ShowVideo("home", nullptr, nullptr);
  sdk.Share({}, nullptr, nullptr);
  sdk.NavigateToVideoView("v", nullptr, nullptr, nullptr);
  sdk.GetNTP(nullptr, nullptr);
  Step();
}

TEST_F(BaseSdkTest, LogLinesCarryNoSecretOrPersonalDatum) {
  MinimalSdk sdk;
  const HttpRequestHeaders headers{{"Authorization", "Bearer secret-token"}, {"X-Key", "secret-key"}};
  sdk.HttpGet("http://user:secret-pass@127.0.0.1:9/a?token=secret-query", nullptr, nullptr, &headers, 1);
  sdk.HttpPost("http://127.0.0.1:9/b?sig=secret-sig", "secret-body", nullptr, nullptr, &headers, 1);
  (void)sdk.GetDeviceUniqueID();
  (void)sdk.GetSdkUID();
  (void)sdk.GetSDKUserID();
  const std::vector<std::string> lines = PlatformLines();
  ASSERT_EQ(lines.size(), 5u);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    EXPECT_EQ(line.find(kDeviceId), std::string::npos) << line;
  }
  EXPECT_NE(lines[0].find("url=http://127.0.0.1:9/a"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("header=[Authorization, X-Key]"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("data=11 bytes"), std::string::npos) << lines[1];
}

TEST_F(BaseSdkTest, WithTheLogSwitchOffNothingIsWritten) {
  PlatformSdk::SetLogModeForTests(false);
  MinimalSdk sdk;
  (void)sdk.HasVideo();
  sdk.ShowInterstitial("home", nullptr, nullptr);
  EXPECT_TRUE(PlatformLines().empty());
}

TEST_F(BaseSdkTest, ItsHttpClientIsMadeOnFirstUseAndAgainAfterItsObjectWentAway) {
  MinimalSdk sdk;
  XHttpClient* first = sdk.GetXHttpClient();
  EXPECT_EQ(sdk.GetXHttpClient(), first);
  EXPECT_TRUE(first->Owner().SurvivesSceneLoads());
  eng_->DestroyImmediate(&first->Owner());
  XHttpClient* second = sdk.GetXHttpClient();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(sdk.GetXHttpClient(), second);
  EXPECT_EQ(eng_->FindAll<XHttpClient>(true).size(), 1u);
}

TEST_F(BaseSdkTest, TheNetworkTypeIsNoOnlyWhenTheDeviceIsOffline) {
  MinimalSdk sdk;
  for (auto [reach, expected, lines] :
       {std::tuple{engine::NetworkReachability::NotReachable, NetworkType::NO, 0u},
        std::tuple{engine::NetworkReachability::ViaLocalAreaNetwork, NetworkType::UnKnown, 1u},
        std::tuple{engine::NetworkReachability::ViaCarrierDataNetwork, NetworkType::UnKnown, 1u}}) {
    log_.sink().Clear();
    engine::DeviceFacts facts = engine::Device::Facts();
    facts.reachability = reach;
    engine::Device::Set(facts);
    EXPECT_EQ(sdk.GetNetworkType(), expected);
    EXPECT_EQ(PlatformLines().size(), lines);
  }
}

// A base whose address query and HTTP are scripted, to watch the area's requests.
class AreaSdk : public MinimalSdk {
 public:
  std::optional<std::string> address;  // none: the address query fails
  std::vector<std::string> gets;
  std::string answer;
  void GetIp(TextAction success, TextAction fail) override {
    if (address)
      success(*address);
    else
      fail("no address");
  }
  void HttpGet(const std::string& url, HttpGetSuccess success, HttpFail, const HttpRequestHeaders* header,
               int timeOut, uint64_t = 0) override {
    gets.push_back(url + " " + std::to_string(timeOut) + (header ? " with headers" : ""));
    HttpGetSuccessResult r;
    r.Data = answer;
    r.StatusCode = 200;
    success(r);
  }
};

TEST_F(BaseSdkTest, TheAreaAsksTheLookupWithTheAddressOrAnswersTheOverseasRecordAtOnce) {
  struct Case {
    const char* name;
    AppChannel channel;
    std::optional<std::string> address;
    std::string answer;
    std::string expected;  // "success:<country>/<code>" or "fail:<text>"
    size_t gets;
  } cases[] = {
      {"overseas", AppChannel::PavliGoogle, std::nullopt, "", "success:overseas/200", 0},
      {"domestic", AppChannel::Tez, "1.2.3.4", R"({"country":"CN","code":200,"ip":"1.2.3.4"})", "success:CN/200", 1},
      {"addressFails", AppChannel::Tez, std::nullopt, "", "fail:no address", 0},
      {"forgedAddress", AppChannel::Tez, "evil.example/x?", "", "fail:" + std::string(SdkTexts::AreaNotLiteral), 0},
      {"answerNotObject", AppChannel::Tez, "1.2.3.4", "[1,2]", "fail:" + std::string(SdkTexts::AreaNotObject), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseChannel(c.channel);
    AreaSdk sdk;
    sdk.address = c.address;
    sdk.answer = c.answer;
    std::string got;
    sdk.GetArea([&](const AreaData& a) { got = "success:" + a.country.value_or("") + "/" + std::to_string(a.code); },
                [&](const std::string& t) { got = "fail:" + t; });
    EXPECT_EQ(got, c.expected);
    ASSERT_EQ(sdk.gets.size(), c.gets);
    if (c.gets) {
      EXPECT_EQ(sdk.gets[0], "offline:/area?ip=1.2.3.4 60");  // the stored lookup address, then the address
    }
  }
}

class ListingSdk : public MinimalSdk {
 public:
  std::vector<std::string> asked;
  std::vector<std::string> GetAndroidAssetsFiles(const std::string& dir) override {
    asked.push_back(dir);
    return {"aa/Android/a.bundle", "x/b.bundle", "aa/a.bundle", "c.txt", "d.bundle.bak", "win\\e.bundle", "b.bundle"};
  }
};

TEST_F(BaseSdkTest, TheBundleListKeepsEachSuffixedFileNameOnceInFirstSeenOrder) {
  ListingSdk sdk;
  EXPECT_EQ(sdk.GetAAAndroidBundleFiles(), (std::vector<std::string>{"a.bundle", "b.bundle", "e.bundle"}));
  EXPECT_EQ(sdk.asked, (std::vector<std::string>{std::string(SdkTexts::BundleFolder)}));
}

}  // namespace
