/*
 * Each call goes to its hook when one is set and otherwise gives a fixed answer of its own. The
 * hook is tested on every call, so one filled or cleared at run time counts from the next call on.
 * The fixed answers run their callback before the call returns, so a caller must have its own
 * state ready before it calls.
 */
#include "startup/startup_sdk.h"

#include "engine/io/files.h"

namespace Korvane {

// Built on first use and handed out by reference, so assigning to the result replaces the hooks
// for every user.
StartupSdk& StartupSdk::Current() {
  static StartupSdk sdk;
  return sdk;
}

// The fallback 6 differs from kNetworkTypeNo (5), so an empty hook does not read as "no network".
int32_t StartupSdk::NetworkType() const { return GetNetworkType ? GetNetworkType() : 6; }

// The test comes first because calling an empty std::function throws.
bool StartupSdk::GameCounsel() const { return HasGameCounsel && HasGameCounsel(); }

void StartupSdk::Init(Action success, Action fail) const {
  // Returning here keeps the fallback below from answering a second time.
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
  // The answers are dropped; each hook is asked whatever the one before it said.
  if (HasInters) HasInters();
  if (HasBigNative) HasBigNative();
  if (HasVideo) HasVideo();
}

void StartupSdk::Event(const std::string& event, const UserProperties& parameters) const {
  if (ReportEvent) ReportEvent(event, parameters);
}

void StartupSdk::OwnReport(const std::string& event, const UserProperties& parameters) const {
  if (Report) Report(event, parameters);
}

void StartupSdk::UserData(const UserProperties& data) const {
  if (SetUserData) SetUserData(data);
}

bool StartupSdk::Reachable() const { return IsReachable && IsReachable(); }

void StartupSdk::LoadingBanner(bool show) const {
  if (ShowLoadingBanner) ShowLoadingBanner(show);
}

void StartupSdk::AssetDelivery(const std::string& pack,
                               std::function<void(const std::string&, const std::string&)> status) const {
  if (RequestAssetDelivery) RequestAssetDelivery(pack, std::move(status));
}

std::string StartupSdk::AssetPath(const std::string& pack) const {
  return GetAssetPath ? GetAssetPath(pack) : std::string();
}

std::string StartupSdk::PackRoot() const {
  if (RuntimePathRoot) return RuntimePathRoot();
  return engine::Paths::PersistentFolder().string() + "/asset_packs";
}

}  // namespace Korvane
