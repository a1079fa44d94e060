#pragma once
// The note chart: a JSON array of {"time": ms, "presskey": key} objects, in file order. The
// parser turns it into score nodes and the long presses between "startLong" and "endLong"
// nodes, and derives a level's seed from its music id.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/rules/constant_names.h"
#include "engine/io/json.h"

namespace Korvane {

// The node kinds a chart names are the game's PressKeys (data/rules/constant_names.h).

// One chart node. A missing or null key reads as "" and matches no kind: such nodes stay in
// the array but no step uses them.
struct ScoreNode {
  float time = 0.f;  // ms from the clip's start
  std::string presskey;
  friend bool operator==(const ScoreNode&, const ScoreNode&) = default;
};

// The chart's nodes as one record (the chart text itself is the bare array).
struct Score {
  std::vector<ScoreNode> Nodes;
};

// One long press: the stretch from a start node to its end node.
struct LongPressData {
  float StartTime = 0.f;        // ms
  float EndTime = 0.f;          // ms
  float StartNormalized = 0.f;  // StartTime / clip ms, not clamped
  float EndNormalized = 0.f;
  // A "light" or "heavy" node lies strictly between the start and the end node in the array.
  bool HasLightPress = false;

  float Duration() const { return EndTime - StartTime; }
  friend bool operator==(const LongPressData&, const LongPressData&) = default;
};

// A chart that cannot be read: names the chart and the place.
class ChartFormatError : public engine::FormatError {
 public:
  using engine::FormatError::FormatError;
};

class ScoreChartParser {
 public:
  // A chart text longer than this is refused before it is parsed.
  static constexpr size_t kMaxChartBytes = 16u << 20;

  // Parses `chart` (named `source` in errors) for a clip of `clipLength` seconds. File order is
  // kept; the last "light" node is dropped; long presses pair the collected start and end
  // nodes in chart order (a trailing start without an end is ignored). ChartFormatError for a
  // text that is not a JSON array of node objects, a node without a numeric time, a key that
  // is not a text, or a clip length that is not a positive number.
  static void Parse(std::string_view chart, float clipLength, std::vector<ScoreNode>& nodes,
                    std::vector<LongPressData>& longPresses, std::string_view source = "chart");

  // The level seed of a music id before its absolute value is taken: the first four bytes of
  // the MD5 digest of its UTF-8 text, little-endian, as a signed 32-bit number.
  static int32_t SeedOf(std::string_view musicId);
  // The absolute value every caller stores: the plain 32-bit negation, so the most negative
  // seed stays as it is.
  static int32_t AbsoluteSeed(int32_t seed);
  // AbsoluteSeed(SeedOf(musicId)): the seed a level is built with.
  static int32_t LevelSeed(std::string_view musicId) { return AbsoluteSeed(SeedOf(musicId)); }
};

}  // namespace Korvane
