/*
 * Carries the game's platform calls to the Android activity and the ad bridge, and brings the
 * answers back to the callers' actions. A request stores its actions in members and then calls the
 * native side through Player or _adBridge; the answer comes later as a message to
 * PavliGoogleCallback, which OnCreate ties to the handlers here. OnCreate has to run first, since
 * it makes the activity binding, the receiver, the archive loader and the pack worker. OnFrame
 * supplies what no message brings: login time-outs, the end of a video's grace time and finished
 * pack copies. Archive operations fail until a login answer with a usable uid has initialised the
 * loader.
 */
#include "platform/google/pavli_google_sdk.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <fstream>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/io/digest.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "platform/google/google_texts.h"
#include "platform/sdk/extension.h"
#include "platform/sdk/orvex_ad_listener.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/play_asset_delivery_paths.h"

namespace Orvex {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Gives the SDK its per-frame turn (time-outs, finished pack copies) on the receiver's object.
class PavliGoogleSdkFrame : public engine::Component {
 public:
  PavliGoogleSdkFrame() = default;
  PavliGoogleSdkFrame(const PavliGoogleSdkFrame&) = delete;
  std::function<void()> tick;

 protected:
  void OnUpdate() override {
    // The tick is empty before OnCreate sets it and again after the SDK's destructor has cleared
    // it, while this component may still get frames.
    if (tick) tick();
  }
};

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
  // An empty search text is found at every position, so the loop below would never end.
  if (what.empty()) return text;
  // The search goes on after the inserted text, so a match formed by a replacement is not seen:
  // removing "ab" from "aabb" leaves "ab".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// A uid opens the cloud archive when it is present, not empty and not the marker for "no account".
// The loader takes an empty path as uninitialised, so a user without a usable id must not reach
// it.
bool IsArchiveUser(const OptText& uid) {
  return uid && !uid->empty() && *uid != GoogleTexts::NoAccountMarker;
}

// Whether `path` lies inside `root` (both made absolute and normal, without touching the disk).
bool Inside(const fs::path& root, const fs::path& path) {
  const fs::path r = fs::absolute(root).lexically_normal();
  const fs::path p = fs::absolute(path).lexically_normal();
  const fs::path rel = p.lexically_relative(r);
  // The relative path tells the cases apart. For the root /a/b, the path /a/b/c gives "c" and is
  // inside; /a/x gives "../x" and is not; /a/b itself gives "." and is refused too, as it is no
  // file below the root.
  return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

}  // namespace

PavliGoogleSdk::PavliGoogleSdk() = default;

PavliGoogleSdk::~PavliGoogleSdk() {
  // The tick and the receiver's handlers capture `this`, and their components sit on a scene
  // object that can outlive the SDK. Both are emptied here so that a later frame or message does
  // not call into a destroyed object.
  if (PavliGoogleSdkFrame* frame = _frame.Get()) frame->tick = nullptr;
  if (PavliGoogleCallback* callback = _callback.Get()) callback->Initialize({}, {}, {}, {}, {}, {});
}

void PavliGoogleSdk::Log(std::string_view content) {
  PlatformSdk::Log(std::string(GoogleTexts::SdkLogPrefix) + std::string(content));
}

// The clock for all deadlines here: the login waits and the video grace. Without an engine it
// stands at 0, so a deadline set then is not reached until an engine runs.
double PavliGoogleSdk::Now() const {
  engine::Engine* eng = engine::Engine::CurrentOrNull();
  return eng ? eng->Time().UnscaledNow() : 0.0;
}

template <typename Fn>
bool PavliGoogleSdk::Player(std::string_view operation, Fn&& call) {
  try {
    // Throwing here puts an unbound activity on the same path as a failed native call: one error
    // line and false. Callers that owe someone an answer use that false to give it themselves,
    // because no message will follow.
    if (!PlayerJava) throw engine::native::NativeError("the activity is not bound");
    call(*PlayerJava);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error(GoogleTexts::SdkLogPrefix, operation, ": the native call failed: ", e.what());
    return false;
  }
}

// --- Creation ----------------------------------------------------------------------------------

void PavliGoogleSdk::OnCreate() {
  engine::Log::Info(GoogleTexts::CreateLine1);
  // Binding the activity first: without the native side nothing below is made.
  PlayerJava = std::make_unique<AndroidPlayerInstance>();
  Log("the activity is bound");

  engine::SceneObject* object = engine::CreateObject(std::string(GoogleTexts::ReceiverObject));
  object->KeepAcrossScenes();
  _callback = engine::Ref<PavliGoogleCallback>(object->Add<PavliGoogleCallback>());
  _frame = engine::Ref<PavliGoogleSdkFrame>(object->Add<PavliGoogleSdkFrame>());
  // Set before the first frame can reach the component; the raw `this` is valid until the
  // destructor clears the tick.
  _frame.Get()->tick = [this] { OnFrame(); };
  _callback.Get()->Initialize([this](const auto& r) { OnLoginResult(r); },
                              [this](const auto& r) { OnSilentlyLoginResult(r); },
                              [this](const PavliAdResult& r) { OnAdResult(r); },
                              [this](const PavliGameResult& r) { OnArchiveResult(r); },
                              [this](const std::string& c) { OnRemoteConfigResult(c); },
                              [this](const OptText& code, const OptText& data) { OnFetchPadResult(code, data); });

  // These four point to handlers owned by OrvexADListener; they are borrowed and must not be
  // deleted here.
  _bannerHandler = &OrvexADListener::BannerHandler();
  _interHandler = &OrvexADListener::InterHandler();
  _videoHandler = &OrvexADListener::VideoHandler();
  _bigNativeHandler = &OrvexADListener::BigNativeHandler();

  // The loader knows nothing of the native side: it asks through these two functions, and the
  // answers return to it through OnArchiveResult, or at once when the native call fails.
  _archiveLoader = engine::Ref<PavliCloudArchiveLoader>(PavliCloudArchiveLoader::CreateInstance(
      [this] { LoadCloudArchive(); }, [this](const std::string& data) { SaveCloudArchive(data); }));
  _packWorker = std::make_unique<SerialWorker>();

  engine::Log::Info(GoogleTexts::CreateLine2);
  TrackPlatformSdkEvent(GoogleTexts::EventSdkCreated);
}

void PavliGoogleSdk::OnFrame() {
  // The completions of finished pack jobs run here, on the frame's thread, so the pack callbacks
  // never run on the worker.
  if (_packWorker) _packWorker->Drain();
  const double now = Now();
  if (_videoFailAt && now >= *_videoFailAt) SettleVideo(false);
  // A login the native side never answered fails once.
  for (LoginWait* wait : {&_loginWait, &_googleWait})
    if (wait->pending && now >= wait->deadline) {
      // Cleared before the action runs: the time-out then fires once, and an action that starts a
      // new login does not have its fresh wait cleared afterwards.
      wait->pending = false;
      Log("the login was not answered in time");
      if (_loginFail) _loginFail();
    }
}

// --- Analytics ---------------------------------------------------------------------------------

double PavliGoogleSdk::GetTimeStampNow() {
  using namespace std::chrono;
  // Wall-clock milliseconds, which can jump when the device's clock is set; deadlines use Now()
  // instead. A double holds such whole numbers exactly up to 2^53.
  return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Adds two times to an event. The engine's seconds are small enough for a float, but the time
// stamp has to stay a double: near 1.7e12 neighbouring floats lie 131072 apart, an error of up to
// about a minute in milliseconds.
void PavliGoogleSdk::TrackPlatformSdkEvent(std::string_view eventName) {
  engine::Engine* eng = engine::Engine::CurrentOrNull();
  KVItems bag;
  bag.Add(std::string(GoogleTexts::NAME_ENGINE_TIME), static_cast<float>(eng ? eng->Time().RealtimeSinceStartup() : 0.0));
  bag.Add(std::string(GoogleTexts::NAME_TIME_STAMP_MS), GetTimeStampNow());
  Track(std::string(eventName), bag, EventLevel::Level_10);
}

// Turns the items into one JSON object in their own order. A value that holds nothing becomes 1,
// whole numbers and floating ones stay numbers, and the rest goes as text.
engine::OrderedJson PavliGoogleSdk::ToEventData(const KVItems& items) {
  engine::OrderedJson data = engine::OrderedJson::object();
  for (const auto& entry : items) {
    // Named members rather than a structured binding: the lambda below uses `value`.
    const auto& key = entry.first;
    const auto& value = entry.second;
    // Refers to the member in `data`, created on first use. A key that occurs twice keeps its
    // first place and takes the later value.
    engine::OrderedJson& slot = data[key.Text()];
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::monostate>)
            slot = 1;
          else if constexpr (std::is_same_v<V, int32_t> || std::is_same_v<V, int64_t>)
            slot = v;
          else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>)
            json_detail::WriteFloating(slot, static_cast<double>(v), std::is_same_v<V, float>);
          else
            slot = value.Text();
        },
        value.Get());
  }
  return data;
}

// The log line names the level, while the payload carries its number. The result of the native
// call is not looked at: a failed one costs this event and an error line, and the caller is not
// told.
void PavliGoogleSdk::Track(const std::string& eventName, const KVItems& items, EventLevel level) {
  Log("Track " + eventName + " " + Extension::ToXJson(items) + " " + Halden::EnumToString(level));
  engine::OrderedJson payload = engine::OrderedJson::object();
  payload["eventName"] = eventName;
  payload["data"] = ToEventData(items);
  payload["level"] = Halden::EnumValue(level);
  const std::string text = XJson::Dump(payload);
  Player("Track", [&](AndroidPlayerInstance& p) { p.Call(GoogleTexts::TrackEvent, text); });
}

void PavliGoogleSdk::TrackUserProperty(const KVItems& items) {
  Log("TrackUserProperty " + Extension::ToXJson(items));
  // The items go up bare, without the eventName, data and level wrapping that Track puts around
  // them.
  const std::string text = XJson::Dump(ToEventData(items));
  Player("TrackUserProperty", [&](AndroidPlayerInstance& p) { p.Call(GoogleTexts::TrackUserProperties, text); });
}

// --- Initialisation and login ------------------------------------------------------------------

void PavliGoogleSdk::InitSdk(Action success, Action) {
  // Nothing is awaited: the success action runs before this returns, and the second action is not
  // used. The native binding was already made in OnCreate.
  TrackPlatformSdkEvent(GoogleTexts::EventInit);
  Log("InitSdk");
  if (success) success();
}

void PavliGoogleSdk::Login(Action success, Action fail) {
  TrackPlatformSdkEvent(GoogleTexts::EventLoginRequest);
  _loginSuccess = std::move(success);
  _loginFail = std::move(fail);
  // The actions and the deadline are in place before the native call, so an answer that arrives
  // during the call finds a pending wait.
  _loginWait = {true, Now() + GoogleTexts::AnswerTimeOutSeconds};
  Log("Login");
  if (!Player("Login", [](AndroidPlayerInstance& p) { p.Call(GoogleTexts::Login); })) {
    // The failure is reported right here, so the wait must end as well; otherwise OnFrame would
    // report the same login again at the deadline.
    _loginWait.pending = false;
    if (_loginFail) _loginFail();
  }
}

// Works as Login does, but with a wait of its own, so the two kinds of login do not end each
// other's wait. Its answer comes to OnSilentlyLoginResult, which passes the uid and the name to
// the success action.
void PavliGoogleSdk::LoginGoogle(std::function<void(const std::string&, const std::string&)> success, Action fail) {
  TrackPlatformSdkEvent(GoogleTexts::EventLoginRequest);
  _loginGoogleSuccess = std::move(success);
  _loginFail = std::move(fail);
  _googleWait = {true, Now() + GoogleTexts::AnswerTimeOutSeconds};
  Log("LoginGoogle");
  if (!Player("LoginGoogle", [](AndroidPlayerInstance& p) { p.Call(GoogleTexts::Login); })) {
    _googleWait.pending = false;
    if (_loginFail) _loginFail();
  }
}

bool PavliGoogleSdk::IsLoginFailed(const PavliLoginResult& result) {
  // The marker in either field is enough. An absent field does not equal it, so an empty record
  // does not count as a failed login here.
  return result.uid == GoogleTexts::LoginFailedMarker || result.name == GoogleTexts::LoginFailedMarker;
}

void PavliGoogleSdk::OnLoginResult(const std::optional<PavliLoginResult>& result) {
  TrackPlatformSdkEvent(GoogleTexts::EventLoginAnswer);
  // The record's fields are personal: the line says only which are there.
  Log("OnLoginResult: "s + (result ? (result->uid ? "a record with a uid" : "a record without a uid") : "no record"));
  // Taken before the wait is cleared, since it decides at the end whether someone is still owed an
  // answer. An answer that comes after the time-out finds false here, and the login that has
  // already failed does not succeed as well.
  const bool waited = _loginWait.pending;
  _loginWait.pending = false;
  if (!result) {
    TrackPlatformSdkEvent(GoogleTexts::EventLoginFailure);
    if (waited && _loginFail) _loginFail();
    return;
  }
  TrackPlatformSdkEvent(GoogleTexts::EventLoginResult);
  // The user and the archive store are brought up to date even when no login was waiting, so a
  // late or unasked answer still counts for the archive.
  _userId = result->uid.value_or(std::string());
  if (IsArchiveUser(result->uid)) {
    TrackPlatformSdkEvent(GoogleTexts::EventArchiveUser);
    // The store gets its user before the success action runs, so that action can use the cloud
    // archive straight away.
    if (PavliCloudArchiveLoader* loader = _archiveLoader.Get()) loader->Initialize(_userId);
  } else {
    TrackPlatformSdkEvent(GoogleTexts::EventNoArchiveUser);
  }
  TrackPlatformSdkEvent(GoogleTexts::EventLoginSuccess);
  if (!waited) {
    Log("OnLoginResult: no login waits for this answer; nothing called");
    return;
  }
  if (_loginSuccess) _loginSuccess();
}

void PavliGoogleSdk::OnSilentlyLoginResult(const std::optional<PavliLoginResult>& result) {
  Log("OnSilentlyLoginResult: "s + (result ? "a record" : "no record"));
  // Unlike OnLoginResult, an answer nobody waits for is dropped before it can change anything.
  if (!_googleWait.pending) {
    Log("OnSilentlyLoginResult: no Google login waits for this answer; nothing called");
    return;
  }
  _googleWait.pending = false;
  if (!result || IsLoginFailed(*result)) {
    if (_loginFail) _loginFail();
    return;
  }
  Log("OnSilentlyLoginResult: logged in");
  // Absent fields are handed over as empty texts, because the action takes plain strings.
  if (_loginGoogleSuccess) _loginGoogleSuccess(result->uid.value_or(""), result->name.value_or(""));
}

// --- Remote configuration, device and store ----------------------------------------------------

void PavliGoogleSdk::RequestRemoteConfig(TextAction complete) {
  // The action is kept after an answer, so each later configuration message calls it again, until
  // another request replaces it. If the native call fails, it gets an empty text at once, as no
  // message will come.
  _remoteConfigResult = std::move(complete);
  Log("RequestRemoteConfig");
  if (!Player("RequestRemoteConfig", [](AndroidPlayerInstance& p) { p.Call(GoogleTexts::RequestRemoteConfig); }))
    if (_remoteConfigResult) _remoteConfigResult(std::string());
}

void PavliGoogleSdk::OnRemoteConfigResult(const std::string& config) {
  Log("OnRemoteConfigResult: " + std::to_string(config.size()) + " bytes");
  if (_remoteConfigResult) _remoteConfigResult(config);
}

NetworkType PavliGoogleSdk::GetNetworkType() {
  Log("GetNetworkType");
  std::optional<std::string> answer;
  Player("GetNetworkType", [&](AndroidPlayerInstance& p) {
    answer = p.CallReturn<std::optional<std::string>>(GoogleTexts::GetNetworkType);
  });
  // No answer at all and, further down, a text that is not in the table both end as UnKnown.
  if (!answer) return NetworkType::UnKnown;
  // The answer is compared in upper case, so an answer of "wifi" matches an entry "WIFI"; the
  // table's entries must be in upper case themselves.
  const std::string upper = Upper(*answer);
  // The index becomes the enum value: a match at entry 2 returns the enumerator whose value is 2.
  // The order of NetworkTexts and the values of NetworkType must therefore change together.
  for (int i = 0; i < 6; ++i)
    if (upper == GoogleTexts::NetworkTexts[i]) return static_cast<NetworkType>(i);
  return NetworkType::UnKnown;
}

bool PavliGoogleSdk::IsEURegion() {
  // Stays false when the native call fails; Player's error line is then the sole sign that this
  // was no real answer.
  bool answer = false;
  Player("IsEURegion", [&](AndroidPlayerInstance& p) { answer = p.CallReturn<bool>(GoogleTexts::IsEuRegion); });
  Log("IsEURegion: "s + (answer ? "true" : "false"));
  return answer;
}

bool PavliGoogleSdk::IsSupportPrivacyBtn() { return IsEURegion(); }

void PavliGoogleSdk::ShowPrivacy() {
  Log("ShowPrivacy");
  Player("ShowPrivacy", [](AndroidPlayerInstance& p) { p.Call(GoogleTexts::ShowPrivacy); });
}

void PavliGoogleSdk::OpenStore(const std::string& pkm) {
  Log("OpenStore " + pkm);
  Player("OpenStore", [&](AndroidPlayerInstance& p) { p.Call(GoogleTexts::OpenStore, pkm); });
}

void PavliGoogleSdk::OpenReview() {
  Log("OpenReview");
  OpenStore(std::string());
}

void PavliGoogleSdk::OpenNativeReview() {
  Log("OpenNativeReview");
  Player("OpenNativeReview", [](AndroidPlayerInstance& p) { p.Call(GoogleTexts::OpenNativeReview); });
}

void PavliGoogleSdk::OpenPhoneSettings() {
  PlatformSdk::Log("PavliGoogleSdk.OpenPhoneSettings");
  Player("OpenPhoneSettings", [](AndroidPlayerInstance& p) { p.Call(GoogleTexts::OpenPhoneSettings); });
}

void PavliGoogleSdk::OpenWifiSettings() {
  PlatformSdk::Log("PavliGoogleSdk.OpenWifiSettings");
  Player("OpenWifiSettings", [](AndroidPlayerInstance& p) { p.Call(GoogleTexts::OpenWifiSettings); });
}

void PavliGoogleSdk::PhoneVibrate(const std::string& type) {
  Log("PhoneVibrate " + type);
  Player("PhoneVibrate", [&](AndroidPlayerInstance& p) { p.Call(GoogleTexts::Vibrate, type); });
}

// --- Ads ---------------------------------------------------------------------------------------

void PavliGoogleSdk::ShowVideo(const std::string& sceneName, Action success, Action fail) {
  // A request still waiting out its close grace ends now, as the failure it was heading for.
  if (_videoFailAt) SettleVideo(false);
  // A reward left over from an earlier video must not make the close of this one look rewarded.
  _videoRewardFag = false;
  // Both actions are folded into one delegate that takes the outcome. SettleVideo uses it up in a
  // single call, so a request reports either success or failure, never both. Either action may be
  // empty.
  _onVideoDelegate = [success = std::move(success), fail = std::move(fail)](bool rewarded) {
    if (rewarded) {
      if (success) success();
    } else if (fail) {
      fail();
    }
  };
  Log("ShowVideo " + sceneName);
  _adBridge.Call(GoogleTexts::ShowRewardedVideo, {sceneName});
}

bool PavliGoogleSdk::HasVideo() {
  const bool ready = _adBridge.CallReturn<bool>(GoogleTexts::IsRewardedVideoReady);
  Log(std::string("HasVideo ") + (ready ? "true" : "false"));
  return ready;
}

void PavliGoogleSdk::ShowInters(const std::string& sceneName, Action onClose) {
  // Drops the show action of an earlier ShowInterstitial, which would otherwise run when this ad
  // appears.
  _intersShowDelegate = nullptr;
  _intersCloseDelegate = std::move(onClose);
  Log("ShowInters " + sceneName);
  _adBridge.Call(GoogleTexts::ShowInterstitial, {sceneName});
}

void PavliGoogleSdk::ShowInterstitial(const std::string& sceneName, Action onShow, Action onClose) {
  _intersShowDelegate = std::move(onShow);
  _intersCloseDelegate = std::move(onClose);
  Log("ShowInterstitial " + sceneName);
  _adBridge.Call(GoogleTexts::ShowInterstitial, {sceneName});
}

bool PavliGoogleSdk::HasInters() {
  Log("HasInters true");
  return true;
}

void PavliGoogleSdk::ShowBanner(BannerType bannerType) {
  Log("ShowBanner " + Halden::EnumToString(bannerType));
  _adBridge.Call(GoogleTexts::ShowBanner);
}

void PavliGoogleSdk::HideBanner() {
  Log("HideBanner");
  _adBridge.Call(GoogleTexts::HideBanner);
}

// Big native ads and native ads share one native ad: `operation` goes no further than the log
// line. Showing or hiding through one pair of methods therefore acts on the ad of the other pair
// too.
void PavliGoogleSdk::ShowNativeKind(std::string_view operation, const std::string& scene) {
  Log(std::string(operation) + " " + scene);
  _adBridge.Call(GoogleTexts::ShowNativeAd, {scene});
}

void PavliGoogleSdk::HideNativeKind(std::string_view operation) {
  Log(std::string(operation));
  _adBridge.Call(GoogleTexts::HideNativeAd);
}

bool PavliGoogleSdk::HasNativeKind(std::string_view operation) {
  // The same native question stands behind HasBigNative and HasNative, so both give the same
  // answer at a given moment.
  const bool ready = _adBridge.CallReturn<bool>(GoogleTexts::IsNativeAdReady);
  Log(std::string(operation) + (ready ? " true" : " false"));
  return ready;
}

void PavliGoogleSdk::ShowBigNative(const std::string& scene) { ShowNativeKind("ShowBigNative", scene); }
void PavliGoogleSdk::ShowNativeAd(const std::string& scene) { ShowNativeKind("ShowNativeAd", scene); }
void PavliGoogleSdk::HideBigNative() { HideNativeKind("HideBigNative"); }
void PavliGoogleSdk::HideNative() { HideNativeKind("HideNative"); }
bool PavliGoogleSdk::HasBigNative() { return HasNativeKind("HasBigNative"); }
bool PavliGoogleSdk::HasNative() { return HasNativeKind("HasNative"); }

void PavliGoogleSdk::ShowTemplateAd(const std::string& scene) {
  Log("ShowTemplateAd " + scene);
  _adBridge.Call(GoogleTexts::ShowTemplateAd, {scene});
}

void PavliGoogleSdk::HideTemplateAd() {
  Log("HideTemplateAd");
  _adBridge.Call(GoogleTexts::HideTemplateAd);
}

bool PavliGoogleSdk::GetTemplateAdFlag() {
  Log("GetTemplateAdFlag");
  const bool ready = _adBridge.CallReturn<bool>(GoogleTexts::IsTemplateAdReady);
  Log(std::string("GetTemplateAdFlag ") + (ready ? "true" : "false"));
  return ready;
}

// Builds the message for a patch ad from a rectangle in fractions of the screen, in percent. The y
// axis is turned over: x 0.1, y 0.2, width 0.5 and height 0.3 give posx 10, posy 100 * (1 - 0.5) =
// 50, width 50 and height 30, within float rounding.
std::string PavliGoogleSdk::PatchAdPayload(const std::string& scene, PatchAdType type, float xNormalize,
                                           float yNormalize, float widthNormalize, float heightNormalize) {
  const float posx = std::clamp(xNormalize, 0.f, 1.f);
  // A rectangle that reaches past the upper end is held at 0: y 0.9 with height 0.3 gives 1 - 1.2
  // = -0.2, hence 0. The position alone is clamped; width and height go out as given.
  const float posy = std::clamp(1.f - (yNormalize + heightNormalize), 0.f, 1.f);
  engine::OrderedJson payload = engine::OrderedJson::object();
  payload["sceneId"] = scene;
  payload["type"] = Halden::EnumValue(type);
  payload["width"] = widthNormalize * 100.f;
  payload["height"] = heightNormalize * 100.f;
  payload["posx"] = posx * 100.f;
  payload["posy"] = posy * 100.f;
  return XJson::Dump(payload);
}

void PavliGoogleSdk::ShowPatchAd(const std::string& scene, PatchAdType type, float xNormalize, float yNormalize,
                                 float widthNormalize, float heightNormalize) {
  // Worked out again just for the log line. PatchAdPayload uses the same two formulas for what is
  // sent, so a change to one needs the same change to the other.
  const float posx = std::clamp(xNormalize, 0.f, 1.f);
  const float posy = std::clamp(1.f - (yNormalize + heightNormalize), 0.f, 1.f);
  Log("ShowPatchAd x " + std::to_string(xNormalize) + " y " + std::to_string(yNormalize) + " posx " +
      std::to_string(posx * 100.f) + " posy " + std::to_string(posy * 100.f));
  const std::string text = PatchAdPayload(scene, type, xNormalize, yNormalize, widthNormalize, heightNormalize);
  Log("ShowPatchAd " + text);
  _adBridge.Call(GoogleTexts::ShowPatchAd, {text});
}

void PavliGoogleSdk::HidePatchAd() {
  Log("HidePatchAd");
  _adBridge.Call(GoogleTexts::HidePatchAd);
}

bool PavliGoogleSdk::GetPatchAdFlag() {
  Log("GetPatchAdFlag");
  const bool ready = _adBridge.CallReturn<bool>(GoogleTexts::IsPatchAdReady);
  Log(std::string("GetPatchAdFlag ") + (ready ? "true" : "false"));
  return ready;
}

// Ends the waiting video request, if there is one. A second call finds no delegate and does
// nothing, so a reward followed by a close reports once.
void PavliGoogleSdk::SettleVideo(bool rewarded) {
  _videoFailAt.reset();
  // Disarmed before the call: the callback may ask for the next video.
  std::function<void(bool)> outcome = std::move(_onVideoDelegate);
  // A moved-from std::function has an unspecified content. OnAdResult tests this member to see
  // whether a request is waiting, so it has to be emptied explicitly.
  _onVideoDelegate = nullptr;
  if (outcome) outcome(rewarded);
}

// Serves two audiences: the actions given with a show request, and the listener hubs that follow
// one kind of ad. Shown and closed events reach the hubs; a reward goes to the video's action
// alone.
void PavliGoogleSdk::OnAdResult(const PavliAdResult& result) {
  using R = PavliAdResult;
  const std::string kind = result.adType.value_or("");
  Log("OnAdResult " + result.adType.value_or("null") + " " + result.eventType.value_or("null") + " " +
      result.adId.value_or("null"));
  const bool video = kind == R::AD_TYPE_VIDEO;
  if (video && result.eventType == R::AD_EVENT_REWARDED) {
    // Remembered so that the close which normally follows does not start the failure countdown. If
    // the close came first, SettleVideo(true) cancels the countdown: with a grace of 1 s, a close
    // at 10.0 and a reward at 10.4 end as a success, and nothing is left to fire at 11.0.
    _videoRewardFag = true;
    SettleVideo(true);
  }
  // Stays null for kinds without a hub, such as splash and template ads, hence the tests before
  // its use.
  IADResultHandlerInvoker* hub = nullptr;
  if (kind == R::AD_TYPE_BANNER) hub = _bannerHandler;
  else if (kind == R::AD_TYPE_INTERS) hub = _interHandler;
  else if (video) hub = _videoHandler;
  else if (kind == R::AD_TYPE_NATIVE) hub = _bigNativeHandler;
  // Needed before the dereference below; the comparison with the rewarded event above is simply
  // false for an absent event.
  if (!result.eventType) return;
  const std::string& event = *result.eventType;
  if (event == R::AD_EVENT_SHOWED) {
    if (video) _videoRewardFag = false;
    if (kind == R::AD_TYPE_INTERS) {
      // Taken out of the member before the call: the action runs once per request, and it can ask
      // for another interstitial without having its new show action wiped afterwards.
      Action show = std::move(_intersShowDelegate);
      _intersShowDelegate = nullptr;
      if (show) show();
    }
    if (hub) hub->InvokeOnShowSuccess();
  } else if (event == R::AD_EVENT_CLOSED) {
    // A close may overtake the reward: the failure waits a moment for it.
    if (video && !_videoRewardFag && _onVideoDelegate && !_videoFailAt)
      _videoFailAt = Now() + GoogleTexts::VideoCloseGraceSeconds;
    if (kind == R::AD_TYPE_INTERS) {
      // A copy, because the action may show the next interstitial and so replace the member while
      // it runs; the log line after it also still needs the old value.
      const Action close = _intersCloseDelegate;
      if (close) close();
      PlatformSdk::Log(close ? "PavliGoogleSdk interstitial closed" : "PavliGoogleSdk interstitial closed, no close action");
    }
    if (hub) hub->InvokeOnAdClosed();
  }
}

// --- Cloud archive -----------------------------------------------------------------------------

void PavliGoogleSdk::LoadCloudArchive() {
  // Without this the loader would wait out its own time-out before failing its waiters. The
  // failure reaches the loader while it is still inside its call to the load function.
  if (!Player("LoadCloudArchive", [](AndroidPlayerInstance& p) { p.Call(GoogleTexts::LoadArchive); }))
    if (PavliCloudArchiveLoader* loader = _archiveLoader.Get()) loader->LoadComplete(false, std::nullopt);
}

void PavliGoogleSdk::SaveCloudArchive(const std::string& data) {
  // Tells the loader at once that the upload failed, instead of leaving it in flight until it
  // counts as unconfirmed.
  if (!Player("SaveCloudArchive", [&](AndroidPlayerInstance& p) { p.Call(GoogleTexts::SaveArchive, data); }))
    if (PavliCloudArchiveLoader* loader = _archiveLoader.Get()) loader->OnSaveResult(false);
}

void PavliGoogleSdk::OnArchiveResult(const PavliGameResult& result) {
  Log("OnArchiveResult " + result.type.value_or("null") + " " + (result.state ? "true" : "false") + " " +
      std::to_string(result.data ? result.data->size() : 0) + " bytes");
  PavliCloudArchiveLoader* loader = _archiveLoader.Get();
  if (!loader) return;
  // Whatever does not carry the load marker is taken as the answer to an upload, an answer without
  // a type included.
  if (result.type && *result.type == GoogleTexts::LoadMarker)
    loader->LoadComplete(result.state, result.data);
  else
    loader->OnSaveResult(result.state);
}

// Initialises nothing itself: it reports whether a login has already given the store its user.
// Called before such a login, it fails.
void PavliGoogleSdk::CloudArchive_Initialize(Action success, TextAction fail) {
  Log("CloudArchive_Initialize");
  PavliCloudArchiveLoader* loader = _archiveLoader.Get();
  if (loader && loader->IsInitialize()) {
    if (success) success();
  } else if (fail) {
    fail(std::string(GoogleTexts::NotInitialized));
  }
}

void PavliGoogleSdk::CloudArchive_GetKeys(std::function<void(const CloudArchiveGetKeysResult&)> success,
                                          TextAction fail) {
  Log("CloudArchive_GetKeys");
  PavliCloudArchiveLoader* loader = _archiveLoader.Get();
  if (!loader || !loader->IsInitialize()) {
    if (fail) fail(std::string(GoogleTexts::NotInitialized));
    return;
  }
  // The waiter may run much later, so it holds a Ref and asks it again for the store, rather than
  // keep a pointer to a component that may be gone by then.
  engine::Ref<PavliCloudArchiveLoader> ref(loader);
  loader->LoadingAsync([ref, success = std::move(success), fail = std::move(fail)] {
    // The caller's actions run inside the loader's handling of its waiters; an exception from one
    // is logged here and does not reach the loader.
    try {
      PavliCloudArchiveLoader* store = ref.Get();
      if (store && store->IsSuccess()) {
        if (success) success(store->GetKeys());
      } else if (fail) {
        // With the store still there, its own Error says why the load failed; the fixed text
        // covers a store that has gone.
        fail(store ? store->Error : std::string(GoogleTexts::LoadFailed));
      }
    } catch (const std::exception& e) {
      engine::Log::Error(GoogleTexts::SdkLogPrefix, "CloudArchive_GetKeys: ", e.what());
    }
  });
}

void PavliGoogleSdk::CloudArchive_GetData(const std::string& key,
                                          std::function<void(const CloudArchiveGetDateResult&)> success,
                                          TextAction fail) {
  Log("CloudArchive_GetData " + key);
  PavliCloudArchiveLoader* loader = _archiveLoader.Get();
  if (!loader || !loader->IsInitialize()) {
    if (fail) fail(std::string(GoogleTexts::NotInitialized));
    return;
  }
  engine::Ref<PavliCloudArchiveLoader> ref(loader);
  // The key is captured by value: the parameter is a reference, and its text may no longer exist
  // when the load ends.
  loader->LoadingAsync([ref, key, success = std::move(success), fail = std::move(fail)] {
    try {
      PavliCloudArchiveLoader* store = ref.Get();
      if (store && store->IsSuccess()) {
        if (success) success(store->GetArchiveData(key));
      } else if (fail) {
        fail(store ? store->Error : std::string(GoogleTexts::LoadFailed));
      }
    } catch (const std::exception& e) {
      engine::Log::Error(GoogleTexts::SdkLogPrefix, "CloudArchive_GetData: ", e.what());
    }
  });
}

void PavliGoogleSdk::CloudArchive_SetData(const std::string& key, int64_t version, const std::string& content) {
  // The content is the player's: only its length reaches the log.
  Log("CloudArchive_SetData " + key + " " + std::to_string(version) + " " + std::to_string(content.size()) + " bytes");
  PavliCloudArchiveLoader* loader = _archiveLoader.Get();
  if (!loader || !loader->IsInitialize()) {
    // This operation has no failure action, so the error line is the only sign that the change was
    // not taken.
    engine::Log::Error(GoogleTexts::SdkLogPrefix, GoogleTexts::NotInitialized, " (CloudArchive_SetData of \"", key,
                       "\" dropped)");
    return;
  }
  // With an archive present the change goes straight in; before that it must wait, as the load's
  // merge has to see the cloud copy first.
  if (loader->IsSuccess()) {
    loader->SetArchiveData(key, version, content);
    return;
  }
  // Kept until a load succeeds, and a load asked for.
  loader->KeepUntilLoaded(key, version, content);
  // Asked for after the change is kept, so that even an answer given during this call finds it.
  // There is nobody to notify, hence the null action; if the load fails, the change stays kept for
  // the next one.
  loader->LoadingAsync(nullptr);
}

void PavliGoogleSdk::CloudArchive_UploadSync() {
  Log("CloudArchive_UploadSync");
  if (PavliCloudArchiveLoader* loader = _archiveLoader.Get()) loader->Upload();
}

// --- Asset packs -------------------------------------------------------------------------------

void PavliGoogleSdk::RequestAssetDelivery(const std::string& packName,
                                          std::function<void(const std::string&, const std::string&)> action) {
  Log("RequestAssetDelivery " + packName);
  // One slot for all packs: a new request replaces the action of the one before. If the native
  // call fails, the action gets two empty texts at once.
  _requestAssetDeliveryResult = std::move(action);
  if (!Player("RequestAssetDelivery", [&](AndroidPlayerInstance& p) { p.Call(GoogleTexts::RequestPack, packName); }))
    if (_requestAssetDeliveryResult) _requestAssetDeliveryResult(std::string(), std::string());
}

void PavliGoogleSdk::CancelPack(const std::string& packName) {
  Log("CancelPack " + packName);
  Player("CancelPack", [&](AndroidPlayerInstance& p) { p.Call(GoogleTexts::CancelPack, packName); });
}

void PavliGoogleSdk::RemovePack(const std::string& packName) {
  Log("RemovePack " + packName);
  Player("RemovePack", [&](AndroidPlayerInstance& p) { p.Call(GoogleTexts::RemovePack, packName); });
}

std::string PavliGoogleSdk::GetAssetPath(const std::string& packName) {
  Log("GetAssetPath " + packName);
  std::optional<std::string> path;
  Player("GetAssetPath", [&](AndroidPlayerInstance& p) {
    path = p.CallReturn<std::optional<std::string>>(GoogleTexts::GetPackPath, packName);
  });
  // Empty when the call failed or there is no path; CopyFolderIfNoExistsOrMD5NoMatch takes an
  // empty source as nothing to copy.
  return path.value_or(std::string());
}

// Finds the pack's name in the text of an answer: known fragments are removed, the rest is cut at
// commas, and the first piece that starts with the prefix decides. Were the prefix "p:", the rest
// "a,p:maps,p:b" would give "maps". If that first name is refused, later pieces are not tried.
std::optional<std::string> PavliGoogleSdk::PackNameOf(const std::string& data) {
  std::string rest = data;
  for (std::string_view removed : GoogleTexts::PackDataRemoved) rest = ReplaceAll(rest, removed, "");
  size_t start = 0;
  // The bound includes the size itself, so an empty text or one that ends in a comma gets a last,
  // empty piece and then leaves through the break. substr accepts a start equal to the size.
  while (start <= rest.size()) {
    const size_t comma = rest.find(',', start);
    const std::string piece = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (piece.rfind(GoogleTexts::PackNamePrefix, 0) == 0) {
      const std::string name = ReplaceAll(piece, GoogleTexts::PackNamePrefix, "");
      // The name becomes a folder lookup: one plain folder name only.
      if (name.empty() || engine::SafeFileName(name) != name) return std::nullopt;
      return name;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return std::nullopt;
}

void PavliGoogleSdk::OnFetchPadResult(const OptText& code, const OptText& data) {
  const std::string codeText = code.value_or(std::string());
  const std::string dataText = data.value_or(std::string());
  Log("OnFetchPadResult " + codeText + " " + dataText);
  // Copied now, because the answer may be given after the copying, when another request may
  // already have replaced the member.
  auto callback = _requestAssetDeliveryResult;
  auto answer = [callback, codeText, dataText] {
    if (callback) callback(codeText, dataText);
  };
  // Only a success answer has files to copy. Any other is passed on directly when no earlier
  // answer is pending, and otherwise queues behind it. So a success for one pack followed by a
  // failure for another reaches the game in that order, however long the copying takes.
  const bool arrived = code && *code == GoogleTexts::PackSuccessCode;
  if (!arrived && _packAnswersPending == 0) {
    answer();  // nothing before it is still copying
    return;
  }
  ++_packAnswersPending;
  // Shared by the job, which writes it on the worker, and the completion, which reads it once the
  // job is done; the two do not touch it at the same time.
  auto failure = std::make_shared<std::string>();
  std::function<void()> job;
  if (arrived) {
    const std::optional<std::string> pack = PackNameOf(dataText);
    if (!pack) {
      *failure = "the answer names no pack (or a name that is no plain folder name)";
    } else {
      Log("OnFetchPadResult: pack " + *pack);
      // The native call is made here, before the job is queued, so the worker handles nothing but
      // the file copying.
      const fs::path from = GetAssetPath(*pack);
      const fs::path to = PlayAssetDeliveryPaths::RuntimePathRoot();
      job = [from, to, failure] {
        try {
          CopyFolderIfNoExistsOrMD5NoMatch(from, to);
        } catch (const std::exception& e) {
          *failure = e.what();
        }
      };
    }
  }
  // The job may be empty, for an answer that waits its turn or one without a usable pack name; it
  // is then queued for its completion alone.
  _packWorker->Enqueue(std::move(job), [this, failure, answer] {
    // Lowered before the answer goes out, so a callback that brings in a further answer sees the
    // true number still pending.
    --_packAnswersPending;
    if (!failure->empty()) engine::Log::Error(GoogleTexts::SdkLogPrefix, "OnFetchPadResult: ", *failure);
    answer();
  });
}

// True when the second file exists and has the same MD5 as the first. The digest serves to spot
// changed content, and both files are read in full for it.
bool PavliGoogleSdk::PadFileIsMatch(const fs::path& filePath1, const fs::path& filePath2) {
  std::error_code ec;
  // A missing target is the normal case on a first copy and costs no read. A target that exists
  // but cannot be opened throws below, rather than count as different.
  if (!fs::is_regular_file(filePath2, ec)) return false;
  std::ifstream a(filePath1, std::ios::binary), b(filePath2, std::ios::binary);
  if (!a || !b) throw engine::IoError("cannot read " + filePath1.string() + " or " + filePath2.string());
  return engine::digest::Md5(a) == engine::digest::Md5(b);
}

// Brings `to` up to date with `from` and returns the number of files written. A missing source
// gives 0 and no error; files that exist only in `to` are left alone.
size_t PavliGoogleSdk::CopyFolderIfNoExistsOrMD5NoMatch(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (from.empty() || !fs::is_directory(from, ec)) return 0;
  size_t copied = 0;
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Folders are skipped here and made when a file needs them, so an empty folder in the pack
    // does not appear in the target.
    if (!it->is_regular_file(ec)) continue;
    // The place below `from` is kept below `to`: with /p/maps as the source, /p/maps/a/b.bin has
    // the relative path a/b.bin and is written to a/b.bin under the target.
    const fs::path rel = it->path().lexically_relative(from);
    const fs::path target = to / rel;
    if (rel.empty() || !Inside(to, target)) throw engine::IoError("refused: " + it->path().string() + " would leave the pack folder");
    // Makes a repeated run cheap, and lets one that broke off go on: files already copied in full
    // match and are passed over.
    if (PadFileIsMatch(it->path(), target)) continue;
    fs::create_directories(target.parent_path());
    // A target that differs still exists, and copy_file without this option would throw on it.
    fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing);
    ++copied;
  }
  // A listing error ends the loop just as the last entry does; this check tells the two apart.
  // Files copied until then stay in place.
  if (ec) throw engine::IoError("cannot list " + from.string() + ": " + ec.message());
  return copied;
}

// Blocks until no pack work is left. One pass is not enough: the completions run by Drain call the
// game's callbacks, which may queue further copies, so it goes round until a pass runs none and
// the worker is idle.
void PavliGoogleSdk::SettlePacks() {
  if (!_packWorker) return;
  do {
    _packWorker->WaitIdle();
  } while (_packWorker->Drain() > 0 || _packWorker->Busy());
}

}  // namespace Orvex
