#pragma once
// What the start-up needs of the platform SDK, as hooks the composition fills from the platform
// facade (the start-up sits below the platform layer). An empty hook answers as the fallback
// SDK does: no channel SDK, unknown network type (6), no health notice, initialisation and login
// succeed at once, the remote configuration answers the empty text at once, the network time
// fails, no ads are ready, user properties and events go nowhere, no banner shows, an asset-pack
// request is never answered, a pack has no path and the pack folder is "asset_packs" in the
// persistent folder. Tests script them (a failure, silence, an answer after a delay) and reset
// them with `StartupSdk::Current() = {};`.

#include <cstdint>
#include <functional>
#include <string>

#include "data/services/ab_test.h"

namespace Korvane {

// The network type value that means no network.
inline constexpr int32_t kNetworkTypeNo = 5;

struct StartupSdk {
  using Action = std::function<void()>;

  std::function<int32_t()> GetNetworkType;
  std::function<bool()> HasGameCounsel;
  std::function<void(Action success, Action fail)> InitSdk;
  std::function<void(Action success, Action fail)> Login;
  // Answers exactly once: the channel's JSON text, or "" when `timeOut` seconds pass first.
  std::function<void(std::function<void(const std::string&)> complete, float timeOut)> RequestRemoteConfig;
  std::function<void(const UserProperties& properties)> SetUserProperty;
  std::function<void(std::function<void(int64_t)> success, Action fail)> GetNTP;
  std::function<bool()> HasInters;
  std::function<bool()> HasBigNative;
  std::function<bool()> HasVideo;
  // An analytics event of the vocabulary with its parameters.
  std::function<void(const std::string& event, const UserProperties& parameters)> ReportEvent;
  // A report by the reporting layer's own event names and keys (the loading view's failure
  // report), and user data set the same way.
  std::function<void(const std::string& event, const UserProperties& parameters)> Report;
  std::function<void(const UserProperties& data)> SetUserData;
  // The device reports carrier data or a local network.
  std::function<bool()> IsReachable;
  // The bottom banner of the level-loading place: shown (true) or withdrawn (false).
  std::function<void(bool show)> ShowLoadingBanner;
  // Asks the store for an asset pack; the answer (status code, message) may come several
  // times, once per status change, on the main loop.
  std::function<void(const std::string& pack, std::function<void(const std::string&, const std::string&)>)>
      RequestAssetDelivery;
  std::function<std::string(const std::string& pack)> GetAssetPath;
  // The folder the asset packs are unpacked into.
  std::function<std::string()> RuntimePathRoot;

  static StartupSdk& Current();

  // The calls, each answering as the fallback SDK does while its hook is empty.
  int32_t NetworkType() const;
  bool GameCounsel() const;
  void Init(Action success, Action fail) const;
  void SignIn(Action success, Action fail) const;
  void RemoteConfig(std::function<void(const std::string&)> complete, float timeOut) const;
  void UserProperty(const UserProperties& properties) const;
  void NetworkTime(std::function<void(int64_t)> success, Action fail) const;
  void AskAdsReady() const;
  void Event(const std::string& event, const UserProperties& parameters) const;
  void OwnReport(const std::string& event, const UserProperties& parameters) const;
  void UserData(const UserProperties& data) const;
  bool Reachable() const;
  void LoadingBanner(bool show) const;
  void AssetDelivery(const std::string& pack,
                     std::function<void(const std::string&, const std::string&)> status) const;
  std::string AssetPath(const std::string& pack) const;
  std::string PackRoot() const;
};

}  // namespace Korvane
