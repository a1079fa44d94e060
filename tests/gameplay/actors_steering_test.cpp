// Steering: the drag input, the sensitivity setting, the lateral clamp, the lean and its
// relaxation, the roll, and a motorbike's receiver after a motor swap.
#include <gtest/gtest.h>

#include "framework/prefs/local_settings.h"
#include "engine/math/mathf.h"
#include "gameplay/input/input_controller.h"
#include "ui/framework/pointer_handle_event.h"
#include "tests/gameplay/actors_test_support.h"

namespace {

using actors_test::ActorsTest;
using actors_test::EventLog;
using Halden::EventID;
using Korvane::InputController;
using Korvane::Moto;
using Korvane::PointerHandleEvent;

class SteeringTest : public ActorsTest {
 protected:
  // A drag area with its input controller switched on, as the in-game screen does.
  InputController* DragArea() {
    engine::SceneObject* o = Eng().CreateObject("DragArea");
    area_ = o->Add<PointerHandleEvent>();
    auto* input =
        Halden::ComponentBuilder::BuildBind<InputController, PointerHandleEvent*>(o, area_);
    input->SwitchOn();
    return input;
  }
  // A drag step of `pixels` to the right on the screen (1080 pixels wide by default).
  void DragPixels(float pixels) const {
    engine::PointerEventData data;
    data.position = {540.f, 960.f};
    data.delta = {pixels, 0.f};
    area_->OnDragged(data);
  }
  static void DragInput(float value) {
    Halden::EventCenter::Instance()->Notice(EventID::OnDragInput, std::any(value));
  }
  static float LocalX(const Moto* moto) { return moto->GetTransform().LocalPosition().x; }

  PointerHandleEvent* area_ = nullptr;
};

TEST_F(SteeringTest, SensitivitySettingMapsOntoTenToThirtyUnitsPerScreenWidth) {
  struct Case {
    float setting;
    float sensitivity;
  };
  for (const Case c : {Case{0.f, 10.f}, Case{0.3f, 16.f}, Case{1.f, 30.f}, Case{-1.f, 10.f},
                       Case{2.f, 30.f}}) {
    Halden::LocalSettings::SetSensitivity(c.setting);
    Moto* moto = BuildMoto();
    EXPECT_FLOAT_EQ(moto->MotoMovingX->Sensitivity, c.sensitivity) << "setting " << c.setting;
    // A drag of a twentieth of the screen moves the motorbike a twentieth of that.
    moto->EnableSteering();
    moto->MotoMovingX->OnDrag(0.05f);
    EXPECT_FLOAT_EQ(LocalX(moto), c.sensitivity * 0.05f) << "setting " << c.setting;
  }
}

TEST_F(SteeringTest, HalfAScreenOfDragReachesTheClampThroughTheTouchPath) {
  Moto* moto = BuildMoto();
  DragArea();
  EventLog& log = Log({EventID::OnDragInput, EventID::OnMotoLean});
  moto->EnableSteering();

  DragPixels(540.f);  // half of 1080: 0.5 × 16 = 8 units, clamped
  EXPECT_FLOAT_EQ(log.LastFloat(EventID::OnDragInput), 0.5f);
  EXPECT_FLOAT_EQ(LocalX(moto), 2.9f);
  EXPECT_FLOAT_EQ(moto->MotoMovingX->TargetX, 2.9f);
  EXPECT_FLOAT_EQ(moto->MotoLean->LeanAngle, -30.f);
  EXPECT_FLOAT_EQ(log.LastFloat(EventID::OnMotoLean), 0.5f);

  // Back again starts from the clamp, not from the unclamped sum.
  DragPixels(-108.f);
  EXPECT_FLOAT_EQ(log.LastFloat(EventID::OnDragInput), -0.1f);
  EXPECT_NEAR(LocalX(moto), 2.9f - 1.6f, 1e-5f);
  DragPixels(-540.f * 3);
  EXPECT_FLOAT_EQ(LocalX(moto), -2.9f);
}

TEST_F(SteeringTest, InputSwitchedOnTwiceAndOffOnceIsOff) {
  InputController* input = DragArea();
  EventLog& log = Log({EventID::OnDragInput});
  input->SwitchOn();
  DragPixels(-540.f);
  ASSERT_EQ(log.Count(EventID::OnDragInput), 1u);  // subscribed once
  EXPECT_FLOAT_EQ(log.LastFloat(EventID::OnDragInput), -0.5f);
  input->SwitchOff();
  DragPixels(100.f);
  EXPECT_EQ(log.Count(EventID::OnDragInput), 1u);
  EXPECT_EQ(area_->OnDragEvent.Count(), 0u);
}

TEST_F(SteeringTest, DragsAreIgnoredEntirelyWhileSteeringIsOff) {
  Moto* moto = BuildMoto();
  EventLog& log = Log({EventID::OnMotoLean});
  DragInput(0.3f);
  EXPECT_EQ(LocalX(moto), 0.f);
  EXPECT_EQ(moto->MotoLean->LeanAngle, 0.f);
  EXPECT_EQ(log.Count(EventID::OnMotoLean), 0u);

  moto->EnableSteering();
  DragInput(0.f);  // a drag of 0 is still announced
  EXPECT_EQ(log.Count(EventID::OnMotoLean), 1u);
  moto->DisableSteering();
  DragInput(0.3f);
  EXPECT_EQ(log.Count(EventID::OnMotoLean), 1u);
}

TEST_F(SteeringTest, EnableResumesFromWhereTheMotorbikeStands) {
  Moto* moto = BuildMoto();
  moto->GetTransform().SetLocalPosition({1.f, 0.f, 0.f});
  moto->EnableSteering();
  DragInput(0.05f);
  EXPECT_FLOAT_EQ(LocalX(moto), 1.f + 0.8f);
}

TEST_F(SteeringTest, LeanRelaxesAtFortyDegreesASecondAndTheRollFollowsIt) {
  Moto* moto = BuildMoto();
  moto->EnableSteering();
  DragInput(0.1f);  // lean target −30
  ASSERT_FLOAT_EQ(moto->MotoLean->LeanAngle, -30.f);
  auto roll = [&] {
    return engine::mathf::DeltaAngle(0.f, moto->GetTransform().LocalEulerAngles().z);
  };
  Eng().Step(0.25);  // −30 + 10; a frame longer than 0.05 s takes the roll to its target
  EXPECT_FLOAT_EQ(moto->MotoLean->LeanAngle, -20.f);
  EXPECT_LE(roll(), -20.f + 1e-3f);
  EXPECT_GE(roll(), -30.f - 1e-3f);
  Eng().Step(0.6);  // never past 0
  EXPECT_EQ(moto->MotoLean->LeanAngle, 0.f);
  Eng().Step(0.1);
  EXPECT_NEAR(roll(), 0.f, 1e-3f);
  // A short frame closes only part of the way: 20 per second × 0.01 s of the gap.
  moto->MotoLean->LeanAngle = -10.f;
  moto->MotoMovingX->Disable();  // keep the target still
  Eng().Step(0.01);
  EXPECT_NEAR(roll(), -2.f, 1e-3f);
}

TEST_F(SteeringTest, AMotorbikeThatNeverRollsStillMovesAndLeans) {
  Moto* moto = BuildMoto(8);  // a row with IsActiveRoll false
  ASSERT_FALSE(moto->MotoLean->IsActiveRoll);
  EventLog& log = Log({EventID::OnMotoLean});
  moto->EnableSteering();
  DragInput(0.1f);
  Run(0.5);
  EXPECT_FLOAT_EQ(LocalX(moto), 1.6f);
  EXPECT_EQ(log.Count(EventID::OnMotoLean), 1u);
  EXPECT_EQ(moto->GetTransform().LocalRotation(), engine::IdentityQuat());
}

TEST_F(SteeringTest, ARolledMotorbikeKeepsItsRollWhileSteeringIsOff) {
  Moto* moto = BuildMoto();
  moto->EnableSteering();
  DragInput(0.1f);
  Eng().Step(0.25);
  moto->DisableSteering();
  const engine::Quat rolled = moto->GetTransform().LocalRotation();
  const float lean = moto->MotoLean->LeanAngle;
  Run(1.0);
  EXPECT_EQ(moto->GetTransform().LocalRotation(), rolled);
  EXPECT_EQ(moto->MotoLean->LeanAngle, lean);
}

TEST_F(SteeringTest, AfterAMotorSwapTheOldMotorbikeHearsNoDrags) {
  Moto* old = BuildMoto();
  Moto* fresh = BuildMoto(3);
  old->EnableSteering();
  fresh->EnableSteering();
  old->MotoEventReceiver->Reload();
  DragInput(0.1f);
  EXPECT_EQ(LocalX(old), 0.f);
  EXPECT_FLOAT_EQ(LocalX(fresh), 1.6f);

  // A destroyed motorbike is gone from the event centre too.
  Eng().Destroy(&fresh->Owner());
  Eng().Step(0.01);
  DragInput(0.1f);
}

TEST_F(SteeringTest, PayloadsOfTheWrongTypeAreIgnored) {
  Moto* moto = BuildMoto();
  moto->EnableSteering();
  Halden::EventCenter::Instance()->Notice(EventID::OnDragInput, std::any(1));
  Halden::EventCenter::Instance()->Notice(EventID::OnTriggerPlatform, std::any(2.f));
  EXPECT_EQ(LocalX(moto), 0.f);
  EXPECT_FALSE(moto->MotoJump->IsActive);
}

}  // namespace
