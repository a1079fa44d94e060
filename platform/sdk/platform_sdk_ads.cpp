// The facade's ad operations: rewarded videos and interstitials (which remember their
// callbacks), the readiness queries, and the plain forwarders of the other ad forms.
#include <string>
#include <utility>

#include "engine/io/log.h"
#include "framework/singleton/errors.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/sdk_texts.h"

namespace Orvex {

namespace {

// Pivot of each PivotType, as fractions of the ad's own size from its upper left corner.
struct Pivot {
  float x, y;
};
// The rows are indexed by the enum's numeric value, so their order has to match PivotType. They
// run left to right, then top to bottom: value 5 gives {1, 0.5}, the middle of the right edge.
constexpr Pivot kPivots[] = {{0.f, 0.f},   {0.5f, 0.f},   {1.f, 0.f},   {0.f, 0.5f}, {0.5f, 0.5f},
                             {1.f, 0.5f},  {0.f, 1.f},    {0.5f, 1.f},  {1.f, 1.f}};

// A callback of the request `waiting` belongs to: it runs only while the request still waits
// for its outcome, and the first one to run ends the wait.
Action Armed(const std::shared_ptr<bool>& waiting, Action callback) {
  // The lambda shares ownership of the flag, so it keeps the flag of its own request even after
  // ShowVideo puts a new one in the field. Success and fail of one request are armed with the same
  // flag, so either one silences the other.
  return [waiting, callback = std::move(callback)] {
    // The flag drops before the callback runs, so a second report that arrives from inside the
    // callback is already ignored.
    if (!*waiting) return;
    *waiting = false;
    if (callback) callback();
  };
}

}  // namespace

// --- Rewarded video ------------------------------------------------------------------------

void PlatformSdk::ShowVideo(const std::string& sceneName, Action success, Action fail) {
  // Each request waits for an outcome of its own: a late outcome of an earlier one reaches
  // only that one's callbacks (through what the channel SDK was handed), never these.
  _videoWaiting = std::make_shared<bool>(true);
  // The callbacks are also kept in fields because an outcome can come in through
  // OnRewardVideoCallBack, which carries no callbacks of its own.
  _videoSuccess = std::move(success);
  _videoFail = std::move(fail);
  // Armed takes its callback by value, so the fields keep their copies. With no channel SDK
  // neither callback runs here, and the request stays waiting.
  if (_sdk) _sdk->ShowVideo(sceneName, Armed(_videoWaiting, _videoSuccess), Armed(_videoWaiting, _videoFail));
}

// Gives the same answer as GetVideoFlag but writes a log line on each call, so GetVideoFlag suits
// frequent polling better.
bool PlatformSdk::HasVideo() {
  engine::Log::Info(SdkTexts::HasVideoLine);
  return _sdk && _sdk->HasVideo();
}

bool PlatformSdk::GetVideoFlag() { return _sdk && _sdk->HasVideo(); }

// The report names no request, so it settles the one held in the fields, which is the latest.
void PlatformSdk::OnRewardVideoCallBack(bool success) {
  if (success)
    InvokeVideoSuccess();
  else
    InvokeVideoFail();
}

void PlatformSdk::InvokeVideoSuccess() {
  // The pointer is null until the first ShowVideo, and the flag is false once an outcome has
  // arrived by either route. Both cases are only logged.
  if (!_videoWaiting || !*_videoWaiting) {
    Log(SdkTexts::VideoOutcomeIgnored);
    return;
  }
  *_videoWaiting = false;
  // A copy: the callback may start the next video, which replaces the field.
  const Action success = _videoSuccess;
  if (success) success();
  // Raised after the request's own callback, and also when that callback is empty.
  if (OnVideoRewardSuccessEvent.HasSubscribers()) OnVideoRewardSuccessEvent.Raise();
}

void PlatformSdk::InvokeVideoFail() {
  // This is the same flag that success clears: after a success, a fail for the same request ends
  // here with a log line.
  if (!_videoWaiting || !*_videoWaiting) {
    Log(SdkTexts::VideoOutcomeIgnored);
    return;
  }
  *_videoWaiting = false;
  // Copied for the same reason as in InvokeVideoSuccess. A failure raises no event.
  const Action fail = _videoFail;
  if (fail) fail();
}

// --- Interstitials -------------------------------------------------------------------------

void PlatformSdk::ShowInters(const std::string& sceneName, Action onClose) {
  // The field takes its copy first; the next line moves the parameter away and would leave nothing
  // to store.
  _intersClose = onClose;
  if (_sdk) _sdk->ShowInters(sceneName, std::move(onClose));
}

// Only onClose is remembered. onShow goes to the channel SDK alone, so OnExtraCallBack has no way
// to run it.
void PlatformSdk::ShowInterstitial(const std::string& sceneName, Action onShow, Action onClose) {
  _intersClose = onClose;
  if (_sdk) _sdk->ShowInterstitial(sceneName, std::move(onShow), std::move(onClose));
}

void PlatformSdk::OnExtraCallBack(CallBackCode code, const std::string&) {
  if (code != CallBackCode::IntersOnClose) return;
  // A copy, since the callback may show the next interstitial and so replace the field while it
  // runs. The field is not cleared, and there is no waiting flag as for videos.
  const Action close = _intersClose;
  if (close) close();
}

bool PlatformSdk::HasInters() {
  engine::Log::Info(SdkTexts::HasIntersLine);
  return _sdk && _sdk->HasInters();
}

bool PlatformSdk::GetIntersFlag() { return _sdk && _sdk->HasInters(); }

// --- Banners and the other forms ------------------------------------------------------------

void PlatformSdk::ShowBanner(BannerType bannerType) {
  if (_sdk) _sdk->ShowBanner(bannerType);
}
void PlatformSdk::HideBanner() {
  if (_sdk) _sdk->HideBanner();
}

void PlatformSdk::ShowBigNative(const std::string& scene) {
  if (_sdk) _sdk->ShowBigNative(scene);
}
void PlatformSdk::ShowBigNative() { ShowBigNative(std::string(SdkTexts::DefaultSceneName)); }
void PlatformSdk::HideBigNative() {
  if (_sdk) _sdk->HideBigNative();
}
bool PlatformSdk::HasBigNative() {
  engine::Log::Info(SdkTexts::HasBigNativeLine);
  return _sdk && _sdk->HasBigNative();
}
bool PlatformSdk::GetBigNativeFlag() { return _sdk && _sdk->HasBigNative(); }

void PlatformSdk::ShowNativeAd(const std::string& scene) {
  if (_sdk) _sdk->ShowNativeAd(scene);
}
void PlatformSdk::HideNative() {
  if (_sdk) _sdk->HideNative();
}
// The channel SDK is asked through HasNative here, while the icon, template, block and patch flags
// use a query of the same name.
bool PlatformSdk::GetNativeFlag() { return _sdk && _sdk->HasNative(); }

void PlatformSdk::ShowNativeIcon(const std::string& scene, float spx, float spy) {
  if (_sdk) _sdk->ShowNativeIcon(scene, spx, spy);
}
void PlatformSdk::HideNativeIcon() {
  if (_sdk) _sdk->HideNativeIcon();
}
bool PlatformSdk::GetNativeIconFlag() { return _sdk && _sdk->GetNativeIconFlag(); }

void PlatformSdk::ShowTemplateAd(const std::string& scene) {
  if (_sdk) _sdk->ShowTemplateAd(scene);
}
void PlatformSdk::HideTemplateAd() {
  if (_sdk) _sdk->HideTemplateAd();
}
bool PlatformSdk::GetTemplateAdFlag() { return _sdk && _sdk->GetTemplateAdFlag(); }

void PlatformSdk::ShowCustomAd(int type, float x, float y) {
  if (_sdk) _sdk->ShowCustomAd(type, x, y);
}
void PlatformSdk::HideCustomAd(int type) {
  if (_sdk) _sdk->HideCustomAd(type);
}
// The pivot is passed on as plain fractions, without a range check; the overload below derives
// them from a PivotType.
void PlatformSdk::ShowCustomAdPos(const std::string& sceneId, float pivotX, float pivotY, float x, float y) {
  if (_sdk) _sdk->ShowCustomAdPos(sceneId, pivotX, pivotY, x, y);
}
void PlatformSdk::ShowCustomAdPos(const std::string& sceneId, PivotType pivot, float x, float y) {
  const int value = Halden::EnumValue(pivot);
  // An enum can hold a number outside its named values, so the index is checked before the table
  // is read: nine rows allow 0 to 8. The check comes before any look at the channel SDK, so a bad
  // pivot throws even without one.
  if (value < 0 || value >= static_cast<int>(std::size(kPivots))) {
    std::string message(SdkTexts::PivotOutOfRange);
    // The text must contain "%d": if find came back with npos, replace would throw
    // std::out_of_range instead of the ArgumentError. For value 9 the placeholder becomes "9".
    message.replace(message.find("%d"), 2, std::to_string(value));
    throw Halden::ArgumentError(message);
  }
  // The float arguments select the other overload, so this does not call itself. Value 7 passes on
  // 0.5 and 1, the middle of the bottom edge.
  ShowCustomAdPos(sceneId, kPivots[value].x, kPivots[value].y, x, y);
}
void PlatformSdk::HideCustomAdPos(const std::string& sceneId) {
  if (_sdk) _sdk->HideCustomAdPos(sceneId);
}

void PlatformSdk::ShowBlock(const std::string& scene) {
  if (_sdk) _sdk->ShowBlock(scene);
}
void PlatformSdk::HideBlock() {
  if (_sdk) _sdk->HideBlock();
}
bool PlatformSdk::GetBlockFlag() { return _sdk && _sdk->GetBlockFlag(); }

void PlatformSdk::ShowPatchAd(const std::string& scene, PatchAdType type, float xNormalize, float yNormalize,
                              float widthNormalize, float heightNormalize) {
  if (_sdk) _sdk->ShowPatchAd(scene, type, xNormalize, yNormalize, widthNormalize, heightNormalize);
}
void PlatformSdk::HidePatchAd() {
  if (_sdk) _sdk->HidePatchAd();
}
bool PlatformSdk::GetPatchAdFlag() { return _sdk && _sdk->GetPatchAdFlag(); }

void PlatformSdk::ShowFloatIconAd(float posX, float posY) {
  if (_sdk) _sdk->ShowFloatIconAd(posX, posY);
}
void PlatformSdk::HideFloatIcon() {
  if (_sdk) _sdk->HideFloatIcon();
}

void PlatformSdk::ShowNavigateBoxBanner(const std::string& scene) {
  if (_sdk) _sdk->ShowNavigateBoxBanner(scene);
}
void PlatformSdk::HideNavigateBoxBanner() {
  if (_sdk) _sdk->HideNavigateBoxBanner();
}
bool PlatformSdk::GetNavigateBoxBannerFlag() { return _sdk && _sdk->GetNavigateBoxBannerFlag(); }

void PlatformSdk::SetADLoadingState(bool isOn) {
  if (_sdk) _sdk->SetADLoadingState(isOn);
}

}  // namespace Orvex
