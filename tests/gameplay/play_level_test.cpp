// A built level played through its systems: the start, the heartbeat's spawning and judging,
// the finish, pause and resume of the song, the way back to the main screen and a loop scene's
// start (a retry, which the level flow makes, is in tests/flow/flow_retry_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "data/rules/game_config.h"
#include "data/services/ab_test.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "framework/pools/mono_pool.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/actors/vehicle/moto_parts.h"
#include "gameplay/actors/vehicle/moto_steering.h"
#include "gameplay/cameras/drive_start_cg.h"
#include "gameplay/cameras/entry_cg.h"
#include "gameplay/cameras/follow_camera.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_messages.h"
#include "gameplay/play/level_player.h"
#include "gameplay/songs/note_json_library.h"
#include "gameplay/world/music_road.h"
#include "gameplay/world/tone_trigger.h"
#include "ui/framework/pointer_handle_event.h"
#include "tests/gameplay/actors_event_log.h"
#include "tests/gameplay/gameplay_test_support.h"
#include "tests/gameplay/play_test_support.h"

namespace {

using Halden::EventCenter;
using Halden::EventID;
using Korvane::LevelPlayer;
using Korvane::PlayInput;

// Rides built levels frame by frame and checks the results, events and actor states that come out.
// `Player(...)` hands back a ride that has already started, so event logs and service hooks have
// to be in place before it is called. After that a test moves time on with `eng.Step` at 1/60 s or
// with `PlayToTheEnd`, and reads the outcome from `Result()`, `Carrier()`, `Song()` and `Cache()`.
// Notices sent through `EventCenter` act before `Notice` returns, which is why many checks follow
// one without a step between.
class LevelPlayTest : public play_test::LevelPlayFixture {};

TEST_F(LevelPlayTest, WithoutInputTheLanesDecideEveryLight) {
  LevelPlayer& player = Player(PlayInput::None, 39.5, true);
  // The expected tallies are worked out from the built layout before the ride, so the judging is
  // compared with the road's geometry and not with recorded numbers.
  int perfect = 0, great = 0, miss = 0, counted = 0;
  for (const auto& node : Cache().ElementNodes) {
    if (node.Light) {
      // The rider stays at x 0 without input, so a light's own offset is its distance from the
      // rider. An offset of 0 counts as perfect, 1.1 or -1.1 as great, 2.2 as a miss; the limits
      // are exclusive, so exactly 0.4 is great and exactly 1.25 a miss.
      const float d = std::fabs(node.Light->XOffset);
      (d < 0.4f ? perfect : d < 1.25f ? great : miss)++;
    } else if (!node.Obstacle) {
      ++counted;  // always perfect
    }
  }
  ASSERT_GT(miss, 0) << "the layout puts lights on the outer lanes";
  PlayToTheEnd();
  const Korvane::PlayResult r = player.Result();
  // Nodes with neither a light nor an obstacle come out as perfect wherever the rider is, so they
  // are added to the lights of the middle lane.
  EXPECT_EQ(r.Perfect, perfect + counted);
  EXPECT_EQ(r.Great, great);
  EXPECT_EQ(r.Miss, miss);
  EXPECT_EQ(r.Drags, 0u);
  // An empty queue at the end shows that nothing was left waiting for a judgement.
  EXPECT_EQ(Cache().ToneTrigger->JudgeQueueSize(), 0u);
}

TEST_F(LevelPlayTest, AutoplayPicksEveryLightThroughTheDragPath) {
  LevelPlayer& player = Player(PlayInput::Autoplay);
  PlayToTheEnd();
  const Korvane::PlayResult r = player.Result();
  // Obstacles are elements but get no judgement, so they are taken off the total. What remains
  // must equal the three tallies exactly: a tone judged twice or never would break the sum.
  EXPECT_EQ(static_cast<size_t>(r.Perfect + r.Great + r.Miss),
            r.Elements - static_cast<size_t>(std::count_if(Cache().ElementNodes.begin(),
                                                           Cache().ElementNodes.end(),
                                                           [](const auto& n) { return n.Obstacle != nullptr; })));
  EXPECT_EQ(r.Miss, 0);
  EXPECT_GT(r.Drags, 0u);
  EXPECT_FALSE(Carrier().IsMoving);
  EXPECT_GE(Carrier().FollowTime, Carrier().Duration);
}

// The finger steers through the event system as a touch does: a screen laid over the level
// (a popup's blocker) takes the press, and the motorbike stays in its lane.
TEST_F(LevelPlayTest, AScreenOverTheLevelCatchesTheFingerThatSteers) {
  LevelPlayer& player = Player(PlayInput::Autoplay, 39.5, true);
  engine::SceneObject* popup = eng.CreateObject("Popup");
  popup->Add<engine::Canvas>()->SetSortingOrder(10);
  engine::SceneObject* blocker = eng.CreateObject("Blocker", &popup->GetTransform());
  auto* rect = blocker->Add<engine::RectTransform>();
  // Anchors from 0 to 1 with no size delta stretch the blocker over its whole parent, so no press
  // can land beside it.
  rect->SetAnchors(engine::Vec2(0.f), engine::Vec2(1.f));
  rect->SetSizeDelta(engine::Vec2(0.f));
  blocker->Add<Korvane::UIRayCast>();
  // The finger lifts (the ride's first drags are already made); its next press meets the popup.
  engine::UiSystem::Of(eng).Events().CancelAll();
  PlayToTheEnd();
  const Korvane::PlayResult blocked = player.Result();
  EXPECT_GT(blocked.Drags, 0u) << "autoplay tried to steer";
  EXPECT_GT(blocked.Miss, 0) << "yet the lights of the outer lanes were missed";
  EXPECT_GT(engine::UiSystem::Of(eng).Events().ProcessedCount(), 0u);
}

// The start-up fills the pools to the level's peak, not only to the tables' preload counts:
// a level sparse at first (all the start spawns) and dense later (a light every 80 ms, far
// more at once than the light row's preload) is ridden to its end without one tone, hit
// effect or building made on the way.
TEST_F(LevelPlayTest, PlayMakesNoPooledObjectsOnTheWay) {
  gameplay_test::TimedKeys keys;
  // The sparse part gives 16 lights (500 to 15500 ms), the dense part 175 (16000 to 29920 ms), 191
  // keys in all. The dense part has to come last, or pools that were filled only for the beginning
  // would go unnoticed.
  for (float t = 500.f; t < 16000.f; t += 1000.f) keys.emplace_back(t, "light");
  for (float t = 16000.f; t < 30000.f; t += 80.f) keys.emplace_back(t, "light");
  LevelPlayer& player = Player(PlayInput::Autoplay, 32.0, false, gameplay_test::ChartText(keys));
  // Pools by name (the tone rows' pools share one), with the objects each owns.
  auto pooled = [this] {
    std::map<std::string, size_t> sizes;
    for (Halden::MonoPool* pool : eng.FindAll<Halden::MonoPool>(true)) sizes[pool->Owner().Name()] += pool->Count();
    return sizes;
  };
  // The snapshot is taken once the start-up has filled the pools. Comparing whole maps later
  // catches a pool that grows and also one that appears under a new name.
  const std::map<std::string, size_t> started = pooled();
  for (const char* name : {"TonePool", "FxPool", "BuildingPool"})
    ASSERT_TRUE(started.count(name)) << "the level has no " << name;

  // The limit of 20000 frames, about 333 s of level time, ends the test if the ride never
  // finishes. Checking in every frame lets a failure name the frame in which an object was made.
  for (int i = 0; i < 20000 && !player.IsFinished(); ++i) {
    eng.Step(1.0 / 60.0);
    ASSERT_EQ(pooled(), started) << "frame " << i;
  }
  ASSERT_TRUE(player.IsFinished());
  EXPECT_EQ(player.Result().Miss, 0);
  const auto lights = std::count_if(Cache().ElementNodes.begin(), Cache().ElementNodes.end(),
                                    [](const auto& n) { return n.Light != nullptr; });
  EXPECT_GT(lights, 150);
  // Every light must also have been picked; otherwise steady pool sizes could come from tones that
  // were never handled.
  EXPECT_EQ(player.Result().Perfect + player.Result().Great, lights);
}

TEST_F(LevelPlayTest, TheStartRunsTheRunUpIntoMotionAndTheSong) {
  // The log is made before the player because all three events are noticed while `Player` is still
  // running.
  actors_test::EventLog log({EventID::StartMoving, EventID::TutorialNotice, EventID::OnStartGame});
  Player(PlayInput::None);
  // StartGame was noticed by the player: the run-up handed over at once.
  EXPECT_EQ(log.Count(EventID::StartMoving), 1u);
  EXPECT_EQ(log.Count(EventID::TutorialNotice), 1u);
  EXPECT_EQ(log.Count(EventID::OnStartGame), 1u);
  EXPECT_TRUE(Carrier().IsMoving);
  EXPECT_TRUE(Road().HasPlayClip);
  EXPECT_TRUE(Song().IsPlaying());
  EXPECT_TRUE(Carrier().Moto->MotoMovingX->IsOn) << "the run-up switches the steering on";
}

TEST_F(LevelPlayTest, TheFinishSlidesTheRiderToTheEndMarkStopsTheEngineAndWinsOnce) {
  actors_test::EventLog log({EventID::FinishCG, EventID::GameWin});
  LevelPlayer& player = Player(PlayInput::Autoplay, 6.0);
  PlayToTheEnd();
  EXPECT_EQ(log.Count(EventID::FinishCG), 1u);
  EXPECT_FALSE(Carrier().IsMoving);
  EXPECT_FALSE(Carrier().Moto->MotoMovingX->IsOn) << "the finish takes the steering away";
  ASSERT_TRUE(Carrier().Moto->MotoEngine);
  // The win follows the finish with a delay, so the ride's end is not enough. 200 frames give it
  // about 3.3 s.
  for (int i = 0; i < 200 && !player.HasWon(); ++i) eng.Step(1.0 / 60.0);
  ASSERT_TRUE(player.HasWon());
  EXPECT_EQ(log.Count(EventID::GameWin), 1u);
  // The slide of the game scene's end cut-scene ends on its end mark, below the road's end.
  const engine::SceneObject* mark = eng.Find("Env_End/EndCG/SlideEnd");
  ASSERT_NE(mark, nullptr);
  const engine::Vec3 at = Carrier().GetTransform().Position(), want = mark->GetTransform().Position();
  EXPECT_NEAR(at.x, want.x, 1e-3f);
  EXPECT_NEAR(at.y, want.y, 1e-3f);
  EXPECT_NEAR(at.z, want.z, 1e-3f);
  EXPECT_FALSE(Carrier().Moto->MotoEngine->EngineIsOn) << "the slide ends with the engine off";
  // Two more seconds of frames would bring out a second `GameWin` from a finish that keeps running
  // after the win.
  for (int i = 0; i < 120; ++i) eng.Step(1.0 / 60.0);
  EXPECT_EQ(log.Count(EventID::GameWin), 1u);
}

TEST_F(LevelPlayTest, ALostLevelIsAResultNotAFailureOfThePlay) {
  LevelPlayer& player = Player(PlayInput::Autoplay);
  std::vector<std::string> moments;
  engine::Subscription told = player.Moment.Subscribe([&](const Korvane::PlayMoment& m) { moments.push_back(m.What); });
  // One second of riding gives the result a progress above zero to report.
  for (int i = 0; i < 60; ++i) eng.Step(1.0 / 60.0);
  EventCenter::Instance()->Notice(EventID::GameFail, Korvane::GameFailMessage{true});
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FALSE(player.HasWon());
  EXPECT_TRUE(player.HasLost());
  EXPECT_TRUE(player.Failure().empty()) << player.Failure();
  EXPECT_TRUE(player.Result().Lost);
  EXPECT_GT(player.Result().Progress, 0.f);
  ASSERT_FALSE(moments.empty());
  // `rfind` with position 0 tests for a prefix only, since the text after it depends on how far
  // the ride got. The loss must also be the last moment told.
  EXPECT_EQ(moments.back().rfind("GameFail: the level is lost at ", 0), 0u) << moments.back();
}

TEST_F(LevelPlayTest, PauseHoldsTheSongAndResumeContinuesAtTheCarriersTime) {
  std::vector<int> panels;
  Korvane::LevelServices::Current().PanelOpener = [&](int panel) { panels.push_back(panel); };
  Player(PlayInput::None);
  for (int i = 0; i < 120; ++i) eng.Step(1.0 / 60.0);
  auto* center = EventCenter::Instance();
  center->Notice(EventID::GamePause);
  engine::time::SetScale(0.0);  // what the pause screen does
  EXPECT_EQ(panels, std::vector<int>{11});
  EXPECT_TRUE(Song().IsPaused());
  EXPECT_TRUE(Carrier().Moto->MotoEngine->Source()->Muted());
  // Both values are read after the pause and compared for exact equality below: a held ride may
  // not move by even a fraction of a frame in 90 steps.
  const float time = Carrier().FollowTime;
  const double position = Song().Position();
  for (int i = 0; i < 90; ++i) eng.Step(1.0 / 60.0);
  EXPECT_EQ(Carrier().FollowTime, time);
  EXPECT_EQ(Song().Position(), position);

  // Time has to run again before the ride goes on; with the scale left at 0 the 60 frames below
  // would not advance the carrier.
  engine::time::SetScale(1.0);
  center->Notice(EventID::GameResume);
  // On resuming, the song is placed at the carrier's time, hence the tight tolerance. After a
  // second of riding, song and carrier may drift apart by 0.03 s, a little under two frames.
  EXPECT_NEAR(Song().Position(), time, 1e-4);
  EXPECT_TRUE(Song().IsPlaying());
  EXPECT_FALSE(Carrier().Moto->MotoEngine->Source()->Muted());
  for (int i = 0; i < 60; ++i) eng.Step(1.0 / 60.0);
  EXPECT_NEAR(Song().Position(), Carrier().FollowTime, 0.03);
}

TEST_F(LevelPlayTest, APauseBeforeTheSongStartsLeavesItAlone) {
  // The level is built but no player starts it, so the song has no clip under way. The pause still
  // opens the panel and mutes the engine, while the resume may only undo the mute and must not
  // start the song.
  Prepare(12.0);
  ASSERT_TRUE(Build());
  std::vector<int> panels;
  Korvane::LevelServices::Current().PanelOpener = [&](int panel) { panels.push_back(panel); };
  auto* center = EventCenter::Instance();
  center->Notice(EventID::GamePause);
  EXPECT_EQ(panels, std::vector<int>{11});
  EXPECT_TRUE(Cache().Moto->MotoEngine->Source()->Muted());
  center->Notice(EventID::GameResume);
  EXPECT_FALSE(Road().HasPlayClip);
  EXPECT_FALSE(Song().IsPlaying());
  EXPECT_FALSE(Cache().Moto->MotoEngine->Source()->Muted());
}

TEST_F(LevelPlayTest, BackToTheMainScreenStopsTheRide) {
  Player(PlayInput::None);
  for (int i = 0; i < 30; ++i) eng.Step(1.0 / 60.0);
  // The checks follow without a step, so the ride, the song, the steering and the camera must all
  // be stopped within the notice itself.
  EventCenter::Instance()->Notice(EventID::OnBackMain);
  EXPECT_FALSE(Carrier().IsMoving);
  EXPECT_TRUE(Song().IsPaused());
  EXPECT_FALSE(Carrier().Moto->MotoMovingX->IsOn);
  EXPECT_FALSE(Cache().FollowCamera->Owner().ActiveSelf());
}

TEST_F(LevelPlayTest, ALoopSceneStartsMovingWithinTheStartNotice) {
  // A saved map, the tutorial done and the remote choice of the loop scene.
  Korvane::StartInServices::Current().AvailableMapIndex = [](int32_t) { return 0; };
  // These choices are made before `Player`, because the scene type is settled while the level is
  // being built; set later, they would leave this ride on the normal road.
  Halden::LocalSettings::SetTutorialProgress(Halden::TutorialProgress::CompleteTutorialLevel1, true);
  Korvane::ABTest::Instance().rc_new_scene_show_type = "loop";
  actors_test::EventLog log({EventID::StartMoving});
  Player(PlayInput::Autoplay, 12.0);
  // The hook is shared by the whole process, so it is cleared as soon as the level is built and
  // later tests do not inherit the saved map.
  Korvane::StartInServices::Current().AvailableMapIndex = nullptr;
  ASSERT_EQ(Cache().LoadSceneType, Korvane::LoadSceneType::LoopScene);
  EXPECT_EQ(log.Count(EventID::StartMoving), 1u);
  EXPECT_TRUE(Carrier().IsMoving);
  PlayToTheEnd();
  EXPECT_GT(player_->Result().Perfect, 0);
}

TEST_F(LevelPlayTest, TheRideTraceTellsTheJumpItsClipDropDownAndLandingTheWheelieAndTheGlide) {
  // A high stretch of 800 ms among lights.
  gameplay_test::TimedKeys keys;
  // The lights stop at 2500 ms and start again at 4500 ms, which leaves the stretch from 3000 to
  // 3800 ms clear on both sides.
  for (float t = 500.f; t < 9000.f; t += 500.f)
    if (t < 2900.f || t > 4000.f) keys.emplace_back(t, "light");
  keys.emplace_back(3000.f, "startHigh");
  keys.emplace_back(3800.f, "endHigh");
  // The two stretch markers were added after the last light at 8500 ms; sorting the pairs puts the
  // chart back in time order.
  std::sort(keys.begin(), keys.end());
  std::vector<Korvane::PlayMoment> ride, moments;
  LevelPlayer* player = nullptr;
  {
    // The player is put together by hand here, because ride tracing is an option given at
    // construction and both subscriptions must exist before `Begin`, or the first moments would be
    // lost.
    Prepare(10.0);
    Korvane::GameManager::Instance()->MusicJsonTxt = gameplay_test::ChartText(keys);
    LevelPlayer::Options options;
    options.Input = PlayInput::Autoplay;
    options.TraceRide = true;
    player_ = std::make_unique<LevelPlayer>(eng, std::move(options));
    player = player_.get();
  }
  auto r = player->RideMoment.Subscribe([&](const Korvane::PlayMoment& m) { ride.push_back(m); });
  auto m = player->Moment.Subscribe([&](const Korvane::PlayMoment& m) { moments.push_back(m); });
  player->Begin();
  // A win, a reported failure or 30000 frames (500 s) ends the loop.
  for (int i = 0; i < 30000 && !player->HasWon() && player->Failure().empty(); ++i) eng.Step(1.0 / 60.0);
  ASSERT_TRUE(player->HasWon()) << player->Failure();

  // Returns the first moment containing the text, or null. The pointer leads into the list itself,
  // so it holds only while no further moment is added; the engine is not stepped again after this.
  auto find = [](const std::vector<Korvane::PlayMoment>& list, const std::string& text) -> const Korvane::PlayMoment* {
    for (const auto& x : list)
      if (x.What.find(text) != std::string::npos) return &x;
    return nullptr;
  };
  const auto* jump = find(ride, "jump: platform ");
  std::string told;
  for (const auto& x : ride) told += std::to_string(x.Time) + " " + x.What + "\n";
  ASSERT_NE(jump, nullptr) << told;
  // The layout cuts the stretch into platforms of at most 100 units; each is long enough for
  // the tuck and no other row.
  float ms = 0.f;
  // The length is read from the trace text, so the wording before the number is part of what this
  // test fixes.
  ASSERT_EQ(std::sscanf(jump->What.c_str(), "jump: platform %f ms", &ms), 1);
  EXPECT_GE(ms, 800.f);
  EXPECT_LE(ms, 1200.f);
  EXPECT_NE(jump->What.find("rider clip Anim_Jump_Tuck"), std::string::npos) << told;
  const auto* clip = find(ride, "rider: Jump_Tuck (Anim_Jump_Tuck)");
  const auto* drop = find(ride, "drop-down");
  const auto* landed = find(ride, "landed: height 0.00, pitch 0.0 degrees");
  // All three are checked for null before their times are compared below.
  ASSERT_TRUE(clip && drop && landed);
  EXPECT_LT(jump->Time, drop->Time);
  EXPECT_LT(drop->Time, landed->Time);
  EXPECT_NE(find(ride, "rider: Land (Anim_Land)"), nullptr);
  EXPECT_NE(find(moments, "the wheelie reaches -40.0 degrees"), nullptr);
  EXPECT_NE(find(moments, "finish: Moto_Finish_01 plays"), nullptr);
  EXPECT_NE(find(moments, "finish: the motorbike is on the centre line"), nullptr);
}

}  // namespace
