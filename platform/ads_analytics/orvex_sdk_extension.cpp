/*
 * Decides when banners, the big native ad, interstitials and rewarded videos are requested from
 * the SDK facade, and turns enum-typed analytics events into named calls. Banner and native
 * requests write a per-scene mark into one process-wide state object, then an update step compares
 * the marks with what was last requested and calls the facade on a difference. Interstitials
 * arrive through a timer or directly, and pass exclusion, reporting, counting and availability in
 * that order. The analytics wrappers keep no state: they convert names and values and pass them
 * on.
 */
#include "platform/ads_analytics/orvex_sdk_extension.h"

#include <set>

#include "data/localisation/language_manager.h"
#include "data/services/ab_test.h"
#include "framework/prefs/player_prefs.h"
#include "platform/ads_analytics/analytics_helper.h"
#include "platform/sdk/app_config.h"
#include "platform/sdk/platform_sdk.h"

namespace Orvex {

namespace {

struct AdState {
  int32_t interGapCounter = 0;
  // A channel without an entry excludes no scene; an empty set, as for Google banners below, has
  // the same effect.
  std::map<AppChannel, std::set<InterstitialScene>> interExcluded{
      {AppChannel::Google,
       {InterstitialScene::MusicList, InterstitialScene::Moto, InterstitialScene::Home, InterstitialScene::Setting}},
      {AppChannel::PavliGoogle,
       {InterstitialScene::MusicList, InterstitialScene::Moto, InterstitialScene::Home, InterstitialScene::Setting}}};
  std::map<AppChannel, std::set<BannerScene>> bannerExcluded{{AppChannel::Google, {}},
                                                             {AppChannel::IOSOverseas, {BannerScene::Game}}};
  // Marks are set to false rather than erased, and a scene that never asked counts as not wanting
  // the ad.
  std::map<BannerScene, bool> bannerWanted;
  std::map<NativeAdScene, bool> nativeWanted;
  bool bannerShown = false;
  bool nativeShown = false;
};

// Built on the first call. A reference taken from here stays valid across ResetForTests, which
// assigns into the same object.
AdState& State() {
  static AdState state;
  return state;
}

template <typename Scene>
bool AnyWanted(const std::map<Scene, bool>& wanted) {
  for (const auto& [scene, on] : wanted)
    if (on) return true;
  return false;
}

template <typename Scene>
bool Excluded(const std::map<AppChannel, std::set<Scene>>& table, Scene scene) {
  // The channel is read at each call: a test or a command line may switch it.
  const auto it = table.find(AppConfig::CHANNEL());
  return it != table.end() && it->second.count(scene) > 0;
}

// Acts on changes only. If Pause and Setting both want the banner, hiding Pause leaves the answer
// true and calls nothing; hiding Setting then makes it false and sends one HideBanner.
void UpdateBanner() {
  AdState& s = State();
  const bool wanted = AnyWanted(s.bannerWanted);
  if (wanted && !s.bannerShown) {
    PlatformSdk::Instance()->ShowBanner(BannerType::Bottom);
    s.bannerShown = true;
  } else if (!wanted && s.bannerShown) {
    PlatformSdk::Instance()->HideBanner();
    s.bannerShown = false;
  }
}

void UpdateNative() {
  AdState& s = State();
  const bool wanted = AnyWanted(s.nativeWanted);
  if (wanted && !s.nativeShown) {
    PlatformSdk::Instance()->ShowBigNative();
    s.nativeShown = true;
  } else if (!wanted && s.nativeShown) {
    PlatformSdk::Instance()->HideBigNative();
    s.nativeShown = false;
  }
}

std::string Name(AnalyticsEventId id) { return Halden::EnumToString(id); }
std::string Name(AnalyticsParam p) { return Halden::EnumToString(p); }

}  // namespace

void OrvexSdkExtension::ShowBanner(PlatformSdk*, BannerScene scene) {
  // Returns before marking, so an excluded scene cannot keep the banner up. HideBanner needs no
  // such check, because a false mark never raises the banner.
  if (Excluded(State().bannerExcluded, scene)) return;
  State().bannerWanted[scene] = true;
  UpdateBanner();
}

void OrvexSdkExtension::HideBanner(PlatformSdk*, BannerScene scene) {
  State().bannerWanted[scene] = false;
  UpdateBanner();
}

bool OrvexSdkExtension::ShowNative(PlatformSdk* sdk, NativeAdScene scene) {
  // Without a loaded ad the scene gets no new mark, so it has to ask again once one is loaded.
  if (!sdk->HasBigNative()) {
    UpdateNative();
    return false;
  }
  State().nativeWanted[scene] = true;
  UpdateNative();
  return true;
}

void OrvexSdkExtension::HideNative(PlatformSdk*, NativeAdScene scene) {
  State().nativeWanted[scene] = false;
  UpdateNative();
}

Halden::TimerManager::Handle OrvexSdkExtension::ShowInter(PlatformSdk* sdk, InterstitialScene scene,
                                                         float delaySeconds) {
  // The gates run when the timer fires, not when it is set, so channel, counters and ad
  // availability are those of that moment. The lambda keeps the raw sdk pointer, which must still
  // be valid then.
  return Halden::TimerManager::Instance()->WaitUpdateTimeToDo(
      delaySeconds, [sdk, scene] { TryShowInter(sdk, scene, false, std::string()); });
}

void OrvexSdkExtension::TryShowInter(PlatformSdk* sdk, InterstitialScene scene, bool withSuffix,
                                     const std::string& suffix) {
  AdState& s = State();
  if (Excluded(s.interExcluded, scene)) return;
  std::string sceneText = Halden::EnumToString(scene);
  if (withSuffix) sceneText += suffix;
  AnalyticsHelper::ReportEvent(AnalyticsEventId::inters_ad_try, KVItems{{AnalyticsParam::scene, sceneText}});
  // A negative value after the decrement opens this gate and reloads the counter. From 0 with a
  // configured gap of 2, successive tries see -1, 1, 0, -1, so the first and fourth may show. The
  // reload precedes the checks below, so a turn they stop still begins a new gap.
  const int32_t c = --s.interGapCounter;
  if (c < 0) s.interGapCounter = Korvane::ABTest::Instance().rc_inters_gap_times_show;
  const int32_t tries = Halden::IntPlayerPref::Modify(Halden::IntPrefKey::inters_pop_up_times, 1);
  const int32_t newInstallMinimum = Korvane::ABTest::Instance().rc_ad_newuser_intershow;
  // With a minimum of 3, a count of 2 stops here and 3 passes; zero or less turns this gate off.
  if (newInstallMinimum > 0 && tries < newInstallMinimum) return;
  const bool loaded = sdk->HasInters();
  if (c < 0 && loaded) sdk->ShowInters(sceneText, nullptr);
}

void OrvexSdkExtension::ShowRewardedVideo(PlatformSdk* sdk, RewardedVideoScene scene, Action onSuccess,
                                          Action onFail) {
  if (!sdk->HasVideo()) {
    sdk->ShowToast(Korvane::LanguageManager::Instance().GetValue(NoVideoTextKey), false, NoVideoToastSeconds);
    return;
  }
  sdk->ShowVideo(Halden::EnumToString(scene), std::move(onSuccess), std::move(onFail));
}

void OrvexSdkExtension::ReportEvent(PlatformSdk* sdk, AnalyticsEventId id, const KVItems& items) {
  sdk->DoEventMultiple(Name(id), items, EventLevel::Level_10);
}

void OrvexSdkExtension::DotEvent(PlatformSdk* sdk, AnalyticsEventId id, AnalyticsParam field, int value) {
  sdk->DotEvent(Name(id), Name(field), value, EventLevel::Level_0);
}

void OrvexSdkExtension::DotEvent(PlatformSdk* sdk, AnalyticsEventId id, AnalyticsParam field,
                                 const std::string& value) {
  // The wrapped value is always present, so an empty text stays distinct from an absent one.
  sdk->DotEvent(Name(id), Name(field), OptText(value), EventLevel::Level_0);
}

void OrvexSdkExtension::DotEvent(PlatformSdk* sdk, AnalyticsEventId id, AnalyticsParam field, float value) {
  sdk->DotEvent(Name(id), Name(field), value, EventLevel::Level_0);
  // The log shows six decimals, 0.5 as 0.500000, while the facade gets the float itself.
  PlatformSdk::Log("DotEvent " + Name(id) + " " + std::to_string(value));
}

void OrvexSdkExtension::DotEvent(PlatformSdk* sdk, AnalyticsEventId id, AnalyticsParam field, bool value) {
  // The conditional yields an int and so selects the int overload; passing the bool on unchanged
  // would call this method again without end.
  DotEvent(sdk, id, field, value ? 1 : 0);
}

void OrvexSdkExtension::DoEventMultipleWithLevel(PlatformSdk* sdk, AnalyticsEventId id, EventLevel level,
                                                 const ObjectArray& keyValues) {
  sdk->DoEventMultipleWithLevel(Name(id), level, keyValues);
  PlatformSdk::Log("DoEventMultipleWithLevel " + Name(id));
  PlatformSdk::Log("level " + Halden::EnumToString(level));
  for (const KVValue& v : keyValues) PlatformSdk::Log(v.Text());
}

bool OrvexSdkExtension::BannerRequested() { return State().bannerShown; }
bool OrvexSdkExtension::NativeRequested() { return State().nativeShown; }
int32_t OrvexSdkExtension::InterGapCounter() { return State().interGapCounter; }
// Resets the records and exclusion tables without asking the facade to hide anything.
void OrvexSdkExtension::ResetForTests() { State() = AdState{}; }

}  // namespace Orvex
