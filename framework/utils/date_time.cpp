/*
 * Turns calendar dates into 100-nanosecond ticks and back, and moves values between UTC and the
 * device's zone. DaysFromCivil builds the day count and CivilFromDays reverses it; both start the
 * year in March, so a leap day falls last and needs no case of its own. Only ticks and kind are
 * stored, so calendar and clock parts are recomputed on request.
 */
#include "framework/utils/date_time.h"

#include <cmath>
#include <cstdio>

#include "framework/singleton/errors.h"
#include "framework/utils/time_zone.h"

namespace Halden {
namespace {

// Days since 0001-01-01 of a civil date (H. Hinnant's algorithm, shifted to year 1).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February become months 10 and 11 of the previous March-based year. For 1970-01-01
  // that is year 1969: era 4, year 369 of the era, day 306, so 584388 + 135080 - 719468 = 0 days
  // from 1970 and 719162 from year 1.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t daysFrom1970 = era * 146097 + doe - 719468;
  return daysFrom1970 + 719162;  // 0001-01-01 .. 1970-01-01
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  const int64_t z = days - 719162 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Leap days are taken out before dividing by 365, or late days of an era would land in the next
  // year: day 135080 gives (135080 - 92 + 3 - 0) / 365 = 369.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Rounds toward minus infinity where plain division truncates toward zero: one tick before year 1
// is day -1, not day 0, which keeps the time of day non-negative.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   int millisecond, DateTimeKind kind)
    : kind_(kind) {
  // The month is tested before DaysInMonth runs, because that indexes its table with month - 1.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
    throw ArgumentError("date or time outside the calendar");
  ticks_ = DaysFromCivil(year, month, day) * TicksPerDay +
           ((hour * 60LL + minute) * 60LL + second) * TicksPerSecond + millisecond * 10000LL;
}

DateTime DateTime::UtcNow() {
  const double seconds = SystemTime::UtcNowSeconds();
  return DateTime(UnixEpochTicks + static_cast<int64_t>(std::llround(seconds * 1e7)),
                  DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
  return DateTime(UnixEpochTicks + seconds * TicksPerSecond, DateTimeKind::Utc);
}

int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(FloorDiv(ticks_, TicksPerDay), y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(FloorDiv(ticks_, TicksPerDay), y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(FloorDiv(ticks_, TicksPerDay), y, m, d);
  return d;
}
int DateTime::Hour() const {
  // Taking off the start of the day leaves 0 to just under one day, for negative ticks too.
  return static_cast<int>((ticks_ - FloorDiv(ticks_, TicksPerDay) * TicksPerDay) / (3600 * TicksPerSecond));
}
int DateTime::Minute() const {
  return static_cast<int>((ticks_ - FloorDiv(ticks_, TicksPerDay) * TicksPerDay) / (60 * TicksPerSecond) % 60);
}
int DateTime::Second() const {
  return static_cast<int>((ticks_ - FloorDiv(ticks_, TicksPerDay) * TicksPerDay) / TicksPerSecond % 60);
}
int DateTime::Millisecond() const {
  return static_cast<int>((ticks_ - FloorDiv(ticks_, TicksPerDay) * TicksPerDay) / 10000 % 1000);
}
DayOfWeek DateTime::GetDayOfWeek() const {
  // 0001-01-01 was a Monday.
  const int64_t days = FloorDiv(ticks_, TicksPerDay);
  // Day 0 must give Monday, hence the + 1; the second modulo brings negative remainders back into
  // 0 to 6.
  return static_cast<DayOfWeek>(((days + 1) % 7 + 7) % 7);
}
DateTime DateTime::Date() const {
  return DateTime(FloorDiv(ticks_, TicksPerDay) * TicksPerDay, kind_);
}

DateTime DateTime::AddSeconds(double seconds) const {
  return AddTicks(static_cast<int64_t>(std::llround(seconds * 1e7)));
}
// A day is a fixed 864e9 ticks with no zone lookup, so adding whole days to a local value keeps
// its clock reading.
DateTime DateTime::AddDays(double days) const {
  return AddTicks(static_cast<int64_t>(std::llround(days * 864e9)));
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // Whole seconds go through the zone; the fraction rides along.
  const int64_t local = FloorDiv(ticks_ - UnixEpochTicks, TicksPerSecond);
  // Because the seconds were floored, this is 0 to 9999999 ticks even before 1970.
  const int64_t fraction = (ticks_ - UnixEpochTicks) - local * TicksPerSecond;
  const int64_t utc = TimeZones::Local()->LocalToUtc(local);
  return DateTime(UnixEpochTicks + utc * TicksPerSecond + fraction, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  const int64_t seconds = FloorDiv(ticks_ - UnixEpochTicks, TicksPerSecond);
  const int64_t offset = TimeZones::Local()->OffsetAt(seconds);
  return DateTime(ticks_ + offset * TicksPerSecond, DateTimeKind::Local);
}

std::string DateTime::ToString() const {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", Year(), Month(), Day(),
                Hour(), Minute(), Second(), Millisecond());
  return text;
}

}  // namespace Halden
