/*
 * Forwards date-time conversions to StaticUtlis and formats durations itself. A duration is first
 * cut to whole seconds, then split by integer division and remainder, and each part is padded and
 * joined with the shared separator.
 */
#include "framework/extensions/time_extension.h"

#include <cmath>
#include <limits>

#include "framework/utils/framework_texts.h"
#include "framework/utils/static_utlis.h"

namespace Halden {

int64_t DateTimeExtension::ToTimeStamp(const DateTime& dateTime) {
  return StaticUtlis::DateTimeToTimeStamp(dateTime);
}

DateTime DateTimeExtension::ToDateTime(int64_t timeStamp) {
  return StaticUtlis::TimeStampToDateTime(timeStamp);
}

namespace {
// Whole seconds toward zero, held to the 32-bit range a duration display needs.
int64_t WholeSeconds(float seconds) {
  // NaN fails both comparisons below and would reach the integer cast, where the result is
  // undefined.
  if (std::isnan(seconds)) return 0;
  const double t = std::trunc(static_cast<double>(seconds));
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  return static_cast<int64_t>(t > kMax ? kMax : (t < kMin ? kMin : t));
}

// At least two characters, "0" on the left ("-5" stays as it is).
std::string Pad2(int64_t n) {
  std::string s = std::to_string(n);
  if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
  return s;
}
}  // namespace

std::string FloatExtension::ToStringHMS(float seconds) {
  const int64_t total = WholeSeconds(seconds);
  const std::string sep(FrameworkTexts::kTimeSeparator);
  // 3661 seconds give the parts 01, 01 and 01; 90000 seconds (25 hours) show hour 01, because full
  // days are dropped.
  return Pad2(total / 3600 % 24) + sep + Pad2(total / 60 % 60) + sep + Pad2(total % 60);
}

std::string FloatExtension::ToStringMS(float seconds) {
  const int64_t total = WholeSeconds(seconds);
  return Pad2(total / 60 % 60) + std::string(FrameworkTexts::kTimeSeparator) + Pad2(total % 60);
}

}  // namespace Halden
