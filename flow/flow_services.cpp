/*
 * Keeps one set of hooks for the process, created on the first call of Current, and looks it up on
 * every call, so a hook filled or reset later takes effect at once.
 */
#include "flow/flow_services.h"

namespace Korvane {

FlowServices& FlowServices::Current() {
  static FlowServices services;
  return services;
}

void FlowServices::ClearRecord() {
  if (const FlowServices& s = Current(); s.ClearRecordHook) s.ClearRecordHook();
}

void FlowServices::ReportEvent(std::string_view name, const EventParameters& parameters) {
  if (const FlowServices& s = Current(); s.EventReporter) s.EventReporter(name, parameters);
}

void FlowServices::SetUserProperties(const UserProperties& properties) {
  if (const FlowServices& s = Current(); s.UserPropertySink) s.UserPropertySink(properties);
}

}  // namespace Korvane
