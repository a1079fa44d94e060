#pragma once
// What the result screen and its popups ask of the platform beyond ads: the screen record and
// its sharing, toasts, the store's review page, analytics events and user properties, and the
// interstitial with its scene suffix. The composition (app/) fills the hooks from the SDK
// facade; unfilled, each declines (no record to share, no review page). Every call is told on
// UIAds::Calls(), so a walk's log shows what the screens asked.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/items/ui_ads.h"

namespace Korvane {

struct ResultSdkServices {
  std::function<void()> StopRecord;
  std::function<bool()> CanShareRecord;
  std::function<void(const std::string& title, std::function<void()> onSuccess)> ShareRecord;
  std::function<void()> ClearRecord;
  std::function<void(const std::string& text, float seconds)> ShowToast;
  std::function<void()> OpenReview;
  // An analytics event of the vocabulary with its key/value pairs (the ue event, the rate-us
  // steps...); a value that is a whole number goes out as a number.
  std::function<void(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params)>
      ReportEvent;
  // The result screen's opening: win or fail, and whether a popup queue waits.
  std::function<void(bool win, bool hasPopup)> WinFailPanelOpen;
  // A report by the reporting layer's own event names and keys (the result screen's ue report).
  std::function<void(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params)>
      Report;
  // Where the motorbike the get-motorbike popup shows came from (kept for the level's reports).
  std::function<void(int32_t motor, int32_t reason, int32_t levelIndex)> MotorSource;
  std::function<void(const std::string& key, const std::string& value)> SetUserProperty;
  std::function<void(InterstitialScene scene, const std::string& suffix)> TryShowInter;
  // The build's channel is one of the two Google channels.
  std::function<bool()> GoogleChannel;

  static ResultSdkServices& Current();
};

class ResultSdk {
 public:
  using Params = std::vector<std::pair<std::string, std::string>>;
  static void StopRecord();
  static bool CanShareRecord();
  static void ShareRecord(const std::string& title, std::function<void()> onSuccess);
  static void ClearRecord();
  static void ShowToast(const std::string& text, float seconds);
  static void OpenReview();
  static void ReportEvent(const std::string& name, const Params& params);
  static void ReportWinFailOpen(bool win, bool hasPopup);
  static void Report(const std::string& name, const Params& params);
  static void SetMotorSource(int32_t motor, int32_t reason, int32_t levelIndex);
  static void SetUserProperty(const std::string& key, const std::string& value);
  static void TryShowInter(InterstitialScene scene, const std::string& suffix);
};

}  // namespace Korvane
