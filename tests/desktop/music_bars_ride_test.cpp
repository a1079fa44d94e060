// The R5 music bars over a bundled song's real spectrum: the near bars follow the music below
// their height cap most of the time and stand at different heights, not as a fence at the cap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "gameplay/scenery/road_music_bar_controller.h"
#include "tests/desktop/window_support.h"

namespace {

using Halden::Excel2Json::Export::EnumSceneStyle;
using Korvane::LevelPlayer;
using Korvane::PlayInput;

TEST(MusicBarsRide, TheNearBarsMostlyStayBelowTheirCapAndDifferFromEachOther) {
  LevelPlayer::Options options;
  options.Input = PlayInput::Autoplay;
  window_test::LevelStage stage("tr_city_lights", std::move(options), 7, EnumSceneStyle::R5);
  ASSERT_TRUE(stage.StepUntil([&] { return stage.player->IsPlaying() && stage.player->SongTime() >= 5.0; }));
  Korvane::RoadMusicBarController* bars = stage.eng.FindFirst<Korvane::RoadMusicBarController>();
  ASSERT_NE(bars, nullptr) << "R5 builds its music bars";
  ASSERT_EQ(bars->Bars.size(), 100u);
  ASSERT_TRUE(bars->IsOn);
  // The near half (the low band) from just ahead of the rider, over 20 s of the song.
  constexpr size_t kFirst = 5, kLast = 50;
  long frames = 0, barFrames = 0, capped = 0;
  double distinct = 0.0;
  for (int i = 0; i < 20 * 60 && stage.player->IsPlaying(); ++i) {
    stage.eng.Step(1.0 / 60.0);
    std::set<int> heights;
    for (size_t b = kFirst; b < kLast; ++b) {
      const Korvane::RoadMusicBar* bar = bars->Bars[b];
      const engine::SceneObject* left = bar->Left.Get();
      ASSERT_NE(left, nullptr);
      const float shown = left->GetTransform().LocalScale().y;
      capped += shown >= bar->MaxHeight - 1e-3f;
      heights.insert(static_cast<int>(std::lround(shown * 20.f)));  // to 0.05
      ++barFrames;
    }
    distinct += static_cast<double>(heights.size());
    ++frames;
  }
  ASSERT_GT(frames, 600);
  const double cappedShare = static_cast<double>(capped) / static_cast<double>(barFrames);
  const double distinctPerFrame = distinct / static_cast<double>(frames);
  std::printf("bars at the cap: %.1f %% of bar-frames, %.1f distinct heights a frame of %zu bars\n",
              cappedShare * 100.0, distinctPerFrame, kLast - kFirst);
  EXPECT_LT(cappedShare, 0.3) << "the bars sit at their cap like a fence";
  EXPECT_GT(cappedShare, 0.0) << "loud moments still reach the cap";
  EXPECT_GE(distinctPerFrame, 12.0) << "the near bars stand at too few heights";
}

}  // namespace
