#pragma once
// Calendar date-times: 100-nanosecond ticks since 0001-01-01 00:00:00 with a kind (UTC,
// local, unspecified), proleptic Gregorian calendar. Local values are wall times of the
// device's zone (TimeZones::Local); conversions use the offset in force at the instant.

#include <compare>
#include <cstdint>
#include <string>

#include "framework/singleton/errors.h"

namespace Halden {

enum class DateTimeKind : int32_t { Unspecified = 0, Utc = 1, Local = 2 };

// Sunday 0 to Saturday 6.
enum class DayOfWeek : int32_t { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

struct TimeSpan {
  int64_t Ticks = 0;
  double TotalSeconds() const { return static_cast<double>(Ticks) / 1e7; }
  double TotalDays() const { return static_cast<double>(Ticks) / 864e9; }
  friend auto operator<=>(const TimeSpan&, const TimeSpan&) = default;
};

class DateTime {
 public:
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerDay = 86400 * TicksPerSecond;
  // 1970-01-01 00:00:00 in ticks.
  static constexpr int64_t UnixEpochTicks = 621355968000000000;

  constexpr DateTime() = default;
  constexpr DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {}
  // ArgumentError for a date or time outside the calendar.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime UtcNow();
  // The device's local time now.
  static DateTime Now();
  // The instant of Unix seconds as a UTC value.
  static DateTime FromUnixSeconds(int64_t seconds);

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  DayOfWeek GetDayOfWeek() const;
  // Midnight of the same day, same kind.
  DateTime Date() const;

  DateTime AddTicks(int64_t ticks) const { return DateTime(ticks_ + ticks, kind_); }
  DateTime AddSeconds(double seconds) const;
  DateTime AddDays(double days) const;

  // Local and unspecified values are taken as local time.
  DateTime ToUniversalTime() const;
  // UTC and unspecified values are taken as UTC.
  DateTime ToLocalTime() const;

  // "2024-03-31 22:30:00.000", for logs and test messages.
  std::string ToString() const;

  // Comparison and difference look at the ticks only, as calendar values do.
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }
  friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return {a.ticks_ - b.ticks_}; }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace Halden
