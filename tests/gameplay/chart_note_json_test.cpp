// Note generation: typed notes, platforms from long presses, high notes and long pauses, rush
// notes on styles without jumps, road clips, and what the output copies from its inputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/chart/note_json.h"
#include "gameplay/chart/score_chart_parser.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace {

using gameplay_test::ChartText;
using gameplay_test::StraightRoad;
using gameplay_test::TimedKeys;
using Halden::Excel2Json::Export::EnumSceneStyle;
using Korvane::ChartSource;
using Korvane::LongPressData;
using Korvane::NoteJson;
using Korvane::NoteJsonGenerator;
using Korvane::PlatformNote;
using Korvane::ScoreChartParser;
using Korvane::ScoreNode;

class NoteJsonTest : public gameplay_test::GameplayTest {
 protected:
  // Parses the chart for a clip of `clip` seconds on a straight road of 70 units per second
  // (the ride speed) and generates its notes.
  NoteJson Generate(const TimedKeys& chart, EnumSceneStyle style = EnumSceneStyle::Default,
                    float clip = 10.f) {
    road_ = StraightRoad(clip * 70.f);
    std::vector<ScoreNode> nodes;
    std::vector<LongPressData> presses;
    ScoreChartParser::Parse(ChartText(chart), clip, nodes, presses);
    NoteJsonGenerator generator(road_, nodes, clip, presses, style, ChartSource::Custom, 1234);
    return generator.GenerateNoteJson();
  }

  static std::vector<float> TimesOf(const auto& notes) {
    std::vector<float> t;
    for (const auto& n : notes) t.push_back(n.T);
    return t;
  }
  static std::vector<std::pair<float, float>> SpansOf(const std::vector<PlatformNote>& notes) {
    std::vector<std::pair<float, float>> s;
    for (const auto& n : notes) s.emplace_back(n.T, n.D);
    return s;
  }

  engine::Spline road_;
};

using Spans = std::vector<std::pair<float, float>>;
using Times = std::vector<float>;

TEST_F(NoteJsonTest, LightsBeforeALongPauseBecomeShortPlatforms) {
  // Lights 1200 ms apart (the last one dropped by the parser): all but the last remaining one
  // become 500 ms platforms; the last has no next node and stays a light.
  NoteJson json = Generate({{0.f, "light"}, {1200.f, "light"}, {2400.f, "light"},
                            {3600.f, "light"}, {4800.f, "light"}});
  EXPECT_EQ(TimesOf(json.Light), (Times{3600.f}));
  EXPECT_EQ(SpansOf(json.Platform), (Spans{{0.f, 500.f}, {1200.f, 500.f}, {2400.f, 500.f}}));

  // The pause is to the next node of any kind.
  json = Generate({{0.f, "light"}, {1500.f, "heavy"}, {1800.f, "light"}, {2100.f, "light"},
                   {2400.f, "light"}});
  EXPECT_EQ(SpansOf(json.Platform), (Spans{{0.f, 500.f}}));
  EXPECT_EQ(TimesOf(json.Light), (Times{1800.f, 2100.f}));
  EXPECT_EQ(TimesOf(json.Heavy), (Times{1500.f}));
}

TEST_F(NoteJsonTest, APauseMustBeLongerThanTheLimit) {
  struct Case {
    float gap;
    bool platform;
  } cases[] = {{999.f, false}, {1000.f, false}, {1000.5f, true}, {5000.f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    const NoteJson json = Generate({{100.f, "light"}, {100.f + c.gap, "heavy"}, {9000.f, "light"}});
    EXPECT_EQ(json.Platform.size(), c.platform ? 1u : 0u);
    EXPECT_EQ(json.Light.size(), c.platform ? 0u : 1u);
  }
}

TEST_F(NoteJsonTest, PlatformsAboveAThousandMillisecondsAreHigh) {
  EXPECT_FALSE(PlatformNote(0.f, 1000.f).IsHigh());
  EXPECT_TRUE(PlatformNote(0.f, 1000.1f).IsHigh());
  EXPECT_FLOAT_EQ(PlatformNote(250.f, 1000.f).EndTime(), 1250.f);
  EXPECT_FLOAT_EQ(PlatformNote(250.f, 0.f).Seconds(), 0.25f);
}

TEST_F(NoteJsonTest, LongPressesAndHighNotesGivePlatformsOrRushNotesByStyle) {
  // Road 700 units for 10 s: a high note at 5000 ms lies at 350 units; its platform reaches 50
  // units (about 714 ms) to either side. A high note 7 units from the start clamps to time 0.
  const TimedKeys chart = {{100.f, "startHigh"}, {1000.f, "startLong"}, {3000.f, "endLong"},
                           {5000.f, "endHigh"},  {9000.f, "light"}};
  const float ms50 = 10000.f * 50.f / 700.f;

  const NoteJson jump = Generate(chart, EnumSceneStyle::Default);
  ASSERT_EQ(jump.Platform.size(), 3u);
  EXPECT_FLOAT_EQ(jump.Platform[0].T, 0.f);
  EXPECT_NEAR(jump.Platform[0].D, 10000.f * 57.f / 700.f, 0.05f);
  EXPECT_EQ(jump.Platform[1].T, 1000.f);
  EXPECT_EQ(jump.Platform[1].D, 2000.f);
  EXPECT_NEAR(jump.Platform[2].T, 5000.f - ms50, 0.05f);
  EXPECT_NEAR(jump.Platform[2].D, 2.f * ms50, 0.05f);
  EXPECT_TRUE(jump.Rush.empty());

  const NoteJson rush = Generate(chart, EnumSceneStyle::Simple);
  EXPECT_TRUE(rush.Platform.empty());
  ASSERT_EQ(rush.Rush.size(), 3u);
  EXPECT_EQ(rush.Rush[0].T, 0.f);
  EXPECT_EQ(rush.Rush[1].T, 1000.f);
  EXPECT_NEAR(rush.Rush[2].T, 5000.f - ms50, 0.05f);

  // High notes are taken one by one: two starts in a row are two "on" notes.
  const NoteJson highs = Generate({{100.f, "startHigh"}, {200.f, "startHigh"}, {300.f, "endHigh"}});
  ASSERT_EQ(highs.High.size(), 3u);
  EXPECT_TRUE(highs.High[0].IsOn);
  EXPECT_TRUE(highs.High[1].IsOn);
  EXPECT_FALSE(highs.High[2].IsOn);
}

TEST_F(NoteJsonTest, APauseInsideAPlatformStaysALightUnlessTheStyleHasNoJumps) {
  // The light at 1000 ms has a long pause after it, but the long press's platform
  // (500..2500 ms) contains the short platform it would become.
  const TimedKeys chart = {{500.f, "startLong"}, {1000.f, "light"}, {2500.f, "endLong"},
                           {3000.f, "light"},    {3200.f, "light"}};
  const NoteJson jump = Generate(chart, EnumSceneStyle::Default);
  EXPECT_EQ(TimesOf(jump.Light), (Times{1000.f, 3000.f}));
  EXPECT_EQ(SpansOf(jump.Platform), (Spans{{500.f, 2000.f}}));

  // Without jumps there is no such platform; gap platforms are made all the same.
  const NoteJson simple = Generate(chart, EnumSceneStyle::Simple);
  EXPECT_EQ(TimesOf(simple.Light), (Times{3000.f}));
  EXPECT_EQ(SpansOf(simple.Platform), (Spans{{1000.f, 500.f}}));
}

TEST_F(NoteJsonTest, ACandidatePlatformMayOnlyOverlapOthersPartly) {
  const std::vector<PlatformNote> laid = {PlatformNote(1000.f, 1000.f)};  // 1000..2000
  struct Case {
    float a, b;
    bool free;
  } cases[] = {
      {0.f, 500.f, true},       // wholly before
      {500.f, 1500.f, true},    // overlapping its start
      {1500.f, 2500.f, true},   // overlapping its end
      {2500.f, 3000.f, true},   // wholly after
      {1000.f, 1500.f, false},  // same start
      {1500.f, 2000.f, false},  // same end
      {1200.f, 1800.f, false},  // inside
      {500.f, 2500.f, false},   // around it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::pair(c.a, c.b)));
    EXPECT_EQ(NoteJsonGenerator::IsFreeForPlatform(c.a, c.b, laid), c.free);
  }
  EXPECT_TRUE(NoteJsonGenerator::IsFreeForPlatform(1000.f, 1500.f, {}));
}

TEST_F(NoteJsonTest, RoadClipsLieBetweenLongPressesInOrderOfStart) {
  auto press = [](float start, float end) {
    LongPressData p;
    p.StartNormalized = start;
    p.EndNormalized = end;
    return p;
  };
  using Clips = std::vector<std::pair<float, float>>;
  struct Case {
    std::vector<LongPressData> presses;
    Clips clips;
  } cases[] = {
      {{}, {{0.f, 1.f}}},
      {{press(0.f, 0.2f)}, {{0.f, 0.f}, {0.2f, 1.f}}},
      {{press(0.6f, 0.7f), press(0.2f, 0.3f)}, {{0.f, 0.2f}, {0.3f, 0.6f}, {0.7f, 1.f}}},
      {{press(0.5f, 1.f)}, {{0.f, 0.5f}}},
      {{press(0.5f, 1.2f)}, {{0.f, 0.5f}}},
  };
  for (Case& c : cases) {
    Clips clips;
    for (const auto& v : NoteJsonGenerator::CalculateRoadClips(c.presses)) clips.emplace_back(v.X, v.Y);
    EXPECT_EQ(clips, c.clips);
  }
}

TEST_F(NoteJsonTest, NotesAreSortedAndTheRoadStyleAndSeedCopied) {
  const NoteJson json = Generate({{3000.f, "heavy"}, {1000.f, "heavy"}, {2500.f, "light"},
                                  {2000.f, "light"}, {2200.f, "light"}, {9000.f, "light"}});
  EXPECT_EQ(TimesOf(json.Heavy), (Times{1000.f, 3000.f}));
  EXPECT_EQ(TimesOf(json.Light), (Times{2000.f, 2200.f, 2500.f}));
  ASSERT_EQ(json.SplinePoints.size(), 2u);
  EXPECT_EQ(json.SplinePoints[1].P, Halden::JsonVector3(0.f, 0.f, 700.f));
  EXPECT_EQ(json.SplinePoints[1].N, Halden::JsonVector3(0.f, 1.f, 0.f));
  EXPECT_EQ(json.SceneStyle, static_cast<int32_t>(EnumSceneStyle::Default));
  EXPECT_EQ(json.Seed, 1234);
}

TEST_F(NoteJsonTest, AStyleWithoutATableRowIsAnError) {
  EXPECT_THROW(Generate({}, static_cast<EnumSceneStyle>(99)), std::exception);
}

}  // namespace
