#pragma once
// A channel SDK whose ads are scripted: whether a rewarded video is ready, and whether a video
// shown is watched to the end. A shown video answers on a later frame, as a store's would; a
// video asked for while none is ready fails. Every ad call is written to its call log. Tests
// and `tonerun ui` walks bind it to the facade (PlatformSdk::UseChannelSdk).

#include <functional>
#include <string>
#include <vector>

#include "platform/sdk/base_sdk.h"

namespace Orvex {

class ScriptedAdSdk : public BaseSdk {
 public:
  static constexpr const char* ClassName = "Orvex.ScriptedAdSdk";

  bool VideoReady = false;
  bool VideoWatched = true;  // the outcome of a video shown while one is ready
  bool BigNativeReady = false;
  // Told each call as it is made (beside the call log), when set.
  std::function<void(const std::string&)> OnCall;

  // The calls since the last TakeCalls, one line each.
  std::vector<std::string> TakeCalls();

  void OnCreate() override {}
  // Signs in at once, as the fallback SDK does.
  void InitSdk(Action success, Action fail) override;
  bool HasVideo() override;
  void ShowVideo(const std::string& sceneName, Action success, Action fail) override;
  void ShowBanner(BannerType bannerType) override;
  void HideBanner() override;
  bool HasBigNative() override;
  void ShowBigNative(const std::string& scene) override;
  void HideBigNative() override;
  // The device's Wi-Fi settings, logged as the other calls (the network error screen's retry).
  void OpenWifiSettings() override { Note("OpenWifiSettings"); }

 private:
  void Note(std::string line) {
    if (OnCall) OnCall(line);
    calls_.push_back(std::move(line));
  }
  std::vector<std::string> calls_;
};

}  // namespace Orvex
