#pragma once
// The screens' ad requests and the analytics send wrappers, over the SDK facade.
//
// Banners and the big native ad are shared by many screens: each screen says, for its scene,
// whether it wants the ad; the ad is up while any scene wants it, and the facade is asked to
// show or hide it only when that answer changes. Interstitials pass a gate: the channel's
// excluded scenes (no trace at all), then every try is reported (inters_ad_try) and counted,
// a gap counter from remote configuration and a minimum number of tries on a new install
// decide whether it may show. A rewarded video shows only when one is loaded; otherwise the
// player gets the no-video toast for 1.5 s and neither callback runs.
//
// State lives for the process (ResetForTests clears it). Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/timers/timer_manager.h"
#include "platform/ads_analytics/analytics_vocabulary.h"
#include "platform/sdk/base_sdk.h"
#include "platform/sdk/kv_items.h"

namespace Orvex {

class PlatformSdk;

enum class BannerScene : int32_t {
  Game = 0, GetCoin = 1, GetMoto = 2, LoadingLevel = 3, LoadingTips = 4, NetError = 5, NoAd = 6,
  Pause = 7, Revival = 8, Setting = 9, WinFail = 10, GetPet = 11, GetSkin = 12,
};

enum class NativeAdScene : int32_t {
  GetCoin = 0, GetMoto = 1, Pause = 2, Revival = 3, Setting = 4, WinFail = 5, GetPet = 6, GetSkin = 7,
};

enum class InterstitialScene : int32_t {
  Unknown = 0, Home = 1, Moto = 2, MusicList = 3, Win = 4, Lose = 5, Career = 6, Setting = 7,
  Pause = 8, GetCoin = 9, CloseCareer = 10, NewMotorDelivery = 11, TutorialWin = 12,
};

enum class RewardedVideoScene : int32_t {
  Home = 0, MusicList = 1, Win = 2, Lose = 3, Revive = 4, GetCoins = 5, UnlockMotor = 6,
  UnlockMotorInGame = 7, TryMotor = 8, RecommendMotor = 9, NewMotorDelivery = 10,
  three_choose_one = 11, ad_pet = 12,
};

class OrvexSdkExtension {
 public:
  // The language key of the no-video toast, and how long it shows.
  static constexpr int32_t NoVideoTextKey = 1024001;
  static constexpr float NoVideoToastSeconds = 1.5f;

  // ---- Ads ----
  static void ShowBanner(PlatformSdk* sdk, BannerScene scene);
  static void HideBanner(PlatformSdk* sdk, BannerScene scene);
  // True when a big native ad is loaded and the scene was marked; false: fall back to a banner.
  static bool ShowNative(PlatformSdk* sdk, NativeAdScene scene);
  static void HideNative(PlatformSdk* sdk, NativeAdScene scene);
  // A TryShowInter after the delay (scaled game time); the caller cancels it with ClearAction.
  static Halden::TimerManager::Handle ShowInter(PlatformSdk* sdk, InterstitialScene scene, float delaySeconds);
  static void TryShowInter(PlatformSdk* sdk, InterstitialScene scene, bool withSuffix, const std::string& suffix);
  static void ShowRewardedVideo(PlatformSdk* sdk, RewardedVideoScene scene, Action onSuccess, Action onFail);

  // ---- Analytics send wrappers: events and fields by their member names ----
  static void ReportEvent(PlatformSdk* sdk, AnalyticsEventId id, const KVItems& items);
  static void DotEvent(PlatformSdk* sdk, AnalyticsEventId id, AnalyticsParam field, int value);
  static void DotEvent(PlatformSdk* sdk, AnalyticsEventId id, AnalyticsParam field, const std::string& value);
  static void DotEvent(PlatformSdk* sdk, AnalyticsEventId id, AnalyticsParam field, float value);
  static void DotEvent(PlatformSdk* sdk, AnalyticsEventId id, AnalyticsParam field, bool value);
  static void DoEventMultipleWithLevel(PlatformSdk* sdk, AnalyticsEventId id, EventLevel level,
                                       const ObjectArray& keyValues);

  // What the tables say now (tools and tests).
  static bool BannerRequested();
  static bool NativeRequested();
  static int32_t InterGapCounter();
  static void ResetForTests();
};

}  // namespace Orvex

namespace Halden {
template <>
struct EnumTraits<Orvex::InterstitialScene> {
  using E = Orvex::InterstitialScene;
  static constexpr std::string_view kName = "Orvex.InterstitialScene";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::Unknown, "Unknown"}, {E::Home, "Home"}, {E::Moto, "Moto"}, {E::MusicList, "MusicList"},
      {E::Win, "Win"}, {E::Lose, "Lose"}, {E::Career, "Career"}, {E::Setting, "Setting"},
      {E::Pause, "Pause"}, {E::GetCoin, "GetCoin"}, {E::CloseCareer, "CloseCareer"},
      {E::NewMotorDelivery, "NewMotorDelivery"}, {E::TutorialWin, "TutorialWin"},
  };
};
template <>
struct EnumTraits<Orvex::RewardedVideoScene> {
  using E = Orvex::RewardedVideoScene;
  static constexpr std::string_view kName = "Orvex.RewardedVideoScene";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::Home, "Home"}, {E::MusicList, "MusicList"}, {E::Win, "Win"}, {E::Lose, "Lose"},
      {E::Revive, "Revive"}, {E::GetCoins, "GetCoins"}, {E::UnlockMotor, "UnlockMotor"},
      {E::UnlockMotorInGame, "UnlockMotorInGame"}, {E::TryMotor, "TryMotor"},
      {E::RecommendMotor, "RecommendMotor"}, {E::NewMotorDelivery, "NewMotorDelivery"},
      {E::three_choose_one, "three_choose_one"}, {E::ad_pet, "ad_pet"},
  };
};
}  // namespace Halden
