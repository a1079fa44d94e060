#pragma once
// Time zones for turning Unix time stamps into the device's local calendar time.
//
// The device's zone is a process-wide setting (TimeZones::Local) that tests replace with a
// fixed offset or a named zone, so day comparisons never depend on the machine running them.
// A zone answers the UTC offset in force at an instant, so local midnights stay right on
// both sides of a daylight-saving change.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/singleton/errors.h"

namespace Halden {

class TimeZone {
 public:
  virtual ~TimeZone() = default;
  // Seconds to add to UTC to get local time, at the UTC instant `unixSeconds`.
  virtual int64_t OffsetAt(int64_t unixSeconds) const = 0;
  virtual std::string Name() const = 0;
  // The UTC instant of a local wall time. A wall time skipped by a forward change is taken
  // with the offset before the change; a repeated one gives its first occurrence.
  int64_t LocalToUtc(int64_t localSeconds) const;
};

class FixedOffsetTimeZone : public TimeZone {
 public:
  explicit FixedOffsetTimeZone(int64_t offsetSeconds) : offset_(offsetSeconds) {}
  int64_t OffsetAt(int64_t) const override { return offset_; }
  std::string Name() const override;

 private:
  int64_t offset_;
};

// A zone of the system's time-zone database ("Europe/Berlin"), read through the C library:
// each query sets TZ for a moment under a process-wide lock and puts it back. Code that reads
// the environment on another thread at that moment is not covered by the lock, so the game
// itself runs on SystemTimeZone; named zones are for tests and tools.
class NamedTimeZone : public TimeZone {
 public:
  // ArgumentError when the database has no zone of that name.
  explicit NamedTimeZone(std::string name);
  int64_t OffsetAt(int64_t unixSeconds) const override;
  std::string Name() const override { return name_; }
  // Whether the database has the zone (a name that is a path outside it never counts).
  static bool Exists(const std::string& name);

 private:
  std::string name_;
};

// The zone the machine is set to (TZ, else the system's local time).
class SystemTimeZone : public TimeZone {
 public:
  int64_t OffsetAt(int64_t unixSeconds) const override;
  std::string Name() const override { return "system"; }
};

class TimeZones {
 public:
  // The device's zone; the system's until replaced.
  static std::shared_ptr<const TimeZone> Local();
  static void SetLocal(std::shared_ptr<const TimeZone> zone);
  // Back to the system's zone.
  static void ResetLocal();
};

// The wall clock as Unix seconds (with fractions). Game code reads it through here so that
// tests can pin it; it is the device's clock, not the frame loop's game time.
class SystemTime {
 public:
  static double UtcNowSeconds();
  // Replaces the source (nullptr: the machine's clock again).
  static void SetSource(std::shared_ptr<const std::function<double()>> source);
  static void SetFixed(double unixSeconds);
  static void Reset();
};

}  // namespace Halden
