#pragma once
// Date-time and duration conversions.

#include <cstdint>
#include <string>

#include "framework/utils/date_time.h"

namespace Halden {

class DateTimeExtension {
 public:
  // Unix seconds of the instant (local and unspecified values are taken as local time).
  static int64_t ToTimeStamp(const DateTime& dateTime);
  // The local date-time of the Unix seconds.
  static DateTime ToDateTime(int64_t timeStamp);
};

class FloatExtension {
 public:
  // "hh:mm:ss" of the whole seconds (truncated toward zero); hours within a day.
  static std::string ToStringHMS(float seconds);
  // "mm:ss"; minutes within an hour.
  static std::string ToStringMS(float seconds);
};

}  // namespace Halden
