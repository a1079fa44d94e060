#pragma once
// Reports by the reporting layer's own event names: ReportManager sends an event and a flat
// list of alternating keys and values through the facade (at Level_10 unless told otherwise)
// and sets user properties the same way. ReportDataCreator renders an event and its fields as
// JSON text, ReportEventData is an ordered list of typed items, and ShuShu forwards dot events
// to a caller of the ShuShu analytics service; these three are library pieces that no channel
// of this build uses yet. The log lines go through the facade's developer log.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/io/json.h"
#include "platform/sdk/base_sdk.h"
#include "platform/sdk/kv_items.h"
#include "platform/sdk/sdk_records.h"

namespace Orvex {

enum class ReportEventType : int32_t {
  Err = 0, Load = 1, EventHide = 2, Xa_rewardAd = 3, Xa_intersAd = 4, Panel = 5, PanelClose = 6,
  Click = 7, Games = 8, level = 9, first_frame = 10, end_frame = 11, test_event = 12, Resource = 13,
  Skin = 14, MusicConfig = 15, RemoteConfig = 16, ue = 17, first_music = 18, inters_ad_try = 19,
  consume = 20, obtain = 21, frame = 22,
};

class ReportManager {
 public:
  static ReportManager& Instance();

  void ReportData(ReportEventType reportEvent, const ObjectArray& data);
  void ReportDataWithLevel(ReportEventType reportEvent, EventLevel level, const ObjectArray& data);
  // One pair per field of the record, in order.
  void ReportDataDictionary(ReportEventType reportEvent, const std::vector<std::pair<std::string, KVValue>>& record);
  void SetUserData(const ObjectArray& data);
  // Keys in lower case, in the map's order.
  void SetUserDataDictionary(const std::map<std::string, KVValue>& data);

  // The editor's log line of a value list (keys and values alternately).
  static std::string JoinForLog(const ObjectArray& data, bool lowerCase);
};

class ReportDataCreator {
 public:
  std::string CreateReportJson(const std::string& eventName, const std::string& fieldName, float value, EventLevel level);
  std::string CreateReportJson(const std::string& eventName, const std::string& fieldName, int value, EventLevel level);
  std::string CreateReportJson(const std::string& eventName, const std::string& fieldName, const std::string& value,
                               EventLevel level);
  std::string CreateReportJson(const std::string& eventName, const ObjectArray& values, EventLevel level);
  std::string CreateDataReportJson(const std::string& fieldName, const std::string& value, EventLevel level);
  std::string CreateDataReportJson(const std::string& fieldName, int value, EventLevel level);
  std::string CreateDataReportJson(const std::string& fieldName, float value, EventLevel level);
  std::string CreateDataReportJson(const ObjectArray& values, EventLevel level);

  static constexpr std::string_view EventNameKey = "eventName";
  static constexpr std::string_view DataKey = "data";
  static constexpr std::string_view LevelKey = "level";

  engine::OrderedJson Result = engine::OrderedJson::object();
  engine::OrderedJson Data = engine::OrderedJson::object();

 private:
  template <typename V>
  void PutField(const std::string& fieldName, const V& value);
  void PutPairs(const ObjectArray& values);
  std::string Report(const std::string& eventName, EventLevel level);
};

struct ReportEventDataItem {
  std::string key;
  std::variant<double, std::string, int64_t> value;
};

class ReportEventData {
 public:
  void AddItem(const std::string& field, double value) { items.push_back({field, value}); }
  void AddItem(const std::string& field, const std::string& value) { items.push_back({field, value}); }
  void AddItem(const std::string& field, int64_t value) { items.push_back({field, value}); }
  std::vector<ReportEventDataItem> items;
};

class IShuShuDotEventCaller {
 public:
  virtual ~IShuShuDotEventCaller() = default;
  virtual void ShuShuDotEvent(const std::string& eventName, const std::string& data, const OptText& value,
                              EventLevel level) = 0;
  virtual void ShuShuDotEvent(const std::string& eventName, const std::string& data, float value, EventLevel level) = 0;
  virtual void ShuShuDotEvent(const std::string& eventName, const std::string& data, int value, EventLevel level) = 0;
  virtual void ShuShuDotEvent(const std::string& eventName, const ObjectArray& values, EventLevel level) = 0;
};

class ShuShu {
 public:
  explicit ShuShu(IShuShuDotEventCaller* caller) : Caller(caller) {}
  // The empty text goes out as the integer 1 at Level_0.
  void DotEvent(const std::string& eventName, const std::string& field, const OptText& value, EventLevel level);
  void DotEvent(const std::string& eventName, const std::string& field, int value, EventLevel level);
  void DotEvent(const std::string& eventName, const std::string& field, float value, EventLevel level);
  void DotEvent(const std::string& eventName, const ObjectArray& values, EventLevel level);
  IShuShuDotEventCaller* Caller;
};

}  // namespace Orvex

namespace Halden {
template <>
struct EnumTraits<Orvex::ReportEventType> {
  using E = Orvex::ReportEventType;
  static constexpr std::string_view kName = "Orvex.ReportEventType";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::Err, "Err"}, {E::Load, "Load"}, {E::EventHide, "EventHide"}, {E::Xa_rewardAd, "Xa_rewardAd"},
      {E::Xa_intersAd, "Xa_intersAd"}, {E::Panel, "Panel"}, {E::PanelClose, "PanelClose"}, {E::Click, "Click"},
      {E::Games, "Games"}, {E::level, "level"}, {E::first_frame, "first_frame"}, {E::end_frame, "end_frame"},
      {E::test_event, "test_event"}, {E::Resource, "Resource"}, {E::Skin, "Skin"}, {E::MusicConfig, "MusicConfig"},
      {E::RemoteConfig, "RemoteConfig"}, {E::ue, "ue"}, {E::first_music, "first_music"},
      {E::inters_ad_try, "inters_ad_try"}, {E::consume, "consume"}, {E::obtain, "obtain"}, {E::frame, "frame"},
  };
};
}  // namespace Halden
