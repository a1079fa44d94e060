/*
 * Finds UTC offsets for fixed, named and system zones, turns wall time into UTC, and supplies the
 * current time. LocalToUtc relies on nothing but OffsetAt. The process's local zone and clock
 * source sit behind separate locks and are handed out as shared pointers, so one being replaced
 * stays alive while still in use.
 */
#include "framework/utils/time_zone.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include "framework/singleton/errors.h"

namespace Halden {
namespace {

// The C library's zone state (TZ and tzset) is process-wide: every use goes through this lock,
// and a named zone puts the previous TZ back before it lets go.
std::mutex& ZoneLock() {
  static std::mutex lock;
  return lock;
}

// Copied into a string because a later setenv may invalidate getenv's pointer. Nothing means
// unset, which differs from set but empty.
std::optional<std::string> CurrentTz() {
  const char* tz = std::getenv("TZ");
  if (!tz) return std::nullopt;
  return std::string(tz);
}

// Seconds east of UTC, 3600 for UTC+1, under the zone now loaded; 0 if the time cannot be
// converted. The caller must hold ZoneLock.
int64_t GmtOffset(int64_t unixSeconds) {
  const time_t t = static_cast<time_t>(unixSeconds);
  struct tm local {};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int64_t>(local.tm_gmtoff);
}

std::filesystem::path ZoneDatabase() {
  if (const char* dir = std::getenv("TZDIR"); dir && *dir) return dir;
  return "/usr/share/zoneinfo";
}

}  // namespace

int64_t TimeZone::LocalToUtc(int64_t localSeconds) const {
  // The offsets a day before and a day after cover any single change near the wall time.
  const int64_t before = OffsetAt(localSeconds - 86400);
  const int64_t after = OffsetAt(localSeconds + 86400);
  const int64_t withBefore = localSeconds - before;
  const int64_t withAfter = localSeconds - after;
  // A candidate holds if the zone really has the assumed offset at the resulting instant.
  const bool beforeHolds = OffsetAt(withBefore) == before;
  const bool afterHolds = OffsetAt(withAfter) == after;
  // When clocks go back from +2 to +1, 02:30 occurs twice, at 00:30 and 01:30 UTC; the earlier is
  // taken.
  if (beforeHolds && afterHolds) return withBefore < withAfter ? withBefore : withAfter;
  if (afterHolds) return withAfter;
  // When clocks jump from +1 to +2 at 02:00, 02:30 does not exist. The old offset gives 01:30 UTC,
  // which reads as 03:30.
  return withBefore;  // valid, or a skipped wall time
}

std::string FixedOffsetTimeZone::Name() const {
  // The sign is printed separately, so the divisions work on the magnitude: -19800 gives
  // "UTC-05:30". Leftover seconds are dropped.
  const int64_t a = offset_ < 0 ? -offset_ : offset_;
  char text[32];
  std::snprintf(text, sizeof text, "UTC%c%02lld:%02lld", offset_ < 0 ? '-' : '+',
                static_cast<long long>(a / 3600), static_cast<long long>(a / 60 % 60));
  return text;
}

bool NamedTimeZone::Exists(const std::string& name) {
  // The name is appended to the database folder; an absolute path would replace that folder and
  // ".." could climb out of it.
  if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(ZoneDatabase() / name, ec);
}

NamedTimeZone::NamedTimeZone(std::string name) : name_(std::move(name)) {
  // Checked up front because tzset reports no error for an unknown name.
  if (!Exists(name_)) throw ArgumentError("unknown time zone \"" + name_ + "\"");
}

int64_t NamedTimeZone::OffsetAt(int64_t unixSeconds) const {
  std::lock_guard lock(ZoneLock());
  const auto previous = CurrentTz();
  ::setenv("TZ", name_.c_str(), 1);
  ::tzset();
  const int64_t offset = GmtOffset(unixSeconds);
  // An unset TZ must be unset again, not left empty, since the two can select different zones.
  if (previous)
    ::setenv("TZ", previous->c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
  return offset;
}

int64_t SystemTimeZone::OffsetAt(int64_t unixSeconds) const {
  // Without the lock this could read the zone that a NamedTimeZone has loaded for a moment on
  // another thread.
  std::lock_guard lock(ZoneLock());
  return GmtOffset(unixSeconds);
}

namespace {
struct LocalZoneState {
  std::mutex mutex;
  std::shared_ptr<const TimeZone> zone;
};
LocalZoneState& LocalState() {
  static LocalZoneState state;
  return state;
}

struct ClockState {
  std::mutex mutex;
  std::shared_ptr<const std::function<double()>> source;
};
ClockState& Clock() {
  static ClockState state;
  return state;
}
}  // namespace

std::shared_ptr<const TimeZone> TimeZones::Local() {
  auto& s = LocalState();
  std::lock_guard lock(s.mutex);
  // Created on first use, and again after ResetLocal has cleared it.
  if (!s.zone) s.zone = std::make_shared<SystemTimeZone>();
  return s.zone;
}

void TimeZones::SetLocal(std::shared_ptr<const TimeZone> zone) {
  auto& s = LocalState();
  std::lock_guard lock(s.mutex);
  s.zone = std::move(zone);
}

void TimeZones::ResetLocal() { SetLocal(nullptr); }

double SystemTime::UtcNowSeconds() {
  std::shared_ptr<const std::function<double()>> source;
  {
    // The lock covers just the pointer copy, so a source may itself call SetSource without
    // deadlock.
    auto& s = Clock();
    std::lock_guard lock(s.mutex);
    source = s.source;
  }
  // Falls back to the system clock for a null pointer and for an empty function alike.
  if (source && *source) return (*source)();
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count();
}

void SystemTime::SetSource(std::shared_ptr<const std::function<double()>> source) {
  auto& s = Clock();
  std::lock_guard lock(s.mutex);
  s.source = std::move(source);
}

void SystemTime::SetFixed(double unixSeconds) {
  SetSource(std::make_shared<const std::function<double()>>([unixSeconds] { return unixSeconds; }));
}

void SystemTime::Reset() { SetSource(nullptr); }

}  // namespace Halden
