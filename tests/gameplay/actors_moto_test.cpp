// The motorbike: its parts in their order, the body rig's poses, the wheels, the jump's flag
// and drop-down, and templates that lack a part.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/type_name.h"
#include "engine/io/log.h"
#include "engine/math/rotation.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "gameplay/actors/vehicle/rim_effect.h"
#include "tests/gameplay/actors_test_support.h"

namespace {

using actors_test::ActorsTest;
using actors_test::EventLog;
using Halden::EventID;
using Korvane::Moto;
using Korvane::MotoBody;

class MotoTest : public ActorsTest {
 protected:
  static engine::Vec3 Local(const engine::Ref<engine::SceneObject>& o) {
    return o->GetTransform().LocalPosition();
  }
};

TEST_F(MotoTest, BindAddsThePartsInTheirOrderAndInitializeSetsThemUp) {
  engine::SceneObject* o = MotoObject();
  auto* moto = Halden::ComponentBuilder::BuildBind<Moto>(o);
  // Components after Moto, in the order they were added.
  std::vector<std::string> names;
  bool after = false;
  for (size_t i = 0; i < o->ComponentCount(); ++i) {
    engine::Component* c = o->ComponentAt(i);
    if (c == moto) after = true;
    else if (after) names.push_back(engine::DemangledName(typeid(*c)));
  }
  const std::vector<std::string> expected = {
      "Korvane::MotoBody",  "Korvane::MotoLean",       "Korvane::MotoWheel",
      "Korvane::MotoRush",  "Korvane::MotoMovingX",    "Korvane::MotoJump",
      "Korvane::MotoFinish", "Korvane::MotoDead",      "Korvane::MotoVfx",
      "Korvane::RimEffectPro", "Korvane::MotoTrail",   "Korvane::MotorPowerRush",
      "Korvane::MotoEventReceiver"};
  EXPECT_EQ(names, expected);
  EXPECT_TRUE(moto->MotoEngine);  // looked up on the template, not added

  moto->Initialize(MotoRow(3), Korvane::MotoCurveData::Default());
  EXPECT_EQ(moto->MotorId, 3);
  EXPECT_TRUE(moto->MotoBody->IsRigged());
  EXPECT_FALSE(moto->MotoMovingX->IsOn);  // steering stays off until the run starts
  EXPECT_EQ(moto->MotoMovingX->Lean.Get(), moto->MotoLean.Get());
  EXPECT_TRUE(moto->MotoEventReceiver->Listener);
}

TEST_F(MotoTest, PitchIsClampedAndZeroRestoresTheCalibratedPose) {
  Moto* moto = BuildMoto();
  MotoBody& rig = *moto->MotoBody;
  const engine::Vec3 body = Local(rig.Body);
  const engine::Quat bodyTurn = rig.Body->GetTransform().Rotation();
  EXPECT_NEAR(rig.WheelBase, 1.6f, 1e-5f);

  rig.SetPitch(-100.f);
  EXPECT_EQ(rig.Angle, -70.f);
  EXPECT_EQ(rig.PosedAngle, -70.f);
  rig.SetPitch(100.f);
  EXPECT_EQ(rig.Angle, 70.f);

  rig.SetPitch(0.f);
  EXPECT_NEAR(glm::distance(Local(rig.WheelF), kFrontWheel), 0.f, 1e-5f);
  EXPECT_NEAR(glm::distance(Local(rig.WheelR), kRearWheel), 0.f, 1e-5f);
  EXPECT_NEAR(glm::distance(Local(rig.Body), body), 0.f, 1e-5f);
  EXPECT_NEAR(engine::rotation::Angle(rig.Body->GetTransform().Rotation(), bodyTurn), 0.f, 1e-2f);
}

TEST_F(MotoTest, NegativePitchLiftsTheFrontWheelAboutTheRearAxle) {
  Moto* moto = BuildMoto();
  MotoBody& rig = *moto->MotoBody;
  const float bodyToAxle = glm::distance(Local(rig.Body), kRearWheel);
  rig.SetPitch(-40.f);
  const engine::Vec3 front = Local(rig.WheelF);
  const engine::Vec3 rear = Local(rig.WheelR);
  EXPECT_NEAR(glm::distance(rear, kRearWheel), 0.f, 1e-5f);
  EXPECT_NEAR(glm::distance(front, rear), rig.WheelBase, 1e-4f);
  // 40 degrees up from the horizontal wheel axis.
  const engine::Vec3 axis = glm::normalize(front - rear);
  EXPECT_NEAR(axis.y, std::sin(40.f * engine::kDeg2Rad), 1e-4f);
  EXPECT_GT(front.y, kFrontWheel.y);
  // The body keeps its distance to the rear axle and turns with the wheel axis.
  EXPECT_NEAR(glm::distance(Local(rig.Body), rear), bodyToAxle, 1e-4f);
  const engine::Vec3 forward = rig.Body->GetTransform().Forward();
  EXPECT_NEAR(engine::rotation::VectorAngle(forward, axis), 0.f, 0.05f);

  // A positive pitch swings the rear wheel up about the front axle instead.
  rig.SetPitch(30.f);
  EXPECT_NEAR(glm::distance(Local(rig.WheelF), kFrontWheel), 0.f, 1e-5f);
  EXPECT_GT(Local(rig.WheelR).y, kRearWheel.y);
}

TEST_F(MotoTest, AnAngleWrittenDirectlyShowsOnTheNextFrameUnclamped) {
  Moto* moto = BuildMoto();
  MotoBody& rig = *moto->MotoBody;
  rig.Angle = -80.f;
  EXPECT_EQ(rig.PosedAngle, 0.f);
  Eng().Step(0.01);
  EXPECT_EQ(rig.PosedAngle, -80.f);
}

TEST_F(MotoTest, WheelsTurnHalfATurnPerWorldUnit) {
  Moto* moto = BuildMoto();
  auto wheelPitch = [&] { return moto->MotoWheel->WheelFront->GetTransform().LocalEulerAngles().x; };
  Eng().Step(0.01);
  EXPECT_EQ(wheelPitch(), 0.f);  // speed 0: standing still
  moto->MotoWheel->Speed = 100.f;  // 18000 degrees per second
  Eng().Step(0.001);
  EXPECT_NEAR(wheelPitch(), 18.f, 1e-3f);
  // Each wheel turns about its own centre: it stays where it is.
  EXPECT_EQ(moto->MotoWheel->WheelFront->GetTransform().LocalPosition(), kFrontWheel);
}

TEST_F(MotoTest, ATemplateWithoutAWheelLeavesTheRigUnposed) {
  engine::SceneObject* o = Eng().CreateObject("Motor");
  Eng().CreateObject("Body", &o->GetTransform());
  Eng().CreateObject("Wheel_Front", &o->GetTransform());
  engine::ScopedLogCapture capture;
  auto* moto = Halden::ComponentBuilder::BuildBind<Moto>(o);
  moto->Initialize(MotoRow(2), Korvane::MotoCurveData::Default());
  EXPECT_FALSE(moto->MotoBody->IsRigged());
  EXPECT_TRUE(capture.sink().Contains(engine::LogLevel::Warning, "Wheel_Rear"));
  moto->MotoBody->SetPitch(-40.f);  // nothing to pose, nothing breaks
  EXPECT_EQ(moto->MotoBody->Angle, -40.f);
  // Without its engine sound the motorbike gets a silent one: the level still starts it.
  ASSERT_TRUE(moto->MotoEngine);
  moto->MotoEngine->StartEngine();
  EXPECT_TRUE(moto->MotoEngine->EngineIsOn);
  Eng().Step(0.01);
}

TEST_F(MotoTest, RenderCenterOffsetIsTheDrawnBoundsCentreAhead) {
  engine::SceneObject* o = MotoObject();
  o->GetTransform().SetPosition({0.f, 0.f, 10.f});
  engine::SceneObject* shell = Eng().CreateObject("Shell", &o->GetTransform());
  shell->GetTransform().SetLocalPosition({0.f, 0.f, 1.f});
  auto mesh = std::make_shared<engine::Mesh>();
  const std::vector<engine::Vec3> corners = {{-0.5f, 0.f, -0.5f}, {0.5f, 1.f, 0.5f}};
  mesh->SetVertices(corners);
  mesh->RecalculateBounds();
  shell->Add<engine::MeshFilter>()->SetSharedMesh(mesh);
  shell->Add<engine::MeshRenderer>();
  auto* moto = Halden::ComponentBuilder::BuildBind<Moto>(o);
  moto->Initialize(MotoRow(2), Korvane::MotoCurveData::Default());
  // The box starts at the root (z 10) and grows to enclose 10.5..11.5: its centre is 10.75.
  EXPECT_NEAR(moto->RenderCenterForwardOffset, 0.75f, 1e-5f);
}

TEST_F(MotoTest, APlatformJumpRaisesTheMotorbikeAndDropsDownBeforeItEnds) {
  Moto* moto = BuildMoto();
  EventLog& log = Log({EventID::OnMotoDropDown});
  Korvane::OnTriggerPlatformMsg msg;
  msg.Distance = 30.f;
  msg.Speed = 100.f;  // 0.3 s + 0.1 s
  Halden::EventCenter::Instance()->Notice(EventID::OnTriggerPlatform, std::any(msg));
  Korvane::MotoJump& jump = *moto->MotoJump;
  EXPECT_TRUE(jump.IsActive);
  EXPECT_FLOAT_EQ(jump.JumpDuration, 0.4f);
  EXPECT_FLOAT_EQ(jump.EndHigh, 3.6f);
  Eng().Step(0.2);
  EXPECT_NEAR(moto->GetTransform().LocalPosition().y, 3.6f, 1e-4f);  // the arc's top
  EXPECT_EQ(log.Count(EventID::OnMotoDropDown), 0u);
  Eng().Step(0.09);  // past 0.28 s
  EXPECT_EQ(log.Count(EventID::OnMotoDropDown), 1u);
  Eng().Step(0.2);
  EXPECT_FALSE(jump.IsActive);
  EXPECT_EQ(log.Count(EventID::OnMotoDropDown), 1u);
}

}  // namespace
