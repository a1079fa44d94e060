// The drive-start run-up: acceleration onto the level road, the wheelie, the camera hand-over,
// StartMoving once on arrival, the loop-scene start in place and the whole entry hand-over.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/renderer.h"
#include "gameplay/cameras/drive_start_cg.h"
#include "gameplay/cameras/entry_cg.h"
#include "gameplay/cameras/follow_camera.h"
#include "tests/gameplay/cameras_test_support.h"

namespace {

using cameras_test::CamerasTest;
using cameras_test::EventID;
using cameras_test::FakeCarrier;
using cameras_test::NoticeRecorder;
using cameras_test::Strings;
using Korvane::DriveStartCG;

class DriveStartTest : public CamerasTest {
 protected:
  void SetUp() override {
    CamerasTest::SetUp();
    carrier = &MakeCarrier();
    rig = eng.CreateObject("Rig")->Add<Korvane::FollowCamera>();
    cg = eng.CreateObject("DriveStart")->Add<DriveStartCG>();
    cg->Initialize();
    cg->Setup(&carrier->Owner(), carrier->moto, 100.f, rig);
  }
  float CarrierZ() const { return carrier->GetTransform().Position().z; }

  FakeCarrier* carrier = nullptr;
  Korvane::FollowCamera* rig = nullptr;
  DriveStartCG* cg = nullptr;
};

TEST_F(DriveStartTest, TheRunUpReachesTheOriginAtTheAccelerationTimeAndNoticesOnce) {
  NoticeRecorder starts({EventID::StartMoving});
  // From 50 to 100 units per second linearly over a second covers 75 units.
  cg->Play(50.f, {0.f, 0.f, -75.f}, engine::vec3::Zero());
  EXPECT_EQ(carrier->GetTransform().Parent(), nullptr);
  EXPECT_FLOAT_EQ(CarrierZ(), -75.f);

  for (int frame = 1; frame <= 200; ++frame) {
    eng.Step(0.01);
    if (frame == 50) {
      // Half-way the speed passes 75 and the wheelie starts.
      EXPECT_NEAR(carrier->moto->wheelSpeed, 75.f, 0.6f);
      EXPECT_NEAR(carrier->moto->throttle, 0.75f, 0.006f);
    }
  }
  ASSERT_EQ(starts.Count(EventID::StartMoving), 1);
  EXPECT_NEAR(starts.times[0], 1.0, 0.011);
  EXPECT_EQ(carrier->GetTransform().Position(), engine::vec3::Zero());
  EXPECT_FALSE(cg->IsRunning());
  EXPECT_NEAR(carrier->moto->rushAt, 0.5, 0.011);
  EXPECT_FLOAT_EQ(carrier->moto->wheelSpeed, 100.f);
  EXPECT_NEAR(carrier->moto->throttle, 1.f, 1e-5f);

  // Trail and steering at the start, the rush once, steering again at 0.6 (once per life).
  const Strings& j = carrier->moto->journal;
  EXPECT_EQ(j, (Strings{"trail", "steer on", "rush", "rush vfx", "steer on"}));
  cg->Play(50.f, {0.f, 0.f, -75.f}, engine::vec3::Zero());
  eng.RunFrames(110, 0.01);
  EXPECT_EQ(std::count(j.begin(), j.end(), "rush"), 2);
  EXPECT_EQ(std::count(j.begin(), j.end(), "steer on"), 3);
  EXPECT_EQ(starts.Count(EventID::StartMoving), 2);
}

TEST_F(DriveStartTest, TheCameraStartsFollowingSlowlyAndReachesItsRateAtTheEnd) {
  rig->LerpSpeed = 6.f;
  cg->Play(100.f, {0.f, 0.f, -100.f}, engine::vec3::Zero());
  EXPECT_TRUE(rig->IsFollowing);
  EXPECT_EQ(rig->Moto.Get(), &carrier->moto->Owner());
  EXPECT_FLOAT_EQ(rig->LerpSpeed, 1.f);
  eng.RunFrames(101, 0.01);
  EXPECT_FLOAT_EQ(rig->LerpSpeed, 6.f);
}

TEST_F(DriveStartTest, ARunUpThatStartsAtItsEndNoticesOnItsFirstFrame) {
  NoticeRecorder starts({EventID::StartMoving});
  cg->Play(50.f, engine::vec3::Zero(), engine::vec3::Zero());
  eng.Step(0.01);
  EXPECT_EQ(starts.Count(EventID::StartMoving), 1);
  eng.RunFrames(10, 0.01);
  EXPECT_EQ(starts.Count(EventID::StartMoving), 1);
}

TEST_F(DriveStartTest, InPlaceStartsEngineCameraAndSteeringWithoutMovingOrNoticing) {
  NoticeRecorder starts({EventID::StartMoving});
  carrier->GetTransform().SetPosition({0.f, 0.f, 42.f});
  cg->PlayInPlace(0.7f);
  EXPECT_FLOAT_EQ(carrier->moto->throttle, 0.7f);
  EXPECT_TRUE(rig->IsFollowing);
  EXPECT_EQ(carrier->moto->journal, Strings{"steer on"});
  eng.RunFrames(50, 0.01);
  EXPECT_FLOAT_EQ(CarrierZ(), 42.f);
  EXPECT_EQ(starts.Count(EventID::StartMoving), 0);
}

TEST_F(DriveStartTest, ASwappedMotorbikeIsTheOneDriven) {
  engine::SceneObject* other = eng.CreateObject("Moto2", &carrier->GetTransform());
  auto* swapped = other->Add<cameras_test::FakeMoto>();
  cg->OnMotorChanged(swapped);
  cg->Play(50.f, {0.f, 0.f, -20.f}, engine::vec3::Zero());
  eng.RunFrames(60, 0.01);
  EXPECT_EQ(swapped->journal.front(), "trail");
  EXPECT_TRUE(carrier->moto->journal.empty());
  EXPECT_EQ(rig->Moto.Get(), other);

  // A motorbike destroyed under the run-up reads as gone.
  eng.Destroy(other);
  eng.Step(0.01);
  cg->Play(50.f, {0.f, 0.f, -20.f}, engine::vec3::Zero());
  NoticeRecorder starts({EventID::StartMoving});
  eng.RunFrames(60, 0.01);
  EXPECT_EQ(starts.Count(EventID::StartMoving), 1);
}

// The entry hands the rider over at level height, s units before the origin; the run-up from
// there at the entry speed ends exactly on the origin.
TEST_F(DriveStartTest, TheEntryHandOverAndTheRunUpEndOnTheLevelRoadsStart) {
  engine::SceneObject* prefab = eng.CreateTemplate("RoadPiece");
  auto* entry = eng.CreateObject("Entry")->Add<Korvane::EntryCg>();
  entry->RoadPrefab = prefab;
  entry->RoadLength = 150.f;
  entry->Setup(70.f, carrier, rig, nullptr);
  entry->SwitchOn();
  eng.RunFrames(123, 1.0 / 30.0);

  NoticeRecorder starts({EventID::StartMoving});
  entry->FinishEntry();
  const engine::Vec3 from = carrier->GetTransform().Position();
  EXPECT_NEAR(from.y, 0.f, 1e-3f);
  EXPECT_LT(from.z, 0.f + 1e-3f);
  EXPECT_GT(from.z, -200.f);
  cg->Play(entry->MovingSpeed, from, engine::vec3::Zero());
  eng.RunFrames(300, 1.0 / 30.0);
  EXPECT_EQ(starts.Count(EventID::StartMoving), 1);
  EXPECT_EQ(carrier->GetTransform().Position(), engine::vec3::Zero());
  EXPECT_TRUE(entry->HandOverRoadActive());  // the stretch behind stays until 600 units back
}

}  // namespace
