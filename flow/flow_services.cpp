#include "flow/flow_services.h"

namespace Korvane::FlowServices {

namespace {
struct Hooks {
  std::function<void()> clearRecord;
  std::function<void(std::string_view, const EventParameters&)> reporter;
  std::function<void(const UserProperties&)> properties;
};
Hooks& State() {
  static Hooks hooks;
  return hooks;
}
}  // namespace

void ClearRecord() {
  if (State().clearRecord) State().clearRecord();
}
void SetClearRecordHook(std::function<void()> hook) { State().clearRecord = std::move(hook); }

void ReportEvent(std::string_view name, const EventParameters& parameters) {
  if (State().reporter) State().reporter(name, parameters);
}
void SetEventReporter(std::function<void(std::string_view, const EventParameters&)> reporter) {
  State().reporter = std::move(reporter);
}

void SetUserProperties(const UserProperties& properties) {
  if (State().properties) State().properties(properties);
}
void SetUserPropertySink(std::function<void(const UserProperties&)> sink) {
  State().properties = std::move(sink);
}

void ResetFlowServices() { State() = Hooks{}; }

}  // namespace Korvane::FlowServices
