#pragma once
// What the framework needs of the platform SDK and the device, behind small interfaces that
// the composition fills at start-up:
//   - the SDK's web GET and network-time query (the platform's facade answers them),
//   - the game's connectivity flag (kept by the game constants).
// Until something is installed, the SDK declines every request (its failure callback runs
// on a later frame) and the flag is a plain stored bool. Network reachability is a device fact
// (engine::Device).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/services/http_results.h"

namespace Halden {

class IPlatformSdkService {
 public:
  virtual ~IPlatformSdkService() = default;
  // `fail` may be empty: then a failure calls nothing. Completion comes on the main thread.
  virtual void HttpGet(const std::string& url,
                       std::function<void(const HttpGetSuccessResult&)> success,
                       std::function<void(const std::string&)> fail,
                       const std::map<std::string, std::string>* headers, int timeOutSeconds) = 0;
  // Network time as Unix seconds.
  virtual void GetNTP(std::function<void(int64_t)> success,
                      std::function<void(const std::string&)> fail) = 0;
};

// Declines everything on a later frame: what answers while no platform service is installed.
class OfflinePlatformSdkService : public IPlatformSdkService {
 public:
  void HttpGet(const std::string& url, std::function<void(const HttpGetSuccessResult&)> success,
               std::function<void(const std::string&)> fail,
               const std::map<std::string, std::string>* headers, int timeOutSeconds) override;
  void GetNTP(std::function<void(int64_t)> success,
              std::function<void(const std::string&)> fail) override;
};

class FrameworkServices {
 public:
  static IPlatformSdkService& Sdk();
  // nullptr: back to the offline stand-in.
  static void SetSdk(std::shared_ptr<IPlatformSdkService> sdk);

  // The game's connectivity flag. The game constants bind their own storage here.
  static bool NetworkConnect();
  static void SetNetworkConnect(bool connected);
  static void BindNetworkConnect(std::function<bool()> get, std::function<void(bool)> set);
};

}  // namespace Halden
