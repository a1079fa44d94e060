// Spline authoring tools: the camera holder at a fraction of a spline and the marked points,
// whose names keep counting when one is removed.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/guid.h"
#include "engine/spline/spline_component.h"
#include "gameplay/cameras/roaming.h"

namespace {

// Checks the spline authoring tools against a path simple enough to work out by hand: a straight
// linear spline from z 0 to z 100, so a fraction f lies at z = 100 × f. The numbered id source is
// installed before any object is made, so ids come out the same on each run, and it is taken away
// again in TearDown because it outlives the fixture.
class RoamingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetGuidSource(engine::SequentialGuidSource());
    spline_ = eng_.CreateObject("Path")->Add<engine::SplineComponent>();
    spline_->SetType(engine::SplineType::Linear);
    spline_->SetPoints({engine::SplinePoint(engine::Vec3(0.f, 0.f, 0.f)), engine::SplinePoint(engine::Vec3(0.f, 0.f, 100.f))},
                       engine::SplineSpace::World);
    spline_->Rebuild();
  }
  void TearDown() override { engine::SetGuidSource(nullptr); }
  engine::Engine eng_;
  engine::SplineComponent* spline_ = nullptr;
};

TEST_F(RoamingTest, ARemovedPointKeepsTheCount) {
  auto* points = eng_.CreateObject("Marks")->Add<Korvane::RoamingPoints>();
  const std::string first = points->AddPoint(*spline_, 0.25).Guid;
  points->AddPoint(*spline_, 0.5);
  EXPECT_NEAR(points->Points[0].WorldPoint.z, 25.f, 1e-3f);
  points->RemovePoint(first);
  // An id that matches no point must leave the list as it is; the size of 2 below would show a
  // wrong removal.
  points->RemovePoint("not-there");
  const auto& third = points->AddPoint(*spline_, 1.0);
  // The count is of points ever added, not of those left. A name taken from the list's size would
  // make the third point a second "Point 2".
  EXPECT_EQ(points->pointCount, 3);
  ASSERT_EQ(points->Points.size(), 2u);
  EXPECT_EQ(points->Points[0].PointName, "Point 2");
  EXPECT_EQ(third.PointName, "Point 3");
  EXPECT_EQ(third.Color.a, 1.f);
  EXPECT_NE(third.Guid, points->Points[0].Guid);
}

TEST_F(RoamingTest, TheCameraHolderSitsAtTheSplinesEnds) {
  engine::SceneObject* root = eng_.CreateObject("Roaming");
  engine::SceneObject* child = eng_.CreateObject("Cam", &root->GetTransform());
  auto* camera = child->Add<engine::Camera>();
  auto* holder = root->Add<Korvane::RoamingCameraRoot>();
  EXPECT_FALSE(holder->UniqueId.empty());
  // The camera on the child is already found here, with no frame stepped since Add, so the child
  // has to exist before the holder is added.
  EXPECT_EQ(holder->Camera.Get(), camera);
  holder->UpdatePosition(0.5);
  EXPECT_EQ(root->GetTransform().Position(), engine::Vec3(0.f)) << "no spline: nothing";
  holder->Spline = spline_;
  holder->UpdatePosition(0.0);
  EXPECT_NEAR(root->GetTransform().Position().z, 0.f, 1e-4f);
  holder->UpdatePosition(1.0);
  EXPECT_NEAR(root->GetTransform().Position().z, 100.f, 1e-4f);
}

}  // namespace
