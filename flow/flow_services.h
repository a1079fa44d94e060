#pragma once
// What the level flow and the win settlement ask of the platform SDK and analytics, which
// are built elsewhere: discarding the screen recording, reporting an analytics event and
// setting user properties. Each is a hook the composition fills once; until then the calls
// go nowhere (a build without an SDK).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Korvane {

struct FlowServices {
  // AnalyticsHelper.ReportEvent with numeric parameters, in order.
  using EventParameters = std::vector<std::pair<std::string, double>>;
  // PlatformSdk.SetUserProperty: one call with a bag of user properties, in order.
  using UserProperties = std::vector<std::pair<std::string, int64_t>>;

  // PlatformSdk.ClearRecord: drops the SDK's screen recording of the last level.
  std::function<void()> ClearRecordHook;
  std::function<void(std::string_view name, const EventParameters& parameters)> EventReporter;
  std::function<void(const UserProperties& properties)> UserPropertySink;

  // The services of this process (a test resets them with `= {}`).
  static FlowServices& Current();

  // ---- The calls; an unset hook does nothing ----
  static void ClearRecord();
  static void ReportEvent(std::string_view name, const EventParameters& parameters);
  static void SetUserProperties(const UserProperties& properties);
};

}  // namespace Korvane
