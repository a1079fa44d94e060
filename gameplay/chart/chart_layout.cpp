/*
 * Runs the two layout stages: chart text to typed notes, then notes to placed elements. The caller
 * carries the notes from the first stage into the second, and both stages hand their results back
 * through shared pointers.
 */
#include "gameplay/chart/chart_layout.h"

#include <utility>

namespace Korvane {

ChartNotes LayOutNotes(std::string_view chart, std::string_view source, float clipLength,
                       const engine::Spline& road, Halden::Excel2Json::Export::EnumSceneStyle style,
                       int32_t seed, bool keepParsed) {
  ChartNotes out;
  std::vector<ScoreNode> nodes;
  std::vector<LongPressData> presses;
  ScoreChartParser::Parse(chart, clipLength, nodes, presses, source);
  if (keepParsed) {
    // Copied here because both vectors are moved into the generator below.
    out.Nodes = nodes;
    out.LongPresses = presses;
  }
  NoteJsonGenerator generator(road, std::move(nodes), clipLength, std::move(presses), style,
                              ChartSource::Custom, seed);
  out.Notes = std::make_shared<NoteJson>(generator.GenerateNoteJson());
  return out;
}

ChartElements LayOutElements(const NoteJson& notes, engine::ClipPtr clip, const RoadSampleData& road,
                             const MotoCurveData& curves, LevelDifficulty difficulty,
                             LoadSceneType loadSceneType) {
  ChartElements out;
  out.Resolver = std::make_shared<ElementResolver>(notes, std::move(clip), road, curves, difficulty,
                                                   loadSceneType);
  // Seeds the shared random generator from the notes and reseeds it on the way out, so this call
  // also changes later draws elsewhere.
  out.Elements = out.Resolver->Resolver();
  return out;
}

}  // namespace Korvane
