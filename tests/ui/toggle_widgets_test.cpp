// The multi-image toggle and the polygon button over objects made in code, and the widgets'
// layout makers.
#include <gtest/gtest.h>

#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/math/rotation.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_system.h"
#include "tests/ui/widget_test_support.h"
#include "ui/widgets/graphic_effects.h"
#include "ui/widgets/lerp_grid_layout.h"
#include "ui/widgets/loop_list.h"
#include "ui/widgets/toggle_widgets.h"
#include "ui/widgets/widgets.h"

namespace {

using engine::Vec2;
using namespace Korvane;

class ToggleWidgetsTest : public widget_test::CanvasTest {
 protected:
  // Down and up come at one point with no step between them. The tests read their counters
  // straight afterwards, so a click has to be delivered inside Process.
  void Tap(Vec2 at) {
    auto& events = engine::UiSystem::Of(eng).Events();
    events.Process({1, engine::PointerPhase::Down, at});
    events.Process({1, engine::PointerPhase::Up, at});
  }
};

TEST_F(ToggleWidgetsTest, TheOnGraphicsAreGatheredOnceFromActiveObjectsAndFollowTheState) {
  engine::SceneObject* o = Node("Toggle", canvas);
  auto* back = o->Add<engine::Image>();
  engine::SceneObject* check = Node("Check", o);
  auto* checkImage = check->Add<engine::Image>();
  auto* glow = Node("Glow", check)->Add<engine::Image>();
  engine::SceneObject* hiddenObject = Node("Hidden", check);
  auto* hidden = hiddenObject->Add<engine::Image>();
  hiddenObject->SetActive(false);
  auto* toggle = o->Add<MultiImageToggle>();
  toggle->targetGraphic = back;
  toggle->graphic = checkImage;
  // The graphic is assigned only after the toggle was added, so the gathering cannot happen on
  // adding; it uses what is active at this first request.
  ASSERT_EQ(toggle->OnGraphics().size(), 2u);  // Check and Glow: Hidden was inactive
  // These are back, Check and Glow. The last two are in both sets, yet the off state must disable
  // them, as the next checks show.
  EXPECT_EQ(toggle->OffGraphics().size(), 3u) << "the target's object and everything active below";
  toggle->RefreshShow();
  EXPECT_FALSE(checkImage->Enabled());
  EXPECT_FALSE(glow->Enabled());
  toggle->SetIsOn(true);
  EXPECT_TRUE(checkImage->Enabled());
  EXPECT_TRUE(glow->Enabled());
  // Graphics that came later (or became active later) are not switched.
  auto* late = Node("Late", check)->Add<engine::Image>();
  hiddenObject->SetActive(true);
  // Switching off touches just the gathered Check and Glow. Late and Hidden keep their own enabled
  // flag although they now lie active below the same object.
  toggle->SetIsOn(false);
  EXPECT_FALSE(glow->Enabled());
  EXPECT_TRUE(late->Enabled());
  EXPECT_TRUE(hidden->Enabled());
  EXPECT_TRUE(check->ActiveSelf()) << "objects stay active";
}

TEST_F(ToggleWidgetsTest, AStateSetWhileDisabledShowsAtTheNextEnable) {
  engine::SceneObject* o = Node("Toggle", canvas);
  engine::SceneObject* check = Node("Check", o);
  auto* checkImage = check->Add<engine::Image>();
  auto* toggle = o->Add<MultiImageToggle>();
  toggle->graphic = checkImage;
  // Puts the off state on screen first, so that the check after the disabled change starts from a
  // disabled image.
  toggle->RefreshShow();
  toggle->SetEnabled(false);
  toggle->SetIsOn(true);
  EXPECT_FALSE(checkImage->Enabled()) << "not listening while disabled";
  toggle->SetEnabled(true);
  EXPECT_TRUE(checkImage->Enabled());
  // A click switches it through the value-changed event.
  toggle->SetIsOnWithoutNotify(true);
  // The toggle was already on, so the silent call before this changes nothing; the change to off
  // is what raises the event and updates the image.
  toggle->SetIsOn(false);
  EXPECT_FALSE(checkImage->Enabled());
}

// Two overlapping buttons with a counter each: a touch the slanted one refuses has to be counted
// by the one beneath, so a test can tell a refused touch from a lost one.
class PolygonButtonTest : public ToggleWidgetsTest {
 protected:
  void SetUp() override {
    ToggleWidgetsTest::SetUp();
    // A plain button below, covering the whole area.
    engine::SceneObject* below = Node("Below", canvas, Vec2(400.f, 400.f));
    below->Add<engine::Image>();
    belowButton = below->Add<engine::Button>();
    // The callbacks write to this fixture's counters. subs is declared after them and is therefore
    // destroyed before them.
    subs.push_back(belowButton->onClick.Subscribe([this] { ++belowClicks; }));
    // The slanted button in the middle of the screen (world space is screen pixels here).
    area = Node("Slant", canvas, Vec2(10.f, 10.f));
    polygon = area->Add<engine::PolygonCollider2D>();
    // A slanted shape: the top edge runs from x -50 to 80 at y 20, the bottom edge from -80 to 50
    // at y -30, so each side moves 30 across over a height of 50.
    polygon->points = {{-50.f, 20.f}, {80.f, 20.f}, {50.f, -30.f}, {-80.f, -30.f}};
    image = area->Add<PolygonButtonImage>();
    button = area->Add<engine::Button>();
    subs.push_back(button->onClick.Subscribe([this] { ++clicks; }));
    // The object starts as 10 by 10, reaching only 5 from its centre. Without the fit, a touch at
    // (70, 10) would fall outside the rectangle and be refused whatever the polygon says.
    image->RectFitPloy();
    eng.Step(1.0 / 60.0);
  }
  const Vec2 kCentre{540.f, 960.f};
  engine::SceneObject* area = nullptr;
  engine::PolygonCollider2D* polygon = nullptr;
  PolygonButtonImage* image = nullptr;
  engine::Button* button = nullptr;
  engine::Button* belowButton = nullptr;
  int clicks = 0, belowClicks = 0;
  std::vector<engine::Subscription> subs;
};

TEST_F(PolygonButtonTest, TheRectangleFitsThePolygonAndNothingIsDrawn) {
  // The rectangle stays centred on the object, so each side is twice the farthest point: 2 * 80 =
  // 160 and 2 * 30 = 60, although the polygon itself is only 50 high.
  EXPECT_EQ(image->Rect().SizeDelta(), Vec2(160.f, 60.f));
  EXPECT_TRUE(image->Mesh().Empty());
  for (const auto& item : engine::UiSystem::Of(eng).Draw().items) EXPECT_NE(item.graphic, image);
}

TEST_F(PolygonButtonTest, ATouchCountsOnlyInsideBothTheRectangleAndThePolygon) {
  struct Case {
    const char* name;
    // Measured in pixels from the button's centre; kCentre is added for the tap.
    Vec2 local;
    bool onButton;
  };
  // At y 10 the right side is at x 80 - 30 * 10 / 50 = 74, so 70 is inside. At y 15 the left side
  // is at -53, so -75 is outside, and at y -25 the right side is at 53, so 75 is outside. The
  // rectangle contains all three; y 45 is beyond its half height of 30.
  const Case cases[] = {
      {"the middle", {0.f, 0.f}, true},
      {"near the slanted right edge, inside", {70.f, 10.f}, true},
      {"in the rectangle's corner left of the slant", {-75.f, 15.f}, false},
      {"in the rectangle's corner right of the slant", {75.f, -25.f}, false},
      {"outside the rectangle", {0.f, 45.f}, false},
  };
  // On an overlay, and on a canvas a perspective camera draws (the screen point is carried to
  // the polygon's plane, not taken at the camera).
  for (bool camera : {false, true}) {
    // The second round changes the canvas for good, so the rotated taps after the loop also go
    // through the camera. The step lets the canvas take its new place before the first tap.
    if (camera) {
      engine::SceneObject* cam = eng.CreateObject("Camera");
      auto* c = canvas->Get<engine::Canvas>();
      c->renderMode = engine::CanvasRenderMode::Camera;
      c->camera = cam->Add<engine::Camera>();
      c->planeDistance = 100.f;
      eng.Step(1.0 / 60.0);
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (camera ? ", camera canvas" : ", overlay"));
      clicks = belowClicks = 0;
      Tap(kCentre + c.local);
      EXPECT_EQ(clicks, c.onButton ? 1 : 0);
      EXPECT_EQ(belowClicks, c.onButton ? 0 : 1) << "what the button refuses reaches what lies beneath";
    }
  }
  // Moved and rotated, the polygon goes with its object.
  area->GetTransform().SetLocalRotation(engine::rotation::Euler(0.f, 0.f, 180.f));
  clicks = belowClicks = 0;
  Tap(kCentre + Vec2(75.f, -15.f));  // (−75, 15) turned half round: outside again
  EXPECT_EQ(belowClicks, 1);
  // Turned back by half a turn this is (70, 10), inside as before. Without the rotation (-70, -10)
  // would miss, since the left side is at -68 there, so this tap proves that the polygon turned.
  Tap(kCentre + Vec2(-70.f, -10.f));
  EXPECT_EQ(clicks, 1);
}

TEST_F(PolygonButtonTest, WithoutAPolygonNothingIsHitAndChildTargetsCanBeClosed) {
  engine::SceneObject* label = Node("Label", area);
  auto* text = label->Add<engine::Text>();
  text->raycastTarget = true;
  image->CloseChildRaycastTarget();
  EXPECT_FALSE(text->raycastTarget);
  EXPECT_TRUE(image->raycastTarget) << "its own flag is kept";
  // The rectangle is still there, but without a polygon even the centre is refused and the touch
  // goes to the button below.
  eng.Destroy(polygon);
  eng.Step(1.0 / 60.0);
  Tap(kCentre);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(belowClicks, 1);
}

TEST_F(ToggleWidgetsTest, LayoutsMakeTheWidgetsWithTheirSettings) {
  // Build finds component types by name, so all three registrations have to come before it.
  engine::ObjectLayout::RegisterUiComponents();
  engine::ObjectLayout::RegisterEngineComponents();
  RegisterWidgetComponents();
  const engine::Json doc = engine::Json::parse(R"({
    "name": "Root", "components": [{"type": "RectTransform", "size": [500, 300]}],
    "children": [
      {"name": "Scroll", "components": [{"type": "Image"},
        {"type": "ScrollRect", "content": "Content", "movementType": "unrestricted"}],
       "children": [{"name": "Content", "components": [
         {"type": "UILoopList", "scrollView": "..", "viewPort": "..", "cellSize": [120, 80],
          "startAxis": "Vertical", "isReverse": true, "fitCenter": true, "fitCenterTweenSpeed": 8}]}]},
      {"name": "Grid", "components": [{"type": "LerpGridLayout", "cellSize": [50, 50], "constraint": "fixedColumns",
        "constraintCount": 4}]},
      {"name": "Shade", "components": [{"type": "UIColorImage", "color": "#FF0000"},
        {"type": "Gradient", "topColor": "#00FF00"}, {"type": "ImageColorSelector", "colors": ["#0000FF"]}]},
      {"name": "Toggle", "components": [{"type": "MultiImageToggle", "graphic": "Check", "isOn": true}],
       "children": [{"name": "Check", "components": [{"type": "Image"}]}]},
      {"name": "Slant", "components": [{"type": "PolygonCollider2D", "points": [[-10, 0], [10, 0], [0, 10]]},
        {"type": "PolygonButtonImage", "areaPolygon": ".", "fitToPolygon": true}]}
    ]})");
  engine::ObjectLayout::Build(doc, {"widgets.json"}, &canvas->GetTransform());
  ASSERT_NE(canvas->GetTransform().Find("Root"), nullptr);
  engine::SceneObject* root = &canvas->GetTransform().Find("Root")->Owner();
  auto* list = root->GetTransform().Find("Scroll/Content")->Owner().Get<UILoopList>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->CellSize, Vec2(120.f, 80.f));
  EXPECT_EQ(list->StartAxis, engine::Axis::Vertical);
  EXPECT_TRUE(list->IsReverse);
  EXPECT_EQ(list->FitCenterTweenSpeed, 8.f);
  ASSERT_NE(list->PointerListener(), nullptr) << "the relay is put on the scroll view";
  EXPECT_EQ(&list->PointerListener()->Owner(), &root->GetTransform().Find("Scroll")->Owner());
  auto* grid = root->GetTransform().Find("Grid")->Owner().Get<LerpGridLayoutGroup>();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->constraintCount, 4);
  engine::SceneObject& shade = root->GetTransform().Find("Shade")->Owner();
  EXPECT_EQ(shade.Get<Gradient>()->topColor(), engine::Color32(0, 255, 0));
  // The image starts red and the selector's only colour is blue, so index 0 gives a change that
  // can be seen.
  shade.Get<ImageColorSelector>()->SetColor(0);
  EXPECT_EQ(shade.Get<UIColorImage>()->color(), engine::Color::Blue()) << "the selector found the image";
  engine::SceneObject& toggleObject = root->GetTransform().Find("Toggle")->Owner();
  EXPECT_TRUE(toggleObject.Get<MultiImageToggle>()->IsOn());
  EXPECT_TRUE(root->GetTransform().Find("Toggle/Check")->Owner().Get<engine::Image>()->Enabled());
  auto* slant = root->GetTransform().Find("Slant")->Owner().Get<PolygonButtonImage>();
  ASSERT_NE(slant->Polygon(), nullptr);
  EXPECT_EQ(slant->Polygon()->points.size(), 3u);
  // The points reach 10 from the centre in x and in y, which gives 20 by 20 although the triangle
  // is only 10 high.
  EXPECT_EQ(slant->Rect().SizeDelta(), Vec2(20.f, 20.f));
  // Unknown members are refused with the widget's name.
  const engine::Json bad = engine::Json::parse(R"({"name": "Bad", "components": [{"type": "UILoopList", "pitch": 3}]})");
  EXPECT_THROW(engine::ObjectLayout::Build(bad, {"bad.json"}, &canvas->GetTransform()), engine::FormatError);
}

}  // namespace
