#pragma once
// A note chart laid out as a level lays it out, in one place for the level build, `tonerun
// chart`, `tonerun flow` and the chart benchmark: the chart text parsed into nodes and long
// presses, the typed notes generated along the road, and the elements placed on the road's
// pose table.

#include <memory>
#include <string_view>
#include <vector>

#include "data/rules/rule_types.h"
#include "data/tables/table_rows.h"
#include "engine/audio/audio_clip.h"
#include "gameplay/chart/element_data.h"
#include "gameplay/chart/element_resolver.h"
#include "gameplay/chart/level_inputs.h"
#include "gameplay/chart/note_json.h"
#include "gameplay/chart/score_chart_parser.h"

namespace engine {
class Spline;
}  // namespace engine

namespace Korvane {

class RoadSampleData;

struct ChartNotes {
  std::shared_ptr<NoteJson> Notes;
  // The chart's nodes and long presses as parsed (the last light node dropped), when asked for.
  std::vector<ScoreNode> Nodes;
  std::vector<LongPressData> LongPresses;
};

// Parses `chart` (named `source` in errors) for a song of `clipLength` seconds and generates
// the typed notes along `road` for the scene style and the level seed. ChartFormatError for a
// chart that does not parse; a style without a row in the loaded tables is a table error.
ChartNotes LayOutNotes(std::string_view chart, std::string_view source, float clipLength,
                       const engine::Spline& road, Halden::Excel2Json::Export::EnumSceneStyle style,
                       int32_t seed, bool keepParsed = false);

struct ChartElements {
  // Holds the lanes it chose; it reads the notes and the road table, which must outlive it.
  std::shared_ptr<ElementResolver> Resolver;
  std::vector<ElementNode> Elements;
};

// Places the notes' elements on the road's pose table (ElementResolver). ElementLayoutError
// for lane tables the notes cannot be laid out on.
ChartElements LayOutElements(const NoteJson& notes, engine::ClipPtr clip, const RoadSampleData& road,
                             const MotoCurveData& curves, LevelDifficulty difficulty,
                             LoadSceneType loadSceneType);

}  // namespace Korvane
