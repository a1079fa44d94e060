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

namespace Korvane::FlowServices {

// PlatformSdk.ClearRecord: drops the SDK's screen recording of the last level.
void ClearRecord();
void SetClearRecordHook(std::function<void()> hook);

// AnalyticsHelper.ReportEvent with numeric parameters, in order.
using EventParameters = std::vector<std::pair<std::string, double>>;
void ReportEvent(std::string_view name, const EventParameters& parameters);
void SetEventReporter(std::function<void(std::string_view, const EventParameters&)> reporter);

// PlatformSdk.SetUserProperty: one call with a bag of user properties, in order.
using UserProperties = std::vector<std::pair<std::string, int64_t>>;
void SetUserProperties(const UserProperties& properties);
void SetUserPropertySink(std::function<void(const UserProperties&)> sink);

// Puts every hook back to its default (tests).
void ResetFlowServices();

}  // namespace Korvane::FlowServices
