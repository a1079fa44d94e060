// The frame-rate label (averaged over windows of 1.5 s of game time, held while time stands
// still) and the console's log line.
#include <gtest/gtest.h>

#include "console/console_util.h"
#include "console/draw_fps.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"

namespace {

using Korvane::ConsoleUtil;
using Korvane::DrawFps;

// Steps an engine of its own through frames of fixed length to check the averaged frame-rate
// label, then checks a joined log line's text and level. The record type gives the join an item
// that is neither number nor plain text, so it has to go through the JSON conversion below. The
// label test clears the shared instance before and after itself.
struct Record {
  int score = 0;
  std::string name;
};
void to_json(engine::Json& j, const Record& r) { j = engine::Json{{"score", r.score}, {"name", r.name}}; }

TEST(DrawFpsTest, ShowsZeroUntilTheFirstWindowThenAboutSixtyAndHoldsWhileTimeStandsStill) {
  engine::Engine eng;
  DrawFps::SetInstanceNull();
  DrawFps* fps = DrawFps::Instance();
  EXPECT_TRUE(fps->Owner().SurvivesSceneLoads());
  // 89 frames of 1/60 s come to about 1.483 s, and the two after the check bring it to about 1.517
  // s, so rounding at exactly 90 frames cannot decide the result.
  for (int i = 0; i < 89; ++i) eng.Step(1.0 / 60.0);
  EXPECT_EQ(fps->realtimeFPS, 0.f) << "before 1.5 s of game time";
  for (int i = 0; i < 2; ++i) eng.Step(1.0 / 60.0);
  EXPECT_NEAR(fps->realtimeFPS, 60.f, 0.5f);
  const engine::GuiCommand* label = engine::GuiSystem::Of(eng).Recorder().FindLabel(fps->Text());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->color, engine::Color::Green());
  EXPECT_EQ(label->rect.x, engine::GuiSystem::ScreenSize().x - 200.f);
  // Thirty frames a second now, but the game is paused: the label keeps its value.
  eng.Time().SetTimeScale(0.0);
  for (int i = 0; i < 200; ++i) eng.Step(1.0 / 30.0);
  EXPECT_NEAR(fps->realtimeFPS, 60.f, 0.5f);
  DrawFps::SetInstanceNull();
}

TEST(ConsoleUtilTest, JoinsTheItemsWithTheSeparatorAndRecordsAsJson) {
  struct Case {
    std::string line, expected;
  };
  const std::string sep(ConsoleUtil::Separator), prefix(ConsoleUtil::Prefix);
  for (const Case& c : {Case{ConsoleUtil::Join(3, "abc", Record{7, "x"}),
                             prefix + "3" + sep + "abc" + sep + R"({"name":"x","score":7})"},
                        Case{ConsoleUtil::Join(3), prefix + "3"}, Case{ConsoleUtil::Join(std::string("one")), prefix + "one"},
                        Case{ConsoleUtil::Join(nullptr, 2.5, true), prefix + sep + "2.5" + sep + "True"}}) {
    EXPECT_EQ(c.line, c.expected);
  }
  engine::ScopedLogCapture capture;
  engine::LogLevel was = engine::Log::Threshold();
  engine::Log::SetThreshold(engine::LogLevel::Info);
  ConsoleUtil::Log(3, "abc");
  // The threshold is global, so it goes back before the assertion, which can leave the test early.
  engine::Log::SetThreshold(was);
  ASSERT_FALSE(capture.sink().Records().empty());
  EXPECT_EQ(capture.sink().Records().back().message, prefix + "3" + sep + "abc");
  EXPECT_EQ(capture.sink().Records().back().level, engine::LogLevel::Info);
}

}  // namespace
