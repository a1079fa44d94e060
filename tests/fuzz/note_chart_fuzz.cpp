// A note chart: the nodes and long presses a level's layout starts from.
#include <vector>

#include "gameplay/chart/score_chart_parser.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Korvane;
  std::vector<ScoreNode> nodes;
  std::vector<LongPressData> presses;
  try {
    ScoreChartParser::Parse(fuzz_support::Text(data, size), 180.f, nodes, presses, "fuzz");
  } catch (const ChartFormatError&) {
  } catch (const engine::FormatError&) {
  }
  return 0;
}
