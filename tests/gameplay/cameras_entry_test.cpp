// The entry cut-scene and its camera director: the endless entry road, the hand-over that lifts
// the kept stretch to the level's origin, the viewpoint changes every 2 to 5 seconds, the fade
// through the curtain, the loop-scene set-up and the ride state after a motor swap.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/math/random.h"
#include "engine/math/rotation.h"
#include "engine/render/renderer.h"
#include "framework/pools/mono_pool.h"
#include "gameplay/cameras/entry_cg.h"
#include "gameplay/cameras/follow_camera.h"
#include "tests/gameplay/cameras_test_support.h"

namespace {

using cameras_test::CamerasTest;
using cameras_test::FakeCarrier;
using cameras_test::Strings;
using Korvane::CameraViews;
using Korvane::EntryCg;

class EntryCgTest : public CamerasTest {
 protected:
  void SetUp() override {
    CamerasTest::SetUp();
    prefab = eng.CreateTemplate("RoadPiece");
    prefab->Add<engine::Renderer>();
    blue = std::make_shared<engine::Material>("RoadBlue");

    rig = eng.CreateObject("Rig")->Add<Korvane::FollowCamera>();
    viewRoot = eng.CreateObject("Views");
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject* v = eng.CreateObject("View" + std::to_string(i), &viewRoot->GetTransform());
      v->GetTransform().SetLocalPositionAndRotation(
          {static_cast<float>(i + 1), 2.f, -5.f}, engine::rotation::Euler(10.f, 30.f * i, 0.f));
      viewPoints.push_back(v);
    }
    views = eng.CreateObject("Director")->Add<CameraViews>();
    for (engine::SceneObject* v : viewPoints) views->ViewPoints.emplace_back(v);
    curtain = eng.CreateObject("Curtain")->Add<Korvane::CurtainLayer>();
    views->Curtain = curtain;

    entry = eng.CreateObject("Entry")->Add<EntryCg>();
    entry->RoadPrefab = prefab;
    entry->RoadLength = 100.f;
    entry->CameraViews = views;
    entry->CameraViewRoot = viewRoot;
    entry->StartViewIndex = 1;
    carrier = &MakeCarrier();
  }

  void SetUpEntry(float speed = 70.f) { entry->Setup(speed, carrier, rig, blue); }

  std::vector<float> QueuedZ() const {
    std::vector<float> z;
    for (const auto& piece : entry->RoadQueue) z.push_back(piece->GetTransform().Position().z);
    return z;
  }
  engine::Vec3 CarrierPosition() const { return carrier->GetTransform().Position(); }

  engine::SceneObject* prefab = nullptr;
  engine::MaterialRef blue;
  Korvane::FollowCamera* rig = nullptr;
  engine::SceneObject* viewRoot = nullptr;
  std::vector<engine::SceneObject*> viewPoints;
  CameraViews* views = nullptr;
  Korvane::CurtainLayer* curtain = nullptr;
  EntryCg* entry = nullptr;
  FakeCarrier* carrier = nullptr;
};

TEST_F(EntryCgTest, SetUpPlacesSixBluePiecesAndPutsTheRiderAndViewsOnTheHolder) {
  SetUpEntry();
  EXPECT_EQ(QueuedZ(), (std::vector<float>{0.f, 100.f, 200.f, 300.f, 400.f, 500.f}));
  for (const auto& piece : entry->RoadQueue) {
    EXPECT_FLOAT_EQ(piece->GetTransform().Position().y, -20000.f);
    EXPECT_EQ(piece->Owner().Get<engine::Renderer>()->SharedMaterial(), blue);
  }
  engine::SceneObject* holder = entry->Player.Get();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(carrier->GetTransform().Parent(), &holder->GetTransform());
  EXPECT_EQ(carrier->GetTransform().LocalPosition(), engine::vec3::Zero());
  EXPECT_EQ(viewRoot->GetTransform().Parent(), &holder->GetTransform());
  EXPECT_FLOAT_EQ(entry->MovingSpeed, 70.f);
  EXPECT_FLOAT_EQ(entry->MaxSpeed, 70.f);
  // The rig snapped to the first viewpoint.
  EXPECT_NEAR(glm::length(rig->GetTransform().Position() - viewPoints[0]->GetTransform().Position()),
              0.f, 1e-3f);
}

TEST_F(EntryCgTest, TheEntryRideKeepsTheRoadAroundTheRiderAndRecyclesTheRest) {
  SetUpEntry(100.f);
  entry->SwitchOn();
  EXPECT_TRUE(views->IsOn());
  for (int frame = 0; frame < 300; ++frame) {
    eng.Step(1.0 / 30.0);
    const float z = entry->ZProcess;
    const std::vector<float> pieces = QueuedZ();
    ASSERT_FALSE(pieces.empty());
    EXPECT_GE(pieces.front(), z - 600.f);
    EXPECT_LT(pieces.front(), std::max(z - 500.f, 0.f) + 1e-3f);
    EXPECT_GE(pieces.back(), z + 500.f);
    EXPECT_LT(pieces.back(), z + 600.f);
    EXPECT_EQ(CarrierPosition(), engine::Vec3(0.f, -20000.f, z));
  }
  EXPECT_NEAR(entry->ZProcess, 1000.f, 1e-2f);
  // Recycled pieces are reused: the pool never holds much more than one window of road.
  EXPECT_LE(entry->RoadPool->Count(), 14u);
}

TEST_F(EntryCgTest, TheHandOverLiftsTheKeptStretchSoItEndsAtTheOrigin) {
  SetUpEntry(100.f);
  entry->SwitchOn();
  eng.RunFrames(77, 0.1);  // ZProcess 770
  const float z = entry->ZProcess;
  entry->FinishEntry();

  EXPECT_FALSE(entry->IsOn);
  EXPECT_FALSE(views->IsOn());
  EXPECT_TRUE(entry->RoadQueue.empty());
  EXPECT_TRUE(entry->HandOverRoadActive());
  // Pieces from z - 600 up to below z + 200 were kept: 200 .. 900 around z = 770.
  EXPECT_EQ(entry->KeptPieceCount(), 8u);
  const float s = 900.f - z;
  EXPECT_NEAR(CarrierPosition().x, 0.f, 1e-4f);
  EXPECT_NEAR(CarrierPosition().y, 0.f, 1e-4f);
  EXPECT_NEAR(CarrierPosition().z, -s, 1e-3f);
  // The rig cut to the start viewpoint, now at the level's height.
  EXPECT_NEAR(glm::length(rig->GetTransform().Position() - viewPoints[1]->GetTransform().Position()),
              0.f, 1e-3f);
  EXPECT_LT(viewPoints[1]->GetTransform().Position().y, 100.f);

  // Kept pieces go once the rider is 600 past them; then the hand-over road is done.
  carrier->GetTransform().SetParent(nullptr, true);
  carrier->GetTransform().SetPosition({0.f, 0.f, 300.f});
  eng.Step(0.1);
  EXPECT_TRUE(entry->HandOverRoadActive());
  EXPECT_LT(entry->KeptPieceCount(), 8u);
  carrier->GetTransform().SetPosition({0.f, 0.f, 2000.f});
  eng.Step(0.1);
  EXPECT_FALSE(entry->HandOverRoadActive());
  EXPECT_EQ(entry->KeptPieceCount(), 0u);
}

TEST_F(EntryCgTest, ViewsChangeAfterSeededTwoToFiveSecondPauses) {
  // The frames (of 0.01 s) between successive view changes over 30 s of entry.
  const auto changeGaps = [&](int32_t seed) {
    engine::Random::Shared().InitState(seed);
    views->Index = 0;
    views->SetCamera(rig);
    views->SwitchOn();
    std::vector<int> gaps;
    int index = views->Index, last = 0;
    for (int frame = 1; frame <= 3000; ++frame) {
      eng.Step(0.01);
      if (views->Index != index) {
        index = views->Index;
        gaps.push_back(frame - last);
        last = frame;
      }
    }
    views->SwitchOff();
    return gaps;
  };
  const std::vector<int> gaps = changeGaps(1234);
  ASSERT_GE(gaps.size(), 6u);

  engine::Random expected(1234);
  for (int gap : gaps) {
    EXPECT_NEAR(gap, expected.Range(2.f, 5.f) * 100.f, 1.01f);
    EXPECT_GE(gap, 200);
    EXPECT_LE(gap, 501);
  }
  EXPECT_EQ(changeGaps(1234), gaps);
  EXPECT_NE(changeGaps(99), gaps);
}

TEST_F(EntryCgTest, ViewIndicesWrapAndASmoothSelectionEasesTheRigThere) {
  views->SetCamera(rig);
  views->SelectView(3, false);
  EXPECT_EQ(views->ViewPoint.Get(), viewPoints[0]);
  views->SelectView(-1, false);
  EXPECT_EQ(views->ViewPoint.Get(), viewPoints[2]);
  EXPECT_NEAR(glm::length(rig->GetTransform().Position() - viewPoints[2]->GetTransform().Position()),
              0.f, 1e-4f);

  views->SelectView(4, true);
  EXPECT_EQ(views->ViewPoint.Get(), viewPoints[1]);
  const engine::Vec3 target = viewPoints[1]->GetTransform().Position();
  const float gap = glm::length(rig->GetTransform().Position() - target);
  views->SwitchOn();
  eng.Step(0.05);  // half the gap closes at rate 10
  EXPECT_NEAR(glm::length(rig->GetTransform().Position() - target), gap * 0.5f, 1e-4f);
  eng.RunFrames(100, 0.05);
  EXPECT_NEAR(glm::length(rig->GetTransform().Position() - target), 0.f, 1e-3f);
}

TEST_F(EntryCgTest, WithTheCurtainEachChangeCutsBehindTheOpaqueMidpoint) {
  views->CurtainIsOn = true;
  views->SetCamera(rig);
  views->SwitchOn();
  EXPECT_FLOAT_EQ(curtain->Alpha(), 0.f);
  const float first = views->NextChangeTime();
  while (views->Elapsed() <= first - 0.005f && !views->IsFading()) eng.Step(0.01);
  while (!views->IsFading()) eng.Step(0.01);
  // The change timer restarts when the change begins, not when the fade ends.
  EXPECT_FLOAT_EQ(views->Elapsed(), 0.f);
  EXPECT_NE(views->NextChangeTime(), first);
  EXPECT_EQ(views->Index, 0);

  // The cut comes when the curtain is fully closed, half a second in; the curtain is clear
  // again another half second later.
  float peakBeforeCut = 0.f;
  const auto framesUntil = [&](auto done) {
    int frames = 0;
    while (!done() && frames < 1000) {
      eng.Step(0.01);
      ++frames;
      if (views->Index == 0) peakBeforeCut = std::max(peakBeforeCut, curtain->Alpha());
    }
    return frames;
  };
  const int toCut = framesUntil([&] { return views->Index == 1; });
  EXPECT_GE(toCut, 50);
  EXPECT_LE(toCut, 51);
  EXPECT_GT(peakBeforeCut, 0.999f);
  EXPECT_GT(curtain->Alpha(), 0.9f);  // just past the opaque midpoint
  const int toClear = framesUntil([&] { return !views->IsFading(); });
  EXPECT_GE(toClear, 49);
  EXPECT_LE(toClear, 51);
  EXPECT_FLOAT_EQ(curtain->Alpha(), 0.f);
  EXPECT_NEAR(views->Elapsed(), 1.f, 0.02f);

  // The hand-over clears a curtain at once without a fade, or over 0.3 s with one.
  curtain->SetAlpha(1.f);
  views->FadeCurtain(false);
  EXPECT_FLOAT_EQ(curtain->Alpha(), 0.f);
  curtain->SetAlpha(1.f);
  views->FadeCurtain(true);
  eng.RunFrames(31, 0.01);
  EXPECT_FLOAT_EQ(curtain->Alpha(), 0.f);
}

TEST_F(EntryCgTest, LoopScenesOnlyPoseTheRiderAndASwapRestoresTheRideState) {
  entry->SetupLoopScene(rig, carrier);
  EXPECT_EQ(carrier->journal, (Strings{"pose on road", "ride"}));
  EXPECT_EQ(entry->RoadPool.Get(), nullptr);

  SetUpEntry(80.f);
  entry->MovingSpeed = 60.f;
  carrier->journal.clear();
  carrier->moto->journal.clear();
  entry->Reload();
  EXPECT_FLOAT_EQ(carrier->moto->throttle, 0.75f);
  EXPECT_FLOAT_EQ(carrier->moto->wheelSpeed, 60.f);
  EXPECT_EQ(carrier->moto->journal, Strings{"drive vfx"});
  EXPECT_EQ(carrier->journal, Strings{"ride"});
  // A swap must not move anything.
  EXPECT_EQ(CarrierPosition(), engine::Vec3(0.f, -20000.f, 0.f));
}

}  // namespace
