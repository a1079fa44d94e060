// The interface effects: trail particles flying along their curve to a target, the shared play
// ids, the bursts where the screen is pressed, and the one-shot effects with a lifetime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/primary_pointer.h"
#include "engine/core/scene_object.h"
#include "engine/math/random.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "framework/events/event_center.h"
#include "framework/pools/mono_pool.h"
#include "gameplay/effects/fx_pool_object.h"
#include "gameplay/effects/ui_trail_particle.h"

namespace {

using Korvane::ClickFXObject;
using Korvane::ScreenClickVFX;
using Korvane::UITrailParticle;

// Runs pooled interface effects through whole lives on a real engine: taken from a pool, played,
// landed or burst, then returned by themselves. Trail flights share static state, the play id
// counter and the event centre, so both are reset before a test; otherwise ids expected to start
// at 1 would depend on which tests ran earlier. Returns are timed, so the tests step the clock to
// just before and just after the due moment. The screen bursts are driven through the same pointer
// whose per-frame flags the last test pins down.
class InterfaceEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Halden::EventCenter::Reset();
    UITrailParticle::ResetPlayIds();
    engine::Random::Shared().InitState(5);
    // A pool of trail particles, each with a trail and a hit effect.
    engine::SceneObject* prefab = eng_.CreateTemplate("Particle");
    eng_.CreateObject("Trail", &prefab->GetTransform())->Add<engine::ParticleSystem>();
    eng_.CreateObject("Hit", &prefab->GetTransform())->Add<engine::ParticleSystem>();
    pool_ = Halden::MonoPool::BuildPool(
        [this, prefab]() -> Halden::IMonoPoolObject* {
          // The factory for a new particle: the clone brings the Trail and Hit children, and their
          // systems are wired up before Initialize runs.
          engine::SceneObject* copy = eng_.Clone(*prefab);
          auto* p = copy->Add<UITrailParticle>();
          p->TrailFx = copy->GetTransform().Find("Trail")->Owner().Get<engine::ParticleSystem>();
          p->HitFx = copy->GetTransform().Find("Hit")->Owner().Get<engine::ParticleSystem>();
          p->Initialize();
          return p;
        },
        false, "Trails");
    // Two are enough: no test here holds more than two particles at once.
    pool_->PreLoad(2);
  }
  UITrailParticle* Take() { return pool_->GetObjectFromPool<UITrailParticle>(); }

  engine::Engine eng_;
  Halden::MonoPool* pool_ = nullptr;
};

TEST_F(InterfaceEffectsTest, AFlightBendsOffTheLineLandsOnItsMovingTargetAndReturnsLater) {
  engine::SceneObject* target = eng_.CreateObject("Target");
  target->GetTransform().SetPosition({10.f, 0.f, 0.f});
  UITrailParticle* p = Take();
  EXPECT_EQ(p->GetTransform().Position(), Korvane::kFarawayPoint) << "a free particle waits far away";
  int hits = 0;
  p->Play(engine::Vec3{0.f, 0.f, 0.f}, &target->GetTransform(), 1.f, [&](UITrailParticle&) { ++hits; });
  // The control point: the midpoint moved 0.35 × the distance along a unit direction.
  const engine::Vec3 offset = p->ControlPoint - engine::Vec3{5.f, 0.f, 0.f};
  // The distance of 10 from start to target gives 0.35 × 10 = 3.5 around the midpoint (5, 0, 0).
  // The direction is left open, so the length alone is checked.
  EXPECT_NEAR(glm::length(offset), 3.5f, 1e-4f);
  eng_.RunFor(0.5, 0.01);
  // Moved halfway through: landing at the new point shows that the flight follows the live target
  // and not the place it had at Play.
  target->GetTransform().SetPosition({10.f, 4.f, 0.f});
  // The clock reaches 1.02 s, just past the 1 s flight.
  eng_.RunFor(0.52, 0.01);
  EXPECT_EQ(hits, 1);
  EXPECT_FALSE(p->IsPlaying);
  EXPECT_NEAR(glm::distance(p->HitFx->GetTransform().Position(), engine::Vec3(10.f, 4.f, 0.f)), 0.f, 1e-4f);
  EXPECT_TRUE(p->HitFx->IsPlaying());
  // Landing falls near 1 s, so the return is due near 4 s: the clock reads 3.92 s after this run
  // and 4.12 s after the next.
  eng_.RunFor(2.9, 0.01);
  EXPECT_TRUE(p->IsUsing()) << "back 3 s after landing";
  eng_.RunFor(0.2, 0.01);
  EXPECT_FALSE(p->IsUsing());
  // Zero marks a particle without a flight; real ids start at 1.
  EXPECT_EQ(p->PlayId, 0u);
  EXPECT_EQ(p->GetTransform().Position(), Korvane::kFarawayPoint);
}

TEST_F(InterfaceEffectsTest, AGoneTargetFallsBackToItsLastPointAndZeroDurationLandsAtOnce) {
  engine::SceneObject* target = eng_.CreateObject("Target");
  target->GetTransform().SetPosition({0.f, 6.f, 0.f});
  UITrailParticle* p = Take();
  int hits = 0;
  p->Play(engine::Vec3{0.f, 0.f, 0.f}, &target->GetTransform(), 0.f, [&](UITrailParticle&) { ++hits; });
  // The target goes after Play but before the first frame, so the flight has to land on a position
  // it kept.
  eng_.Destroy(target);
  eng_.Step(0.01);
  EXPECT_EQ(hits, 1) << "a duration of 0 lands on the first frame";
  EXPECT_NEAR(glm::distance(p->HitFx->GetTransform().Position(), engine::Vec3(0.f, 6.f, 0.f)), 0.f, 1e-4f);
}

TEST_F(InterfaceEffectsTest, PlayIdsRiseFromOneAcrossParticlesAndClearOnlyTheirOwnHit) {
  UITrailParticle* a = Take();
  UITrailParticle* b = Take();
  EXPECT_EQ(a->Play(engine::Vec3{0.f}, nullptr, 0.f, {}), 1u);
  EXPECT_EQ(b->Play(engine::Vec3{0.f}, nullptr, 0.f, {}), 2u);
  // Playing again replaces id 1 with 3, so from here a answers to 3 and b to 2.
  EXPECT_EQ(a->Play(engine::Vec3{0.f}, nullptr, 0.f, {}), 3u);
  eng_.Step(0.01);
  ASSERT_TRUE(a->HitFx->IsPlaying());
  ASSERT_TRUE(b->HitFx->IsPlaying());
  // The id in the message picks the flight: 2 matches b and not a.
  Halden::EventCenter::Instance()->NoticeMessage(Halden::EventID::ClearUITrailParticleHitFx,
                                                 Korvane::ClearUITrailParticleHitFxMessage(2));
  EXPECT_TRUE(a->HitFx->IsPlaying()) << "another flight's id leaves a's hit alone";
  EXPECT_FALSE(b->HitFx->IsPlaying());
}

TEST_F(InterfaceEffectsTest, ALandedParticleWhoseHitIsCutShortReturnsAtItsNextUpdate) {
  UITrailParticle* flying = Take();
  UITrailParticle* landed = Take();
  landed->Play(engine::Vec3{0.f}, nullptr, 0.f, {});
  // Both start together, but the duration of 0 lands in the step below while this one has 10 s to
  // fly.
  flying->Play(engine::Vec3{0.f}, nullptr, 10.f, {});
  eng_.Step(0.01);
  ASSERT_TRUE(landed->HitFx->IsPlaying());
  const uint64_t landedId = landed->PlayId;
  // A flight's id cut while it still flies leaves it flying; the landed one goes back.
  for (uint64_t id : {flying->PlayId, landedId})
    Halden::EventCenter::Instance()->NoticeMessage(Halden::EventID::ClearUITrailParticleHitFx,
                                                   Korvane::ClearUITrailParticleHitFxMessage(id));
  // One step later, at 0.02 s, the landed particle is already back, long before its usual 3 s are
  // up.
  eng_.Step(0.01);
  EXPECT_FALSE(landed->IsUsing()) << "not 3 s later: nothing of it shows";
  EXPECT_EQ(landed->PlayId, 0u);
  EXPECT_TRUE(flying->IsUsing());
  EXPECT_TRUE(flying->IsPlaying);
}

TEST_F(InterfaceEffectsTest, TheLandingObserverHearsEachLandingBeforeTheFlightsOwnCallback) {
  UITrailParticle* p = Take();
  std::vector<std::string> heard;
  // The id is still readable in the observer, since it is cleared on the return to the pool and
  // not on landing.
  p->SetLandingObserver(
      [&heard](UITrailParticle& landed) { heard.push_back("observer " + std::to_string(landed.PlayId)); });
  p->Play(engine::Vec3{0.f}, nullptr, 0.f, [&heard](UITrailParticle&) { heard.push_back("flight"); });
  eng_.Step(0.01);
  // No callback this time: a lone "observer 2" shows that the observer outlives a flight while the
  // callback does not.
  p->Play(engine::Vec3{0.f}, nullptr, 0.f, {});
  eng_.Step(0.01);
  EXPECT_EQ(heard, (std::vector<std::string>{"observer 1", "flight", "observer 2"})) << "kept across flights";
}

TEST_F(InterfaceEffectsTest, ANewFlightOnALandedParticleCancelsItsReturn) {
  UITrailParticle* p = Take();
  p->Play(engine::Vec3{0.f}, nullptr, 0.f, {});
  // The first landing would send the particle back at about 3 s. The new 10 s flight starts at 2.5
  // s and the clock then runs to 3.5 s, past that moment.
  eng_.RunFor(2.5, 0.01);
  p->Play(engine::Vec3{0.f}, nullptr, 10.f, {});
  eng_.RunFor(1.0, 0.01);
  EXPECT_TRUE(p->IsUsing());
  EXPECT_TRUE(p->IsPlaying);
}

// Bursts are checked in world space, so the screen size and an orthographic camera are fixed
// first. Prefab and camera are assigned before Initialize is called on the effect.
class ScreenClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1080, 1920);
    engine::SceneObject* camObject = eng_.CreateObject("UICamera");
    camObject->GetTransform().SetPosition({0.f, 0.f, -10.f});
    camera_ = camObject->Add<engine::Camera>();
    camera_->projection = engine::CameraProjection::Orthographic;
    camera_->orthographicSize = 9.6f;
    prefab_ = eng_.CreateTemplate("Burst");
    prefab_->Add<engine::ParticleSystem>();
    auto* vfx = eng_.CreateObject("ScreenClick")->Add<ScreenClickVFX>();
    vfx->Prefab = prefab_;
    vfx->Camera = camera_;
    vfx->Initialize();
    vfx_ = vfx;
  }
  std::vector<ClickFXObject*> Playing() {
    std::vector<ClickFXObject*> out;
    // Looks below the effect's own object, so a burst parented elsewhere would be missed.
    for (ClickFXObject* c : vfx_->Owner().GetAllInChildren<ClickFXObject>(true))
      if (c->IsPlaying) out.push_back(c);
    return out;
  }
  // Press and release both come before the step, so a call makes one frame's press and leaves
  // nothing held for the next.
  void Press(float x, float y) {
    auto& pointer = engine::PrimaryPointer::Of(eng_);
    pointer.Press({x, y});
    pointer.Release({x, y});
    eng_.Step(0.01);
  }

  engine::Engine eng_;
  engine::Camera* camera_ = nullptr;
  engine::SceneObject* prefab_ = nullptr;
  ScreenClickVFX* vfx_ = nullptr;
};

TEST_F(ScreenClickTest, APressAtTheBottomLeftBurstsAtTheLeftEdgeAndBottom) {
  Press(0.f, 0.f);
  auto playing = Playing();
  ASSERT_EQ(playing.size(), 1u);
  const engine::Vec3 at = playing[0]->GetTransform().Position();
  // Screen (0, 0) is the bottom left, so x is compared with one stored corner and y with the
  // other.
  EXPECT_FLOAT_EQ(at.x, vfx_->TopLeft.x);
  EXPECT_FLOAT_EQ(at.y, vfx_->BottomRight.y);
  EXPECT_EQ(at.z, 0.f);
  EXPECT_LT(vfx_->TopLeft.x, vfx_->BottomRight.x);
  EXPECT_GT(vfx_->TopLeft.y, vfx_->BottomRight.y);
  EXPECT_EQ(playing[0]->Owner().Layer(), ScreenClickVFX::kLayer);
  // Outside the screen clamps to its edge.
  Press(5000.f, 5000.f);
  // The first burst is just one frame old and still plays, so the list holds both and its last
  // entry is taken as the new one.
  const engine::Vec3 corner = Playing().back()->GetTransform().Position();
  EXPECT_FLOAT_EQ(corner.x, vfx_->BottomRight.x);
  EXPECT_FLOAT_EQ(corner.y, vfx_->TopLeft.y);
}

TEST_F(ScreenClickTest, BurstsStayWithTheEffectAcrossASceneLoad) {
  Press(540.f, 960.f);
  eng_.RegisterScene("Next", [](engine::Scene&) {});
  eng_.LoadScene("Next");
  eng_.Step(0.01);
  ASSERT_EQ(Playing().size(), 1u) << "a burst playing at the load is not destroyed with the scene";
  eng_.RunFor(3.1, 0.01);
  // All 5 objects are free again, so the burst was returned to the pool and not lost in the load.
  EXPECT_EQ(vfx_->Pool->FreeCount(), 5u);
}

TEST_F(ScreenClickTest, ASixthLiveBurstGrowsThePoolAndBurstsEndAfterTheirLife) {
  Halden::MonoPool* pool = vfx_->Pool.Get();
  ASSERT_EQ(pool->Count(), 5u);
  // Six presses take 0.06 s, far less than a burst's life, so the pool's 5 objects are all busy
  // when the sixth arrives.
  for (int i = 0; i < 6; ++i) Press(540.f, 960.f);
  EXPECT_EQ(Playing().size(), 6u);
  EXPECT_EQ(pool->Count(), 6u);
  eng_.Step(0.01);
  EXPECT_EQ(Playing().size(), 6u) << "no press, no new burst";
  eng_.RunFor(3.1, 0.01);
  EXPECT_TRUE(Playing().empty());
  // The extra object is kept: the grown pool now has 6 to hand out.
  EXPECT_EQ(pool->FreeCount(), 6u);
}

TEST(SimpleEffectTest, ReturnsAfterItsLifeAndNotWhileFree) {
  engine::Engine eng;
  engine::SceneObject* prefab = eng.CreateTemplate("Simple");
  prefab->Add<engine::ParticleSystem>();
  Halden::MonoPool* pool = Halden::MonoPool::BuildPool(
      [&eng, prefab]() -> Halden::IMonoPoolObject* {
        engine::SceneObject* copy = eng.Clone(*prefab);
        auto* fx = copy->Add<Korvane::SimpleFXObject>();
        fx->Setup(0.5f, copy->Get<engine::ParticleSystem>());
        return fx;
      },
      false, "Simple");
  auto* fx = pool->GetObjectFromPool<Korvane::SimpleFXObject>();
  EXPECT_EQ(fx->LiftTime, 0.5f);
  EXPECT_FALSE(fx->ParticleSystem->IsPlaying()) << "set up stopped";
  fx->Play(true);
  EXPECT_TRUE(fx->ParticleSystem->IsPlaying());
  // 0.45 s is short of the 0.5 s life; the next 0.1 s carries the effect past it, to 0.55 s.
  eng.RunFor(0.45, 0.01);
  EXPECT_TRUE(fx->IsUsing());
  eng.RunFor(0.1, 0.01);
  EXPECT_FALSE(fx->IsUsing());
  EXPECT_FALSE(fx->IsPlaying);
  // Taken again but not played: it stays taken however long it waits.
  auto* again = pool->GetObjectFromPool<Korvane::SimpleFXObject>();
  ASSERT_EQ(again, fx);
  // Four times the life passes without a return: the countdown belongs to a play, not to being
  // taken.
  eng.RunFor(2.0, 0.01);
  EXPECT_TRUE(again->IsUsing());
}

TEST(PrimaryPointerTest, APressCountsForTheFrameItFallsIn) {
  engine::Engine eng;
  auto& pointer = engine::PrimaryPointer::Of(eng);
  eng.Step(0.01);
  pointer.Press({10.f, 20.f});  // between frames: the next frame's press
  // The press stays invisible until the next step picks it up.
  EXPECT_FALSE(pointer.PressedThisFrame());
  eng.Step(0.01);
  EXPECT_TRUE(pointer.PressedThisFrame());
  EXPECT_TRUE(pointer.IsHeld());
  EXPECT_EQ(pointer.Position(), (engine::Vec2{10.f, 20.f}));
  eng.Step(0.01);
  EXPECT_FALSE(pointer.PressedThisFrame());
  bool seen = false;
  auto input = eng.InputPhase.Subscribe([&] {
    pointer.Press({1.f, 1.f});
    pointer.Release({1.f, 1.f});
  });
  // Read at the end of the update, while that frame's flag still stands; the press came earlier in
  // the same frame.
  auto update = eng.UpdateEnd.Subscribe([&] { seen = pointer.PressedThisFrame(); });
  eng.Step(0.01);
  EXPECT_TRUE(seen) << "a press in the input phase counts for that frame";
  // Both edges can fall in one frame: pressed and released are true together although the pointer
  // is no longer held.
  EXPECT_TRUE(pointer.ReleasedThisFrame());
  EXPECT_FALSE(pointer.IsHeld());
}

}  // namespace
