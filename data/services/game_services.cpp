/*
 * Holds one process-wide set of hooks and calls the matching hook on each query, or returns a
 * fixed default while it is unset.
 */
#include "data/services/game_services.h"

namespace Korvane {

DataServices& DataServices::Current() {
  static DataServices services;
  return services;
}

int DataServices::TotalFinishLevelTimes() {
  const DataServices& s = Current();
  // Calling an empty std::function throws std::bad_function_call, hence the test first.
  return s.TotalFinishLevelTimesSource ? s.TotalFinishLevelTimesSource() : 0;
}

AppChannel DataServices::BuildChannel() {
  const DataServices& s = Current();
  return s.BuildChannelSource ? s.BuildChannelSource() : AppChannel::Tez;
}

bool DataServices::IsAmazonAppSetting() {
  const DataServices& s = Current();
  return s.AmazonAppSource ? s.AmazonAppSource() : false;
}

}  // namespace Korvane
