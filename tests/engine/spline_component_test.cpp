// Splines on scene objects: local and world space, when the curve is rebuilt, template copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/rotation.h"
#include "engine/spline/spline_component.h"
#include "tests/engine/spline_test_support.h"

namespace {

using engine::Engine;
using engine::SceneObject;
using engine::SplineComponent;
using engine::SplinePoint;
using engine::SplineSpace;
using engine::SplineType;
using engine::SplineUpdateMode;
using engine::Vec3;
using spline_test::ExpectNear;

// Points along local +Z, 0 to 50.
std::vector<SplinePoint> AlongZ() {
  // Only the last point sets a normal of its own, which lets the tests see how directions are
  // converted apart from positions.
  return {SplinePoint(Vec3(0.f)), SplinePoint(Vec3(0.f, 0.f, 25.f)),
          SplinePoint(Vec3(0.f, 0.f, 50.f), Vec3(1.f, 0.f, 0.f))};
}

// Linear type makes positions and lengths plain arithmetic: three points, 50 units in all. The
// space is set before the points, so they are stored in the space they are given in.
SplineComponent* MakeSpline(SceneObject* obj, SplineSpace space) {
  auto* s = obj->Add<SplineComponent>();
  s->SetType(SplineType::Linear);
  s->SetSpace(space);
  s->SetPoints(AlongZ(), space);
  return s;
}

TEST(SplineComponentTest, LocalSpaceCurveTakesTheOwnersPlacement) {
  Engine eng;
  SceneObject* obj = eng.CreateObject("Road");
  // Yaw 90°: local +Z runs along world +X.
  obj->GetTransform().SetPositionAndRotation(Vec3(100.f, 0.f, 0.f),
                                             engine::rotation::Euler(0.f, 90.f, 0.f));
  SplineComponent* s = MakeSpline(obj, SplineSpace::Local);

  // The local start maps to x = 100 and the local end, 50 along +Z, to x = 150 after the quarter
  // turn.
  ExpectNear(s->EvaluatePosition(0.0), Vec3(100.f, 0.f, 0.f), 1e-4f);
  ExpectNear(s->EvaluatePosition(1.0), Vec3(150.f, 0.f, 0.f), 1e-4f);
  ExpectNear(s->Evaluate(0.5).forward, Vec3(1.f, 0.f, 0.f), 1e-5f);
  // Turning and moving the owner leaves the length as it was.
  EXPECT_NEAR(s->Length(), 50.0, 1e-4);

  const std::vector<SplinePoint> world = s->GetPoints(SplineSpace::World);
  ExpectNear(world[1].position, Vec3(125.f, 0.f, 0.f), 1e-4f);
  // Normals turn with the owner: local +X becomes world −Z.
  ExpectNear(world[2].normal, Vec3(0.f, 0.f, -1.f), 1e-5f);
  ExpectNear(s->GetPoint(2, SplineSpace::World).position, Vec3(150.f, 0.f, 0.f), 1e-4f);
  ExpectNear(s->GetPoint(2, SplineSpace::Local).position, Vec3(0.f, 0.f, 50.f), 1e-5f);

  // Points given in world coordinates are stored in the owner's space.
  s->SetPoints(world, SplineSpace::World);
  // Going to world space and back must restore the local points. The tolerance allows for float
  // error in the rotation.
  for (size_t i = 0; i < world.size(); ++i) {
    ExpectNear(s->Points()[i].position, AlongZ()[i].position, 1e-4f);
    ExpectNear(s->Points()[i].normal, AlongZ()[i].normal, 1e-5f);
  }
  // There are three points, so index 3 is the first one out of range.
  EXPECT_THROW(s->GetPoint(3, SplineSpace::World), engine::EngineError);
}

// followsAfterAFrame says whether the curve has moved with its owner after a single Step.
struct UpdateCase {
  const char* name;
  SplineSpace space;
  SplineUpdateMode mode;
  bool followsAfterAFrame;
};

class SplineUpdateTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(SplineUpdateTest, MovingTheOwnerRebuildsPerUpdateMode) {
  const UpdateCase& c = GetParam();
  Engine eng;
  SceneObject* obj = eng.CreateObject("Road");
  SplineComponent* s = MakeSpline(obj, c.space);
  s->SetUpdateMode(c.mode);
  // Lets the engine run one frame first, so the build version taken below does not include
  // start-up work.
  eng.Step(0.01);
  ExpectNear(s->EvaluatePosition(0.0), Vec3(0.f), 1e-5f);
  const uint64_t built = s->BuildVersion();

  obj->GetTransform().SetPosition(Vec3(0.f, 5.f, 0.f));
  eng.Step(0.01);
  // The owner is raised by 5. A local curve in an updating mode starts at (0, 5, 0) afterwards;
  // with None, or in world space, it stays at the origin.
  const Vec3 expected = c.followsAfterAFrame ? Vec3(0.f, 5.f, 0.f) : Vec3(0.f);
  ExpectNear(s->EvaluatePosition(0.0), expected, 1e-5f);

  // A frame without movement rebuilds nothing.
  const uint64_t after = s->BuildVersion();
  // Ties the version to the position: it rises exactly in the cases where the curve follows.
  EXPECT_EQ(after > built, c.followsAfterAFrame);
  eng.Step(0.01);
  // Moving, not the passing of a frame, triggers the rebuild, so the version must hold still now.
  EXPECT_EQ(s->BuildVersion(), after);

  // An explicit rebuild always takes the placement (a world-space curve ignores it).
  s->Rebuild();
  ExpectNear(s->EvaluatePosition(0.0),
             c.space == SplineSpace::Local ? Vec3(0.f, 5.f, 0.f) : Vec3(0.f), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SplineUpdateTest,
    ::testing::Values(UpdateCase{"LocalNone", SplineSpace::Local, SplineUpdateMode::None, false},
                      UpdateCase{"LocalUpdate", SplineSpace::Local, SplineUpdateMode::Update, true},
                      UpdateCase{"LocalFixed", SplineSpace::Local, SplineUpdateMode::FixedUpdate,
                                 true},
                      UpdateCase{"LocalLate", SplineSpace::Local, SplineUpdateMode::LateUpdate,
                                 true},
                      UpdateCase{"WorldLate", SplineSpace::World, SplineUpdateMode::LateUpdate,
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// No Step is called in this test, so each new length has to come from the edit itself.
TEST(SplineComponentTest, PointEditsShowAtOnceEvenWithoutUpdates) {
  Engine eng;
  SplineComponent* s = MakeSpline(eng.CreateObject("Road"), SplineSpace::Local);
  EXPECT_NEAR(s->Length(), 50.0, 1e-6);
  s->SetPoint(2, SplinePoint(Vec3(0.f, 0.f, 75.f)), SplineSpace::Local);
  // The points are now at 0, 25 and 75.
  EXPECT_NEAR(s->Length(), 75.0, 1e-6);
  s->SetClosed(true);
  // Closing adds the way back from 75 to 0, which doubles the length.
  EXPECT_NEAR(s->Length(), 150.0, 1e-6);
}

TEST(SplineComponentTest, TemplateCopyBuildsInItsOwnPlacement) {
  Engine eng;
  SceneObject* tpl = eng.CreateTemplate("Map");
  SplineComponent* src = MakeSpline(tpl, SplineSpace::Local);
  src->AddTriggerGroup("jumps").AddTrigger("start", 0.2);
  int calls = 0;
  auto keep = src->TriggerCrossed.Subscribe([&](const engine::SplineTriggerHit&) { ++calls; });
  // Forces a build before cloning, so that a copy which merely took over the template's finished
  // curve would show the wrong place below.
  EXPECT_NEAR(src->Length(), 50.0, 1e-6);  // built at the template's placement

  SceneObject* copy = eng.Clone(*tpl, Vec3(0.f, 0.f, 500.f), engine::IdentityQuat());
  auto* s = copy->Get<SplineComponent>();
  ASSERT_NE(s, nullptr);
  // The copy stands at z = 500, so its curve has to begin there and not at the template's origin.
  ExpectNear(s->EvaluatePosition(0.0), Vec3(0.f, 0.f, 500.f), 1e-4f);
  ASSERT_EQ(s->TriggerGroups().size(), 1u);
  EXPECT_EQ(s->TriggerGroups()[0].triggers[0].name, "start");
  EXPECT_EQ(s->TriggerCrossed.Count(), 0u) << "subscribers stay with the template";
  // The copied trigger at 0.2 lies between 0 and 0.5, so one fires. The handler on the template
  // must not hear it, hence calls stays 0.
  EXPECT_EQ(s->FireTriggers(0.0, 0.5, engine::SplineDirection::Forward, false), 1u);
  EXPECT_EQ(calls, 0);
}

}  // namespace
