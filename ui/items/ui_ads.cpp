/*
 * Turns each ad request into an announced line and a call into one of the hooks held by
 * UIAdServices::Current(). HasVideo and ShowNative ask their hook first because the line carries
 * the answer, while the other requests announce and then call. An interstitial is the exception in
 * time: both its line and its hook call wait for the timer. Hooks are looked up at the moment of
 * use, so one installed late serves the requests that follow.
 */
#include "ui/items/ui_ads.h"

namespace Korvane {

namespace {

void Tell(const std::string& line) { UIAds::Calls().Raise(line); }

// The name at an enum's value, "?" for a value past the table.
template <size_t N, typename Enum>
const char* NameIn(const char* const (&names)[N], Enum value) {
  // The cast to size_t turns a negative value into a huge index, so the single bound check covers
  // both ends: with the 13 banner names, 13 and -1 both give "?".
  const auto i = static_cast<size_t>(value);
  return i < N ? names[i] : "?";
}

}  // namespace

const char* BannerSceneName(BannerScene scene) {
  // The enum value is the index, so the order here must follow BannerScene: LoadingTips = 4 picks
  // the fifth name. A scene inserted without its name shifts the names after it.
  static constexpr const char* kNames[] = {"Game",    "GetCoin", "GetMoto",  "LoadingLevel", "LoadingTips",
                                           "NetError", "NoAd",   "Pause",    "Revival",      "Setting",
                                           "WinFail",  "GetPet", "GetSkin"};
  return NameIn(kNames, scene);
}

const char* InterstitialSceneName(InterstitialScene scene) {
  static constexpr const char* kNames[] = {"Unknown", "Home",  "Moto",    "MusicList",   "Win",
                                           "Lose",    "Career", "Setting", "Pause",      "GetCoin",
                                           "CloseCareer", "NewMotorDelivery", "TutorialWin"};
  return NameIn(kNames, scene);
}

const char* NativeAdSceneName(NativeAdScene scene) {
  static constexpr const char* kNames[] = {"GetCoin", "GetMoto", "Pause", "Revival",
                                           "Setting", "WinFail", "GetPet", "GetSkin"};
  return NameIn(kNames, scene);
}

const char* RewardedVideoSceneName(RewardedVideoScene scene) {
  static constexpr const char* kNames[] = {"Home",        "MusicList",         "Win",            "Lose",
                                           "Revive",      "GetCoins",          "UnlockMotor",    "UnlockMotorInGame",
                                           "TryMotor",    "RecommendMotor",    "NewMotorDelivery", "three_choose_one",
                                           "ad_pet"};
  return NameIn(kNames, scene);
}

UIAdServices& UIAdServices::Current() {
  // Built at the first call and shared from then on, so a hook assigned through the returned
  // reference is seen by later requests.
  static UIAdServices services;
  return services;
}

engine::Event<const std::string&>& UIAds::Calls() {
  static engine::Event<const std::string&> calls;
  return calls;
}

bool UIAds::HasVideo() {
  const UIAdServices& s = UIAdServices::Current();
  // The hook is tested before it is called, since calling an empty std::function throws.
  const bool ready = s.HasVideo && s.HasVideo();
  Tell(std::string("HasVideo: ") + (ready ? "yes" : "no"));
  return ready;
}

void UIAds::ShowRewardedVideo(RewardedVideoScene scene, std::function<void()> onSuccess, std::function<void()> onFail) {
  const UIAdServices& s = UIAdServices::Current();
  // With an empty hook neither onSuccess nor onFail runs, so a caller cannot count on an answer.
  Tell(std::string("ShowRewardedVideo ") + RewardedVideoSceneName(scene) + (s.ShowRewardedVideo ? "" : ": no video"));
  if (s.ShowRewardedVideo) s.ShowRewardedVideo(scene, std::move(onSuccess), std::move(onFail));
}

void UIAds::ShowBanner(BannerScene scene) {
  Tell(std::string("ShowBanner ") + BannerSceneName(scene));
  if (const auto& f = UIAdServices::Current().SetBanner) f(scene, true);
}

void UIAds::HideBanner(BannerScene scene) {
  Tell(std::string("HideBanner ") + BannerSceneName(scene));
  if (const auto& f = UIAdServices::Current().SetBanner) f(scene, false);
}

bool UIAds::ShowNative(NativeAdScene scene) {
  const auto& f = UIAdServices::Current().SetNative;
  // An empty hook gives false without a call, which the line reports as ": none".
  const bool shown = f && f(scene, true);
  Tell(std::string("ShowNative ") + NativeAdSceneName(scene) + (shown ? ": shown" : ": none"));
  return shown;
}

void UIAds::HideNative(NativeAdScene scene) {
  Tell(std::string("HideNative ") + NativeAdSceneName(scene));
  if (const auto& f = UIAdServices::Current().SetNative) f(scene, false);
}

Halden::TimerManager::Handle UIAds::ShowInter(InterstitialScene scene, float delaySeconds) {
  // The scene is captured by value because the lambda outlives this call. The returned handle is
  // what CancelInter needs to stop the attempt.
  return Halden::TimerManager::Instance()->WaitUpdateTimeToDo(delaySeconds, [scene] {
    Tell(std::string("TryShowInter ") + InterstitialSceneName(scene));
    if (const auto& f = UIAdServices::Current().TryShowInter) f(scene);
  });
}

void UIAds::CancelInter(Halden::TimerManager::Handle& pending) {
  // The action is cleared before the handle goes, because other holders may keep the entry alive.
  // The caller's own handle ends up null, so a second cancel does nothing.
  if (pending) pending->ClearAction();
  pending.reset();
}

}  // namespace Korvane
