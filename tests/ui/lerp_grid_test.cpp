// The gliding grid: each layout pass puts the children back where they stood and they glide to
// their new cells over 0.5 s; a pass during a glide goes on from where they are.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "tests/ui/widget_test_support.h"
#include "ui/widgets/lerp_grid_layout.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Korvane::LerpGridLayoutGroup;

class LerpGridTest : public widget_test::CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    engine::SceneObject* o = Node("Grid", nullptr, Vec2(300.f, 300.f));
    grid = o->Add<LerpGridLayoutGroup>();
    grid->cellSize = Vec2(100.f, 100.f);
    grid->constraint = engine::GridConstraint::FixedColumnCount;
    grid->constraintCount = 3;
    for (int i = 0; i < 4; ++i) children.push_back(Child("C" + std::to_string(i)));
    Frame();  // the first layout
    Settle();
  }
  engine::RectTransform* Child(const std::string& name) {
    return Node(name, &grid->Owner())->Get<engine::RectTransform>();
  }
  void Settle() {
    for (int i = 0; i < 100 && grid->Gliding(); ++i) Frame();
  }
  // Moves the first child to the end: the others each slide one cell back.
  void Reorder() { children[0]->GetTransform().SetSiblingIndex(3); }

  LerpGridLayoutGroup* grid = nullptr;
  std::vector<engine::RectTransform*> children;
};

TEST_F(LerpGridTest, APassPutsTheChildrenBackAndTheyGlideToTheirCellsEndingOnFrame30) {
  const Vec3 first = children[0]->WorldPosition();
  const Vec3 second = children[1]->WorldPosition();
  EXPECT_NEAR(second.x - first.x, 100.f, 1e-3f);
  Reorder();
  Frame();  // the pass: everyone still where they were
  EXPECT_TRUE(grid->Gliding());
  EXPECT_EQ(children[1]->WorldPosition(), second);
  Vec3 target;
  ASSERT_TRUE(grid->TargetOf(children[1]->GetTransform(), target));
  EXPECT_NEAR(target.x, first.x, 1e-3f);
  int frames = 0;
  float last = second.x;
  while (grid->Gliding()) {
    Frame();
    ++frames;
    const float x = children[1]->WorldPosition().x;
    EXPECT_LE(x, last) << "frame " << frames;  // never back (the last frames are within a float of the cell)
    last = x;
    ASSERT_LT(frames, 100);
  }
  EXPECT_EQ(frames, 30);
  EXPECT_EQ(children[1]->WorldPosition(), target) << "the last frame lands exactly";
}

TEST_F(LerpGridTest, AFrameOfHalfASecondEndsTheGlideAtOnce) {
  Reorder();
  Frame();
  Frame(0.5);
  EXPECT_FALSE(grid->Gliding());
  Vec3 target;
  ASSERT_TRUE(grid->TargetOf(children[2]->GetTransform(), target));
  EXPECT_EQ(children[2]->WorldPosition(), target);
}

TEST_F(LerpGridTest, APassDuringAGlideRestartsTheClockFromWhereTheChildrenStand) {
  Reorder();
  Frame();
  for (int i = 0; i < 4; ++i) Frame();
  ASSERT_GT(grid->LerpTime, 0.1f);
  grid->SetDirty();  // a pass that changes no cell
  Frame();           // the frame's glide step, then the pass
  EXPECT_EQ(grid->LerpTime, 0.f);
  const Vec3 halfway = children[1]->WorldPosition();
  Vec3 target;
  ASSERT_TRUE(grid->TargetOf(children[1]->GetTransform(), target));
  ASSERT_GT(halfway.x, target.x + 10.f);
  // It goes on from the half-way place, slowly again at first, towards the same cell.
  Frame();
  const Vec3 now = children[1]->WorldPosition();
  EXPECT_LT(now.x, halfway.x);
  EXPECT_NEAR(now.x, halfway.x + (target.x - halfway.x) * (2.f / 60.f), 1e-3f);
  int frames = 1;
  while (grid->Gliding()) {
    Frame();
    ASSERT_LT(++frames, 100);
  }
  EXPECT_EQ(frames, 30) << "a full glide from the restart";
  EXPECT_EQ(children[1]->WorldPosition(), target);
}

TEST_F(LerpGridTest, AChildAddedAfterThePassWaitsForTheNextPass) {
  Reorder();
  Frame();
  // Parked outside the grid and added between the pass and the glide: no target yet.
  engine::RectTransform* late = Child("Late");
  late->SetAnchoredPosition(Vec2(900.f, 900.f));
  const Vec3 parked = late->WorldPosition();
  Vec3 target;
  EXPECT_FALSE(grid->TargetOf(late->GetTransform(), target));
  // The frame's layout pass (adding it marked the grid) gives it its cell; it starts from where
  // it was parked.
  Frame();
  ASSERT_TRUE(grid->TargetOf(late->GetTransform(), target));
  EXPECT_NEAR(late->WorldPosition().x, parked.x, 1e-3f);
  EXPECT_NEAR(late->WorldPosition().y, parked.y, 1e-3f);
  Settle();
  EXPECT_EQ(late->WorldPosition(), target);
  EXPECT_NE(target, parked);
}

}  // namespace
