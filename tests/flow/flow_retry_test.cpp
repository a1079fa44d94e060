// A retry asked for during a ride: the world hands it to the level flow, which enters the same
// song again; the game scene loads anew and the headless player builds and starts the run again.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "data/rules/game_config.h"
#include "flow/game_logic.h"
#include "framework/events/event_center.h"
#include "gameplay/level/level_messages.h"
#include "gameplay/play/start_in.h"
#include "gameplay/world/level_services.h"
#include "startup/loading_task.h"
#include "tests/gameplay/play_test_support.h"

namespace {

using Halden::EventCenter;
using Halden::EventID;
using Korvane::LevelPlayer;
using Korvane::PlayInput;

// The level's hooks into the level flow, as the composition connects them.
class LevelPlayTest : public play_test::LevelPlayFixture {
 protected:
  void SetUp() override {
    LevelPlayFixture::SetUp();
    Korvane::LevelServices::Current().RetryLevel = [](Korvane::RetryFrom from) { Korvane::GameLogic::RetryLevel(from); };
    Korvane::StartInServices& start = Korvane::StartInServices::Current();
    start.IsReturningUser = [] { return Korvane::GameLogic::IsReturningUser(); };
    start.PreloadSongClip = [](const std::string& musicId) { Korvane::GameLogic::PreloadSongClip(musicId); };
    start.HideLoadingView = [] {
      if (Korvane::LoadingView::IsShow()) Korvane::LoadingView::Hide();
    };
  }
  void TearDown() override {
    Korvane::StartInServices::Current() = {};
    Korvane::LevelLoadingTask::ForgetCurrent();
    Korvane::LoadingView::Reset();
    LevelPlayFixture::TearDown();
  }
};

TEST_F(LevelPlayTest, ARetryBuildsTheRunAgain) {
  LevelPlayer& player = Player(PlayInput::Autoplay);
  for (int i = 0; i < 240; ++i) eng.Step(1.0 / 60.0);
  ASSERT_GT(player.Result().Perfect, 0);
  const engine::Ref<Korvane::Character> first = Cache().Character;
  // Offline, after the first game: a retry of a bundled song still plays that song.
  struct Offline {
    bool first = Korvane::GameConfig::IsFirstPlayGame;
    Offline() {
      Korvane::GameConfig::NetworkConnect = false;
      Korvane::GameConfig::IsFirstPlayGame = false;
    }
    ~Offline() { Korvane::GameConfig::IsFirstPlayGame = first; }
  } offline;
  const std::string song = Korvane::GameManager::Instance()->LevelMusicId;
  EventCenter::Instance()->Notice(EventID::GameRetry, Korvane::RetryFrom::Pause);
  EXPECT_EQ(Korvane::GameManager::Instance()->StartFromType, Korvane::StartFromType::PauseRetry);
  for (int i = 0; i < 20000 && !(player.IsPlaying() && player.Result().Runs == 2); ++i) {
    eng.Step(1.0 / 60.0);
    std::this_thread::yield();  // the song's clip decodes on a worker
  }
  ASSERT_EQ(player.Result().Runs, 2u) << player.Failure();
  EXPECT_EQ(Korvane::GameManager::Instance()->LevelMusicId, song) << "a retry plays the same song";
  EXPECT_FALSE(first) << "the old level went with its scene";
  EXPECT_NE(Cache().Character.Get(), nullptr);
  EXPECT_LT(Carrier().FollowTime, 0.1f);
  EXPECT_EQ(player.Result().Perfect + player.Result().Miss, 0) << "a new blackboard";
  PlayToTheEnd();
  EXPECT_GT(player.Result().Perfect, 0);
}

}  // namespace
