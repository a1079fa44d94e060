#pragma once
// The chart library: hands out the note-chart text of a song. Charts are text assets of one
// database installed at start-up; a song's chart is named by its record's `json_wmpt` (the
// file name without extension). The chart name of a song is worked out once and kept.
//
// An id outside the catalogue has no chart: the library answers no name, no chart, and
// remembers nothing for it (a later catalogue that knows the id gets its real chart).
// An optional check (the chart parser's) may refuse a chart text; a refused chart counts as
// absent, with the reason logged once.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/singleton/singletons.h"
#include "gameplay/songs/object_database.h"

namespace Korvane {

class NoteJsonLibrary final : public Halden::MonoSingleton<NoteJsonLibrary> {
 public:
  // Answers an error text for a chart it refuses, nothing for one it accepts.
  using ChartCheck = std::function<std::optional<std::string>(std::string_view name,
                                                               const std::string& text)>;

  void SetDatabase(std::shared_ptr<TextAssetDatabase> database);
  const TextAssetDatabase* Database() const { return database_.get(); }
  void SetChartCheck(ChartCheck check);

  // The chart asset name of a song; empty for an id outside the catalogue (logged).
  std::string GetChartName(const std::string& musicId);
  bool HasNoteJson(const std::string& musicId);
  // The song's chart text; empty when it has none (callers ask HasNoteJson first).
  std::string GetNoteJson(const std::string& musicId);
  // The chart text of an asset name; empty when there is none (logged).
  std::string GetNoteJsonByName(std::string_view name);

 protected:
  void Init() override;

 private:
  bool Accepted(std::string_view name);

  std::shared_ptr<TextAssetDatabase> database_;
  std::unordered_map<std::string, std::string> chartNames_;
  ChartCheck check_;
  std::unordered_map<std::string, bool> checked_;  // chart name -> accepted
};

}  // namespace Korvane
