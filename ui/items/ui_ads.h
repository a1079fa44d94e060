#pragma once
// What the screens and items ask of the ads: whether a rewarded video is ready, showing one,
// and the banner and big native ad each screen wants for its scene. The composition (app/)
// fills the hooks from the platform's ad placement rules; unfilled, the answers decline (no
// video, no native ad; banners are only wanted). Every call is announced on Calls(), so a
// walk can print what the screens asked.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/event.h"
#include "framework/timers/timer_manager.h"
#include "ui/framework/ui_types.h"

namespace Korvane {

// The screens that want the bottom banner (values as the platform's placement rules number them).
enum class BannerScene : int32_t {
  Game = 0, GetCoin = 1, GetMoto = 2, LoadingLevel = 3, LoadingTips = 4, NetError = 5, NoAd = 6,
  Pause = 7, Revival = 8, Setting = 9, WinFail = 10, GetPet = 11, GetSkin = 12,
};
// The screens that want the big native ad.
enum class NativeAdScene : int32_t {
  GetCoin = 0, GetMoto = 1, Pause = 2, Revival = 3, Setting = 4, WinFail = 5, GetPet = 6, GetSkin = 7,
};

// The screens that attempt an interstitial (values as the placement rules number them).
enum class InterstitialScene : int32_t {
  Unknown = 0, Home = 1, Moto = 2, MusicList = 3, Win = 4, Lose = 5, Career = 6, Setting = 7,
  Pause = 8, GetCoin = 9, CloseCareer = 10, NewMotorDelivery = 11, TutorialWin = 12,
};

const char* BannerSceneName(BannerScene scene);
const char* InterstitialSceneName(InterstitialScene scene);
const char* NativeAdSceneName(NativeAdScene scene);
const char* RewardedVideoSceneName(RewardedVideoScene scene);

struct UIAdServices {
  std::function<bool()> HasVideo;
  // Shows the video; one of the two runs on a later frame (neither when no video is ready).
  std::function<void(RewardedVideoScene, std::function<void()> onSuccess, std::function<void()> onFail)> ShowRewardedVideo;
  std::function<void(BannerScene, bool want)> SetBanner;
  // True when the big native ad shows for the scene.
  std::function<bool(NativeAdScene, bool want)> SetNative;
  // One interstitial attempt for the scene now (the placement rules decide whether it shows).
  std::function<void(InterstitialScene)> TryShowInter;

  static UIAdServices& Current();
};

class UIAds {
 public:
  static bool HasVideo();
  static void ShowRewardedVideo(RewardedVideoScene scene, std::function<void()> onSuccess, std::function<void()> onFail);
  static void ShowBanner(BannerScene scene);
  static void HideBanner(BannerScene scene);
  static bool ShowNative(NativeAdScene scene);
  static void HideNative(NativeAdScene scene);
  // An interstitial attempt after `delaySeconds` of game time; CancelInter cancels it.
  static Halden::TimerManager::Handle ShowInter(InterstitialScene scene, float delaySeconds);
  // Cancels a pending attempt (nothing when there is none).
  static void CancelInter(Halden::TimerManager::Handle& pending);
  // One line per call: "HasVideo: no", "ShowBanner LoadingTips", ...
  static engine::Event<const std::string&>& Calls();
};

}  // namespace Korvane
