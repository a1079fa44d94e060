// Damaged charts through the whole level pipeline: a bundled chart mutated at random, node by
// node and byte by byte, either lays out or fails with the chart or layout error — never a
// crash, a hang or another kind of failure. The mutations are seeded, so a failure repeats.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/math/random.h"
#include "gameplay/chart/element_resolver.h"
#include "gameplay/chart/note_json.h"
#include "gameplay/chart/score_chart_parser.h"
#include "gameplay/road/road_sample_data.h"
#include "tests/gameplay/gameplay_test_support.h"
#include "tests/support/seeded_bits.h"

namespace {

using Korvane::ChartFormatError;
using Korvane::ChartSource;
using Korvane::ElementLayoutError;
using Korvane::ElementNode;
using Korvane::ElementResolver;
using Halden::Excel2Json::Export::EnumSceneStyle;
using Korvane::LevelDifficulty;
using Korvane::LoadSceneType;
using Korvane::LongPressData;
using Korvane::MotoCurveData;
using Korvane::NoteJsonGenerator;
using Korvane::RoadSampleData;
using Korvane::ScoreChartParser;
using Korvane::ScoreNode;

constexpr float kClip = 66.f;

// A small deterministic generator of its own, so the shared one stays the layout's.
using Mutator = test_support::SeededBits;

class ChartMutationTest : public gameplay_test::GameplayTest {
 protected:
  static std::string BundledChart() {
    return engine::ReadFile(std::string(TONERUN_CONTENT_DIR) + "/songs/charts/tr_neon_drive.json");
  }

  // Parse, note generation, road table and layout on a straight road; what a level load does.
  static void RunPipeline(const std::string& text) {
    std::vector<ScoreNode> nodes;
    std::vector<LongPressData> presses;
    ScoreChartParser::Parse(text, kClip, nodes, presses, "mutated");
    const engine::Spline spline = gameplay_test::StraightRoad(kClip * 70.f);
    NoteJsonGenerator generator(spline, std::move(nodes), kClip, std::move(presses),
                                EnumSceneStyle::Default, ChartSource::Custom, 99);
    const auto json = generator.GenerateNoteJson();
    const RoadSampleData road(spline, kClip, 0.01f);
    const MotoCurveData curves = MotoCurveData::Default();
    ElementResolver resolver(json, nullptr, road, curves, LevelDifficulty::Normal,
                             LoadSceneType::NormalScene);
    const std::vector<ElementNode> elements = resolver.Resolver();
    for (const ElementNode& e : elements) ASSERT_NE(e.Data(), nullptr);
  }

  // True when the pipeline finished or refused the chart with one of its own errors.
  static ::testing::AssertionResult Survives(const std::string& text) {
    try {
      RunPipeline(text);
    } catch (const ChartFormatError&) {
    } catch (const ElementLayoutError&) {
    } catch (const std::exception& e) {
      return ::testing::AssertionFailure() << "unexpected failure: " << e.what();
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(ChartMutationTest, ShuffledDuplicatedAndRekeyedNodesLayOutOrFailClearly) {
  const engine::Json original = engine::Json::parse(BundledChart());
  ASSERT_TRUE(original.is_array());
  const std::vector<std::string> keys = {"light",    "heavy",  "startHigh", "endHigh",
                                         "startLong", "endLong", "unknown",  ""};
  for (uint64_t round = 0; round < 120; ++round) {
    Mutator m(round);
    engine::Json chart = original;
    const int edits = 1 + static_cast<int>(m.Below(12));
    for (int e = 0; e < edits && !chart.empty(); ++e) {
      const size_t i = m.Below(chart.size());
      switch (m.Below(7)) {
        case 0: chart[i]["presskey"] = keys[m.Below(keys.size())]; break;
        case 1: chart[i]["time"] = -static_cast<double>(m.Below(100000)); break;
        case 2: chart[i]["time"] = static_cast<double>(m.Below(1u << 30)); break;
        case 3: chart.insert(chart.begin() + static_cast<long>(i), chart[i]); break;
        case 4: chart.erase(chart.begin() + static_cast<long>(i)); break;
        case 5: std::swap(chart[i], chart[m.Below(chart.size())]); break;
        default: chart[i]["time"] = chart[m.Below(chart.size())]["time"]; break;
      }
    }
    engine::Random::Shared().InitState(static_cast<int>(round));
    EXPECT_TRUE(Survives(chart.dump())) << "round " << round;
  }
}

TEST_F(ChartMutationTest, DamagedBytesLayOutOrFailClearly) {
  const std::string original = BundledChart();
  for (uint64_t round = 0; round < 120; ++round) {
    Mutator m(1000 + round);
    std::string text = original;
    const int edits = 1 + static_cast<int>(m.Below(6));
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = m.Below(text.size());
      switch (m.Below(3)) {
        case 0: text[at] = static_cast<char>(m.Next()); break;
        case 1: text.erase(at, 1 + m.Below(40)); break;
        default: text.resize(at); break;  // cut short
      }
    }
    EXPECT_TRUE(Survives(text)) << "round " << round;
  }
}

}  // namespace
