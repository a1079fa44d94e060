/*
 * Turns the chart marks of a score's patterns into key nodes in time order, checks them and
 * renders them as JSON text. ChartOf places the marks, CheckChart throws a ScoreError naming the
 * bar and beat of a fault, and ChartText formats what it is given without checking it. The three
 * share no state and do not call each other, so the caller passes the nodes along and has to check
 * them before writing.
 */
#include "tools/song_synth/chart_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace song_synth {
namespace {

// Keys that a chart must each use at least once. CheckChart names missing ones in this order.
constexpr const char* kAllKeys[] = {"light",   "heavy",     "startHigh",
                                    "endHigh", "startLong", "endLong"};

// A key at a whole step from the start of the score. Integers keep sorting and ties exact;
// milliseconds come later.
struct Placed {
  int step;
  std::string presskey;
};

// Computed from the absolute step, so rounding does not add up along the song. At tempo 120 with 4
// steps per beat, step 6 is 750 ms.
double StepMs(const Score& score, int step) {
  return step * 60000.0 / (score.tempo * score.stepsPerBeat);
}

// "bar 12 beat 3" of a node time, for messages an author can find in the score.
std::string Where(const Score& score, double timeMs) {
  const double beats = timeMs / (score.BeatSeconds() * 1000.0);
  // The small addition keeps a time that rounding left just under a beat from being reported one
  // beat early. In 4/4, beat 46 from zero becomes bar 12 beat 3.
  const int beat = static_cast<int>(std::floor(beats + 1e-9));
  char text[64];
  std::snprintf(text, sizeof text, "bar %d beat %d (%.3f ms)", beat / score.beatsPerBar + 1,
                beat % score.beatsPerBar + 1, timeMs);
  return text;
}

}  // namespace

std::vector<ChartNode> ChartOf(const Score& score) {
  std::vector<Placed> placed;
  ForEachPatternStart(score, [&](const Pattern& pattern, int firstStep) {
    for (const ChartMark& mark : pattern.chart)
      for (const std::string& key : mark.keys) placed.push_back({firstStep + mark.step, key});
  });
  // Stability matters: keys on the same step keep their written order, so an endLong placed before
  // a startLong is still seen first by CheckChart.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.step < b.step; });
  std::vector<ChartNode> nodes;
  nodes.reserve(placed.size() + 1);
  for (const Placed& p : placed) nodes.push_back({StepMs(score, p.step), p.presskey});
  // A closing node on the first step after the last bar.
  nodes.push_back({StepMs(score, score.TotalBars() * score.StepsPerBar()), "light"});
  return nodes;
}

void CheckChart(const Score& score, const std::vector<ChartNode>& nodes, const std::string& file) {
  // Always throws, so the code after a call may rely on the condition, such as longStart not being
  // null.
  const auto fail = [&](const std::string& message, double timeMs) {
    throw ScoreError(file + ": chart: " + message + " at " + Where(score, timeMs));
  };
  // Null while no span is open. Long presses and high states are tracked apart, so they may
  // overlap.
  const ChartNode* longStart = nullptr;
  const ChartNode* highStart = nullptr;
  std::set<std::string> used;
  for (const ChartNode& node : nodes) {
    used.insert(node.presskey);
    if (node.presskey == "startLong") {
      if (longStart)
        fail("a long press starts inside the one from " + Where(score, longStart->timeMs),
             node.timeMs);
      longStart = &node;
    } else if (node.presskey == "endLong") {
      if (!longStart) fail("a long press ends that never started", node.timeMs);
      if (node.timeMs <= longStart->timeMs) fail("a long press ends where it starts", node.timeMs);
      longStart = nullptr;
    } else if (node.presskey == "startHigh") {
      if (highStart)
        fail("the high state starts again inside the one from " + Where(score, highStart->timeMs),
             node.timeMs);
      highStart = &node;
    } else if (node.presskey == "endHigh") {
      if (!highStart) fail("the high state ends without starting", node.timeMs);
      highStart = nullptr;
    }
  }
  if (longStart) fail("a long press is never ended", longStart->timeMs);
  if (highStart) fail("the high state is never ended", highStart->timeMs);
  std::string missing;
  for (const char* key : kAllKeys)
    if (!used.count(key)) missing += std::string(missing.empty() ? "" : ", ") + key;
  if (!missing.empty()) throw ScoreError(file + ": chart: no " + missing + " node");
}

std::string ChartText(const std::vector<ChartNode>& nodes) {
  std::string text = "[\n";
  for (size_t i = 0; i < nodes.size(); ++i) {
    // Milliseconds to three places, without trailing zeros: 937.5, 1406.25, 166.667.
    char number[32];
    std::snprintf(number, sizeof number, "%.3f", nodes[i].timeMs);
    std::string ms = number;
    // The format always writes a decimal point, so the zeros of 1500 are not at risk: 1500.000
    // becomes "1500." and then loses the point.
    ms.erase(ms.find_last_not_of('0') + 1);
    if (ms.back() == '.') ms.pop_back();
    text += "  {\"time\": " + ms + ", \"presskey\": \"" + nodes[i].presskey + "\"}";
    text += i + 1 < nodes.size() ? ",\n" : "\n";
  }
  text += "]\n";
  return text;
}

}  // namespace song_synth
