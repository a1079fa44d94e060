// Break-apart debris: a recording replayed in whole frames on its chunks, the fade, riding
// along with the rider for a while, the return to the pool, and the manager's pool of debris.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "framework/events/event_center.h"
#include "gameplay/effects/effect_texts.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/scenery/broken_manager.h"
#include "gameplay/scenery/broken_object.h"

namespace {

using Korvane::BrokenManager;
using Korvane::BrokenMovingAsset;
using Korvane::BrokenObject;

// Two chunks, 45 frames at 1/30 s; chunk 0 sits at x = its frame number, chunk 1 has only 10
// frames and then keeps its last pose.
std::shared_ptr<BrokenMovingAsset> Recording() {
  // Positions and Angles are indexed by chunk first and by frame second, and the chunks may differ
  // in length.
  auto asset = std::make_shared<BrokenMovingAsset>();
  asset->Name = "Test";
  asset->FrameTime = 1.f / 30.f;
  asset->Positions.resize(2);
  asset->Angles.resize(2);
  for (int f = 0; f < 45; ++f) {
    asset->Positions[0].push_back({static_cast<float>(f), 0.f, 0.f});
    asset->Angles[0].push_back({0.f, static_cast<float>(f), 0.f});
  }
  for (int f = 0; f < 10; ++f) {
    asset->Positions[1].push_back({0.f, static_cast<float>(f), 0.f});
    asset->Angles[1].push_back({0.f, 0.f, 0.f});
  }
  // These rest poses differ from the recorded frame 0, where both chunks sit at the origin. A
  // chunk 0 at x = 0 right after a break therefore proves that frame 0 was applied.
  asset->OriginalPosition = {{-1.f, 0.f, 0.f}, {1.f, 0.f, 0.f}};
  asset->OriginalAngles = {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}};
  return asset;
}

// The tests start debris through the event that BrokenManager listens for and read the playback
// back from the chunk poses. The prefab has to be complete before the manager is initialised with
// it.
class DebrisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Halden::EventCenter::Reset();
    prefab_ = eng_.CreateTemplate("Debris");
    for (int i = 0; i < 2; ++i)
      eng_.CreateObject("Chunk" + std::to_string(i), &prefab_->GetTransform())
          ->Add<engine::MeshRenderer>()
          ->SetSharedMaterial(std::make_shared<engine::Material>("Debris"));
    auto* debris = prefab_->Add<BrokenObject>();
    debris->MovingAsset = Recording();
    // Chunks and renderers are added in child order, so index i matches Positions[i] of the
    // recording and the helpers can read index 0 of both lists.
    for (engine::Transform* chunk : prefab_->GetTransform().Children()) {
      debris->Chunks.emplace_back(&chunk->Owner());
      debris->Renderers.emplace_back(chunk->Owner().Get<engine::MeshRenderer>());
    }
    core_.Name = "TestCore";
    core_.BrokenObstacle = prefab_;
    BrokenManager::Instance()->Initialize(core_);
    rider_ = eng_.CreateObject("Rider");
  }
  // This works because the recording puts chunk 0 at a local x equal to its frame number. Riding
  // along with a parent does not disturb a local position.
  static float FrameOf(const BrokenObject& d) { return d.Chunks[0]->GetTransform().LocalPosition().x; }
  static float AlphaOf(const BrokenObject& d) {
    return d.Renderers[0]->GetMaterial()->GetFloat(Korvane::EffectTexts::ALPHA_PROPERTY, -1.f);
  }
  // With a null parent, keep has no effect: the debris then gets FLT_MAX as its KeepTime, even
  // when 0 is passed.
  void Break(const engine::Vec3& at, engine::Transform* parent, float keep) {
    Korvane::BrokenPoint point;
    point.Pos = at;
    point.Parent = parent;
    point.KeepTime = keep;
    Halden::EventCenter::Instance()->NoticeMessage(Halden::EventID::TriggerObstacleBroken, point);
  }

  engine::Engine eng_;
  engine::SceneObject* prefab_ = nullptr;
  engine::SceneObject* rider_ = nullptr;
  Korvane::LevelCoreSources core_;
};

TEST_F(DebrisTest, ARecordingOf45FramesRidesAlongFadesAndReturnsInTime) {
  const BrokenObject* seen = nullptr;
  // The callback runs while Break is still sending its event, so seen is set by the time Break
  // returns.
  auto broken = BrokenManager::Broken().Subscribe([&](const BrokenObject& d) { seen = &d; });
  Break({0.f, 0.f, 100.f}, &rider_->GetTransform(), 0.5f);
  ASSERT_NE(seen, nullptr);
  const BrokenObject& d = *seen;
  EXPECT_FLOAT_EQ(d.Duration, 1.5f);
  EXPECT_EQ(FrameOf(d), 0.f);
  EXPECT_EQ(d.GetTransform().Parent(), &rider_->GetTransform());

  // The rider drives on at 70 units per second; the debris rides along for 0.5 s.
  auto drive = eng_.UpdateEnd.Subscribe([&] {
    rider_->GetTransform().SetPosition(rider_->GetTransform().Position() + engine::Vec3(0.f, 0.f, 0.7f));
  });
  eng_.RunFor(0.49, 0.01);
  EXPECT_EQ(d.GetTransform().Parent(), &rider_->GetTransform());
  EXPECT_EQ(FrameOf(d), 14.f) << "whole frames: floor(0.49 × 30)";
  eng_.RunFor(0.02, 0.01);
  EXPECT_EQ(d.GetTransform().Parent(), nullptr) << "left behind after 0.5 s";
  const float leftAt = d.GetTransform().Position().z;
  EXPECT_GT(leftAt, 130.f);
  eng_.RunFor(0.3, 0.01);
  EXPECT_FLOAT_EQ(d.GetTransform().Position().z, leftAt) << "it stays where the rider left it";
  // At 0.81 s the replay is at frame 24, far past the 10 frames of chunk 1, whose last pose is y =
  // 9.
  EXPECT_EQ(d.Chunks[1]->GetTransform().LocalPosition().y, 9.f) << "a shorter chunk keeps its last pose";

  eng_.RunFor(0.2, 0.01);  // 1.01 s
  EXPECT_EQ(AlphaOf(d), 0.f) << "invisible after 1 s";
  eng_.RunFor(0.45, 0.01);  // 1.46 s
  // 1.46 × 30 = 43.8 gives frame 43, and a single step later 1.47 × 30 = 44.1 gives frame 44.
  EXPECT_EQ(FrameOf(d), 43.f);
  eng_.RunFor(0.01, 0.01);  // 1.47 s
  EXPECT_EQ(FrameOf(d), 44.f) << "the last frame comes at 44 / 30 ≈ 1.467 s";
  EXPECT_TRUE(d.IsUsing());
  eng_.RunFor(0.02, 0.01);  // 1.49 s
  EXPECT_TRUE(d.IsUsing());
  eng_.RunFor(0.02, 0.01);  // 1.51 s
  EXPECT_FALSE(d.IsUsing()) << "back to its pool after 1.5 s";
  EXPECT_EQ(d.GetTransform().Position(), Korvane::kFarawayPoint);
}

TEST_F(DebrisTest, BreaksTakeDifferentDebrisAndASixthGrowsThePool) {
  Halden::MonoPool* pool = BrokenManager::Instance()->BrokenObstaclePool.Get();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->Count(), 5u);
  std::vector<const BrokenObject*> seen;
  auto broken = BrokenManager::Broken().Subscribe([&](const BrokenObject& d) { seen.push_back(&d); });
  // All six breaks happen without a frame in between, so none has returned when the next is asked
  // for. The first five empty the pool and the sixth makes it grow.
  for (int i = 0; i < 6; ++i) Break({0.f, 0.f, 10.f * static_cast<float>(i)}, nullptr, 0.f);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_EQ(pool->Count(), 6u);
  EXPECT_EQ(seen[0]->KeepTime, FLT_MAX) << "no parent: never detached";
  EXPECT_FLOAT_EQ(seen[5]->GetTransform().Position().z, 50.f);
  // 1.6 s is longer than the 1.5 s of a replay, so all six are free again, the added one included.
  eng_.RunFor(1.6, 0.01);
  EXPECT_EQ(pool->FreeCount(), 6u);
}

TEST_F(DebrisTest, DebrisOfNoPoolStaysWhereItEnds) {
  // A boss's debris: a copy played directly, with the carrier as parent for 3 s.
  auto* boss = eng_.Clone(*prefab_)->Get<BrokenObject>();
  boss->GetTransform().SetPosition({5.f, 0.f, 0.f});
  // The 3 s of keeping exceed the 1.5 s of the replay, so the debris ends while its time with the
  // rider is still running.
  boss->Play(&rider_->GetTransform(), 3.f);
  eng_.RunFor(2.0, 0.01);
  EXPECT_FALSE(boss->IsPlaying);
  EXPECT_EQ(boss->GetTransform().Position(), (engine::Vec3{5.f, 0.f, 0.f}));
  EXPECT_EQ(FrameOf(*boss), 44.f);
}

}  // namespace
