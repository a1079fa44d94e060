// Frame time, fixed steps and time scale.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"

namespace {

// Counts the fixed steps and keeps the Delta() read inside the latest one, so a test can compare
// the step's own length with the frame's.
class FixedCounter : public engine::Component {
 public:
  int steps = 0;
  double lastDelta = 0.0;

 protected:
  void OnFixedUpdate() override {
    ++steps;
    lastDelta = engine::time::Delta();
  }
};

struct FixedCase {
  double timeScale;
  int frames;
  double frameTime;
  int expectedSteps;
};

class FixedStepTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedStepTest, StepsFollowScaledTime) {
  const FixedCase c = GetParam();
  engine::Engine eng;
  auto* counter = eng.CreateObject("C")->Add<FixedCounter>();
  eng.Step(0.0);  // start the component
  eng.Time().SetTimeScale(c.timeScale);
  // Scaled time is spent in whole steps of 0.01 s and the rest carries over to later frames. At
  // half speed a 60 fps frame adds only 0.0083 s, less than a step, yet 15 of them make 0.125 s:
  // 12 steps, with 0.005 s left.
  eng.RunFrames(c.frames, c.frameTime);
  EXPECT_EQ(counter->steps, c.expectedSteps);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStepTest,
    ::testing::Values(FixedCase{1.0, 15, 1.0 / 60.0, 25},  // 0.25 s at 60 fps
                      FixedCase{1.0, 25, 0.01, 25},        // 0.25 s at 100 fps
                      FixedCase{0.0, 15, 1.0 / 60.0, 0},   // paused
                      FixedCase{0.5, 15, 1.0 / 60.0, 12},  // half speed: 0.125 s
                      FixedCase{1.0, 1, 0.25, 25}),        // one long frame
    [](const ::testing::TestParamInfo<FixedCase>& info) {
      const FixedCase& c = info.param;
      // The casts cut fractions off, so half speed at 60 fps becomes scale50_15frames_16ms. gtest
      // needs unique names, so a new case must differ after the cut.
      return "scale" + std::to_string(static_cast<int>(c.timeScale * 100)) + "_" +
             std::to_string(c.frames) + "frames_" +
             std::to_string(static_cast<int>(c.frameTime * 1000)) + "ms";
    });

TEST(FrameTime, FixedStepDeltaAndCatchUpCap) {
  engine::Engine eng;
  auto* counter = eng.CreateObject("C")->Add<FixedCounter>();
  eng.Step(0.0);
  // 1/3 s holds 33 whole steps of 0.01 s, with about 0.003 s left.
  eng.Step(5.0);  // a stall: capped at the maximum delta (1/3 s)
  EXPECT_EQ(counter->steps, 33);
  EXPECT_DOUBLE_EQ(counter->lastDelta, 0.01);
  EXPECT_NEAR(eng.Time().UnscaledDelta(), 1.0 / 3.0, 1e-12);
}

TEST(FrameTime, ScaledAndUnscaledTimeAndPause) {
  engine::Engine eng;
  eng.RunFrames(10, 0.1);
  EXPECT_NEAR(eng.Time().Now(), 1.0, 1e-9);
  eng.Time().SetTimeScale(0.0);
  // At scale zero Now() stays at 1.0 while unscaled time runs on from 1.0 to 2.0.
  eng.RunFrames(10, 0.1);
  EXPECT_NEAR(eng.Time().Now(), 1.0, 1e-9);
  EXPECT_NEAR(eng.Time().UnscaledNow(), 2.0, 1e-9);
  EXPECT_EQ(eng.Time().Delta(), 0.0);
  EXPECT_NEAR(eng.Time().UnscaledDelta(), 0.1, 1e-12);
  EXPECT_EQ(eng.Time().FrameCount(), 20u);
}

TEST(FrameTime, ManualClockDrivesTick) {
  auto clock = std::make_shared<engine::ManualClock>();
  engine::Engine eng({clock});
  clock->Advance(0.05);
  eng.Tick();
  EXPECT_NEAR(eng.Time().UnscaledDelta(), 0.05, 1e-12);
  EXPECT_NEAR(eng.Time().RealtimeSinceStartup(), 0.05, 1e-12);
  // The clock has not moved since the last Tick, so this frame has no length.
  eng.Tick();
  EXPECT_EQ(eng.Time().UnscaledDelta(), 0.0);
}

}  // namespace
