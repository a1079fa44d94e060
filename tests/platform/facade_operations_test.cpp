// Every operation of the facade in one table, run twice: on a channel whose row names no class
// of this build (no channel SDK: each operation's own path), and on the scripted channel SDK,
// whose record of each call shows what reached it (the arguments unchanged, or what the facade
// made of them) and whose answers come back through the facade.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/sdk_texts.h"
#include "tests/platform/facade_test_support.h"

namespace {

using namespace Orvex;
using platform_test::FacadeTest;
using platform_test::Probe;
using test_support::ScriptedChannelSdk;

std::string Bool(bool b) { return b ? "true" : "false"; }
std::string Count(size_t n, const char* what) { return std::to_string(n) + " " + what; }

using Call = std::function<std::string(PlatformSdk&, Probe&)>;

struct Row {
  const char* op;
  Call call;
  // result|callbacks before it returned|callbacks on the frames after, without a channel SDK
  // and with the scripted one.
  const char* without;
  const char* with;
  // What reached the scripted channel SDK, calls joined by "; " (nothing: the facade answered).
  const char* reached;
};

// The offline chain's last failure: its third endpoint, refused.
constexpr const char* kChainFails = "||fail(GET offline:/info: not an absolute address)";

std::string None(PlatformSdk&) { return std::string(); }

const HttpRequestHeaders kHeaders{{"X-Trace", "7"}};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // --- Ads ---
      {"ShowVideo", [](PlatformSdk& f, Probe& p) { f.ShowVideo("home", p.Named("success"), p.Named("fail")); return None(f); },
       "||", "|success|", "ShowVideo(home, fn, fn)"},
      {"HasVideo", [](PlatformSdk& f, Probe&) { return Bool(f.HasVideo()); }, "false||", "true||", "HasVideo()"},
      {"GetVideoFlag", [](PlatformSdk& f, Probe&) { return Bool(f.GetVideoFlag()); }, "false||", "true||", "HasVideo()"},
      {"OnRewardVideoCallBack", [](PlatformSdk& f, Probe&) { f.OnRewardVideoCallBack(true); return None(f); }, "||", "||", ""},
      {"InvokeVideoSuccess", [](PlatformSdk& f, Probe&) { f.InvokeVideoSuccess(); return None(f); }, "||", "||", ""},
      {"InvokeVideoFail", [](PlatformSdk& f, Probe&) { f.InvokeVideoFail(); return None(f); }, "||", "||", ""},
      {"ShowInters", [](PlatformSdk& f, Probe& p) { f.ShowInters("pause", p.Named("close")); return None(f); },
       "||", "|close|", "ShowInters(pause, fn)"},
      {"ShowInterstitial", [](PlatformSdk& f, Probe& p) {
         f.ShowInterstitial("pause", p.Named("show"), p.Named("close"));
         return None(f);
       }, "||", "|show,close|", "ShowInterstitial(pause, fn, fn)"},
      {"OnExtraCallBack", [](PlatformSdk& f, Probe&) { f.OnExtraCallBack(CallBackCode::IntersOnClose, "x"); return None(f); },
       "||", "||", ""},
      {"HasInters", [](PlatformSdk& f, Probe&) { return Bool(f.HasInters()); }, "false||", "true||", "HasInters()"},
      {"GetIntersFlag", [](PlatformSdk& f, Probe&) { return Bool(f.GetIntersFlag()); }, "false||", "true||", "HasInters()"},
      {"ShowBanner", [](PlatformSdk& f, Probe&) { f.ShowBanner(BannerType::Top); return None(f); }, "||", "||", "ShowBanner(Top)"},
      {"HideBanner", [](PlatformSdk& f, Probe&) { f.HideBanner(); return None(f); }, "||", "||", "HideBanner()"},
      {"ShowBigNative", [](PlatformSdk& f, Probe&) { f.ShowBigNative("result"); return None(f); }, "||", "||", "ShowBigNative(result)"},
      {"ShowBigNative()", [](PlatformSdk& f, Probe&) { f.ShowBigNative(); return None(f); }, "||", "||", "ShowBigNative(default)"},
      {"HideBigNative", [](PlatformSdk& f, Probe&) { f.HideBigNative(); return None(f); }, "||", "||", "HideBigNative()"},
      {"HasBigNative", [](PlatformSdk& f, Probe&) { return Bool(f.HasBigNative()); }, "false||", "true||", "HasBigNative()"},
      {"GetBigNativeFlag", [](PlatformSdk& f, Probe&) { return Bool(f.GetBigNativeFlag()); }, "false||", "true||", "HasBigNative()"},
      {"ShowNativeAd", [](PlatformSdk& f, Probe&) { f.ShowNativeAd("home"); return None(f); }, "||", "||", "ShowNativeAd(home)"},
      {"HideNative", [](PlatformSdk& f, Probe&) { f.HideNative(); return None(f); }, "||", "||", "HideNative()"},
      {"GetNativeFlag", [](PlatformSdk& f, Probe&) { return Bool(f.GetNativeFlag()); }, "false||", "true||", "HasNative()"},
      {"ShowNativeIcon", [](PlatformSdk& f, Probe&) { f.ShowNativeIcon("home", 0.25f, 0.75f); return None(f); },
       "||", "||", "ShowNativeIcon(home, 0.25, 0.75)"},
      {"HideNativeIcon", [](PlatformSdk& f, Probe&) { f.HideNativeIcon(); return None(f); }, "||", "||", "HideNativeIcon()"},
      {"GetNativeIconFlag", [](PlatformSdk& f, Probe&) { return Bool(f.GetNativeIconFlag()); }, "false||", "true||", "GetNativeIconFlag()"},
      {"ShowTemplateAd", [](PlatformSdk& f, Probe&) { f.ShowTemplateAd("shop"); return None(f); }, "||", "||", "ShowTemplateAd(shop)"},
      {"HideTemplateAd", [](PlatformSdk& f, Probe&) { f.HideTemplateAd(); return None(f); }, "||", "||", "HideTemplateAd()"},
      {"GetTemplateAdFlag", [](PlatformSdk& f, Probe&) { return Bool(f.GetTemplateAdFlag()); }, "false||", "true||", "GetTemplateAdFlag()"},
      {"ShowCustomAd", [](PlatformSdk& f, Probe&) { f.ShowCustomAd(3, 1.5f, 2.5f); return None(f); }, "||", "||", "ShowCustomAd(3, 1.5, 2.5)"},
      {"HideCustomAd", [](PlatformSdk& f, Probe&) { f.HideCustomAd(3); return None(f); }, "||", "||", "HideCustomAd(3)"},
      {"ShowCustomAdPos", [](PlatformSdk& f, Probe&) { f.ShowCustomAdPos("s1", 0.1f, 0.2f, 10.f, 20.f); return None(f); },
       "||", "||", "ShowCustomAdPos(s1, 0.1, 0.2, 10, 20)"},
      {"ShowCustomAdPos(pivot)", [](PlatformSdk& f, Probe&) { f.ShowCustomAdPos("s1", PivotType::BottomCenter, 10.f, 20.f); return None(f); },
       "||", "||", "ShowCustomAdPos(s1, 0.5, 1, 10, 20)"},
      {"HideCustomAdPos", [](PlatformSdk& f, Probe&) { f.HideCustomAdPos("s1"); return None(f); }, "||", "||", "HideCustomAdPos(s1)"},
      {"ShowBlock", [](PlatformSdk& f, Probe&) { f.ShowBlock("home"); return None(f); }, "||", "||", "ShowBlock(home)"},
      {"HideBlock", [](PlatformSdk& f, Probe&) { f.HideBlock(); return None(f); }, "||", "||", "HideBlock()"},
      {"GetBlockFlag", [](PlatformSdk& f, Probe&) { return Bool(f.GetBlockFlag()); }, "false||", "true||", "GetBlockFlag()"},
      {"ShowPatchAd", [](PlatformSdk& f, Probe&) { f.ShowPatchAd("home", PatchAdType::Custom, 0.1f, 0.2f, 0.3f, 0.4f); return None(f); },
       "||", "||", "ShowPatchAd(home, Custom, 0.1, 0.2, 0.3, 0.4)"},
      {"HidePatchAd", [](PlatformSdk& f, Probe&) { f.HidePatchAd(); return None(f); }, "||", "||", "HidePatchAd()"},
      {"GetPatchAdFlag", [](PlatformSdk& f, Probe&) { return Bool(f.GetPatchAdFlag()); }, "false||", "true||", "GetPatchAdFlag()"},
      {"ShowFloatIconAd", [](PlatformSdk& f, Probe&) { f.ShowFloatIconAd(1.f, 2.f); return None(f); }, "||", "||", "ShowFloatIconAd(1, 2)"},
      {"HideFloatIcon", [](PlatformSdk& f, Probe&) { f.HideFloatIcon(); return None(f); }, "||", "||", "HideFloatIcon()"},
      {"ShowNavigateBoxBanner", [](PlatformSdk& f, Probe&) { f.ShowNavigateBoxBanner("home"); return None(f); },
       "||", "||", "ShowNavigateBoxBanner(home)"},
      {"HideNavigateBoxBanner", [](PlatformSdk& f, Probe&) { f.HideNavigateBoxBanner(); return None(f); }, "||", "||", "HideNavigateBoxBanner()"},
      {"GetNavigateBoxBannerFlag", [](PlatformSdk& f, Probe&) { return Bool(f.GetNavigateBoxBannerFlag()); },
       "false||", "true||", "GetNavigateBoxBannerFlag()"},
      {"SetADLoadingState", [](PlatformSdk& f, Probe&) { f.SetADLoadingState(true); return None(f); }, "||", "||", "SetADLoadingState(true)"},

      // --- Login ---
      {"InitSdk", [](PlatformSdk& f, Probe& p) { f.InitSdk(p.Named("success"), p.Named("fail")); return None(f); },
       "||fail", "|success|", "InitSdk()"},
      {"Login", [](PlatformSdk& f, Probe& p) { f.Login(p.Named("success"), p.Named("fail")); return None(f); },
       "||fail", "|success|", "Login()"},
      {"LoginGoogle", [](PlatformSdk& f, Probe& p) {
         f.LoginGoogle(p.Of<const std::string&, const std::string&>("success"), p.Named("fail"));
         return None(f);
       }, "||fail", "|success(scripted-id, Scripted)|", "LoginGoogle()"},

      // --- Analytics: every event reaches Track, every property TrackUserProperty ---
      {"Track", [](PlatformSdk& f, Probe&) { f.Track("start", KVItems{{"level", 3}}, EventLevel::Level_3); return None(f); },
       "||", "||", "Track(start, {\"level\":3}, Level_3)"},
      {"DoEventMultiple(bag)", [](PlatformSdk& f, Probe&) {
         f.DoEventMultiple("start", KVItems{{"level", 3}}, EventLevel::Level_2);
         return None(f);
       }, "||", "||", "Track(start, {\"level\":3}, Level_2)"},
      {"DoEventMultiple(pairs)", [](PlatformSdk& f, Probe&) {
         f.DoEventMultiple("start", ObjectArray{"a", 1, "b", 2, "c"});
         return None(f);
       }, "||", "||", "Track(start, {\"a\":1,\"b\":2}, Level_0)"},
      {"DoEventMultipleWithLevel", [](PlatformSdk& f, Probe&) {
         f.DoEventMultipleWithLevel("start", EventLevel::Level_4, ObjectArray{"a", 1.5});
         return None(f);
       }, "||", "||", "Track(start, {\"a\":1.5}, Level_4)"},
      {"Track(field)", [](PlatformSdk& f, Probe&) { f.Track("start", "tip", KVValue(), EventLevel::Level_1); return None(f); },
       "||", "||", "Track(start, {\"tip\":1}, Level_1)"},
      {"DotEvent(absent text)", [](PlatformSdk& f, Probe&) { f.DotEvent("start", "tip", OptText(), EventLevel::Level_1); return None(f); },
       "||", "||", "Track(start, {\"tip\":1}, Level_1)"},
      {"DotEvent(text)", [](PlatformSdk& f, Probe&) { f.DotEvent("start", "tip", OptText("v"), EventLevel::Level_1); return None(f); },
       "||", "||", "Track(start, {\"tip\":\"v\"}, Level_1)"},
      {"DotEvent(int)", [](PlatformSdk& f, Probe&) { f.DotEvent("start", "tip", 5, EventLevel::Level_5); return None(f); },
       "||", "||", "Track(start, {\"tip\":5}, Level_5)"},
      {"DotEvent(float)", [](PlatformSdk& f, Probe&) { f.DotEvent("start", "tip", 0.5f, EventLevel::Level_5); return None(f); },
       "||", "||", "Track(start, {\"tip\":0.5}, Level_5)"},
      {"UmaTrackEvent", [](PlatformSdk& f, Probe&) { f.UmaTrackEvent("u1"); return None(f); }, "||", "||", "UmaTrackEvent(u1)"},
      {"UmaTrackEvent(pairs)", [](PlatformSdk& f, Probe&) { f.UmaTrackEvent("u1", ObjectArray{"k", 2}); return None(f); },
       "||", "||", "UmaTrackEvent(u1, [\"k\",2])"},
      {"SetUserProperty(pairs)", [](PlatformSdk& f, Probe&) { f.SetUserProperty(ObjectArray{"coins", 40}); return None(f); },
       "||", "||", "TrackUserProperty({\"coins\":40})"},
      {"SetUserProperty(bag)", [](PlatformSdk& f, Probe&) { f.SetUserProperty(KVItems{{"coins", 40}}); return None(f); },
       "||", "||", "TrackUserProperty({\"coins\":40})"},
      {"TrackUserProperty(pair)", [](PlatformSdk& f, Probe&) { f.TrackUserProperty("coins", 40); return None(f); },
       "||", "||", "TrackUserProperty({\"coins\":40})"},
      {"TrackUserProperty(bag)", [](PlatformSdk& f, Probe&) { f.TrackUserProperty(KVItems{{"coins", 40}}); return None(f); },
       "||", "||", "TrackUserProperty({\"coins\":40})"},
      {"ObjectsToKvItems", [](PlatformSdk&, Probe&) {
         return Extension::ToXJson(PlatformSdk::ObjectsToKvItems(ObjectArray{"a", 1, "b"}));
       }, "{\"a\":1}||", "{\"a\":1}||", ""},

      // --- Remote configuration, HTTP, time, address and area ---
      {"RequestRemoteConfig", [](PlatformSdk& f, Probe& p) { f.RequestRemoteConfig(p.Text("complete"), 8.f); return None(f); },
       "|complete()|", "||", "RequestRemoteConfig()"},
      {"HttpGet", [](PlatformSdk& f, Probe& p) {
         f.HttpGet("nowhere", p.Of<const HttpGetSuccessResult&>("success"), p.Text("fail"), &kHeaders, 30);
         return None(f);
       }, "||fail(GET nowhere: not an absolute address)", "||", "HttpGet(nowhere, fn, fn, {\"X-Trace\":\"7\"}, 30)"},
      {"HttpPost", [](PlatformSdk& f, Probe& p) {
         f.HttpPost("nowhere", "body", p.Of<const HttpPostSuccessResult&>("success"), p.Text("fail"), nullptr, 30);
         return None(f);
       }, "||fail(POST nowhere: not an absolute address)", "||", "HttpPost(nowhere, body, fn, fn, null, 30)"},
      {"GetNTP", [](PlatformSdk& f, Probe& p) { f.GetNTP(p.Of<int64_t>("success"), p.Text("fail")); return None(f); },
       kChainFails, "|success(1700000000)|", "GetNTP(fn, fn)"},
      {"GetIp", [](PlatformSdk& f, Probe& p) { f.GetIp(p.Text("success"), p.Text("fail")); return None(f); },
       kChainFails, "|success(203.0.113.7)|", "GetIp(fn, fn)"},
      {"GetArea", [](PlatformSdk& f, Probe& p) {
         f.GetArea([&p](const AreaData& a) { p.events.push_back("success(" + a.country.value_or("") + ")"); }, p.Text("fail"));
         return None(f);
       }, kChainFails, "|success(scripted)|", "GetArea(fn, fn)"},

      // --- Cloud archive: both channels keep it in process, so the SDK is never asked ---
      {"CloudArchive_Initialize", [](PlatformSdk& f, Probe& p) { f.CloudArchive_Initialize(p.Named("success"), p.Text("fail")); return None(f); },
       "|success|", "|success|", ""},
      {"CloudArchive_GetData", [](PlatformSdk& f, Probe& p) {
         f.CloudArchive_GetData("slot", [&p](const CloudArchiveGetDateResult& r) {
           p.events.push_back("success(" + r.Key + "/" + std::to_string(r.Version) + "/" + r.Content + ")");
         }, p.Text("fail"));
         return None(f);
       }, "|success(slot/0/default)|", "|success(slot/0/default)|", ""},
      {"CloudArchive_GetKeys", [](PlatformSdk& f, Probe& p) {
         f.CloudArchive_GetKeys([&p](const CloudArchiveGetKeysResult& r) { p.events.push_back(Count(r.KeyVersion.size(), "keys")); },
                                p.Text("fail"));
         return None(f);
       }, "|0 keys|", "|0 keys|", ""},
      {"CloudArchive_SetData", [](PlatformSdk& f, Probe&) { f.CloudArchive_SetData("slot", 3, "c"); return None(f); }, "||", "||", ""},
      {"CloudArchive_UploadSync", [](PlatformSdk& f, Probe&) { f.CloudArchive_UploadSync(); return None(f); }, "||", "||", ""},

      // --- Toast ---
      {"ShowToast", [](PlatformSdk& f, Probe&) { return std::to_string(f.ShowToast("hi", true, 2.f)); },
       "1||", "700||", "ShowToast(hi, true, 2)"},

      // --- Device, region and platform information ---
      {"GetSdkUID", [](PlatformSdk& f, Probe&) { return f.GetSdkUID(); }, "device-id-5f3a9c||", "scripted-uid||", "GetSdkUID()"},
      {"GetSDKUserID", [](PlatformSdk& f, Probe&) { return f.GetSDKUserID(); }, "device-id-5f3a9c||", "scripted-user||", "GetSDKUserID()"},
      {"GetDeviceUniqueID", [](PlatformSdk& f, Probe&) { return f.GetDeviceUniqueID(); },
       "device-id-5f3a9c||", "scripted-device||", "GetDeviceUniqueID()"},
      {"GetNetWorkCountryIso", [](PlatformSdk& f, Probe&) { return f.GetNetWorkCountryIso(); }, "default||", "CN||", "GetNetWorkCountryIso()"},
      {"IsSeaApp", [](PlatformSdk& f, Probe&) { return Bool(f.IsSeaApp()); }, "false||", "true||", "IsSeaApp()"},
      {"IsEURegion", [](PlatformSdk& f, Probe&) { return Bool(f.IsEURegion()); }, "false||", "true||", "IsEURegion()"},
      {"GetNetworkType", [](PlatformSdk& f, Probe&) { return std::to_string(Halden::EnumValue(f.GetNetworkType())); },
       "6||", "0||", "GetNetworkType()"},
      {"GetDeviceType", [](PlatformSdk& f, Probe&) { return std::to_string(Halden::EnumValue(f.GetDeviceType())); },
       "0||", "2||", "GetDeviceType()"},
      {"GetChannelName", [](PlatformSdk& f, Probe&) { return Halden::EnumToString(f.GetChannelName()); },
       "Unknown||", "TapTap||", "GetChannelName()"},
      {"GetMiniGameScreenSize", [](PlatformSdk& f, Probe&) {
         const engine::Vec2 v = f.GetMiniGameScreenSize();
         return std::to_string(static_cast<int>(v.x)) + "x" + std::to_string(static_cast<int>(v.y));
       }, "1080x1920||", "720x1280||", "GetMiniGameScreenSize()"},
      {"HasGameCounsel", [](PlatformSdk& f, Probe&) { return Bool(f.HasGameCounsel()); }, "false||", "true||", "HasGameCounsel()"},
      {"GetSpecialGameSwitch", [](PlatformSdk& f, Probe&) { return Bool(f.GetSpecialGameSwitch()); },
       "false||", "true||", "GetSpecialGameSwitch()"},

      // --- Sharing, recording and video ranks ---
      {"Share", [](PlatformSdk& f, Probe& p) { f.Share(p.Named("success"), p.Of<int, const std::string&>("fail")); return None(f); },
       "||", "|success|", "Share({}, fn, fn)"},
      {"Share(dictionary)", [](PlatformSdk& f, Probe& p) {
         f.Share(ObjectMap{{"title", KVValue("t")}}, p.Named("success"), p.Of<int, const std::string&>("fail"));
         return None(f);
       }, "||", "|success|", "Share({\"title\":\"t\"}, fn, fn)"},
      {"ShareApp", [](PlatformSdk& f, Probe& p) { f.ShareApp("t", "u", p.Named("success")); return None(f); },
       "||", "|success|", "ShareApp(t, u, , fn)"},
      {"ShareApp(id)", [](PlatformSdk& f, Probe& p) { f.ShareApp("t", "u", "id", p.Named("result")); return None(f); },
       "||", "|result|", "ShareApp(t, u, id, fn)"},
      {"ShareAppWithQuery", [](PlatformSdk& f, Probe& p) { f.ShareAppWithQuery("t", "u", "id", "q=1", p.Named("success")); return None(f); },
       "||", "|success|", "ShareAppWithQuery(t, u, id, q=1, fn)"},
      {"ShareAppWithTask", [](PlatformSdk& f, Probe& p) {
         f.ShareAppWithTask("t", "u", "id", "task", "ext", p.Named("success"));
         return None(f);
       }, "||", "|success|", "ShareAppWithTask(t, u, id, task, ext, fn)"},
      {"SetShareStyle", [](PlatformSdk& f, Probe&) { f.SetShareStyle("t", "u", "id"); return None(f); }, "||", "||", "SetShareStyle(t, u, id)"},
      {"CanRecord", [](PlatformSdk& f, Probe&) { return Bool(f.CanRecord()); }, "false||", "true||", "CanRecord()"},
      {"StartRecord", [](PlatformSdk& f, Probe&) { return Bool(f.StartRecord()); }, "false||", "true||", "StartRecord()"},
      {"StopRecord", [](PlatformSdk& f, Probe&) { return Bool(f.StopRecord()); }, "true||", "false||", "StopRecord()"},
      {"ClearRecord", [](PlatformSdk& f, Probe&) { f.ClearRecord(); return None(f); }, "||", "||", "ClearRecord()"},
      {"GetRecordDuration", [](PlatformSdk& f, Probe&) { return Halden::InvariantNumber::Format(f.GetRecordDuration()); },
       "0||", "12.5||", "GetRecordDuration()"},
      {"CanShareRecord", [](PlatformSdk& f, Probe&) { return Bool(f.CanShareRecord()); }, "false||", "true||", "CanShareRecord()"},
      {"ShareRecord", [](PlatformSdk& f, Probe& p) {
         f.ShareRecord(p.Named("success"), p.Text("fail"), p.Named("cancel"), "my run", {"a", "b"});
         return None(f);
       }, "||", "|success|", "ShareRecord(fn, fn, fn, my run, [\"a\",\"b\"])"},
      {"CanShareVideoToRank", [](PlatformSdk& f, Probe&) { return Bool(f.CanShareVideoToRank()); },
       "false||", "true||", "CanShareVideoToRank()"},
      {"ShareVideoToRank", [](PlatformSdk& f, Probe& p) {
         f.ShareVideoToRank("t", "d", "tag", {"x"}, p.Of<const ShareAppSuccessResult&>("success"), p.Text("fail"),
                            p.Named("cancel"));
         return None(f);
       }, "||", "|success({\"Data\":{}})|", "ShareVideoToRank(t, d, tag, [\"x\"], fn, fn, fn)"},
      {"NavigateToVideoView", [](PlatformSdk& f, Probe& p) {
         f.NavigateToVideoView("v1", p.Named("success"), p.Named("fail"), p.Named("complete"));
         return None(f);
       }, "||", "|success,complete|", "NavigateToVideoView(v1, fn, fn, fn)"},
      {"RequestVideoLikeRank", [](PlatformSdk& f, Probe& p) {
         f.RequestVideoLikeRank("tag", [&p](const VideoRankRsp& r) { p.events.push_back("success(" + std::to_string(r.code) + ")"); },
                                p.Text("fail"), 10, RankType::Week, true);
         return None(f);
       }, "||", "|success(7)|", "RequestVideoLikeRank(tag, fn, fn, 10, Week, true)"},
      {"RequestVideoTimeRank", [](PlatformSdk& f, Probe& p) {
         f.RequestVideoTimeRank("tag", [&p](const VideoRankRsp& r) { p.events.push_back("success(" + std::to_string(r.code) + ")"); },
                                p.Text("fail"), 5, false);
         return None(f);
       }, "||", "|success(7)|", "RequestVideoTimeRank(tag, fn, fn, 5, false)"},

      // --- Leaderboards ---
      {"GetRankData", [](PlatformSdk& f, Probe& p) {
         RankData query;
         query.rankId = "weekly";
         query.maxRank = 20;
         f.GetRankData(query, [&p](const std::vector<RankResponseInfo>& rows) { p.events.push_back(Count(rows.size(), "rows")); },
                       p.Text("fail"));
         return None(f);
       }, "||", "|1 rows|",
       "GetRankData({\"rankId\":\"weekly\",\"rankCategory\":null,\"groupId\":null,\"maxRank\":20}, fn, fn)"},
      {"UploadUserRankData", [](PlatformSdk& f, Probe& p) {
         UpScore score;
         score.rankId = "weekly";
         score.score = 900;
         f.UploadUserRankData(score, p.Named("success"), p.Text("fail"));
         return None(f);
       }, "||", "|success|",
       "UploadUserRankData({\"rankId\":\"weekly\",\"rankCategory\":null,\"groupId\":null,\"score\":900,\"extra\":null}, fn, fn)"},
      {"SetImRankData", [](PlatformSdk& f, Probe& p) {
         ImRankData data;
         data.dataType = 1;
         f.SetImRankData(data, p.Of<bool, const std::string&>("action"));
         return None(f);
       }, "||", "|action(true, scripted)|",
       "SetImRankData({\"dataType\":1,\"value\":null,\"priority\":0,\"zoneId\":null,\"extra\":null}, fn)"},
      {"ShowImRankList", [](PlatformSdk& f, Probe& p) {
         ImRankListInfo info;
         info.rankTitle = "Friends";
         f.ShowImRankList(info, p.Of<bool, const std::string&>("action"));
         return None(f);
       }, "||", "|action(true, scripted)|",
       "ShowImRankList({\"rankType\":null,\"dataType\":0,\"relationType\":null,\"suffix\":null,\"rankTitle\":\"Friends\","
       "\"zoneId\":null}, fn)"},
      {"ConvertToRankData", [](PlatformSdk&, Probe&) {
         return Count(PlatformSdk::ConvertToRankData(std::vector<RankResponseInfo>(2)).size(), "rows");
       }, "2 rows||", "2 rows||", ""},

      // --- Game club ---
      {"CreateWeChatClubButton", [](PlatformSdk& f, Probe&) {
         const auto button = f.CreateWeChatClubButton(1, 2, 3, 4, "img");
         return std::string(!button ? "none" : dynamic_cast<SimpleWeChatClubButton*>(button.get()) ? "simple" : "channel's");
       }, "simple||", "channel's||", "CreateWeChatClubButton(1, 2, 3, 4, img)"},
      {"GetWeChatClubData", [](PlatformSdk& f, Probe& p) {
         f.GetWeChatClubData({{4, "k"}}, p.Of<const ClubDataList&>("success"), p.Text("fail"));
         return None(f);
       }, "|fail(no game club on this channel)|", "|success([{\"dataType\":1,\"value\":100}])|",
       "GetWeChatClubData([4:k], fn, fn)"},
      {"GetWeChatClubDataJoinTime", [](PlatformSdk& f, Probe& p) {
         f.GetWeChatClubDataJoinTime(p.Of<int64_t>("success"), p.Text("fail"));
         return None(f);
       }, "|fail(no game club on this channel)|", "|success(100)|", "GetWeChatClubData([1:default], fn, fn)"},
      {"GetWeChatClubDataPostLikeNumber", [](PlatformSdk& f, Probe& p) {
         f.GetWeChatClubDataPostLikeNumber(p.Of<int64_t>("success"), p.Text("fail"));
         return None(f);
       }, "|fail(no game club on this channel)|", "|fail(the game club answered no such value)|",
       "GetWeChatClubData([4:default], fn, fn)"},
      {"GetWeChatClubDataPostPublishNumber", [](PlatformSdk& f, Probe& p) {
         f.GetWeChatClubDataPostPublishNumber(p.Of<int64_t>("success"), p.Text("fail"));
         return None(f);
       }, "|fail(no game club on this channel)|", "|fail(the game club answered no such value)|",
       "GetWeChatClubData([6:default], fn, fn)"},

      // --- Share tasks, recommendation slots, the publisher's user API ---
      {"UploadShareTask", [](PlatformSdk& f, Probe& p) {
         f.UploadShareTask("task", "uid", "ext", p.Named("success"), p.Text("fail"));
         return None(f);
       }, "|fail(no share tasks on this channel)|", "|success|", "UploadShareTask(task, uid, ext, fn, fn)"},
      {"GetShareTaskDetail", [](PlatformSdk& f, Probe& p) {
         f.GetShareTaskDetail("task", [&p](const std::vector<ShareTaskDetailInfo>& d) { p.events.push_back(Count(d.size(), "details")); },
                              p.Text("fail"));
         return None(f);
       }, "|fail(no share tasks on this channel)|", "|1 details|", "GetShareTaskDetail(task, fn, fn)"},
      {"MPush_ReqItems", [](PlatformSdk& f, Probe& p) {
         f.MPush_ReqItems("plan", 3, [&p](const MPushReqItemsData&) { p.events.push_back("success"); }, p.Text("fail"));
         return None(f);
       }, "||", "|success|", "MPush_ReqItems(plan, 3, fn, fn)"},
      {"MPush_ClickItem", [](PlatformSdk& f, Probe& p) {
         MPushContent content;
         content.name = "n";
         content.content_id = 5;
         f.MPush_ClickItem(content, p.Named("success"), p.Text("fail"));
         return None(f);
       }, "||", "|success|", "MPush_ClickItem({\"name\":\"n\",\"icon\":null,\"content_id\":5}, fn, fn)"},
      {"ZandrApi_User", [](PlatformSdk& f, Probe& p) {
         f.ZandrApi_User("user/login", engine::OrderedJson{{"uid", 1}},
                         [&p](const ZandrApiResponse<>& r) { p.events.push_back("response(" + std::to_string(r.StateCode()) + ")"); },
                         p.Text("fail"));
         return None(f);
       }, "||", "|response(200)|", "ZandrApi_User(user/login, {\"uid\":1}, fn, fn)"},

      // --- Store, settings and platform entry points ---
      {"OpenReview", [](PlatformSdk& f, Probe&) { f.OpenReview(); return None(f); }, "||", "||", "OpenReview()"},
      {"OpenNativeReview", [](PlatformSdk& f, Probe&) { f.OpenNativeReview(); return None(f); }, "||", "||", "OpenNativeReview()"},
      {"OpenStore", [](PlatformSdk& f, Probe&) { f.OpenStore("pkg"); return None(f); }, "||", "||", "OpenStore(pkg)"},
      {"OpenWifiSettings", [](PlatformSdk& f, Probe&) { f.OpenWifiSettings(); return None(f); }, "||", "||", "OpenWifiSettings()"},
      {"OpenPhoneSettings", [](PlatformSdk& f, Probe&) { f.OpenPhoneSettings(); return None(f); }, "||", "||", "OpenPhoneSettings()"},
      {"PhoneVibrate", [](PlatformSdk& f, Probe&) { f.PhoneVibrate("short"); return None(f); }, "||", "||", "PhoneVibrate(short)"},
      {"IsSupportSidebar", [](PlatformSdk& f, Probe&) { return Bool(f.IsSupportSidebar()); }, "false||", "true||", "IsSupportSidebar()"},
      {"IsEnterFromSidebar", [](PlatformSdk& f, Probe&) { return Bool(f.IsEnterFromSidebar()); }, "false||", "true||", "IsEnterFromSidebar()"},
      {"NavigateToSidebar", [](PlatformSdk& f, Probe& p) { f.NavigateToSidebar(p.Named("success"), p.Text("fail")); return None(f); },
       "||", "|success|", "NavigateToSidebar(fn, fn)"},
      {"IsSupportShortcut", [](PlatformSdk& f, Probe&) { return Bool(f.IsSupportShortcut()); }, "false||", "true||", "IsSupportShortcut()"},
      {"CreateShortcut", [](PlatformSdk& f, Probe& p) { f.CreateShortcut(p.Named("success"), p.Named("fail")); return None(f); },
       "||", "|success|", "CreateShortcut(fn, fn)"},
      {"IsSupportCommonUse", [](PlatformSdk& f, Probe&) { return Bool(f.IsSupportCommonUse()); }, "false||", "true||", "IsSupportCommonUse()"},
      {"AddCommonUse", [](PlatformSdk& f, Probe& p) { f.AddCommonUse(p.Named("success"), p.Named("fail")); return None(f); },
       "||", "|success|", "AddCommonUse(fn, fn)"},
      {"IsSupportPrivacyBtn", [](PlatformSdk& f, Probe&) { return Bool(f.IsSupportPrivacyBtn()); }, "false||", "true||", "IsSupportPrivacyBtn()"},
      {"ShowPrivacy", [](PlatformSdk& f, Probe&) { f.ShowPrivacy(); return None(f); }, "||", "||", "ShowPrivacy()"},
      {"HasExit", [](PlatformSdk& f, Probe&) { return Bool(f.HasExit()); }, "false||", "true||", "HasExit()"},
      {"Exit", [](PlatformSdk& f, Probe&) {
         f.Exit();
         return std::string(f.GetEngine().QuitRequested() ? "quit" : "stays");
       }, "stays||", "stays||", "Exit()"},
      {"IsSupportExitRetention", [](PlatformSdk& f, Probe&) { return Bool(f.IsSupportExitRetention()); },
       "false||", "true||", "IsSupportExitRetention()"},
      {"PopUpExitRetention", [](PlatformSdk& f, Probe&) { f.PopUpExitRetention(); return None(f); }, "||", "||", "PopUpExitRetention()"},
      {"HasMoreGame", [](PlatformSdk& f, Probe&) { return Bool(f.HasMoreGame()); }, "false||", "true||", "HasMoreGame()"},
      {"OpenMoreGame", [](PlatformSdk& f, Probe&) { f.OpenMoreGame(); return None(f); }, "||", "||", "OpenMoreGame()"},
      {"HasCustomerService", [](PlatformSdk& f, Probe&) { return Bool(f.HasCustomerService()); }, "false||", "true||", "HasCustomerService()"},
      {"OpenCustomerService", [](PlatformSdk& f, Probe& p) { f.OpenCustomerService(p.Named("success"), p.Named("fail")); return None(f); },
       "|fail|", "|success|", "OpenCustomerService(fn, fn)"},
      {"GetFeatureWhitelist", [](PlatformSdk& f, Probe& p) {
         f.GetFeatureWhitelist(p.Of<const std::vector<std::string>&>("success"), p.Named("fail"));
         return None(f);
       }, "||", "|success([\"scripted\"])|", "GetFeatureWhitelist(fn, fn)"},
      {"GetGameJson", [](PlatformSdk& f, Probe& p) { f.GetGameJson("1.2", p.Text("data")); return None(f); },
       "||", "|data({\"scripted\":true})|", "GetGameJson(1.2, fn)"},
      {"PlayMiniGameBgm", [](PlatformSdk& f, Probe&) { f.PlayMiniGameBgm("https://cdn.invalid/a.mp3"); return None(f); },
       "||", "||", "PlayMiniGameBgm(https://cdn.invalid/a.mp3)"},
      {"StopMiniGameBgm", [](PlatformSdk& f, Probe&) { f.StopMiniGameBgm(); return None(f); }, "||", "||", "StopMiniGameBgm()"},

      // --- Play Asset Delivery packs and the package's assets ---
      {"RequestAssetDelivery", [](PlatformSdk& f, Probe& p) {
         f.RequestAssetDelivery("map_pack", p.Of<const std::string&, const std::string&>("action"));
         return None(f);
       }, "||", "|action(scripted, map_pack)|", "RequestAssetDelivery(map_pack, fn)"},
      {"GetAssetPath", [](PlatformSdk& f, Probe&) { return f.GetAssetPath("map_pack"); }, "||", "/packs/map_pack||", "GetAssetPath(map_pack)"},
      {"CancelPack", [](PlatformSdk& f, Probe&) { f.CancelPack("map_pack"); return None(f); }, "||", "||", "CancelPack(map_pack)"},
      {"RemovePack", [](PlatformSdk& f, Probe&) { f.RemovePack("map_pack"); return None(f); }, "||", "||", "RemovePack(map_pack)"},
      {"GetAndroidAssetsFiles", [](PlatformSdk& f, Probe&) { return Count(f.GetAndroidAssetsFiles("aa").size(), "files"); },
       "0 files||", "1 files||", "GetAndroidAssetsFiles(aa)"},
      {"GetAAAndroidBundleFiles", [](PlatformSdk& f, Probe&) { return Count(f.GetAAAndroidBundleFiles().size(), "files"); },
       "0 files||", "1 files||", "GetAAAndroidBundleFiles()"},
  };
  return rows;
}

std::string Joined(const std::vector<std::string>& calls) {
  std::string out;
  for (const auto& c : calls) out += (out.empty() ? "" : "; ") + c;
  return out;
}

class FacadeOperationsTest : public FacadeTest {
 protected:
  // A new facade on `channel` with nothing left of the last one: the archive, the toast
  // overlay, the scripted SDK's record.
  PlatformSdk& Fresh(AppChannel channel) {
    PlatformSdk::ResetForTests();
    engine::Settings::Stored().DeleteAll();
    PointWebServicesAt(platform_test::kOffline);
    ScriptedChannelSdk::Reset();
    PlatformSdk& facade = Facade(channel);
    ScriptedChannelSdk::Calls().clear();
    return facade;
  }

  std::string Run(const Row& row, PlatformSdk& facade) {
    Probe probe;
    const std::string result = row.call(facade, probe);
    const std::string now = probe.Take();
    Step(4);  // the chains' three endpoints fail a frame each
    return result + "|" + now + "|" + probe.Take();
  }
};

TEST_F(FacadeOperationsTest, WithoutAChannelSdkEveryOperationTakesItsOwnPath) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.op);
    PlatformSdk& facade = Fresh(AppChannel::Tez);
    ASSERT_EQ(facade.Sdk(), nullptr);
    EXPECT_EQ(Run(row, facade), row.without);
  }
}

TEST_F(FacadeOperationsTest, ThroughTheChannelSdkEveryOperationPassesItsArgumentsAndItsAnswer) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.op);
    PlatformSdk& facade = Fresh(AppChannel::Google);
    ASSERT_NE(facade.Sdk(), nullptr);
    EXPECT_EQ(Run(row, facade), row.with);
    EXPECT_EQ(Joined(ScriptedChannelSdk::Calls()), row.reached);
  }
}

}  // namespace
