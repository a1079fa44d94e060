#pragma once
// What the start-up needs of the platform SDK, as hooks the composition fills from the platform
// facade (the start-up sits below the platform layer). An empty hook answers as the fallback
// SDK does: no channel SDK, unknown network type (6), no health notice, initialisation and login
// succeed at once, the remote configuration answers the empty text at once, the network time
// fails, no ads are ready, user properties and events go nowhere. Tests script them (a failure,
// silence, an answer after a delay) and reset them with `StartupSdk::Current() = {};`.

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
  // An analytics event with its parameters.
  std::function<void(const std::string& event, const UserProperties& parameters)> ReportEvent;
  // The device reports carrier data or a local network.
  std::function<bool()> IsReachable;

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
  bool Reachable() const;
};

}  // namespace Korvane
