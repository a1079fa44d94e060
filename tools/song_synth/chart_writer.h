#pragma once
// The note chart of a score: the marks of its `chart` tracks in song order, as the game's
// chart text (a JSON array of {"time": ms, "presskey": key}, one node per line).

#include <string>
#include <vector>

#include "tools/song_synth/score.h"

namespace song_synth {

struct ChartNode {
  double timeMs = 0.0;
  std::string presskey;
};

// The chart's nodes in time order (marks at one step keep the order they are written in,
// pattern by pattern), closed by a light node on the downbeat after the last bar: the game
// drops the last light node of every chart, so the closing node is the one it drops and
// every written note stays.
std::vector<ChartNode> ChartOf(const Score& score);

// Long presses and high stretches open and close in turn and every key of the chart format
// is used; ScoreError names the file and the bar of the first fault.
void CheckChart(const Score& score, const std::vector<ChartNode>& nodes, const std::string& file);

std::string ChartText(const std::vector<ChartNode>& nodes);

}  // namespace song_synth
