/*
 * Answers device and clock queries through static functions that share little state: the
 * SkipNetworkConnect flag and a mutex-guarded table of stopwatch start times. Reachability comes
 * from the device facts; when they report none, a successful network-time request still marks the
 * game as connected. The city lookup chains two HTTP requests and checks the first answer before
 * it enters the second URL. The remaining time functions turn clock values and durations into
 * numbers, dates or text.
 */
#include "framework/tools/tools_util.h"

#include <arpa/inet.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "framework/services/platform_services.h"
#include "framework/singleton/errors.h"
#include "framework/utils/framework_texts.h"
#include "framework/utils/time_zone.h"

namespace Halden {

bool ToolsUtil::SkipNetworkConnect = false;

namespace {
struct Stopwatches {
  std::mutex mutex;
  std::unordered_map<std::string, double> started;
};
// Built on the first call. Users must hold `mutex` while they touch `started`, as SetTimer and
// ClearTimers do.
Stopwatches& Timers() {
  static Stopwatches s;
  return s;
}

// Reachable through carrier data or a local network.
bool Reachable() { return engine::Device::Facts().reachability != engine::NetworkReachability::NotReachable; }

// Two digits at least, the sign in front ("05", "-05").
std::string Two(int64_t n) {
  // The sign is set aside before padding so that it does not count as a digit: -5 becomes "5",
  // then "05", then "-05"; 123 stays as it is.
  const bool negative = n < 0;
  std::string digits = std::to_string(negative ? -n : n);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return negative ? "-" + digits : digits;
}
}  // namespace

std::string ToolsUtil::GetNetworkConnect() {
  return std::string(Reachable() ? FrameworkTexts::kNetworkReachable : FrameworkTexts::kNetworkNotReachable);
}

bool ToolsUtil::StringToBool(std::string_view text) { return text == FrameworkTexts::kNetworkReachable; }

void ToolsUtil::ReloadNetworkConnect() {
  // The flag drops first so that it reads false while the time request is pending. No failure
  // handler is passed, so a failed request leaves it false.
  FrameworkServices::SetNetworkConnect(false);
  if (Reachable()) {
    FrameworkServices::SetNetworkConnect(true);
    return;
  }
  FrameworkServices::Sdk().GetNTP(
      [](int64_t) {
        SkipNetworkConnect = true;
        FrameworkServices::SetNetworkConnect(true);
      },
      nullptr);
}

bool ToolsUtil::IsIpAddressLiteral(std::string_view text) {
  // The longest textual IPv6 address, one ending in a dotted IPv4 part, has 45 characters. The
  // copy supplies the terminating zero that inet_pton needs.
  if (text.empty() || text.size() > 45) return false;
  const std::string s(text);
  unsigned char buffer[16];
  return ::inet_pton(AF_INET, s.c_str(), buffer) == 1 || ::inet_pton(AF_INET6, s.c_str(), buffer) == 1;
}

void ToolsUtil::GetCityByIp(std::function<void(const std::string&)> callback) {
  const int timeOut = FrameworkTexts::kCityLookupTimeOutSeconds;
  FrameworkServices::Sdk().HttpGet(
      std::string(FrameworkTexts::kPublicAddressUrl),
      [callback = std::move(callback), timeOut](const HttpGetSuccessResult& first) {
        // Services end the address with a line break; anything else is refused.
        std::string_view address = first.Data;
        while (!address.empty() && (address.back() == '\n' || address.back() == '\r' || address.back() == ' '))
          address.remove_suffix(1);
        while (!address.empty() && address.front() == ' ') address.remove_prefix(1);
        if (!IsIpAddressLiteral(address)) {
          engine::Log::Warning("city lookup: the address service did not answer an IP address");
          return;
        }
        // `address` only views `first.Data`, so the URL is built as a string of its own.
        FrameworkServices::Sdk().HttpGet(
            std::string(FrameworkTexts::kCityByAddressUrl) + std::string(address),
            [callback](const HttpGetSuccessResult& second) {
              if (callback) callback(second.Data);
            },
            nullptr, nullptr, timeOut);
      },
      nullptr, nullptr, timeOut);
}

float ToolsUtil::SetTimer(const std::string& timerName, bool status) {
  // The clock is read before the lock, so waiting for the mutex adds nothing to the measured time.
  const double now = engine::time::RealtimeSinceStartup();
  auto& t = Timers();
  std::lock_guard lock(t.mutex);
  if (status) {
    t.started[timerName] = now;
    return 0.f;
  }
  // Reading leaves the stopwatch running: started at 10.0, it gives 2.5 at 12.5 and 4 at 14. The
  // subtraction is done in double and only the small difference is narrowed to float.
  auto it = t.started.find(timerName);
  if (it == t.started.end()) throw KeyNotFoundError("no stopwatch named \"" + timerName + "\"");
  return static_cast<float>(now - it->second);
}

void ToolsUtil::ClearTimers() {
  auto& t = Timers();
  std::lock_guard lock(t.mutex);
  t.started.clear();
}

int64_t ToolsUtil::GetTimeStampSecond() {
  const double seconds = SystemTime::UtcNowSeconds();
  // The limit lies just under the largest int64_t, about 9.22e18, because casting a double beyond
  // that range is undefined.
  if (!std::isfinite(seconds) || std::fabs(seconds) > 9.2e18) {
    engine::Log::Warning(FrameworkTexts::kTimeStampFailed, "the clock gave ", seconds);
    return 0;
  }
  // Whole ticks first, as a calendar value holds them, then to the nearest second (ties even).
  const double ticks = std::nearbyint(seconds * 1e7);
  return static_cast<int64_t>(std::nearbyint(ticks / 1e7));
}

int64_t ToolsUtil::GetTimeStamp() { return GetTimeStamp(DateTime::Now()); }

int64_t ToolsUtil::GetTimeStamp(const DateTime& dateTime) {
  const DateTime localEpoch = DateTime(DateTime::UnixEpochTicks, DateTimeKind::Utc).ToLocalTime();
  return (dateTime - localEpoch).Ticks / DateTime::TicksPerSecond;
}

DateTime ToolsUtil::GetSundayDate(const DateTime& someDate) {
  const int weekday = static_cast<int>(someDate.GetDayOfWeek());
  // With Sunday as 0, Wednesday gives (7 - 3) % 7 + 1 = 5 days and Sunday gives 1; without the
  // modulo Sunday would give 8.
  const int days = (7 - weekday) % 7 + 1;
  return someDate.Date().AddDays(days);
}

std::string ToolsUtil::Sec_to_hms(int64_t duration) {
  if (duration > std::numeric_limits<int32_t>::max() || duration < std::numeric_limits<int32_t>::min())
    throw std::overflow_error("duration " + std::to_string(duration) + " s is out of range");
  const int64_t total = duration;
  // Whole days are dropped by the % 24: 90061 s gives 1 hour, 1 minute and 1 second.
  const int64_t hours = total / 3600 % 24;
  const int64_t minutes = total / 60 % 60;
  const int64_t seconds = total % 60;
  const std::string sep(FrameworkTexts::kTimeSeparator);
  std::string result(FrameworkTexts::kHmsInitial);
  if (hours > 0) result = Two(hours) + sep + Two(minutes) + sep + Two(seconds);
  if (hours == 0 && minutes > 0) result = Two(minutes) + sep + Two(seconds);
  if (hours != 0 || minutes != 0) return result;
  return std::string(FrameworkTexts::kHmsSecondsPrefix) + Two(seconds);
}

void ToolsUtil::AddCameraStak(engine::Camera* mainCamera, engine::Camera* uiCamera, int count) {
  if (!mainCamera || !uiCamera) return;
  if (static_cast<long long>(mainCamera->StackCount()) < count) mainCamera->AddToStack(uiCamera);
}

void ToolsUtil::RemoveCameraStak(engine::Camera* mainCamera, engine::Camera* uiCamera) {
  if (mainCamera && uiCamera) mainCamera->RemoveFromStack(uiCamera);
}

}  // namespace Halden
