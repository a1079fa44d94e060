/*
 * Holds the process-wide SDK service and connectivity flag that the framework reaches through
 * FrameworkServices. All of it lives in one ServiceState, made on first use. Without an installed
 * SDK, requests go to an offline service that refuses them through Refuse; without bound
 * callbacks, the flag is a stored bool.
 */
#include "framework/services/platform_services.h"

#include <atomic>
#include <mutex>

#include "engine/core/engine.h"

namespace Halden {

namespace {
constexpr const char* kNoSdk = "no platform SDK is bound";

// The mutex guards the pointer and both callbacks; connect is atomic because it is read and
// written after the lock is released.
struct ServiceState {
  std::mutex mutex;
  std::shared_ptr<IPlatformSdkService> sdk;
  std::function<bool()> getConnect;
  std::function<void(bool)> setConnect;
  std::atomic<bool> connect{false};
};
ServiceState& State() {
  static ServiceState s;
  return s;
}

// Answers a refusal on a later frame of the running engine, never inside the call, as a
// real SDK would; without a running engine there is no later frame, so it answers at once.
void Refuse(std::function<void(const std::string&)> fail) {
  if (!fail) return;
  if (engine::Engine* eng = engine::Engine::CurrentOrNull())
    eng->Post([fail = std::move(fail)] { fail(kNoSdk); });
  else
    fail(kNoSdk);
}
}  // namespace

// The success callback is dropped uncalled; only fail gets an answer.
void OfflinePlatformSdkService::HttpGet(const std::string&,
                                        std::function<void(const HttpGetSuccessResult&)>,
                                        std::function<void(const std::string&)> fail,
                                        const std::map<std::string, std::string>*, int) {
  Refuse(std::move(fail));
}

void OfflinePlatformSdkService::GetNTP(std::function<void(int64_t)>,
                                       std::function<void(const std::string&)> fail) {
  Refuse(std::move(fail));
}

IPlatformSdkService& FrameworkServices::Sdk() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Made on demand, so after SetSdk(nullptr) the next call creates a fresh offline service.
  if (!s.sdk) s.sdk = std::make_shared<OfflinePlatformSdkService>();
  return *s.sdk;
}

void FrameworkServices::SetSdk(std::shared_ptr<IPlatformSdkService> sdk) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.sdk = std::move(sdk);
}

bool FrameworkServices::NetworkConnect() {
  auto& s = State();
  std::function<bool()> get;
  {
    std::lock_guard lock(s.mutex);
    // Copied under the lock but called after it: the mutex is not recursive, so a callback that
    // came back into FrameworkServices would otherwise deadlock.
    get = s.getConnect;
  }
  return get ? get() : s.connect.load();
}

void FrameworkServices::SetNetworkConnect(bool connected) {
  auto& s = State();
  std::function<void(bool)> set;
  {
    std::lock_guard lock(s.mutex);
    set = s.setConnect;
  }
  if (set)
    set(connected);
  else
    s.connect = connected;
}

// Bind both or neither: with only get bound, SetNetworkConnect(true) changes the stored flag while
// NetworkConnect keeps asking get. Two empty functions bring the stored flag back into use.
void FrameworkServices::BindNetworkConnect(std::function<bool()> get, std::function<void(bool)> set) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.getConnect = std::move(get);
  s.setConnect = std::move(set);
}

}  // namespace Halden
