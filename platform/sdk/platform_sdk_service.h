#pragma once
// The framework's SDK service answered by the facade: what the framework asks of the platform
// (a web GET, network time) goes to PlatformSdk::Instance(), made on first use. The
// composition installs it (FrameworkServices::SetSdk).

#include "framework/services/platform_services.h"

namespace Orvex {

class PlatformSdkService : public Halden::IPlatformSdkService {
 public:
  void HttpGet(const std::string& url, std::function<void(const HttpGetSuccessResult&)> success,
               std::function<void(const std::string&)> fail, const std::map<std::string, std::string>* headers,
               int timeOutSeconds) override;
  void GetNTP(std::function<void(int64_t)> success, std::function<void(const std::string&)> fail) override;
};

}  // namespace Orvex
