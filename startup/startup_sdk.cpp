#include "startup/startup_sdk.h"

namespace Korvane {

StartupSdk& StartupSdk::Current() {
  static StartupSdk sdk;
  return sdk;
}

int32_t StartupSdk::NetworkType() const { return GetNetworkType ? GetNetworkType() : 6; }

bool StartupSdk::GameCounsel() const { return HasGameCounsel && HasGameCounsel(); }

void StartupSdk::Init(Action success, Action fail) const {
  if (InitSdk) return InitSdk(std::move(success), std::move(fail));
  if (success) success();
}

void StartupSdk::SignIn(Action success, Action fail) const {
  if (Login) return Login(std::move(success), std::move(fail));
  if (success) success();
}

void StartupSdk::RemoteConfig(std::function<void(const std::string&)> complete, float timeOut) const {
  if (RequestRemoteConfig) return RequestRemoteConfig(std::move(complete), timeOut);
  if (complete) complete(std::string());
}

void StartupSdk::UserProperty(const UserProperties& properties) const {
  if (SetUserProperty) SetUserProperty(properties);
}

void StartupSdk::NetworkTime(std::function<void(int64_t)> success, Action fail) const {
  if (GetNTP) return GetNTP(std::move(success), std::move(fail));
  if (fail) fail();
}

void StartupSdk::AskAdsReady() const {
  if (HasInters) HasInters();
  if (HasBigNative) HasBigNative();
  if (HasVideo) HasVideo();
}

void StartupSdk::Event(const std::string& event, const UserProperties& parameters) const {
  if (ReportEvent) ReportEvent(event, parameters);
}

bool StartupSdk::Reachable() const { return IsReachable && IsReachable(); }

}  // namespace Korvane
