/*
 * Names events from their enum, logs them and sends them through the SDK facade, and separately
 * builds report JSON and forwards dot events to a supplied caller. ReportManager keeps no data
 * between calls; its shorter methods fill in a level or flatten a map and then use the fuller
 * ones. ReportDataCreator works in two public members: each create method replaces Data and fills
 * it, and the full report form also rebuilds Result around it. Both members keep their content
 * after the call, so calls on one creator must not overlap.
 */
#include "platform/ads_analytics/report_manager.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/sdk/platform_sdk.h"

namespace Orvex {

namespace {

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for a negative char other than
  // EOF, which bytes above 127 can be.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool Blank(const std::string& text) {
  // An empty text counts as blank too, since all_of is true for an empty range.
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// A pair value as the report JSON writes it: integers as integers, decimals from their text (a
// float 0.1 stays 0.1), booleans as booleans, anything else as its text.
engine::OrderedJson PairValue(const KVValue& value) {
  const KVValue::Data& d = value.Get();
  // get_if matches the exact stored type, so a bool is not taken for an integer and the order of
  // these tests does not change the result.
  if (const auto* b = std::get_if<bool>(&d)) return *b;
  if (const auto* i = std::get_if<int32_t>(&d)) return static_cast<int64_t>(*i);
  if (const auto* l = std::get_if<int64_t>(&d)) return *l;
  // Widening 0.1f directly would give about 0.10000000149, whereas parsing its text gives the
  // double nearest 0.1. std::stod throws if the text is not a number.
  if (std::holds_alternative<float>(d) || std::holds_alternative<double>(d)) return std::stod(value.Text());
  return value.Text();
}

}  // namespace

ReportManager& ReportManager::Instance() {
  static std::once_flag once;
  static ReportManager* instance = nullptr;
  // The instance is created once even with concurrent first calls, and is never deleted, so it
  // remains usable while other statics are destroyed.
  std::call_once(once, [] { instance = new ReportManager(); });
  return *instance;
}

std::string ReportManager::JoinForLog(const ObjectArray& data, bool lowerCase) {
  std::string out;
  for (size_t i = 0; i < data.size(); ++i) {
    out += lowerCase ? Lower(data[i].Text()) : data[i].Text();
    // Even positions are keys, odd ones values. The texts Level, 3, Skin, Red in lower case give
    // "level:3 ||| skin:red ||| ", with the separator also after the last value.
    out += i % 2 == 0 ? ":" : " ||| ";
  }
  return out;
}

void ReportManager::ReportData(ReportEventType reportEvent, const ObjectArray& data) {
  ReportDataWithLevel(reportEvent, EventLevel::Level_10, data);
}

void ReportManager::ReportDataWithLevel(ReportEventType reportEvent, EventLevel level, const ObjectArray& data) {
  PlatformSdk::Log("ReportData: " + Halden::EnumToString(reportEvent) + " " + JoinForLog(data, false));
  // The enum's entry text is the event name that is sent, so changing that text changes the
  // reported event.
  PlatformSdk::Instance()->DoEventMultipleWithLevel(Halden::EnumToString(reportEvent), level, data);
}

void ReportManager::ReportDataDictionary(ReportEventType reportEvent,
                                         const std::vector<std::pair<std::string, KVValue>>& record) {
  KVItems bag;
  for (const auto& [field, value] : record) bag.Set(field, value);
  PlatformSdk::Instance()->DoEventMultiple(Halden::EnumToString(reportEvent), bag, EventLevel::Level_10);
}

void ReportManager::SetUserData(const ObjectArray& data) {
  // Lower case applies to the log line only; the list is sent with its keys and values as given.
  PlatformSdk::Log("ReportUserProperty:" + JoinForLog(data, true));
  PlatformSdk::Instance()->SetUserProperty(data);
}

void ReportManager::SetUserDataDictionary(const std::map<std::string, KVValue>& data) {
  ObjectArray items;
  items.reserve(data.size() * 2);
  for (const auto& [key, value] : data) {
    // Key and value go in as neighbours, which keeps the alternating layout SetUserData expects.
    // Keys that differ only in case become equal here and are both sent.
    items.emplace_back(Lower(key));
    items.push_back(value);
  }
  SetUserData(items);
}

// --- ReportDataCreator ---

template <typename V>
void ReportDataCreator::PutField(const std::string& fieldName, const V& value) {
  // A blank name adds nothing, so Data stays an empty object and the report is still produced.
  if (!fieldName.empty() && !Blank(fieldName)) Data[fieldName] = value;
}

void ReportDataCreator::PutPairs(const ObjectArray& values) {
  // Three values give one pair, and the last key without a value is dropped. Writing i + 1 <
  // size() also avoids the unsigned wrap that size() - 1 would have on an empty list. A repeated
  // key keeps its last value.
  for (size_t i = 0; i + 1 < values.size(); i += 2) Data[values[i].Text()] = PairValue(values[i + 1]);
}

std::string ReportDataCreator::Report(const std::string& eventName, EventLevel level) {
  // Event name first: the member order of the report is fixed.
  engine::OrderedJson data = std::move(Data);
  Result[std::string(EventNameKey)] = eventName;
  // Result takes a copy, and the local is then moved back into Data, so both members can be read
  // after the call. Result must start empty, as the callers ensure, for the members to come out as
  // eventName, data, level.
  Result[std::string(DataKey)] = data;
  Result[std::string(LevelKey)] = Halden::EnumValue(level);
  Data = std::move(data);
  return Result.dump();
}

// Each use defines two methods for one value type: the full report, and the fields alone, which
// leaves Result untouched and ignores the level. Convert is an expression over the parameter named
// value.
#define TONERUN_REPORT_FORM(Type, Convert)                                                                         \
  std::string ReportDataCreator::CreateReportJson(const std::string& eventName, const std::string& fieldName,     \
                                                  Type value, EventLevel level) {                                 \
    Result = engine::OrderedJson::object();                                                                        \
    Data = engine::OrderedJson::object();                                                                          \
    PutField(fieldName, Convert);                                                                                  \
    return Report(eventName, level);                                                                               \
  }                                                                                                                \
  std::string ReportDataCreator::CreateDataReportJson(const std::string& fieldName, Type value, EventLevel) {     \
    Data = engine::OrderedJson::object();                                                                          \
    PutField(fieldName, Convert);                                                                                  \
    return Data.dump();                                                                                            \
  }
// The float goes through its text for the same reason as in PairValue.
TONERUN_REPORT_FORM(float, std::stod(KVValue(value).Text()))
TONERUN_REPORT_FORM(int, static_cast<int64_t>(value))
TONERUN_REPORT_FORM(const std::string&, value)
#undef TONERUN_REPORT_FORM

std::string ReportDataCreator::CreateReportJson(const std::string& eventName, const ObjectArray& values,
                                                EventLevel level) {
  Result = engine::OrderedJson::object();
  Data = engine::OrderedJson::object();
  PutPairs(values);
  return Report(eventName, level);
}

std::string ReportDataCreator::CreateDataReportJson(const ObjectArray& values, EventLevel) {
  Data = engine::OrderedJson::object();
  PutPairs(values);
  return Data.dump();
}

// --- ShuShu ---

void ShuShu::DotEvent(const std::string& eventName, const std::string& field, const OptText& value, EventLevel level) {
  // Without a caller the event is dropped. The caller is not owned here and must outlive this
  // object.
  if (!Caller) return;
  // Only a present but empty text is replaced, and the given level is then ignored. An absent
  // value goes on as absent, with its level.
  if (value && value->empty()) {
    Caller->ShuShuDotEvent(eventName, field, 1, EventLevel::Level_0);
    return;
  }
  Caller->ShuShuDotEvent(eventName, field, value, level);
}

void ShuShu::DotEvent(const std::string& eventName, const std::string& field, int value, EventLevel level) {
  if (Caller) Caller->ShuShuDotEvent(eventName, field, value, level);
}

void ShuShu::DotEvent(const std::string& eventName, const std::string& field, float value, EventLevel level) {
  if (Caller) Caller->ShuShuDotEvent(eventName, field, value, level);
}

void ShuShu::DotEvent(const std::string& eventName, const ObjectArray& values, EventLevel level) {
  if (Caller) Caller->ShuShuDotEvent(eventName, values, level);
}

}  // namespace Orvex
