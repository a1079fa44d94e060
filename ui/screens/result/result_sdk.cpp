/*
 * Passes each request on in two ways: as a line of text raised on UIAds::Calls() and as a call to
 * the matching hook in ResultSdkServices, if that hook is filled. The line normally goes out
 * first, so it is there even when no hook is; CanShareRecord asks its hook first because its line
 * carries the answer. Hooks are looked up at the moment of each call, so one filled later takes
 * effect from the next request on.
 */
#include "ui/screens/result/result_sdk.h"

namespace Korvane {

namespace {
void Tell(const std::string& line) { UIAds::Calls().Raise(line); }
}  // namespace

// One record for the whole process, built on first use and handed out by mutable reference, so
// hooks are filled in place.
ResultSdkServices& ResultSdkServices::Current() {
  static ResultSdkServices services;
  return services;
}

void ResultSdk::StopRecord() {
  Tell("StopRecord");
  if (const auto& f = ResultSdkServices::Current().StopRecord) f();
}

bool ResultSdk::CanShareRecord() {
  const auto& f = ResultSdkServices::Current().CanShareRecord;
  // Testing f first matters, as calling an empty std::function throws; an unfilled hook therefore
  // means "no".
  const bool can = f && f();
  Tell(std::string("CanShareRecord: ") + (can ? "yes" : "no"));
  return can;
}

void ResultSdk::ShareRecord(const std::string& title, std::function<void()> onSuccess) {
  Tell("ShareRecord " + title);
  // Without a hook onSuccess is dropped and never runs.
  if (const auto& f = ResultSdkServices::Current().ShareRecord) f(title, std::move(onSuccess));
}

void ResultSdk::ClearRecord() {
  Tell("ClearRecord");
  if (const auto& f = ResultSdkServices::Current().ClearRecord) f();
}

void ResultSdk::ShowToast(const std::string& text, float seconds) {
  Tell("ShowToast " + text);
  if (const auto& f = ResultSdkServices::Current().ShowToast) f(text, seconds);
}

void ResultSdk::OpenReview() {
  Tell("OpenReview");
  if (const auto& f = ResultSdkServices::Current().OpenReview) f();
}

void ResultSdk::ReportEvent(const std::string& name, const Params& params) {
  std::string line = "ReportEvent " + name;
  // A five-star click, for example, is told as "ReportEvent rate_us click_star=5".
  for (const auto& [key, value] : params) line += " " + key + "=" + value;
  Tell(line);
  if (const auto& f = ResultSdkServices::Current().ReportEvent) f(name, params);
}

void ResultSdk::ReportWinFailOpen(bool win, bool hasPopup) {
  // Told in the shape of a ReportEvent line, but delivered through its own hook, WinFailPanelOpen,
  // and not through ReportEvent.
  Tell(std::string("ReportEvent ue scene=") + (win ? "win" : "fail") + " ue_action=open has_popup=" + (hasPopup ? "1" : "0"));
  if (const auto& f = ResultSdkServices::Current().WinFailPanelOpen) f(win, hasPopup);
}

void ResultSdk::Report(const std::string& name, const Params& params) {
  std::string line = "Report " + name;
  for (const auto& [key, value] : params) line += " " + key + "=" + value;
  Tell(line);
  if (const auto& f = ResultSdkServices::Current().Report) f(name, params);
}

void ResultSdk::SetMotorSource(int32_t motor, int32_t reason, int32_t levelIndex) {
  Tell("MotorSource " + std::to_string(motor) + " reason=" + std::to_string(reason) + " level=" + std::to_string(levelIndex));
  if (const auto& f = ResultSdkServices::Current().MotorSource) f(motor, reason, levelIndex);
}

void ResultSdk::SetUserProperty(const std::string& key, const std::string& value) {
  Tell("SetUserProperty " + key + "=" + value);
  if (const auto& f = ResultSdkServices::Current().SetUserProperty) f(key, value);
}

void ResultSdk::TryShowInter(InterstitialScene scene, const std::string& suffix) {
  Tell(std::string("TryShowInter ") + InterstitialSceneName(scene) + " " + suffix);
  if (const auto& f = ResultSdkServices::Current().TryShowInter) f(scene, suffix);
}

}  // namespace Korvane
