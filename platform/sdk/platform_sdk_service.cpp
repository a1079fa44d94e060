/*
 * Hands the framework's web GET and network time requests straight to the facade singleton, looked
 * up afresh on every call, so nothing is stored here. Callbacks are moved on, while the headers
 * stay a borrowed pointer.
 */
#include "platform/sdk/platform_sdk_service.h"

#include "platform/sdk/platform_sdk.h"

namespace Orvex {

void PlatformSdkService::HttpGet(const std::string& url, std::function<void(const HttpGetSuccessResult&)> success,
                                 std::function<void(const std::string&)> fail,
                                 const std::map<std::string, std::string>* headers, int timeOutSeconds) {
  PlatformSdk::Instance()->HttpGet(url, std::move(success), std::move(fail), headers, timeOutSeconds);
}

void PlatformSdkService::GetNTP(std::function<void(int64_t)> success, std::function<void(const std::string&)> fail) {
  PlatformSdk::Instance()->GetNTP(std::move(success), std::move(fail));
}

}  // namespace Orvex
