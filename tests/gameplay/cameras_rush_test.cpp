// The rush camera push and its screen effect: the push with its overshoot, the sustained
// shake, the restart, the end by itself and the early stop.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/particle_system.h"
#include "gameplay/cameras/camera_rush.h"
#include "gameplay/cameras/follow_camera.h"
#include "tests/gameplay/cameras_test_support.h"

namespace {

using cameras_test::CamerasTest;
using Korvane::CameraRush;
using Korvane::ShakeableTransform;

// Drives the rush by stepping the engine in fixed frames and reading three things: the push
// object's local z, the trauma of the shake it holds, and IsPlaying. Play moves z to -3 and starts
// a sustained shake; the end, by time or by Stop, clears the shake and brings z back to 0 over a
// second. The shake is a separate object, so the fixture has to hand it to the rush before Play.
class CameraRushTest : public CamerasTest {
 protected:
  void SetUp() override {
    CamerasTest::SetUp();
    shake = eng.CreateObject("Shake")->Add<ShakeableTransform>();
    rush = eng.CreateObject("Push")->Add<CameraRush>();
    rush->Shakeable = shake;
  }
  float Z() const { return rush->GetTransform().LocalPosition().z; }

  ShakeableTransform* shake = nullptr;
  CameraRush* rush = nullptr;
};

TEST_F(CameraRushTest, PlayPullsBackWithAnOvershootAndHoldsTheShake) {
  rush->Play();
  EXPECT_TRUE(rush->IsPlaying);
  EXPECT_FLOAT_EQ(shake->Trauma(), 0.3f);
  // A recovery speed of 0 is what holds the trauma at 0.3 for the 60 frames below; at a speed of 1
  // it would be gone after 0.3 s.
  EXPECT_FLOAT_EQ(shake->recoverySpeed, 0.f);
  EXPECT_EQ(shake->maximumTranslationShake, engine::Vec3(0.02f));
  float deepest = 0.f;
  for (int i = 0; i < 60; ++i) {
    eng.Step(0.01);
    // The overshoot shows only on the way, as the last frame reads exactly -3, so the lowest z of
    // all frames is kept.
    deepest = std::min(deepest, Z());
  }
  EXPECT_LT(deepest, -3.f);  // the out-back easing goes past the mark, then settles
  EXPECT_FLOAT_EQ(Z(), -3.f);
  EXPECT_FLOAT_EQ(shake->Trauma(), 0.3f);
}

TEST_F(CameraRushTest, ARushEndsByItselfAfterItsDuration) {
  rush->Duration = 5.f;
  rush->Play();
  // 49 frames make 4.9 s, just short of the 5 s, and two more make 5.1 s. The exact end is stepped
  // over because summed tenths may round to either side of it.
  eng.RunFrames(49, 0.1);
  EXPECT_TRUE(rush->IsPlaying);
  eng.RunFrames(2, 0.1);
  EXPECT_FALSE(rush->IsPlaying);
  EXPECT_FLOAT_EQ(shake->Trauma(), 0.f);
  eng.RunFrames(11, 0.1);  // back to zero over a second, linearly
  EXPECT_FLOAT_EQ(Z(), 0.f);
}

TEST_F(CameraRushTest, ASecondPlayRestartsFromWhereThePushIs) {
  rush->Duration = 2.f;
  rush->Play();
  eng.RunFrames(15, 0.1);
  ASSERT_TRUE(rush->IsPlaying);
  // The first rush has 0.5 s left here. If Play did not reset the clock, the rush would be over
  // well before the check at 1.91 s.
  rush->Play();
  EXPECT_FLOAT_EQ(rush->PlayingTime, 0.f);
  const float from = Z();
  eng.Step(0.01);
  // A restarted push starts from its current place, not from zero.
  EXPECT_LT(std::abs(Z() - from), 0.5f);
  eng.RunFrames(19, 0.1);
  EXPECT_TRUE(rush->IsPlaying);  // 1.91 s after the second start
  eng.RunFrames(2, 0.1);
  EXPECT_FALSE(rush->IsPlaying);
}

TEST_F(CameraRushTest, StopWhenNotPlayingStillReturnsAndClearsAndLaterShakesDecay) {
  rush->GetTransform().SetLocalPosition({0.f, 0.f, -2.f});
  // The shake is started directly, not through Play, so Stop has a trauma and a zero recovery
  // speed to clear while IsPlaying is false.
  shake->StartSustainedShake(engine::Vec3(1.f), engine::Vec3(1.f), 0.8f);
  rush->Stop();
  EXPECT_FALSE(rush->IsPlaying);
  EXPECT_FLOAT_EQ(shake->Trauma(), 0.f);
  EXPECT_FLOAT_EQ(shake->recoverySpeed, 1.f);
  eng.RunFrames(11, 0.1);
  EXPECT_FLOAT_EQ(Z(), 0.f);

  shake->AddShake(Korvane::ShakeCameraData(engine::Vec3(0.1f), engine::Vec3(1.f), 0.5f));
  eng.RunFrames(2, 0.1);
  // 0.5 less 2 × 0.1 s at speed 1 leaves 0.3; with the recovery speed still at 0 it would stay at
  // 0.5.
  EXPECT_NEAR(shake->Trauma(), 0.3f, 1e-5f);
}

TEST_F(CameraRushTest, TheScreenEffectPlaysForItsTimeOrUntilStopped) {
  auto* fxObject = eng.CreateObject("SpeedLines");
  auto* fx = fxObject->Add<engine::ParticleSystem>();
  fx->playOnAwake = false;
  auto* rushFx = eng.CreateObject("RushFx")->Add<Korvane::CameraRushFx>();
  rushFx->Fx = fx;

  rushFx->Play(5.f);
  EXPECT_TRUE(fx->IsPlaying());
  eng.RunFrames(49, 0.1);
  EXPECT_TRUE(rushFx->IsPlaying);
  eng.RunFrames(2, 0.1);
  EXPECT_FALSE(rushFx->IsPlaying);
  EXPECT_FALSE(fx->IsEmitting());

  rushFx->Play(5.f);
  // Only 0.1 s of the 5 s has passed, so the end checked below comes from Stop and not from the
  // timer.
  eng.Step(0.1);
  rushFx->Stop();
  EXPECT_FALSE(rushFx->IsPlaying);
  EXPECT_FALSE(fx->IsEmitting());
}

}  // namespace
