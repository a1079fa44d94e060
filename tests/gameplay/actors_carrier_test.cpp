// The road carrier: the fixed-step heartbeat and its notices, the finish, jumps, pauses,
// stops, loop scenes and the song position across a pause.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/level/world_cache.h"
#include "tests/gameplay/actors_test_support.h"

namespace {

using actors_test::ActorsTest;
using actors_test::EventLog;
using Halden::EventID;
using Korvane::Character;

class CarrierTest : public ActorsTest {};

// The carrier steps every 0.01 s, so a 10 s road gives 10 / 0.01 = 1000 steps. Running for 12 s
// leaves two seconds after the finish, in which nothing more may be logged.
TEST_F(CarrierTest, TenSecondRoadGivesOneThousandStepsThenTheFinishAndThenSilence) {
  auto* road = BuildRoad(10.f);
  EventLog& log = Log({EventID::OnFollowTimeChanged, EventID::OnSongProgressChanged,
                       EventID::FinishCG, EventID::ZValueChanged,
                       EventID::ZValueChangedImmediately});
  Character* carrier = BuildCarrier(road);
  ASSERT_EQ(log.entries.size(), 1u);  // Setup announces progress 0
  EXPECT_EQ(log.LastFloat(EventID::OnSongProgressChanged), 0.f);
  log.Clear();

  carrier->StartMoving();
  Run(12.0);

  EXPECT_EQ(log.Count(EventID::OnFollowTimeChanged), 1000u);
  EXPECT_EQ(log.Count(EventID::FinishCG), 1u);
  // Guards the indexing below, which reaches back to the third entry from the end.
  ASSERT_GE(log.entries.size(), 3u);
  // The end has a fixed order: the last step's time notice, then progress 1, then FinishCG.
  // Listeners of the finish can therefore rely on progress being complete.
  const auto& last = log.entries.back();
  const auto& beforeLast = log.entries[log.entries.size() - 2];
  const auto& third = log.entries[log.entries.size() - 3];
  EXPECT_EQ(third.id, EventID::OnFollowTimeChanged);
  EXPECT_EQ(beforeLast.id, EventID::OnSongProgressChanged);
  EXPECT_EQ(std::any_cast<float>(beforeLast.data), 1.f);
  EXPECT_EQ(last.id, EventID::FinishCG);
  // any_cast throws unless the payload is exactly a Character*, so this checks the type as well as
  // the pointer.
  EXPECT_EQ(std::any_cast<Character*>(last.data), carrier);
  EXPECT_FALSE(carrier->IsMoving);
  EXPECT_GE(carrier->FollowTime, carrier->Duration);  // not clamped back
  // The pose stops at the road's end, 10 s * 70 = 700, even if FollowTime has run slightly past
  // Duration.
  EXPECT_NEAR(carrier->GetTransform().Position().z, 700.f, 1e-3f);
}

TEST_F(CarrierTest, ListenersOfAStepSeeTheNewTimeAndPoseButTheOldProgress) {
  auto* road = BuildRoad(10.f);
  Character* carrier = BuildCarrier(road);
  std::vector<float> seen;
  carrier->StartMoving();
  struct Probe : Halden::IHandleEvent {
    Character* c;
    std::vector<float>* out;
    std::vector<EventID> EventList() override { return {EventID::OnFollowTimeChanged}; }
    void HandleEvent(EventID, const std::any&) override {
      // Records what a listener can read while the notice is being sent. After one step of 0.01 s
      // the time is 0.01 and z is 0.01 * 70 = 0.7, but Progress is still 0; it becomes 0.01 / 10 =
      // 0.001 only after the notice.
      out->insert(out->end(), {c->FollowTime, c->GetTransform().Position().z, c->Progress});
    }
  } probe;
  probe.c = carrier;
  probe.out = &seen;
  // Declared after the probe, so it is destroyed first and never outlives the handler it points
  // to.
  Halden::EventListener listener(&probe, true);
  Eng().Step(0.01);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FLOAT_EQ(seen[0], 0.01f);
  EXPECT_NEAR(seen[1], 0.7f, 1e-4f);
  EXPECT_EQ(seen[2], 0.f);
  EXPECT_FLOAT_EQ(carrier->Progress, 0.001f);
}

TEST_F(CarrierTest, WhileJumpingThePoseStaysAndTimeRunsOnThenSnapsBack) {
  auto* road = BuildRoad(10.f);
  Character* carrier = BuildCarrier(road);
  EventLog& log = Log({EventID::OnFollowTimeChanged});
  carrier->StartMoving();
  Run(1.0, 0.01);
  const engine::Vec3 before = carrier->GetTransform().Position();
  const float time = carrier->FollowTime;
  carrier->IsJumping = true;
  log.Clear();
  // Half a second is 50 steps. Each must still send its notice and advance the time, although the
  // pose is frozen.
  Run(0.5, 0.01);
  EXPECT_EQ(carrier->GetTransform().Position(), before);
  EXPECT_EQ(log.Count(EventID::OnFollowTimeChanged), 50u);
  EXPECT_NEAR(carrier->FollowTime, time + 0.5f, 1e-4f);
  carrier->IsJumping = false;
  Eng().Step(0.01);
  // The pose goes straight to where the time now is, about 1.51 * 70 = 105.7, and does not
  // continue from the 70 or so where the jump began.
  EXPECT_NEAR(carrier->GetTransform().Position().z, carrier->FollowTime * 70.f, 1e-3f);
}

TEST_F(CarrierTest, ZValueChangedComesOnceMoreThanASecondHasGathered) {
  auto* road = BuildRoad(20.f);
  Character* carrier = BuildCarrier(road);
  EventLog& log = Log({EventID::ZValueChanged, EventID::ZValueChangedImmediately});
  carrier->StartMoving();
  std::vector<size_t> counts;
  for (int frame = 0; frame < 6; ++frame) {
    Eng().Step(0.4);
    counts.push_back(log.Count(EventID::ZValueChanged));
  }
  // Frames of 0.4 s add up to 0.4, 0.8 and 1.2, so the first notice comes in the third frame. The
  // second comes in the sixth, after 2.4 s in all. ZValueChangedImmediately has no such wait and
  // comes in each frame.
  EXPECT_EQ(counts, (std::vector<size_t>{0, 0, 1, 1, 1, 2}));
  EXPECT_EQ(log.Count(EventID::ZValueChangedImmediately), 6u);
  EXPECT_FLOAT_EQ(log.LastFloat(EventID::ZValueChanged), carrier->GetTransform().Position().z);
}

TEST_F(CarrierTest, LoopSceneSendsMillisecondsAndMovesThePlayerTrigger) {
  // Set before the carrier is built, because the carrier already has to report IsLoopScene before
  // it starts moving.
  Korvane::WorldCache::Instance()->LoadSceneType = Korvane::LoadSceneType::LoopScene;
  auto* road = BuildRoad(20.f);
  Character* carrier = BuildCarrier(road);
  engine::SceneObject* trigger = Eng().CreateObject("Trigger", &carrier->GetTransform());
  carrier->PlayerTrigger = trigger;
  EXPECT_TRUE(carrier->IsLoopScene);
  EventLog& log = Log({EventID::ZValueChanged, EventID::ZValueChangedImmediately});
  carrier->StartMoving();
  EXPECT_FLOAT_EQ(static_cast<float>(carrier->Moto->MotoWheel->Speed), 70.f);
  // The sideways offset separates the motorbike from the carrier. The trigger is the carrier's
  // child, so without being moved it would stay 2.9 away from the motorbike and the distance check
  // at the end would fail.
  carrier->Moto->GetTransform().SetLocalPosition({2.9f, 0.f, 0.f});
  for (int frame = 0; frame < 3; ++frame) Eng().Step(0.4);
  ASSERT_EQ(log.Count(EventID::ZValueChanged), 1u);
  // In a loop scene the value is the time in milliseconds, about 1200 after three frames of 0.4 s,
  // and not the z position, which is about 84 by then. The immediate notice still carries z.
  EXPECT_NEAR(log.LastFloat(EventID::ZValueChanged), carrier->FollowTime * 1000.f, 1e-2f);
  EXPECT_FLOAT_EQ(log.LastFloat(EventID::ZValueChangedImmediately),
                  carrier->GetTransform().Position().z);
  const engine::Vec3 motoAt = carrier->Moto->GetTransform().Position();
  EXPECT_NEAR(glm::distance(trigger->GetTransform().Position(), motoAt), 0.f, 1e-4f);
}

TEST_F(CarrierTest, StopThenStartResumesAtTheSameTimeAndReposesAtOnce) {
  auto* road = BuildRoad(10.f);
  Character* carrier = BuildCarrier(road);
  EventLog& log = Log({EventID::OnFollowTimeChanged, EventID::ZValueChangedImmediately});
  carrier->StartMoving();
  Run(1.0, 0.01);
  carrier->StopMoving();
  const float time = carrier->FollowTime;
  log.Clear();
  Run(1.0, 0.01);
  EXPECT_EQ(carrier->FollowTime, time);
  EXPECT_TRUE(log.entries.empty());
  // Pushes the carrier off the road while it is stopped. StartMoving must put it back by itself,
  // so the position is checked before any further step.
  carrier->GetTransform().SetPosition({5.f, 5.f, 5.f});
  carrier->StartMoving();
  EXPECT_NEAR(carrier->GetTransform().Position().z, time * 70.f, 1e-3f);
  EXPECT_EQ(carrier->GetTransform().Position().x, 0.f);
  Eng().Step(0.01);
  // The first step after the restart adds to the kept time; a restart from zero would give 0.01.
  EXPECT_FLOAT_EQ(carrier->FollowTime, time + 0.01f);
}

TEST_F(CarrierTest, PauseStopsTheStepsWhileFramesRepeatTheSameValues) {
  auto* road = BuildRoad(10.f);
  Character* carrier = BuildCarrier(road);
  EventLog& log = Log({EventID::OnFollowTimeChanged, EventID::OnSongProgressChanged});
  carrier->StartMoving();
  Run(2.0);
  engine::time::SetScale(0.0);
  const float time = carrier->FollowTime;
  log.Clear();
  Run(1.0);
  EXPECT_EQ(carrier->FollowTime, time);
  EXPECT_EQ(log.Count(EventID::OnFollowTimeChanged), 0u);
  // At time scale 0 the fixed steps stop but frames go on: one second at 60 frames repeats the
  // progress notice 60 times, each with the same value.
  EXPECT_EQ(log.Count(EventID::OnSongProgressChanged), 60u);
  for (const auto& e : log.entries) EXPECT_EQ(std::any_cast<float>(e.data), time / 10.f);
  engine::time::SetScale(1.0);
  Run(1.0);
  // A frame of 1/60 s is not a whole number of 0.01 s steps, so the time gained may differ from
  // one second by a step or so.
  EXPECT_NEAR(carrier->FollowTime, time + 1.f, 0.02f);
}

// The song follows game time: it halts with the pause and resumes at the carrier's time.
TEST_F(CarrierTest, SongPositionFollowsTheCarrierAcrossAPause) {
  auto* road = BuildRoad(10.f, 70.f, true);
  Character* carrier = BuildCarrier(road);
  carrier->StartMoving();
  road->PlaySong();
  Run(2.0);
  auto* song = road->AudioSource.Get();
  EXPECT_NEAR(song->Position(), carrier->FollowTime, 0.03);

  // What the pause does: the song paused, the time scale 0.
  road->PauseSong();
  engine::time::SetScale(0.0);
  const double paused = song->Position();
  Run(1.5);
  EXPECT_EQ(song->Position(), paused);
  // Even a song left playing does not run on while the time scale is 0.
  song->Play();
  Run(0.5);
  EXPECT_EQ(song->Position(), paused);

  // What the resume does: the song restarted at the carrier's time.
  engine::time::SetScale(1.0);
  road->PlaySongFrom(carrier->FollowTime);
  // Checked before any frame runs, so the tight tolerance shows that the song was placed at the
  // carrier's time and did not drift there.
  EXPECT_NEAR(song->Position(), carrier->FollowTime, 1e-4);
  Run(3.0);
  EXPECT_NEAR(song->Position(), carrier->FollowTime, 0.03);
}

TEST_F(CarrierTest, RepeatedSetupKeepsOneHighStateSubscription) {
  auto* road = BuildRoad(10.f);
  Character* carrier = BuildCarrier(road);
  carrier->Setup(road->Spline.Get(), 70.f, 10.f);
  carrier->Setup(road->Spline.Get(), 70.f, 10.f);
  // BuildCarrier has already run Setup once, so this follows three calls. If each one subscribed
  // again, the count would be 3 and one change of state would be handled three times.
  EXPECT_EQ(Korvane::HighState::Instance()->HighStateChangedEvent.Count(), 1u);
  EXPECT_EQ(carrier->FollowTime, 0.f);
  EXPECT_FALSE(carrier->IsMoving);
  EXPECT_DOUBLE_EQ(carrier->FollowSpeed(), 70.0);
}

TEST_F(CarrierTest, MotorChangeReplacesTheMotorbike) {
  auto* road = BuildRoad(10.f);
  Character* carrier = BuildCarrier(road);
  Korvane::Moto* other = BuildMoto(3);
  carrier->OnMotorChanged(other);
  EXPECT_EQ(carrier->Moto.Get(), other);
}

}  // namespace
