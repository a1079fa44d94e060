// The follow camera rig: the lateral follow, the shake's trauma, the ShakeCamera receiver and
// the interface camera on the rig camera's stack.
#include <gtest/gtest.h>

#include "data/rules/game_config.h"
#include "engine/io/log.h"
#include "engine/math/rotation.h"
#include "engine/render/camera.h"
#include "gameplay/cameras/camera_texts.h"
#include "gameplay/cameras/follow_camera.h"
#include "tests/gameplay/cameras_test_support.h"

namespace {

using cameras_test::CamerasTest;
using cameras_test::EventID;
using Korvane::FollowCamera;
using Korvane::ShakeableTransform;
using Korvane::ShakeCameraData;

class FollowCameraTest : public CamerasTest {
 protected:
  // root "Rig" > "Shake" > "Camera", the FollowCamera added last so that it finds its parts.
  FollowCamera& MakeRig() {
    engine::SceneObject* root = eng.CreateObject("Rig");
    engine::SceneObject* shake =
        eng.CreateObject(std::string(Korvane::CameraTexts::SHAKE_CHILD), &root->GetTransform());
    shake->Add<ShakeableTransform>();
    engine::SceneObject* cam =
        eng.CreateObject(std::string(Korvane::CameraTexts::CAMERA_CHILD), &shake->GetTransform());
    cam->Add<engine::Camera>();
    return *root->Add<FollowCamera>();
  }
  void TearDown() override {
    FollowCamera::UICameraSource() = nullptr;
    CamerasTest::TearDown();
  }
};

TEST_F(FollowCameraTest, TheRigEasesTowardsTheMotorbikesLaneAndHeight) {
  struct Case {
    float motoX;
    float rigX;
  };
  const Case cases[] = {{2.9f, 1.f}, {5.f, 1.f}, {0.f, 0.f}, {1.45f, 0.5f}, {-2.9f, -1.f},
                        {-4.f, -1.f}};
  FollowCamera& rig = MakeRig();
  engine::SceneObject* moto = eng.CreateObject("Moto");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.motoX);
    moto->GetTransform().SetLocalPosition({c.motoX, 0.7f, 12.f});
    rig.GetTransform().SetLocalPosition({0.f, 0.f, 0.f});
    rig.GetTransform().SetLocalRotation(engine::rotation::Euler(0.f, 40.f, 0.f));
    // A rate of 100 per second closes the whole gap in a 0.01 s frame.
    rig.FollowWithSpeedTween(moto, 100.f, 100.f, 0.f);
    eng.Step(0.01);
    const engine::Vec3 p = rig.GetTransform().LocalPosition();
    EXPECT_NEAR(p.x, c.rigX, 1e-5f);
    EXPECT_NEAR(p.y, 0.7f, 1e-5f);
    EXPECT_NEAR(p.z, -0.5f, 1e-5f);
    EXPECT_NEAR(engine::rotation::Angle(rig.GetTransform().LocalRotation(), engine::IdentityQuat()),
                0.f, 1e-3f);
  }
}

TEST_F(FollowCameraTest, TheRigOnlyFollowsOnceToldAndAtItsRate) {
  FollowCamera& rig = MakeRig();
  engine::SceneObject* moto = eng.CreateObject("Moto");
  moto->GetTransform().SetLocalPosition({2.9f, 0.f, 0.f});
  eng.RunFrames(5, 0.1);
  EXPECT_EQ(rig.GetTransform().LocalPosition(), engine::vec3::Zero());

  // The follow rate runs from 1 to 5 over a second; at rate 5 a 0.04 s frame closes a fifth
  // of the gap.
  rig.FollowWithSpeedTween(moto, 1.f, 5.f, 1.f);
  EXPECT_FLOAT_EQ(rig.LerpSpeed, 1.f);
  EXPECT_TRUE(rig.IsFollowing);
  eng.RunFrames(25, 0.04);
  EXPECT_FLOAT_EQ(rig.LerpSpeed, 5.f);
  const float before = rig.GetTransform().LocalPosition().x;
  eng.Step(0.04);
  const float after = rig.GetTransform().LocalPosition().x;
  EXPECT_NEAR(after - before, (1.f - before) * 0.2f, 1e-5f);

  // A new hand-over replaces the running rate tween.
  rig.FollowWithSpeedTween(moto, 2.f, 8.f, 1.f);
  const engine::Tween first = rig.SpeedTween();
  rig.FollowWithSpeedTween(moto, 3.f, 4.f, 0.5f);
  EXPECT_FALSE(first.IsActive());
  eng.RunFrames(20, 0.05);
  EXPECT_FLOAT_EQ(rig.LerpSpeed, 4.f);
}

TEST_F(FollowCameraTest, ShakeNoticesAddTraumaAndTheLastLimitsWin) {
  FollowCamera& rig = MakeRig();
  rig.Initialize();
  rig.Initialize();  // a second call adds no second receiver
  EXPECT_EQ(rig.Owner().GetAll<Korvane::FollowCameraEventReceiver>().size(), 1u);
  ShakeableTransform& shake = *rig.ShakeableTransform;

  Notice(EventID::ShakeCamera, ShakeCameraData({0.1f, 0.2f, 0.3f}, {1.f, 2.f, 3.f}, 0.5f));
  Notice(EventID::ShakeCamera, ShakeCameraData({0.4f, 0.5f, 0.6f}, {4.f, 5.f, 6.f}, 0.5f));
  EXPECT_FLOAT_EQ(shake.Trauma(), 1.f);
  EXPECT_EQ(shake.maximumTranslationShake, engine::Vec3(0.4f, 0.5f, 0.6f));
  EXPECT_EQ(shake.maximumAngularShake, engine::Vec3(4.f, 5.f, 6.f));

  // Larger intensities saturate; the game's heavy preset does so on its own.
  Notice(EventID::ShakeCamera,
         Korvane::GameConfig::GetCameraShakeData(Korvane::CameraShakeType::Heavy));
  EXPECT_FLOAT_EQ(shake.Trauma(), 1.f);

  // A notice without the record is ignored, with a warning.
  shake.StopSustainedShake();
  engine::ScopedLogCapture capture;
  Notice(EventID::ShakeCamera, 3);
  Notice(EventID::ShakeCamera);
  EXPECT_FLOAT_EQ(shake.Trauma(), 0.f);
  EXPECT_EQ(capture.sink().Count(engine::LogLevel::Warning), 2u);
}

TEST_F(FollowCameraTest, TraumaDecaysLinearlyAndTheShakeFadesWithIt) {
  FollowCamera& rig = MakeRig();
  ShakeableTransform& shake = *rig.ShakeableTransform;
  engine::Transform& child = shake.GetTransform();
  // At no trauma the shake child sits exactly at the rig's origin, unrotated.
  const auto expectRest = [&] {
    EXPECT_EQ(child.LocalPosition(), engine::vec3::Zero());
    EXPECT_EQ(child.LocalRotation(), engine::IdentityQuat());
  };
  eng.Step(0.01);
  expectRest();

  shake.AddShake(ShakeCameraData({1.f, 1.f, 1.f}, {15.f, 15.f, 15.f}, 1.f));
  float largest = 0.f;
  for (int i = 0; i < 50; ++i) {
    eng.Step(0.01);
    largest = std::max(largest, glm::length(child.LocalPosition()));
  }
  EXPECT_NEAR(shake.Trauma(), 0.5f, 1e-4f);
  EXPECT_GT(largest, 0.f);
  EXPECT_LE(largest, std::sqrt(3.f));
  eng.RunFrames(50, 0.01);
  EXPECT_NEAR(shake.Trauma(), 0.f, 1e-6f);
  eng.RunFrames(2, 0.01);  // past any rounding left of the last step
  EXPECT_EQ(shake.Trauma(), 0.f);
  expectRest();
}

TEST_F(FollowCameraTest, ASustainedShakeHoldsUntilStopped) {
  FollowCamera& rig = MakeRig();
  rig.Initialize();
  ShakeableTransform& shake = *rig.ShakeableTransform;
  shake.StartSustainedShake({0.02f, 0.02f, 0.02f}, {0.2f, 0.2f, 0.2f}, 0.3f);
  eng.RunFrames(100, 0.05);
  EXPECT_FLOAT_EQ(shake.Trauma(), 0.3f);

  // Notices during it change the limits and saturate, and still nothing decays.
  Notice(EventID::ShakeCamera, ShakeCameraData({0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 0.9f));
  EXPECT_FLOAT_EQ(shake.Trauma(), 1.f);
  EXPECT_EQ(shake.maximumTranslationShake, engine::Vec3(0.5f));
  eng.RunFrames(40, 0.05);
  EXPECT_FLOAT_EQ(shake.Trauma(), 1.f);

  shake.StopSustainedShake();
  EXPECT_FLOAT_EQ(shake.Trauma(), 0.f);
  shake.AddShake(ShakeCameraData({0.1f, 0.1f, 0.1f}, {1.f, 1.f, 1.f}, 0.6f));
  eng.RunFrames(3, 0.1);
  EXPECT_NEAR(shake.Trauma(), 0.3f, 1e-5f);
}

TEST_F(FollowCameraTest, TheInterfaceCameraIsStackedOnlyOnACameraFoundByName) {
  engine::SceneObject* uiObject = eng.CreateObject("UICamera");
  auto* ui = uiObject->Add<engine::Camera>();
  ui->renderType = engine::CameraRenderType::Overlay;
  FollowCamera::UICameraSource() = [ui] { return ui; };

  FollowCamera& rig = MakeRig();
  engine::Camera* camera = rig.Camera.Get();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->StackContains(ui));
  rig.SetEnabled(false);
  EXPECT_FALSE(camera->StackContains(ui));

  // A rig whose camera is set from outside leaves that camera's stack alone.
  engine::SceneObject* other = eng.CreateObject("OtherRig");
  auto* preset = eng.CreateObject("Lens", &other->GetTransform())->Add<engine::Camera>();
  auto* otherRig = other->Add<FollowCamera>();
  otherRig->Camera = preset;
  eng.Step(0.01);
  EXPECT_EQ(otherRig->Camera.Get(), preset);
  EXPECT_EQ(preset->StackCount(), 0u);
}

}  // namespace
