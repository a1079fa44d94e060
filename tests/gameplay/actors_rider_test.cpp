// The rider: its animator driver (the ten triggers, states during a cross-fade, the clips it
// owns), its actions (turns, the jump clip chosen by the platform's length, the landing), the
// jump-show events after a motor swap, the errors of its content, and the IK on the bike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/object_layout.h"
#include "engine/core/errors.h"
#include "engine/math/random.h"
#include "framework/utils/framework_texts.h"
#include "gameplay/actors/actors_layout.h"
#include "gameplay/actors/rider/role_actions.h"
#include "gameplay/actors/rider/role_anim_controller.h"
#include "gameplay/cameras/actor_targets.h"
#include "gameplay/world/motor_builder.h"
#include "tests/gameplay/actors_test_support.h"

namespace {

using namespace actors_test;
using Korvane::Moto;
using Korvane::Role;
using Korvane::RoleAnimController;

// GoogleTest makes a new fixture object for each test, so template_ starts null every time and
// never outlives the engine that ActorsTest::SetUp created for it.
class RiderTest : public ActorsTest {
 protected:
  // The base set-up goes first because it creates the engine that Eng() dereferences. The layout
  // components are registered before a test body can call RiderTemplate, which fills an object
  // from a layout file.
  void SetUp() override {
    ActorsTest::SetUp();
    engine::ObjectLayout::RegisterEngineComponents();
    Korvane::RegisterActorLayoutComponents();
  }
  // The bundled rider template (assets/prefabs/role.json).
  engine::SceneObject* RiderTemplate() {
    // Within one test every rider comes from this one cached template; the test of copied clips
    // relies on that when it inspects the template after building two riders.
    if (template_) return template_;
    template_ = Eng().CreateTemplate("Kai");
    const std::string file = std::string(TONERUN_CONTENT_DIR) + "/prefabs/role.json";
    engine::ObjectLayout::Fill(*template_, engine::ObjectLayout::ReadFile(file, "role.json"), {"role.json"});
    return template_;
  }
  // A motorbike with its target points below the body, as the bundled motor template has.
  Moto* BikeWithPoints() {
    // The points are hung under Body before the Moto is bound and initialised. The list has no
    // chest point, and the IK test depends on that gap.
    engine::SceneObject* root = MotoObject();
    engine::Transform& body = root->GetTransform().Find("Body")->Owner().GetTransform();
    engine::SceneObject* points = Eng().CreateObject("IKPoints", &body);
    for (const char* name : {"RightHand", "LeftHand", "RightFoot", "LeftFoot", "RightKnee", "LeftKnee", "Hips"})
      Eng().CreateObject(name, &points->GetTransform());
    // Only the right hand gets an offset of its own, so its target differs from the spot the other
    // points share.
    points->GetTransform().Find("RightHand")->SetLocalPosition({0.3f, 0.45f, 0.5f});
    auto* moto = Halden::ComponentBuilder::BuildBind<Moto>(root);
    moto->Initialize(MotoRow(), Korvane::MotoCurveData::Default());
    return moto;
  }
  // Without a motorbike it builds one of the default row. The rider itself is built with the
  // default row even when a motorbike is passed in.
  Role* Rider(Moto* moto = nullptr) {
    if (!moto) moto = BuildMoto();
    return Korvane::RoleBuilder::Build(*RiderTemplate(), *moto, MotoRow());
  }
  static RoleAnimController& Anim(Role* role) { return *role->AnimController; }
  static engine::Animator& Animator(Role* role) { return *role->AnimController->Animator; }
  // Returns the names in the order of ALL_TRIGGERS. Tests call it with no frame between the
  // operation and the read, so it shows what the operation left set before the animator has
  // advanced.
  static std::vector<std::string> SetTriggers(Role* role) {
    std::vector<std::string> set;
    for (const std::string* t : RoleAnimController::ALL_TRIGGERS)
      if (Animator(role).GetBool(*t)) set.push_back(*t);
    return set;
  }
  // Counts only events that call the framework's clip event function; the comparison adds 1 or 0.
  // Events with another function name are left out.
  static size_t LoaderEvents(const Halden::ClipRef& clip) {
    size_t n = 0;
    for (const auto& e : clip->Events()) n += e.functionName == Halden::FrameworkTexts::kClipEventFunction;
    return n;
  }
  // The duration is in milliseconds and the distance follows from it at 70 units per second: 800
  // ms gives 0.8 × 70 = 56 units.
  static Korvane::OnTriggerPlatformMsg Platform(float ms) {
    Korvane::OnTriggerPlatformMsg msg;
    msg.Duration = ms;
    msg.Distance = ms / 1000.f * 70.f;
    msg.Speed = 70.f;
    return msg;
  }
  // The lean travels through the event centre, not straight to a role, so it also tests the
  // rider's subscription. The payload has to be a float, since std::any only gives back the exact
  // type it holds.
  void Lean(float delta) { Halden::EventCenter::Instance()->Notice(EventID::OnMotoLean, std::any(delta)); }

  engine::SceneObject* template_ = nullptr;
};

TEST_F(RiderTest, EveryTriggerOperationLeavesExactlyOneOfTheTenSet) {
  Role* role = Rider();
  RoleAnimController& anim = Anim(role);
  struct Step {
    const char* what;
    void (*op)(RoleAnimController&);
    std::string trigger;
  };
  const Step steps[] = {
      {"ride", [](RoleAnimController& a) { a.TriggerRide(); }, RoleAnimController::TRIGGER_DRIVING},
      {"turn left after ride", [](RoleAnimController& a) { a.TriggerTurnLeft(); }, RoleAnimController::TRIGGER_TURN_L},
      {"turn right", [](RoleAnimController& a) { a.TriggerTurnRight(); }, RoleAnimController::TRIGGER_TURN_R},
      {"jump 3", [](RoleAnimController& a) { a.TriggerAction(3); }, RoleAnimController::TRIGGER_JUMP},
      {"dead", [](RoleAnimController& a) { a.TriggerDead(); }, RoleAnimController::TRIGGER_DEAD},
  };
  // Every trigger set at once first: each operation clears the others.
  for (const std::string* t : RoleAnimController::ALL_TRIGGERS) Animator(role).SetTrigger(*t);
  for (const Step& s : steps) {
    // The steps share one rider and no frame runs between them, so the trigger of the step before
    // is still set when the next begins. "turn left after ride" passes only if Trigger_TurnL
    // replaces the driving trigger.
    s.op(anim);
    EXPECT_EQ(SetTriggers(role), std::vector<std::string>{s.trigger}) << s.what;
  }
  anim.TriggerAction(Korvane::RoleAnimController::LAND_JUMP_ID);
  // Compared with the number, not the constant, so a change to LAND_JUMP_ID shows up here.
  EXPECT_EQ(Animator(role).GetInteger(RoleAnimController::JUMP_ID), 6);
}

TEST_F(RiderTest, IsInStateIsFalseWhileTheRiderCrossFadesIntoThatState) {
  Role* role = Rider();
  RoleAnimController& anim = Anim(role);
  EXPECT_TRUE(anim.IsInState(RoleAnimController::STATE_DRIVING));
  anim.TriggerTurnLeft();
  // One frame, about 0.017 s, starts the fade without finishing it; the 0.1 s run further down
  // completes it.
  Eng().Step(1.0 / 60.0);
  ASSERT_TRUE(Animator(role).IsInTransition(0));
  EXPECT_EQ(Animator(role).NextStateName(0), "Turn_L");
  EXPECT_FALSE(anim.IsInState("Turn_L"));
  EXPECT_FALSE(anim.IsInState(RoleAnimController::STATE_DRIVING)) << "neither state during the fade";
  Run(0.1);
  EXPECT_TRUE(anim.IsInState("Turn_L"));
  // The turn clip ends back in Driving.
  Run(1.0);
  EXPECT_TRUE(anim.IsInState(RoleAnimController::STATE_DRIVING));
}

// One lean and the trigger it should set. Negative deltas turn left and positive ones right; the
// cases put the threshold between 0.01, which is ignored, and 0.02, which turns.
struct LeanCase {
  const char* name;
  float first;   // leaned and played out first (0: none)
  float delta;
  const char* trigger;  // set after the lean; "" for none
};

class RiderLean : public RiderTest, public ::testing::WithParamInterface<LeanCase> {};

TEST_P(RiderLean, ALeanPlaysItsTurnUnlessTooSmallOrAlreadyTurningThatWay) {
  const LeanCase c = GetParam();
  Role* role = Rider();
  if (c.first != 0.f) {
    Lean(c.first);
    // 0.2 s is longer than the fade into the turn, yet short enough that the turn clip has not
    // returned to Driving.
    Run(0.2);  // into the turn state
  }
  // Clears whatever the build or the first lean left, so the set read below comes from c.delta
  // alone.
  Anim(role).ResetAllTriggers();
  Lean(c.delta);
  const std::vector<std::string> set = SetTriggers(role);
  if (*c.trigger) {
    EXPECT_EQ(set, std::vector<std::string>{c.trigger});
  } else {
    EXPECT_TRUE(set.empty());
  }
}

// The names become test name suffixes, so each must be unique. LeftWhileTurningLeft uses -0.02,
// which the Left case shows is large enough by itself; its empty result therefore comes from the
// turn already playing.
INSTANTIATE_TEST_SUITE_P(
    Leans, RiderLean,
    ::testing::Values(LeanCase{"TooSmall", 0.f, 0.01f, ""}, LeanCase{"TooSmallLeft", 0.f, -0.01f, ""},
                      LeanCase{"Left", 0.f, -0.02f, "Trigger_TurnL"}, LeanCase{"Right", 0.f, 0.5f, "Trigger_TurnR"},
                      LeanCase{"LeftWhileTurningLeft", -0.5f, -0.02f, ""},
                      LeanCase{"RightWhileTurningLeft", -0.5f, 0.02f, "Trigger_TurnR"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RiderTest, AnEightHundredMillisecondPlatformAlwaysGetsTheTuckAndItsShowBlocksTurns) {
  Role* role = Rider();
  Korvane::RoleJumpAction& jump = *role->RoleActions->RoleJump;
  // (0, 800) does not hold 800: only (600, 1500) fits, whatever the draws.
  for (int seed = 0; seed < 20; ++seed) {
    // Each seed gives the shared generator a different run of draws, so the pick has to follow
    // from the length and not from luck.
    engine::Random::Shared().InitState(seed);
    jump.Execute(std::any(Platform(800.f)));
    ASSERT_NE(jump.LastPick(), nullptr);
    EXPECT_EQ(jump.LastPick()->Name, "Jump_Tuck") << "seed " << seed;
  }
  std::vector<std::string> entered;
  // The twenty picks above ran without a frame, so they add no entries here. The handler holds a
  // reference to entered, which is declared first and so is destroyed after the subscription.
  engine::Subscription states = Animator(role).StateEntered.Subscribe(
      [&](int, const std::string& state) { entered.push_back(state); });
  // The platform reaches the motorbike too: it jumps 0.9 s and drops down after 0.78 s.
  Halden::EventCenter::Instance()->Notice(EventID::OnTriggerPlatform, std::any(Platform(800.f)));
  EXPECT_EQ(Animator(role).GetInteger(RoleAnimController::JUMP_ID), 2);
  Eng().Step(1.0 / 60.0);
  EXPECT_EQ(Animator(role).NextStateName(0), "Jump_Tuck");
  // The show opens at 0.25 of the 1 s clip and closes at 0.8.
  Run(0.2);
  EXPECT_FALSE(Anim(role).IsInJumpShowing);
  Run(0.1);
  EXPECT_TRUE(Anim(role).IsInJumpShowing);
  // Clearing first means a trigger found afterwards could only come from the lean, which at -1 is
  // far above the threshold.
  Anim(role).ResetAllTriggers();
  Lean(-1.f);
  EXPECT_TRUE(SetTriggers(role).empty()) << "no turn during a jump show";
  Run(0.55);
  EXPECT_FALSE(Anim(role).IsInJumpShowing);
  // The motorbike's drop-down played the landing (action 6).
  EXPECT_EQ(Animator(role).GetInteger(RoleAnimController::JUMP_ID), RoleAnimController::LAND_JUMP_ID);
  EXPECT_EQ(entered, (std::vector<std::string>{"Jump_Tuck", "Land"}));
}

TEST_F(RiderTest, APlatformNoRowFitsTriesEachRowOnceAndPlaysNothing) {
  Role* role = Rider();
  Korvane::RoleJumpAction& jump = *role->RoleActions->RoleJump;
  std::vector<const Korvane::TableJumpAnimation*> order = jump.JumpAnimations;
  ASSERT_EQ(order.size(), 4u);
  engine::Random::Shared().InitState(5);
  // A copy taken straight after seeding, so it replays the same draws without advancing the shared
  // generator.
  engine::Random expected = engine::Random::Shared();
  // The draws and swaps a full miss makes: one draw per row left.
  for (size_t n = order.size(); n > 0; --n) {
    const size_t i = static_cast<size_t>(expected.Range(0, static_cast<int>(n)));
    std::swap(order[i], order[n - 1]);
  }
  Anim(role).ResetAllTriggers();
  jump.Execute(std::any(Platform(0.f)));
  EXPECT_EQ(jump.LastPick(), nullptr);
  EXPECT_TRUE(SetTriggers(role).empty());
  EXPECT_EQ(engine::Random::Shared().State(), expected.State()) << "exactly one draw per row";
  EXPECT_EQ(jump.JumpAnimations, order) << "the swaps stay for the next jump";
}

TEST_F(RiderTest, AMotorSwapLeavesOneOpenAndOneCloseEventPerRow) {
  Role* role = Rider();
  // Looks the clips up again on each call, in table order, so it sees the events as they stand
  // after each swap.
  auto count = [&] {
    std::vector<size_t> n;
    for (const auto& row : TableHelper::AllTables().jumpAnimation.Data)
      n.push_back(LoaderEvents(Anim(role).GetClip(row.AnimtionName)));
    return n;
  };
  const std::vector<size_t> bundled{0, 2, 2, 2};  // the hop has no show
  EXPECT_EQ(count(), bundled);
  Moto* next = BuildMoto(3);
  role->GetTransform().SetParent(&next->RiderSeat()->GetTransform(), false);
  role->OnMotorChanged(MotoRow(3));
  EXPECT_EQ(count(), bundled);
  // Repeating the change with the same row would show events piling up: a row with 2 would then
  // have 4.
  role->OnMotorChanged(MotoRow(3));
  EXPECT_EQ(count(), bundled);
  // Three rows with a show, each with one open and one close event, make 3 × 2 = 6.
  EXPECT_EQ(Anim(role).AnimatorEvent->HandleCount(), 6u) << "no handles left from before";
}

TEST_F(RiderTest, EachRiderPlaysItsOwnCopiesOfTheTemplatesClips) {
  Role* a = Rider();
  Role* b = Rider();
  const auto& clipA = Anim(a).GetClip("Anim_Jump_Tuck");
  const auto& clipB = Anim(b).GetClip("Anim_Jump_Tuck");
  EXPECT_NE(clipA.get(), clipB.get());
  Anim(a).AnimatorEvent->AddEvent(clipA, 0.5f, [] {});
  EXPECT_EQ(LoaderEvents(clipA), 3u);
  EXPECT_EQ(LoaderEvents(clipB), 2u) << "events added for one rider never reach another";
  for (const auto& clip : RiderTemplate()->Get<engine::Animator>()->Controller()->Clips())
    EXPECT_TRUE(clip->Events().empty()) << clip->name << " of the template";
}

// A rider with a controller built here: one state per clip name given.
engine::SceneObject* RiderWithClips(engine::Engine& eng, const std::vector<std::string>& names) {
  engine::SceneObject* rider = eng.CreateObject("Odd Rider");
  auto controller = std::make_shared<engine::AnimatorController>();
  engine::AnimatorLayer layer;
  for (size_t i = 0; i < names.size(); ++i)
    layer.states.push_back({"S" + std::to_string(i), std::make_shared<engine::AnimationClip>(names[i], 1.f)});
  layer.defaultState = "S0";
  // push_back copies the layer, so its states and default state must be filled in before this. The
  // default S0 exists only if at least one clip name was given.
  controller->layers.push_back(layer);
  rider->Add<engine::Animator>()->SetController(controller);
  return rider;
}

struct BadRiderCase {
  const char* name;
  std::vector<std::string> clips;
  const char* clipNamed;
};

class BadRider : public RiderTest, public ::testing::WithParamInterface<BadRiderCase> {};

TEST_P(BadRider, TheRidersBuildFailsNamingTheClip) {
  const BadRiderCase& c = GetParam();
  engine::SceneObject* rider = RiderWithClips(Eng(), c.clips);
  auto* role = Halden::ComponentBuilder::BuildBind<Role>(rider);
  try {
    // Binding stays outside the try block: only an error from Initialize counts as the expected
    // failure.
    role->Initialize(MotoRow());
    FAIL() << "the build went through";
  } catch (const engine::EngineError& e) {
    // The quotes are part of the search, so a longer clip name that merely contains this one does
    // not match.
    EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.clipNamed + "\""), std::string::npos) << e.what();
  }
}

// The first case also lacks Anim_Jump_Spin, which the second shows is required, yet its error must
// still name the duplicated clip.
INSTANTIATE_TEST_SUITE_P(
    Content, BadRider,
    ::testing::Values(
        BadRiderCase{"TwoClipsOfOneName", {"Anim_Jump_Hop", "Anim_Jump_Tuck", "Anim_Jump_Tuck"}, "Anim_Jump_Tuck"},
        BadRiderCase{"AJumpClipMissing", {"Anim_Jump_Hop", "Anim_Jump_Tuck", "Anim_Jump_Superman"}, "Anim_Jump_Spin"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RiderTest, TheRidersLimbsReachForTheBikesPointsOnlyWhileIKIsOn) {
  Moto* moto = BikeWithPoints();
  Role* role = Rider(moto);
  auto* ik = role->Owner().Get<Korvane::BikeAnimation>();
  ASSERT_NE(ik, nullptr);
  ASSERT_TRUE(ik->IKPoints.rightHand);
  EXPECT_FALSE(ik->IKPoints.chest) << "a point the bike lacks stays absent";
  // Moving the bike before the frame proves that the goals follow the points' current world
  // position, not the one they had when the rider was built.
  moto->GetTransform().SetPosition({1.f, 0.f, 50.f});
  Eng().Step(1.0 / 60.0);
  const engine::IKTarget& hand = Animator(role).Goal(engine::IKGoal::RightHand);
  EXPECT_EQ(hand.positionWeight, 1.f);
  EXPECT_EQ(hand.rotationWeight, 1.f);
  const engine::Vec3 expected = ik->IKPoints.rightHand->GetTransform().Position();
  EXPECT_NEAR(hand.position.x, expected.x, 1e-5f);
  EXPECT_NEAR(hand.position.z, expected.z, 1e-5f);
  EXPECT_EQ(Animator(role).Hint(engine::IKHint::LeftKnee).positionWeight, 1.f);
  // The hips are turned because the bike has a Hips point; the chest has none, so its bone gets no
  // rotation.
  EXPECT_TRUE(Animator(role).BoneLocalRotation(engine::HumanBone::Hips).has_value());
  EXPECT_FALSE(Animator(role).BoneLocalRotation(engine::HumanBone::Chest).has_value());

  // The next frame has to write a weight of 0; simply no longer updating the goal would leave the
  // 1 from before.
  ik->ikActive = false;
  Eng().Step(1.0 / 60.0);
  EXPECT_EQ(Animator(role).Goal(engine::IKGoal::RightHand).positionWeight, 0.f) << "clips play without IK";
}

TEST_F(RiderTest, TheCutScenesRideTriggerReachesTheRidersAnimator) {
  Korvane::MusicRoad* road = BuildRoad(30.f);
  Moto* moto = BuildMoto();
  Role* role = Rider(moto);
  engine::SceneObject* o = Eng().CreateObject("Player");
  // The template arguments are spelled out because the sample data is bound as a pointer to const,
  // while the road's member need not have that exact type. Setup is not called and no frame runs;
  // the trigger needs only the bound rider.
  auto* carrier = Halden::ComponentBuilder::BuildBind<Korvane::Character, Moto*, Role*,
                                                      std::shared_ptr<const Korvane::RoadSampleData>>(
      o, moto, role, road->SampleData);
  Korvane::CarrierTarget::Of(carrier)->TriggerRide();
  EXPECT_EQ(SetTriggers(role), std::vector<std::string>{RoleAnimController::TRIGGER_DRIVING});
}

TEST_F(RiderTest, AJumpClipCutShortByTheLandingStillEndsItsShow) {
  Moto* moto = BuildMoto();
  Role* role = Rider(moto);
  // 700 ms fits the hop and the tuck: a draw that picks the tuck. The motorbike drops down
  // after 0.68 s, before the tuck's show closes at 0.8 of its clip.
  const Korvane::OnTriggerPlatformMsg msg = Platform(700.f);
  Korvane::RoleJumpAction& jump = *role->RoleActions->RoleJump;
  // LastPick is null until a jump has been picked, so it is checked before its name is read. The
  // loop stops at the first seed that gives the tuck.
  for (int seed = 0; seed < 64 && !(jump.LastPick() && jump.LastPick()->Name == "Jump_Tuck"); ++seed) {
    engine::Random::Shared().InitState(seed);
    jump.Execute(std::any(msg));
  }
  ASSERT_EQ(jump.LastPick()->Name, "Jump_Tuck");
  // The motorbike is told directly. A notice would reach the rider as well and make it draw again,
  // perhaps picking the hop.
  moto->MotoJump->Jump(msg);
  // 0.5 s lies inside the show (0.25 to 0.8) and before the drop at 0.68 s; the next 0.5 s passes
  // the drop.
  Run(0.5);
  ASSERT_TRUE(Anim(role).IsInJumpShowing);
  Run(0.5);
  EXPECT_FALSE(Anim(role).IsInJumpShowing) << "the landing ended the show";
  // Gives the landing time to play out before the lean, so the turn is tested on a rider that has
  // finished the jump.
  Run(1.0);
  Anim(role).ResetAllTriggers();
  Lean(-1.f);
  EXPECT_EQ(SetTriggers(role), std::vector<std::string>{RoleAnimController::TRIGGER_TURN_L}) << "the rider turns again";
}

}  // namespace
