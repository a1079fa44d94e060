// Trigger groups and the follower: triggers fire once per pass in either direction and across
// the seam of a closed spline; the follower moves by speed or distance and wraps at the ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/spline/spline_component.h"
#include "engine/spline/spline_follower.h"
#include "tests/engine/spline_test_support.h"

namespace {

using engine::Engine;
using engine::SceneObject;
using engine::SplineComponent;
using engine::SplineDirection;
using engine::SplineFollower;
using engine::SplineSampleMode;
using engine::SplineSpace;
using engine::SplineTriggerHit;
using engine::SplineTriggerType;
using engine::SplineType;
using engine::SplineUpdateMethod;
using engine::SplineWrapMode;
using engine::Vec3;
using spline_test::ExpectNear;
using Strings = std::vector<std::string>;

// A 100-unit road along +X with marks at a quarter, half (both ways), 0.6 (forward only),
// 0.4 (backward only) and three quarters; a rider on it that moves only when told.
class FollowerTest : public ::testing::Test {
 protected:
  // Uniform sampling on a straight road of 100 units makes percent and distance agree: 0.25 is 25
  // units. K at 0.4 is added after F at 0.6, so a group that fired in order of adding would give
  // the wrong journal.
  FollowerTest() {
    road = eng.CreateObject("Road")->Add<SplineComponent>();
    road->SetType(SplineType::Linear);
    road->SetSpace(SplineSpace::World);
    road->SetSampleMode(SplineSampleMode::Uniform);
    road->SetPoints(spline_test::LinePoints(100.f, 5), SplineSpace::World);
    auto& marks = road->AddTriggerGroup("marks");
    marks.AddTrigger("A", 0.25);
    marks.AddTrigger("B", 0.5);
    marks.AddTrigger("F", 0.6, SplineTriggerType::Forward);
    marks.AddTrigger("K", 0.4, SplineTriggerType::Backward);
    marks.AddTrigger("C", 0.75);
    rider = eng.CreateObject("Rider")->Add<SplineFollower>();
    // Keeps the rider still during engine steps; only Move and the setters change its place.
    rider->follow = false;
    rider->SetSpline(road);
    // Each firing is written as the trigger's name and a sign, "A+" forward and "A-" backward, so
    // one list shows both order and direction.
    sub = rider->TriggerCrossed.Subscribe([this](const SplineTriggerHit& hit) {
      journal.push_back(hit.trigger->name +
                        (hit.direction == SplineDirection::Forward ? "+" : "-"));
      EXPECT_EQ(hit.follower, rider);
      EXPECT_EQ(hit.spline, road);
    });
    roadSub = road->TriggerCrossed.Subscribe([this](const SplineTriggerHit&) { ++roadHits; });
  }
  // Returns the journal and leaves it empty, so each check sees only what fired since the last
  // one.
  Strings Take() { return std::exchange(journal, {}); }

  // Members are destroyed in reverse order, so the subscriptions, declared last, go before the
  // engine and its objects.
  Engine eng;
  SplineComponent* road;
  SplineFollower* rider;
  Strings journal;
  int roadHits = 0;
  engine::Subscription sub, roadSub;
};

TEST_F(FollowerTest, EachPassFiresEachTriggerOnceInItsDirection) {
  // Steps of one unit land exactly on the triggers, and none may fire twice, once on arriving and
  // once on leaving. F is silent on the way back and K on the way out.
  for (int i = 0; i < 100; ++i) rider->Move(1.0);
  EXPECT_EQ(Take(), (Strings{"A+", "B+", "F+", "C+"}));
  for (int i = 0; i < 100; ++i) rider->Move(-1.0);
  EXPECT_EQ(Take(), (Strings{"C-", "B-", "K-", "A-"}));
  // Four firings each way.
  EXPECT_EQ(roadHits, 8) << "the spline hears every firing too";
}

TEST_F(FollowerTest, OneLongMovePassesTriggersInOrder) {
  EXPECT_DOUBLE_EQ(rider->Move(100.0), 100.0);
  EXPECT_EQ(Take(), (Strings{"A+", "B+", "F+", "C+"}));
  // With the direction reversed a positive distance runs back along the road, the same as a
  // negative one while facing forward.
  rider->direction = SplineDirection::Backward;
  rider->Move(100.0);
  EXPECT_EQ(Take(), (Strings{"C-", "B-", "K-", "A-"}));
}

TEST_F(FollowerTest, ATriggerFiresOnTheStepThatReachesIt) {
  struct Step {
    double move;
    Strings fired;
  };
  // The places reached are 25, 50, 40, 50, 50, 60 and 25. A trigger fires when the move ends on
  // it, not when the next one starts from it: the step from 50 to 60 gives F but not B again. The
  // last step starts on F, which is forward only, and ends on A.
  const std::vector<Step> steps{{25.0, {"A+"}}, {25.0, {"B+"}}, {-10.0, {"K-"}},
                                {10.0, {"B+"}}, {0.0, {}},      {10.0, {"F+"}},
                                {-35.0, {"B-", "K-", "A-"}}};
  // The comma in the check makes Move run before Take, so the journal holds exactly what this step
  // fired.
  for (size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ((rider->Move(steps[i].move), Take()), steps[i].fired) << "step " << i;
}

TEST_F(FollowerTest, SettingThePlaceFiresNothing) {
  rider->SetPercent(0.5);
  EXPECT_TRUE(Take().empty());
  rider->Move(1.0);  // leaves B: not a pass
  EXPECT_TRUE(Take().empty());
  // From 51 to 49, which is a real crossing of B at 50.
  rider->Move(-2.0);  // back over it
  EXPECT_EQ(Take(), (Strings{"B-"}));
  rider->SetDistance(90.0);
  EXPECT_NEAR(rider->Percent(), 0.9, 1e-12);
  EXPECT_TRUE(Take().empty());
}

TEST_F(FollowerTest, WorkOnceAndSwitchedOffTriggers) {
  auto& marks = *road->FindTriggerGroup("marks");
  // C fires on the way out and is then used up, so it is missing on the way back; A is off for the
  // whole test.
  marks.Find("C")->workOnce = true;
  marks.Find("A")->enabled = false;
  rider->Move(100.0);
  rider->Move(-100.0);
  EXPECT_EQ(Take(), (Strings{"B+", "F+", "C+", "B-", "K-"}));
  // Makes C ready again. The next pass runs with the group off, and it must not use C up, as the
  // C- after it shows.
  marks.ResetWorkOnce();
  marks.enabled = false;
  rider->Move(100.0);
  EXPECT_TRUE(Take().empty());
  marks.enabled = true;
  rider->Move(-100.0);
  EXPECT_EQ(Take(), (Strings{"C-", "B-", "K-"}));
  // The follower's own switch silences the triggers although the group is on.
  rider->fireTriggers = false;
  rider->Move(100.0);
  EXPECT_TRUE(Take().empty());
}

TEST_F(FollowerTest, HandlersMayAddGroupsWhileTriggersFire) {
  auto grow = rider->TriggerCrossed.Subscribe([this](const SplineTriggerHit& hit) {
    // Adds a group to the road while its triggers are being fired, so the firing code must not
    // hold on to references or iterators that such growth would invalidate.
    if (hit.trigger->name == "A") road->AddTriggerGroup("late").AddTrigger("L", 0.9);
  });
  rider->Move(100.0);
  // The group made during the move is found by the next move.
  EXPECT_EQ(Take(), (Strings{"A+", "B+", "F+", "C+"}));
  // On the way back L at 0.9 comes first, ahead of C at 0.75.
  rider->Move(-100.0);
  EXPECT_EQ(Take(), (Strings{"L-", "C-", "B-", "K-", "A-"}));
}

TEST_F(FollowerTest, PoseFollowsTheSpline) {
  rider->Move(30.0);
  ExpectNear(rider->GetTransform().Position(), Vec3(30.f, 0.f, 0.f), 1e-5f);
  ExpectNear(rider->GetTransform().Forward(), Vec3(1.f, 0.f, 0.f), 1e-5f);
  EXPECT_NEAR(rider->Distance(), 30.0, 1e-9);
  // The place still advances to 40 and Result shows it, but the object stays at 30.
  rider->applyPosition = false;
  rider->Move(10.0);
  ExpectNear(rider->GetTransform().Position(), Vec3(30.f, 0.f, 0.f), 1e-5f);
  ExpectNear(rider->Result().position, Vec3(40.f, 0.f, 0.f), 1e-5f);
}

TEST_F(FollowerTest, WithoutASplineNothingMoves) {
  // Destroys the spline's owner while the rider still refers to it; the rider must then report no
  // spline instead of a dead one.
  eng.DestroyImmediate(&road->Owner());
  EXPECT_EQ(rider->GetSpline(), nullptr);
  EXPECT_EQ(rider->Move(10.0), 0.0);
  rider->SetSpline(nullptr);
  // Without a spline the percent is still kept within 0 to 1, so 2.0 becomes 1.0.
  rider->SetPercent(2.0);
  EXPECT_EQ(rider->Percent(), 1.0);
  // A frame without a spline must pass without touching one.
  eng.Step(0.01);
}

struct WrapCase {
  const char* name;
  SplineWrapMode mode;
  double seconds;
  float x;
  SplineDirection direction;
  int ends, beginnings;
};

// FollowerTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FollowerWrapTest : public FollowerTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(FollowerWrapTest, FollowsBySpeedInFixedStepsAndWrapsAtTheEnds) {
  const WrapCase& c = GetParam();
  rider->follow = true;
  rider->followSpeed = 40.0;
  rider->updateMethod = SplineUpdateMethod::FixedUpdate;
  rider->wrapMode = c.mode;
  int ends = 0, beginnings = 0;
  auto e = rider->EndReached.Subscribe([&] { ++ends; });
  auto b = rider->BeginningReached.Subscribe([&] { ++beginnings; });
  // A step of zero time starts the components without moving the rider, so the steps counted below
  // are all travel.
  eng.Step(0.0);  // start
  // Adding 0.5 rounds to the nearest whole step, so a product just under 550 does not lose one.
  const int steps = static_cast<int>(c.seconds * 100.0 + 0.5);
  for (int i = 0; i < steps; ++i) eng.Step(0.01);
  ExpectNear(rider->GetTransform().Position(), Vec3(c.x, 0.f, 0.f), 1e-3f);
  EXPECT_EQ(rider->direction, c.direction);
  EXPECT_EQ(ends, c.ends);
  EXPECT_EQ(beginnings, c.beginnings);
}

// At 40 units a second, 4 s would be 160 units: Clamp stops at 100 and reports the end once,
// though it goes on pushing against it. Loop turns 120 into 20. PingPong reaches 100 and comes
// back to 80 after 120 units; after 220 it has turned at both ends and stands at 20, facing
// forward.
INSTANTIATE_TEST_SUITE_P(
    Modes, FollowerWrapTest,
    ::testing::Values(
        WrapCase{"ClampMidway", SplineWrapMode::Clamp, 2.0, 80.f, SplineDirection::Forward, 0, 0},
        WrapCase{"ClampStops", SplineWrapMode::Clamp, 4.0, 100.f, SplineDirection::Forward, 1, 0},
        WrapCase{"LoopJumps", SplineWrapMode::Loop, 3.0, 20.f, SplineDirection::Forward, 1, 0},
        WrapCase{"PingPongTurns", SplineWrapMode::PingPong, 3.0, 80.f,
                 SplineDirection::Backward, 1, 0},
        WrapCase{"PingPongTwice", SplineWrapMode::PingPong, 5.5, 20.f, SplineDirection::Forward,
                 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FollowerTest, FollowsOnlyInItsPhaseAndWhenOn) {
  // Ten units a second over a step of 0.1 s gives one unit for each step that follows.
  rider->followSpeed = 10.0;
  eng.Step(0.0);
  eng.Step(0.1);
  EXPECT_DOUBLE_EQ(rider->Distance(), 0.0) << "following is off";
  rider->follow = true;
  rider->updateMethod = SplineUpdateMethod::Update;
  eng.Step(0.1);
  EXPECT_NEAR(rider->Distance(), 1.0, 1e-9);
  rider->updateMethod = SplineUpdateMethod::LateUpdate;
  eng.Step(0.1);
  // One unit more, not two: the phases all run in each step, but the rider moves in the chosen one
  // alone.
  EXPECT_NEAR(rider->Distance(), 2.0, 1e-9);
  // A negative speed moves the rider back while its direction stays as it was.
  rider->followSpeed = -10.0;  // against its direction
  eng.Step(0.1);
  EXPECT_NEAR(rider->Distance(), 1.0, 1e-9);
}

// --- Closed splines: the seam ---

class LoopTriggerTest : public ::testing::Test {
 protected:
  LoopTriggerTest() {
    loop = eng.CreateObject("Loop")->Add<SplineComponent>();
    loop->SetType(SplineType::BSpline);
    loop->SetSpace(SplineSpace::World);
    loop->SetClosed(true);
    loop->SetSampleMode(SplineSampleMode::Uniform);
    // The curve is closed, so percent 0 and 1 are the same place, which the triggers below
    // surround.
    loop->SetPoints(spline_test::CirclePoints(50.f, 32), SplineSpace::World);
    auto& g = loop->AddTriggerGroup("laps");
    g.AddTrigger("late", 0.95);
    // Added between late and early, right on the seam, where a trigger could easily fire twice or
    // be missed.
    g.AddTrigger("seam", 0.0);
    g.AddTrigger("early", 0.05);
    rider = eng.CreateObject("Rider")->Add<SplineFollower>();
    rider->follow = false;
    rider->wrapMode = SplineWrapMode::Loop;
    rider->SetSpline(loop);
    sub = rider->TriggerCrossed.Subscribe([this](const SplineTriggerHit& hit) {
      journal.push_back(hit.trigger->name +
                        (hit.direction == SplineDirection::Forward ? "+" : "-"));
    });
  }
  Engine eng;
  SplineComponent* loop;
  SplineFollower* rider;
  Strings journal;
  engine::Subscription sub;
};

TEST_F(LoopTriggerTest, CrossingTheSeamFiresInOrderBothWays) {
  const double length = loop->Length();
  int ends = 0, beginnings = 0;
  auto e = rider->EndReached.Subscribe([&] { ++ends; });
  auto b = rider->BeginningReached.Subscribe([&] { ++beginnings; });
  rider->SetPercent(0.9);
  // From 0.9 by 0.2 of the length goes past 1.0 and ends at 0.1, with all three triggers on the
  // way.
  rider->Move(0.2 * length);
  EXPECT_NEAR(rider->Percent(), 0.1, 1e-9);
  EXPECT_EQ(journal, (Strings{"late+", "seam+", "early+"}));
  // Going round the seam counts as reaching the end, even though the rider carries on.
  EXPECT_EQ(ends, 1);
  journal.clear();
  rider->Move(-0.2 * length);
  EXPECT_NEAR(rider->Percent(), 0.9, 1e-9);
  EXPECT_EQ(journal, (Strings{"early-", "seam-", "late-"}));
  EXPECT_EQ(beginnings, 1);

  // Small steps round a whole lap: each trigger once.
  journal.clear();
  // One full lap from 0.9 back to 0.9, in steps small enough that the seam is crossed in a step of
  // its own.
  for (int i = 0; i < 1000; ++i) rider->Move(length / 1000.0);
  EXPECT_EQ(journal, (Strings{"late+", "seam+", "early+"}));
  // A move of several laps at once fires each trigger of the last lap once.
  journal.clear();
  // 0.9 plus 3.5 laps is 4.4, so the rider ends at 0.4. The seam is passed at 1, 2, 3 and 4, yet
  // the journal expected below holds two rounds: a long move does not fire once for every lap.
  rider->Move(3.5 * length);
  EXPECT_NEAR(rider->Percent(), 0.4, 1e-9);
  EXPECT_EQ(journal, (Strings{"late+", "seam+", "early+", "late+", "seam+", "early+"}));
}

TEST_F(LoopTriggerTest, FiringDirectlyAcrossTheSeam) {
  int fired = 0;
  auto s = loop->TriggerCrossed.Subscribe([&](const SplineTriggerHit& hit) {
    ++fired;
    // A hit fired directly on the spline has no follower, so handlers must expect null here.
    EXPECT_EQ(hit.follower, nullptr);
  });
  // The range runs from 0.97 through 1.0 to 0.02. Late at 0.95 and early at 0.05 lie just outside
  // it.
  EXPECT_EQ(loop->FireTriggers(0.97, 0.02, SplineDirection::Forward, true), 1u);  // the seam
  EXPECT_EQ(loop->FireTriggers(0.02, 0.97, SplineDirection::Backward, true), 1u);
  EXPECT_EQ(loop->FireTriggers(0.9, 0.1, SplineDirection::Forward, true), 3u);
  // Without the seam the range is 0.1 to 0.9, and no trigger lies in it.
  EXPECT_EQ(loop->FireTriggers(0.1, 0.9, SplineDirection::Forward, false), 0u);
  // One, one and three from the calls above; the handler runs once for each trigger counted.
  EXPECT_EQ(fired, 5);
}

}  // namespace
