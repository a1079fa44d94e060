// Note chart parsing: file order, the dropped last light node, long-press pairing, the
// normalised times, broken charts and the level seed.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "gameplay/chart/score_chart_parser.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace {

using gameplay_test::ChartText;
using gameplay_test::TimedKeys;
using Korvane::ChartFormatError;
using Korvane::LongPressData;
using Korvane::ScoreChartParser;
using Korvane::ScoreNode;

struct Parsed {
  std::vector<ScoreNode> nodes;
  std::vector<LongPressData> presses;
};

Parsed Parse(const std::string& text, float clip = 10.f) {
  Parsed p;
  ScoreChartParser::Parse(text, clip, p.nodes, p.presses, "song.json");
  return p;
}

// Nodes with times 100, 200, ... and the given keys.
TimedKeys Keys(const std::vector<std::string>& keys) {
  TimedKeys nodes;
  for (size_t i = 0; i < keys.size(); ++i) nodes.emplace_back(100.f * (i + 1), keys[i]);
  return nodes;
}

std::vector<std::string> KeysOf(const std::vector<ScoreNode>& nodes) {
  std::vector<std::string> keys;
  for (const auto& n : nodes) keys.push_back(n.presskey);
  return keys;
}

TEST(ChartParserTest, DropsTheLastLightNodeOnly) {
  struct Case {
    std::vector<std::string> keys, kept;
  } cases[] = {
      {{}, {}},
      {{"light"}, {}},
      // The chart ends with a heavy node: the light before it goes, the heavy stays.
      {{"light", "heavy"}, {"heavy"}},
      {{"light", "light", "heavy", "startLong"}, {"light", "heavy", "startLong"}},
      {{"heavy", "endLong"}, {"heavy", "endLong"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    EXPECT_EQ(KeysOf(Parse(ChartText(Keys(c.keys))).nodes), c.kept);
  }
}

TEST(ChartParserTest, KeepsFileOrderAndIgnoresMissingOrOtherKeys) {
  const Parsed p = Parse(
      R"([{"time": 900, "presskey": "heavy"}, {"time": 100, "presskey": null, "extra": [1, {"a": 2}]},
          {"time": 500}, {"presskey": "bonus", "time": 300.5}, {"time": 50, "presskey": "light"}])");
  ASSERT_EQ(p.nodes.size(), 4u);  // the light at the end is the last light
  EXPECT_EQ(p.nodes[0], (ScoreNode{900.f, "heavy"}));
  EXPECT_EQ(p.nodes[1], (ScoreNode{100.f, ""}));
  EXPECT_EQ(p.nodes[2], (ScoreNode{500.f, ""}));
  EXPECT_EQ(p.nodes[3], (ScoreNode{300.5f, "bonus"}));
  EXPECT_TRUE(p.presses.empty());
}

TEST(ChartParserTest, PairsLongPressesFromTheCollectedStartsAndEnds) {
  struct Case {
    std::vector<std::string> keys;
    std::vector<std::pair<float, float>> presses;  // start and end times
  } cases[] = {
      // A single long press is one long press.
      {{"startLong", "endLong"}, {{100.f, 200.f}}},
      {{"startLong", "endLong", "startLong", "endLong"}, {{100.f, 200.f}, {300.f, 400.f}}},
      // A leading end is skipped.
      {{"endLong", "startLong", "endLong"}, {{200.f, 300.f}}},
      // A second start before the end is skipped.
      {{"startLong", "heavy", "startLong", "endLong"}, {{100.f, 400.f}}},
      // A trailing start without an end makes nothing.
      {{"startLong", "endLong", "startLong"}, {{100.f, 200.f}}},
      {{"startLong"}, {}},
      {{"endLong", "endLong"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    const Parsed p = Parse(ChartText(Keys(c.keys)));
    ASSERT_EQ(p.presses.size(), c.presses.size());
    for (size_t i = 0; i < c.presses.size(); ++i) {
      EXPECT_EQ(p.presses[i].StartTime, c.presses[i].first);
      EXPECT_EQ(p.presses[i].EndTime, c.presses[i].second);
    }
  }
}

TEST(ChartParserTest, LongPressTimesAndTonesInside) {
  // Clip of 10 s: a press ending after the clip is normalised beyond 1, not clamped.
  const Parsed p = Parse(ChartText({{2500.f, "startLong"},
                                    {2600.f, "endLong"},
                                    {3000.f, "startLong"},
                                    {3100.f, "startHigh"},
                                    {3200.f, "endLong"},
                                    {4000.f, "startLong"},
                                    {4100.f, "heavy"},
                                    {12000.f, "endLong"},
                                    {13000.f, "light"}}));
  ASSERT_EQ(p.presses.size(), 3u);
  EXPECT_FLOAT_EQ(p.presses[0].StartNormalized, 0.25f);
  EXPECT_FLOAT_EQ(p.presses[0].EndNormalized, 0.26f);
  EXPECT_FLOAT_EQ(p.presses[0].Duration(), 100.f);
  EXPECT_FALSE(p.presses[0].HasLightPress);  // start and end side by side
  EXPECT_FALSE(p.presses[1].HasLightPress);  // only a high node inside
  EXPECT_TRUE(p.presses[2].HasLightPress);   // a heavy node inside
  EXPECT_FLOAT_EQ(p.presses[2].EndNormalized, 1.2f);
}

TEST(ChartParserTest, ABrokenChartIsAnErrorNamingTheChart) {
  struct Case {
    std::string text, says;
  } cases[] = {
      {"", "not valid JSON"},
      {R"([{"time": 1, "presskey": "light"})", "not valid JSON"},
      {R"([{"time": 1}] [])", "not valid JSON"},
      {R"({"time": 1})", "array"},
      {"42", "array"},
      {"[1]", "element 0 is not a node object"},
      {R"([{"time": 1}, []])", "element 1 is an array"},
      {R"([{"presskey": "light"}])", "element 0 has no \"time\""},
      {R"([{"time": "100"}])", "\"time\" is not a number"},
      {R"([{"time": {"ms": 100}}])", "\"time\" is not a number"},
      {R"([{"time": 1e300}])", "out of range"},
      {R"([{"time": 1, "presskey": 3}])", "\"presskey\" is not a text"},
      {R"([{"time": 1, "presskey": ["light"]}])", "\"presskey\" is not a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Parse(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const ChartFormatError& e) {
      EXPECT_NE(std::string(e.what()).find("song.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(ChartParserTest, RefusesAClipLengthThatIsNoLength) {
  for (float clip : {0.f, -1.f, NAN, INFINITY}) {
    SCOPED_TRACE(clip);
    EXPECT_THROW(Parse("[]", clip), ChartFormatError);
  }
}

TEST(ChartParserTest, SeedIsTheLittleEndianStartOfTheMd5OfTheId) {
  struct Case {
    std::string id;
    int32_t seed;
  } cases[] = {
      {"", -645128748},  // d41d8cd9...
      {"abc", -1739587184},
      {"tr_first_ride", -230652282},
      // Case, spacing and UTF-8 bytes all count.
      {"Tr_first_ride", 981684346},
      {"tr_first_ride ", 1674263370},
      {"caf\xc3\xa9", -461434617},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ScoreChartParser::SeedOf(c.id), c.seed);
  }
  EXPECT_EQ(ScoreChartParser::LevelSeed("abc"), 1739587184);
  EXPECT_EQ(ScoreChartParser::AbsoluteSeed(INT32_MIN), INT32_MIN);
  EXPECT_EQ(ScoreChartParser::AbsoluteSeed(-5), 5);
  EXPECT_EQ(ScoreChartParser::AbsoluteSeed(5), 5);
}

}  // namespace
