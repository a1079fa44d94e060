/*
 * Plays a channel SDK from a few public flags, noting the ad calls as text lines. Queries answer
 * from the flags at once, while a shown video answers through the timer manager one frame later.
 * TakeCalls hands over the lines and starts an empty log.
 */
#include "platform/sdk/scripted_ad_sdk.h"

#include <utility>

#include "framework/timers/timer_manager.h"

namespace Orvex {

std::vector<std::string> ScriptedAdSdk::TakeCalls() { return std::exchange(calls_, {}); }

void ScriptedAdSdk::InitSdk(Action success, Action) {
  if (success) success();
}

bool ScriptedAdSdk::HasVideo() {
  Note(std::string("HasVideo -> ") + (VideoReady ? "ready" : "none"));
  return VideoReady;
}

void ScriptedAdSdk::ShowVideo(const std::string& sceneName, Action success, Action fail) {
  // The outcome is fixed now and captured, so changing the flags before the next frame does not
  // alter it.
  const bool watched = VideoReady && VideoWatched;
  Note("ShowVideo " + sceneName + " -> " + (watched ? "watched" : "failed") + " next frame");
  Halden::TimerManager::Instance()->WaitFrameToDo(1, [watched, success = std::move(success), fail = std::move(fail)] {
    if (watched && success) success();
    if (!watched && fail) fail();
  });
}

void ScriptedAdSdk::ShowBanner(BannerType bannerType) {
  Note(std::string("ShowBanner ") + (bannerType == BannerType::Top ? "top" : "bottom"));
}
void ScriptedAdSdk::HideBanner() { Note("HideBanner"); }

bool ScriptedAdSdk::HasBigNative() {
  Note(std::string("HasBigNative -> ") + (BigNativeReady ? "ready" : "none"));
  return BigNativeReady;
}
void ScriptedAdSdk::ShowBigNative(const std::string& scene) { Note("ShowBigNative " + scene); }
void ScriptedAdSdk::HideBigNative() { Note("HideBigNative"); }

}  // namespace Orvex
