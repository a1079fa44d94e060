// The engine's UI layer: hits, dispatch, layout, scaling, fades, texts, the draw list, clips.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite_shapes.h"
#include "engine/ui/text_units.h"
#include "engine/ui/ui_driver.h"
#include "engine/ui/ui_system.h"
#include "engine/io/png.h"

namespace engine {
namespace {

// Twelve of these steps make 0.2 s, which is what the fade test relies on to outlast its 0.1 s
// fades.
constexpr double kFrame = 1.0 / 60.0;

// An overlay canvas at 1080x1920 (canvas units are screen pixels) and helpers to add nodes.
class UiFixture : public ::testing::Test {
 public:
  // The screen size is static and outlives a test, so it is set again here. The sorting layers are
  // named from back to front before the root canvas joins "Low", which leaves room for tests to
  // cover it from "Top".
  void SetUp() override {
    Screen::SetSize(1080, 1920);
    ui = &UiSystem::Of(eng);
    ui->SetSortingLayers({"Default", "Low", "Top"});
    canvas = Canvas("Root", "Low", 0);
  }

  SceneObject* Canvas(const std::string& name, const std::string& layer, int order) {
    SceneObject* o = eng.CreateObject(name);
    // The qualified name is needed: inside the fixture, plain Canvas means this helper method.
    auto* c = o->Add<engine::Canvas>();
    c->SetSortingLayer(layer);
    c->SetSortingOrder(order);
    return o;
  }

  // A node centred at (x, y) from the parent's centre.
  SceneObject* Node(const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size) {
    SceneObject* o = eng.CreateObject(name, &parent->GetTransform());
    auto* r = o->Add<RectTransform>();
    r->SetAnchoredPosition(pos);
    r->SetSizeDelta(size);
    return o;
  }

  // The Image is what a touch can hit; the Button only handles the click. Clicks of all buttons
  // made here add to the one counter, so a test with two buttons sees a stray click on either.
  Button* MakeButton(SceneObject* parent, Vec2 pos = {0.f, 0.f}) {
    SceneObject* o = Node("Button", parent, pos, {300.f, 100.f});
    o->Add<Image>();
    auto* b = o->Add<Button>();
    b->onClick.Connect([this] { ++clicks; });
    return b;
  }

  void Frame() { eng.Step(kFrame); }

  // Asks for the topmost hit without sending an event, so it does not disturb a press in progress.
  // The name tells which graphic was hit, which need not be the object that handles the click.
  std::string HitAt(Vec2 screen) {
    UiHit hit;
    if (!ui::Raycast(*ui, screen, hit)) return "none";
    return hit.Object()->Name();
  }

  // Feeds pointer 0 straight to the event system, in screen pixels with y upward. No frame is
  // needed for the event to be dispatched.
  void Pointer(PointerPhase phase, Vec2 at) { ui->Events().Process(PointerInput{0, phase, at}); }
  void TapAt(Vec2 at) {
    Pointer(PointerPhase::Down, at);
    Pointer(PointerPhase::Up, at);
  }

  Engine eng;
  UiSystem* ui = nullptr;
  SceneObject* canvas = nullptr;
  int clicks = 0;
  // Half of 1080x1920, where a node at (0, 0) of the root canvas sits. It no longer matches once a
  // test resizes the screen.
  const Vec2 centre{540.f, 960.f};
};

// A filter on the same object as a graphic: it turns down any point, so the hit falls through to
// what lies behind.
class RefuseAll : public Component, public HitFilter {
 public:
  bool AcceptsHit(const Vec2&, const Camera*) const override { return false; }
};

TEST_F(UiFixture, HitsFollowGroupsActivityMasksFiltersAndCanvasOrder) {
  // What is hit and what gets clicked are separate columns because they can differ: an icon over a
  // button takes the hit while the button gets the click, and a disabled button takes the hit
  // without clicking.
  struct Case {
    const char* name;
    std::function<void(UiFixture&, Button&)> setup;
    const char* hit;
    int clicks;
  };
  const Case cases[] = {
      {"plain button", [](UiFixture&, Button&) {}, "Button", 1},
      {"alpha-0 group still blocks",
       [](UiFixture&, Button& b) { b.Owner().Add<CanvasGroup>()->SetAlpha(0.f); }, "Button", 1},
      {"group without touches",
       [](UiFixture&, Button& b) { b.Owner().Add<CanvasGroup>()->SetBlocksRaycasts(false); },
       "Back", 0},
      {"inactive parent",
       [](UiFixture&, Button& b) { b.GetTransform().Parent()->Owner().SetActive(false); }, "Back", 0},
      {"disabled button swallows the touch",
       [](UiFixture&, Button& b) { b.SetInteractable(false); }, "Button", 0},
      {"not interactable group",
       [](UiFixture&, Button& b) { b.Owner().Add<CanvasGroup>()->SetInteractable(false); },
       "Button", 0},
      {"higher canvas covers",
       [](UiFixture& f, Button&) {
         // Both canvases have order 0, so the layer alone decides that this one lies in front.
         SceneObject* top = f.Canvas("TopCanvas", "Top", 0);
         f.Node("Cover", top, {0.f, 0.f}, {100.f, 100.f})->Add<Image>();
       },
       "Cover", 0},
      {"masked point",
       [](UiFixture&, Button& b) {
         auto& holder = b.GetTransform().Parent()->Owner();
         holder.Add<RectMask>();
         holder.Get<RectTransform>()->SetSizeDelta({50.f, 50.f});
         // The 50-pixel mask moves 400 to the right and the button 400 back to the left inside it.
         // The button still lies under the screen centre, but that point is now outside the mask.
         holder.Get<RectTransform>()->SetAnchoredPosition({400.f, 0.f});
         b.Owner().Get<RectTransform>()->SetAnchoredPosition({-400.f, 0.f});
       },
       "Back", 0},
      {"refusing filter", [](UiFixture&, Button& b) { b.Owner().Add<RefuseAll>(); }, "Back", 0},
      {"non-raycast label over the button",
       [](UiFixture& f, Button& b) {
         auto* label = f.Node("Label", &b.Owner(), {0.f, 0.f}, {300.f, 100.f})->Add<Text>();
         // The label covers the whole button, so if it took touches the hit would be "Label" and
         // not "Button".
         label->raycastTarget = false;
         label->SetText("Play");
       },
       "Button", 1},
      {"raycast label bubbles to the button",
       [](UiFixture& f, Button& b) {
         // The icon takes the hit but has no click handler, so the click goes up to its parent,
         // the button.
         f.Node("Icon", &b.Owner(), {0.f, 0.f}, {50.f, 50.f})->Add<Image>();
       },
       "Icon", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy of the list, since destroying a root changes the scene's own list during the loop.
    // The destruction is immediate so that nothing of the previous case remains when the next one
    // is built.
    const std::vector<SceneObject*> roots = eng.ActiveScene().Roots();
    for (SceneObject* root : roots) eng.DestroyImmediate(root);
    // The old canvas died with the other roots, so the member has to be set again before Node uses
    // it as a parent.
    canvas = Canvas("Root", "Low", 0);
    clicks = 0;
    // A full-screen image made before the button and so behind it: it shows where a touch lands
    // when the button lets it through.
    Node("Back", canvas, {0.f, 0.f}, {1080.f, 1920.f})->Add<Image>();
    SceneObject* holder = Node("Holder", canvas, {0.f, 0.f}, {1080.f, 400.f});
    Button* button = MakeButton(holder);
    c.setup(*this, *button);
    Frame();
    EXPECT_EQ(HitAt(centre), c.hit);
    TapAt(centre);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(UiFixture, ClickNeedsDownAndUpOnOneHandlerAndDragsGoToTheScrollView) {
  SceneObject* view = Node("View", canvas, {0.f, 0.f}, {600.f, 600.f});
  view->Add<RectMask>();
  SceneObject* content = Node("Content", view, {0.f, 0.f}, {600.f, 1200.f});
  auto* scroll = view->Add<ScrollRect>();
  scroll->content = content->Get<RectTransform>();
  scroll->horizontal = false;
  // With no limits and no inertia the content moves by exactly the drag distance, so its final
  // position can be checked as a plain number.
  scroll->movementType = MovementType::Unrestricted;
  scroll->inertia = false;
  Button* a = MakeButton(content, {0.f, 100.f});
  Button* b = MakeButton(content, {0.f, -200.f});
  (void)b;
  Frame();
  const Vec2 onA = centre + Vec2(0.f, 100.f);
  // A short wobble under the threshold (10 units) still clicks.
  Pointer(PointerPhase::Down, onA);
  // Six units are below the drag threshold, so the press stays with the button.
  Pointer(PointerPhase::Move, onA + Vec2(0.f, 6.f));
  Pointer(PointerPhase::Up, onA + Vec2(0.f, 6.f));
  EXPECT_EQ(clicks, 1);
  // Down on one button and up on the other: no click.
  Pointer(PointerPhase::Down, onA);
  // This point lies on the second button, 200 below the centre. Both buttons share the counter, so
  // a click on either would show.
  Pointer(PointerPhase::Up, centre + Vec2(0.f, -200.f));
  EXPECT_EQ(clicks, 1);
  // A drag taken by the scroll view ends the press without a click and moves the content
  // with the pointer from where the drag began (past the threshold).
  Pointer(PointerPhase::Down, onA);
  EXPECT_TRUE(a->IsPressed());
  // Thirty units pass the threshold: the scroll view takes over the pointer and the button is
  // released at once, before the pointer goes up.
  Pointer(PointerPhase::Move, onA + Vec2(0.f, 30.f));
  EXPECT_FALSE(a->IsPressed());
  Pointer(PointerPhase::Move, onA + Vec2(0.f, 80.f));
  // The delta runs from the previous move and not from the press: 80 - 30 = 50.
  EXPECT_EQ(ui->Events().Pointer(0)->delta, Vec2(0.f, 50.f));
  Pointer(PointerPhase::Up, onA + Vec2(0.f, 80.f));
  EXPECT_EQ(clicks, 1);
  // The content follows from where the drag began, at 30, so it has moved 50 and not 80. Counting
  // from the press would make it jump when the drag starts.
  EXPECT_FLOAT_EQ(content->Get<RectTransform>()->AnchoredPosition().y, 50.f);
}

// Handles clicks without drawing anything, so a touch reaches it only through a graphic below it
// in the tree.
class Counter : public Component, public ClickHandler {
 public:
  int count = 0;
  void OnClicked(PointerEventData&) override { ++count; }
};

TEST_F(UiFixture, EventsBubbleToTheNearestHandler) {
  SceneObject* outer = Node("Outer", canvas, {0.f, 0.f}, {600.f, 600.f});
  auto* far = outer->Add<Counter>();
  SceneObject* inner = Node("Inner", outer, {0.f, 0.f}, {400.f, 400.f});
  auto* near = inner->Add<Counter>();
  // The only graphic in the tree: it takes the hit, and the search for a handler goes up from
  // here.
  Node("Leaf", inner, {0.f, 0.f}, {200.f, 200.f})->Add<Image>();
  Frame();
  TapAt(centre);
  EXPECT_EQ(near->count, 1);
  EXPECT_EQ(far->count, 0);
  // A disabled handler is passed over, so the second tap reaches the outer one while the inner
  // count stays at 1.
  near->SetEnabled(false);
  TapAt(centre);
  EXPECT_EQ(far->count, 1);
}

TEST_F(UiFixture, FocusLostOrDisablingMidPressReleasesWithoutAClick) {
  Button* button = MakeButton(canvas);
  // Without a fade the pressed state has no transition that could blur the checks below.
  button->colors.fadeDuration = 0.f;
  Frame();
  Pointer(PointerPhase::Down, centre);
  EXPECT_EQ(button->CurrentState(), SelectionState::Pressed);
  // Losing focus cancels the press at once, without a frame. The pointer-up that arrives after
  // focus returns finds no press to complete.
  eng.SetApplicationFocus(false);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_NE(button->CurrentState(), SelectionState::Pressed);
  eng.SetApplicationFocus(true);
  Pointer(PointerPhase::Up, centre);
  EXPECT_EQ(clicks, 0);

  Pointer(PointerPhase::Down, centre);
  // The button is off for one frame and back on before the pointer goes up, so the press has to be
  // dropped on disabling; a check at release time alone would still click.
  button->SetEnabled(false);
  Frame();
  button->SetEnabled(true);
  Pointer(PointerPhase::Up, centre);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->IsPressed());
  // A fresh tap clicks again, which shows that the cancelled presses left nothing behind that
  // blocks the button.
  TapAt(centre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, AHiddenElementLeavesItsGroupAndComesBack) {
  SceneObject* list = Node("List", canvas, {0.f, 0.f}, {400.f, 600.f});
  auto* group = list->Add<VerticalLayoutGroup>();
  // Otherwise the rows would share the 600 units of the list instead of keeping their preferred
  // 100.
  group->childForceExpandHeight = false;
  group->spacing = 10.f;
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 3; ++i) {
    SceneObject* row = Node("Row" + std::to_string(i), list, {0.f, 0.f}, {0.f, 0.f});
    row->Add<LayoutElement>()->SetPreferredHeight(100.f);
    rows.push_back(row->Get<RectTransform>());
  }
  Frame();
  // Rows are 100 high with a gap of 10, so the centre of row i lies 110 * i + 50 below the top:
  // 270 for the last one.
  EXPECT_FLOAT_EQ(rows[2]->AnchoredPosition().y, -(110.f * 2 + 50.f));
  // With the middle row out of the layout the last one takes its slot, 110 + 50 = 160 below the
  // top. Deactivating the row further down must have the same effect.
  rows[1]->Owner().Get<LayoutElement>()->SetIgnoreLayout(true);
  Frame();
  EXPECT_FLOAT_EQ(rows[2]->AnchoredPosition().y, -(110.f + 50.f));
  rows[1]->Owner().Get<LayoutElement>()->SetIgnoreLayout(false);
  rows[1]->Owner().SetActive(false);
  Frame();
  EXPECT_FLOAT_EQ(rows[2]->AnchoredPosition().y, -(110.f + 50.f));
  rows[1]->Owner().SetActive(true);
  // Read after the row is switched back on and before the frame, so the difference counts the
  // rebuilds that this one change causes.
  const uint64_t before = ui->Layout().RebuildCount();
  Frame();
  EXPECT_FLOAT_EQ(rows[2]->AnchoredPosition().y, -(110.f * 2 + 50.f));
  EXPECT_EQ(ui->Layout().RebuildCount(), before + 1);  // one rebuild for the frame
  Frame();
  EXPECT_EQ(ui->Layout().RebuildCount(), before + 1);  // and none once it is settled
}

// Rectangles are kept once computed: every change above a node must reach it.
TEST_F(UiFixture, KeptRectanglesFollowEveryChangeAbove) {
  // A (400x300) > B (A less 20 each way) > C (all of B); D (100x50) beside A; E stretched over
  // the canvas. Each case changes something and names the node to read and what it must be.
  struct Tree {
    RectTransform *a, *b, *c, *d, *e;
  };
  struct Case {
    const char* name;
    // Returns the node to read, because some cases look at a node other than C or at one they make
    // themselves.
    std::function<RectTransform*(UiFixture&, Tree&)> change;
    UiRect expected;
  };
  // Anchors on opposite corners tie the size to the parent: size = parent size + delta. For B that
  // is 400 - 20 by 300 - 20, or 380x280.
  const auto stretch = [](RectTransform* r, Vec2 delta) {
    r->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    r->SetSizeDelta(delta);
  };
  const Case cases[] = {
      {"parent resized", [](UiFixture&, Tree& t) { t.a->SetSizeDelta({600.f, 500.f}); return t.c; },
       {-290.f, -240.f, 580.f, 480.f}},
      {"parent sized along one axis",
       [](UiFixture&, Tree& t) {
         // Only the width changes: 800 - 20 = 780 for B and C, with the left edge at -390. The
         // height stays 280.
         t.a->SetSizeWithCurrentAnchors(Axis::Horizontal, 800.f);
         return t.c;
       },
       {-390.f, -140.f, 780.f, 280.f}},
      {"parent's offsets moved",
       [](UiFixture&, Tree& t) {
         // The right edge moves from 10 to 110 inside A, so the width falls from 380 to 280; the
         // other three edges stay.
         t.b->SetOffsetMax({-110.f, -10.f});
         return t.c;
       },
       {-140.f, -140.f, 280.f, 280.f}},
      {"middle anchors changed",
       [](UiFixture&, Tree& t) {
         // B now spans half of A's width: 400 * 0.5 - 20 = 180. The size delta is kept when the
         // anchors change.
         t.b->SetAnchors({0.f, 0.f}, {0.5f, 1.f});
         return t.c;
       },
       {-90.f, -140.f, 180.f, 280.f}},
      {"pivot moves the node's own rectangle",
       [](UiFixture&, Tree& t) {
         // A rectangle is given relative to its own pivot, so a pivot in the lower left corner
         // starts it at (0, 0) with the same size.
         t.b->SetPivot({0.f, 0.f});
         return t.b;
       },
       {0.f, 0.f, 380.f, 280.f}},
      {"re-parented",
       [](UiFixture&, Tree& t) {
         // C fills whatever parent it has, so under D it takes 100x50 at once.
         t.c->GetTransform().SetParent(&t.d->GetTransform(), false);
         return t.c;
       },
       {-50.f, -25.f, 100.f, 50.f}},
      {"parent re-parented",
       [](UiFixture&, Tree& t) {
         // C's own parent does not change here, but its grandparent does: B becomes 100 - 20 by 50
         // - 20, and C must follow from 380x280 to 80x30.
         t.b->GetTransform().SetParent(&t.d->GetTransform(), false);
         return t.c;
       },
       {-40.f, -15.f, 80.f, 30.f}},
      {"sibling moves keep it",
       [](UiFixture& f, Tree& t) {
         f.Node("Sibling", &t.b->Owner(), {0.f, 0.f}, {10.f, 10.f});
         // Adding and reordering siblings must not cut C off from later changes above it: the
         // resize that follows still has to reach it, giving 500 - 20 = 480.
         t.c->GetTransform().SetAsLastSibling();
         t.a->SetSizeDelta({500.f, 300.f});
         return t.c;
       },
       {-240.f, -140.f, 480.f, 280.f}},
      {"parent's rectangle destroyed",
       [](UiFixture& f, Tree& t) {
         // This destroys the rectangle component and not the object. C then has no parent
         // rectangle to fill, and its own size delta is zero, so it shrinks to nothing.
         f.eng.DestroyImmediate(t.b);
         return t.c;
       },
       {0.f, 0.f, 0.f, 0.f}},
      {"rectangle added to a plain parent",
       [](UiFixture& f, Tree& t) {
         SceneObject* plain = f.eng.CreateObject("Plain", &t.a->GetTransform());
         SceneObject* inner = f.Node("Inner", plain, {0.f, 0.f}, {10.f, 10.f});
         auto* r = inner->Get<RectTransform>();
         r->SetAnchors({0.f, 0.f}, {1.f, 1.f});
         // Reads the size while the parent is still plain, so that 10 is kept; the rectangle added
         // next must replace it with 50 + 10 by 40 + 10.
         EXPECT_FLOAT_EQ(r->Rect().width, 10.f);
         plain->Add<RectTransform>()->SetSizeDelta({50.f, 40.f});
         return r;
       },
       {-30.f, -25.f, 60.f, 50.f}},
      {"screen resized",
       [](UiFixture& f, Tree& t) {
         Screen::SetSize(1440, 2560);
         // The canvas takes up the new screen size here; without a frame, this call is what passes
         // it on to E.
         f.ui->Refresh();
         return t.e;
       },
       {-720.f, -1280.f, 1440.f, 2560.f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The last case changes the screen, and the expected numbers of the others assume this size.
    Screen::SetSize(1080, 1920);
    const std::vector<SceneObject*> roots = eng.ActiveScene().Roots();
    for (SceneObject* root : roots) eng.DestroyImmediate(root);
    canvas = Canvas("Root", "Low", 0);
    Tree t{};
    t.a = Node("A", canvas, {0.f, 0.f}, {400.f, 300.f})->Get<RectTransform>();
    t.b = Node("B", &t.a->Owner(), {0.f, 0.f}, {0.f, 0.f})->Get<RectTransform>();
    stretch(t.b, {-20.f, -20.f});
    SceneObject* c = Node("C", &t.b->Owner(), {0.f, 0.f}, {0.f, 0.f});
    c->Add<Image>();
    t.c = c->Get<RectTransform>();
    stretch(t.c, {0.f, 0.f});
    t.d = Node("D", canvas, {300.f, 0.f}, {100.f, 50.f})->Get<RectTransform>();
    t.e = Node("E", canvas, {0.f, 0.f}, {0.f, 0.f})->Get<RectTransform>();
    stretch(t.e, {0.f, 0.f});
    Frame();
    // The read matters as much as the check: it makes C keep its rectangle. Without it, the read
    // after the change would be a first computation and could not show a stale value.
    ASSERT_EQ(t.c->Rect(), (UiRect{-190.f, -140.f, 380.f, 280.f}));  // read, and kept
    RectTransform* target = k.change(*this, t);
    const UiRect r = target->Rect();
    EXPECT_FLOAT_EQ(r.x, k.expected.x);
    EXPECT_FLOAT_EQ(r.y, k.expected.y);
    EXPECT_FLOAT_EQ(r.width, k.expected.width);
    EXPECT_FLOAT_EQ(r.height, k.expected.height);
    // C holds the only image, so a case that reads another node has no quad to compare.
    if (target != t.c || !c->ActiveInHierarchy()) continue;
    // The drawn quad follows too (overlay canvas units are pixels).
    Frame();
    // Still exactly one item, even in the case where C has shrunk to zero size.
    ASSERT_EQ(ui->Draw().items.size(), 1u);
    const auto& quad = ui->Draw().items[0].worldQuad;
    // Corners 0 and 2 are opposite, so their difference is the drawn size.
    EXPECT_FLOAT_EQ(quad[2].x - quad[0].x, k.expected.width);
    EXPECT_FLOAT_EQ(quad[2].y - quad[0].y, k.expected.height);
  }
  // Restores the static size that the last case changed, since other code in this process reads
  // it.
  Screen::SetSize(1080, 1920);
}

// A tap between a resize and the next frame finds the children where the resize put them.
TEST_F(UiFixture, TapRightAfterAResizeLandsWhereTheNodeNowIs) {
  SceneObject* panel = Node("Panel", canvas, {0.f, 0.f}, {200.f, 200.f});
  // Hangs from the panel's upper right corner: with a 200 panel its centre is 100 - 25 = 75 from
  // the middle, with a 600 panel 300 - 25 = 275.
  SceneObject* corner = Node("Corner", panel, {-25.f, -25.f}, {50.f, 50.f});
  corner->Get<RectTransform>()->SetAnchors({1.f, 1.f}, {1.f, 1.f});
  MakeButton(corner)->Owner().Get<RectTransform>()->SetSizeDelta({50.f, 50.f});
  Frame();
  EXPECT_EQ(HitAt({540.f + 75.f, 960.f + 75.f}), "Button");
  panel->Get<RectTransform>()->SetSizeDelta({600.f, 600.f});
  // No frame has run since the resize, so the hit test itself has to bring the rectangles up to
  // date. The panel has no graphic, so the old spot is now empty.
  EXPECT_EQ(HitAt({540.f + 75.f, 960.f + 75.f}), "none");
  TapAt({540.f + 275.f, 960.f + 275.f});
  EXPECT_EQ(clicks, 1);
}

// A rectangle under an object without one is a root: sized by itself, placed by its owner,
// and its size-changed hook fires once per change.
TEST_F(UiFixture, ARectangleUnderAPlainObjectIsARoot) {
  SceneObject* panel = Node("Panel", canvas, {0.f, 0.f}, {400.f, 300.f});
  SceneObject* plain = eng.CreateObject("Plain", &panel->GetTransform());
  auto* node = Node("Node", plain, {0.f, 0.f}, {10.f, 10.f})->Get<RectTransform>();
  // There is no parent rectangle to stretch over, so these anchors have no effect on the size,
  // which remains the node's own size delta.
  node->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  int changes = 0;
  Subscription s = node->SizeChanged.Subscribe([&] { ++changes; });
  // Placed through the transform and not the layout: the frames and the resize below must leave
  // this position alone.
  node->GetTransform().SetLocalPosition({5.f, 6.f, 0.f});
  Frame();
  node->SetSizeDelta({20.f, 20.f});
  Frame();
  // A second frame after the one change: the hook must not fire again for a size it has already
  // reported.
  Frame();
  EXPECT_EQ(changes, 1);
  EXPECT_FLOAT_EQ(node->Rect().width, 20.f);
  EXPECT_EQ(node->GetTransform().LocalPosition(), Vec3(5.f, 6.f, 0.f));
}

// What the walks find on an object is kept: a copy and a change of components are seen.
TEST_F(UiFixture, CopiesAndChangedComponentsAreSeenAfresh) {
  SceneObject* icon = Node("Icon", canvas, {0.f, 0.f}, {300.f, 100.f});
  icon->Add<Image>();
  Frame();
  SceneObject* copy = eng.Clone(*icon, &canvas->GetTransform(), false);
  copy->SetName("Copy");
  auto* copyRect = copy->Get<RectTransform>();
  EXPECT_EQ(copyRect->SizeDelta(), Vec2(300.f, 100.f));
  // Moved away from the original so that each can be hit on its own: 960 + 500 = 1460.
  copyRect->SetAnchoredPosition({0.f, 500.f});
  Frame();
  ASSERT_EQ(ui->Draw().items.size(), 2u);
  // The list must name the copy's own image. Kept component pointers carried over from the
  // original would show up here.
  EXPECT_EQ(ui->Draw().items[1].graphic, copy->Get<Image>());
  EXPECT_EQ(HitAt({540.f, 1460.f}), "Copy");
  EXPECT_EQ(HitAt(centre), "Icon");

  // A mask destroyed, and a component added the next frame: the mask is gone.
  SceneObject* view = Node("View", canvas, {0.f, -500.f}, {100.f, 100.f});
  view->Add<RectMask>();
  Node("Inside", view, {0.f, 0.f}, {300.f, 300.f})->Add<Image>();
  Frame();
  ASSERT_EQ(ui->Draw().items.size(), 3u);
  EXPECT_TRUE(ui->Draw().items[2].clipped);
  // Only queued: the mask goes at the end of the next frame, so the draw list of that frame may
  // still be clipped.
  eng.Destroy(view->Get<RectMask>());
  Frame();
  // Replaces the destroyed mask by another component, so the object has as many components as
  // before. A check of the number alone would miss the change and go on clipping.
  view->Add<LayoutElement>();
  Frame();
  ASSERT_EQ(ui->Draw().items.size(), 3u);
  EXPECT_FALSE(ui->Draw().items[2].clipped);
  // 140 right of the centre is inside the 300-wide image but far outside the 100-wide mask, so the
  // hit proves that the mask no longer counts for touches either.
  EXPECT_EQ(HitAt({540.f + 140.f, 460.f}), "Inside");
}

// A graphic of three quads that counts how often its mesh is built.
class ThreeQuads : public Graphic {
 public:
  // Shared by all instances, so a test has to reset it or compare against a value it read earlier.
  static inline int builds = 0;

 protected:
  // Counts the calls, and adds three quads of 4 vertices and 6 indices, which gives the 12 and 18
  // that the copies are checked for.
  void PopulateMesh(UiMesh& mesh, const UiRect& rect, const Color& color) override {
    ++builds;
    for (int i = 0; i < 3; ++i) mesh.AddQuad(rect.Min(), rect.Max(), color);
  }
};

// A copy is made with the room its mesh will take; a template's later copies take the room its
// first copy's mesh took without building a mesh to learn it, and draw the same mesh.
TEST_F(UiFixture, CopiesOfATemplateAreMadeWithTheRoomTheirMeshTakes) {
  SceneObject* templ = eng.CreateTemplate("Row");
  templ->Add<RectTransform>()->SetSizeDelta({300.f, 100.f});
  templ->Add<ThreeQuads>();
  ThreeQuads::builds = 0;
  std::vector<ThreeQuads*> copies;
  // The first copy builds a mesh to learn how much room it takes; the other two use that size, so
  // three copies cost one build.
  for (int i = 0; i < 3; ++i) copies.push_back(eng.Clone(*templ, &canvas->GetTransform())->Get<ThreeQuads>());
  EXPECT_EQ(ThreeQuads::builds, 1);
  for (ThreeQuads* copy : copies) {
    const UiMesh& before = copy->Mesh();
    EXPECT_EQ(before.vertices.size(), 12u);
    EXPECT_EQ(before.indices.size(), 18u);
  }
  // A copy of a copy builds its own: a live object may have changed since it was made.
  const int built = ThreeQuads::builds;
  eng.Clone(copies[0]->Owner(), &canvas->GetTransform());
  EXPECT_EQ(ThreeQuads::builds, built + 1);
}

TEST_F(UiFixture, ScaleFactorsFollowTheScreen) {
  auto* c = canvas->Get<engine::Canvas>();
  c->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  c->referenceResolution = {1080.f, 1920.f};
  struct Case {
    int w, h;
    float match, factor;
  };
  // Match 0 follows the width and match 1 the height. At 1080x2400 the width gives 1080 / 1080 =
  // 1, the height 2400 / 1920 = 1.25. At 1440x2560 both give 4/3.
  for (const Case& k : {Case{1080, 1920, 0.f, 1.f}, Case{1440, 2560, 0.f, 4.f / 3.f},
                        Case{1440, 2560, 1.f, 4.f / 3.f}, Case{1080, 2400, 1.f, 1.25f},
                        Case{1080, 2400, 0.f, 1.f}}) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
    c->matchWidthOrHeight = k.match;
    Screen::SetSize(k.w, k.h);
    EXPECT_NEAR(c->ScaleFactor(), k.factor, 1e-5f);
    // The canvas size is the screen divided by the factor: at 1.25 a 1080-pixel screen is 864
    // units wide.
    EXPECT_NEAR(c->Size().x, static_cast<float>(k.w) / k.factor, 1e-2f);
  }
  Screen::SetSize(1080, 1920);
}

TEST_F(UiFixture, ButtonFadesRunOnUnscaledTimeWhileTheGameIsPaused) {
  Button* button = MakeButton(canvas);
  button->colors.pressed = Color(0.5f, 0.5f, 0.5f, 1.f);
  button->colors.fadeDuration = 0.1f;
  auto* scaled = Node("Scaled", canvas, {0.f, 500.f}, {10.f, 10.f})->Add<Image>();
  Frame();
  eng.Time().SetTimeScale(0.0);
  // The third argument keeps this fade on scaled time, so it stands still during the pause and
  // serves as the counterpart to the button's fade.
  scaled->CrossFadeColor(Color::Black(), 0.1f, false, true);
  Pointer(PointerPhase::Down, centre);
  // About 0.2 s of real time, twice the fade's length, so the button's colour has arrived exactly
  // and can be compared without a tolerance.
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(button->Owner().Get<Image>()->FadeColor(), Color(0.5f, 0.5f, 0.5f, 1.f));
  EXPECT_EQ(scaled->FadeColor(), Color::White());
  eng.Time().SetTimeScale(1.0);
}

TEST_F(UiFixture, TextSetTwiceGivesOneNoticeAndOneNewVersion) {
  auto* text = Node("Label", canvas, {0.f, 0.f}, {400.f, 100.f})->Add<Text>();
  Frame();
  // A label without text may have no entry in the list, in which case 0 stands for its version.
  const uint64_t version = ui->Draw().items.empty() ? 0 : ui->Draw().items.back().version;
  const uint64_t serial = text->TextSerial();
  text->SetText("Ready");
  // The second call sets the text it already has, so the serial must rise by one and not by two.
  text->SetText("Ready");
  EXPECT_EQ(text->TextSerial(), serial + 1);
  Frame();
  ASSERT_EQ(ui->Draw().items.size(), 1u);
  const uint64_t after = ui->Draw().items[0].version;
  EXPECT_NE(after, version);
  Frame();
  // A frame without changes keeps the version, so whoever draws the list can reuse what was
  // prepared for it.
  EXPECT_EQ(ui->Draw().items[0].version, after);
  ASSERT_EQ(ui->Draw().items[0].lines->size(), 1u);
  EXPECT_FLOAT_EQ((*ui->Draw().items[0].lines)[0].width, 5 * 16.f);  // five narrow letters at 32
}

TEST(UiText, Utf16CutsNeverSplitASurrogatePair) {
  // The literal is split before the b because a hex escape takes as many hex digits as follow, and
  // b is one.
  const std::string text = "a\xF0\x9F\x98\x80" "b\xE4\xB8\xAD";  // a, U+1F600, b, U+4E2D
  // The emoji lies outside the basic plane and takes two units: 1 + 2 + 1 + 1 = 5 units for 4 code
  // points.
  EXPECT_EQ(Utf16Length(text), 5u);
  EXPECT_EQ(CodePointCount(text), 4u);
  EXPECT_EQ(Utf16Cut(text, 1), "a");
  EXPECT_EQ(Utf16Cut(text, 2), "a");  // the pair does not fit
  EXPECT_EQ(Utf16Cut(text, 3), "a\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16Substring(text, 2, 2), "b");  // starts inside the pair: the pair is left out
  EXPECT_EQ(Utf16Length("\xF0\x9F"), 2u);      // a cut-short sequence reads as two U+FFFD
}

TEST(UiText, LinesWrapAtSpacesAndBetweenWideCharacters) {
  FixedAdvanceMeasurer m;
  std::vector<TextLine> lines;
  // "tap to" is 60 px and adding " start" would make 120, over the limit of 100, so the line
  // breaks there; "start now" fits with 90.
  BreakLines(m, "tap to start now", "Default", 20.f, 100.f, lines);  // 10 px a letter
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "tap to");
  EXPECT_EQ(lines[1].text, "start now");
  // Three characters without a space: a break is allowed between any two, and 80 px fit in 90
  // where 120 do not.
  BreakLines(m, "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", "Default", 40.f, 90.f, lines);
  EXPECT_EQ(lines.size(), 2u);  // 40 px each: two fit a line
  // A width of 0 turns wrapping off, so the line feed alone makes the second line.
  BreakLines(m, "one\ntwo", "Default", 20.f, 0.f, lines);
  EXPECT_EQ(lines.size(), 2u);
  // The lines of the last call are written over: nothing of a longer earlier text stays.
  BreakLines(m, "a bb ccc", "Default", 20.f, 30.f, lines);
  ASSERT_EQ(lines.size(), 3u);
  // Goes from three lines to two in the same vector: both the line count and the kept entries'
  // text and widths must be those of the new text.
  BreakLines(m, "dd\ne", "Default", 20.f, 0.f, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "dd");
  EXPECT_EQ(lines[0].width, 20.f);
  EXPECT_EQ(lines[1].text, "e");
  EXPECT_EQ(lines[1].width, 10.f);
}

TEST_F(UiFixture, InputFieldChangesOnlyOnARealChangeWithinItsLimit) {
  SceneObject* o = Node("Name", canvas, {0.f, 0.f}, {400.f, 100.f});
  o->Add<Image>();
  auto* field = o->Add<InputField>();
  // The limit counts UTF-16 units and not characters: "a" takes one and the emoji two, so the z
  // that follows has no room.
  field->SetCharacterLimit(3);
  int changes = 0;
  field->onValueChanged.Connect([&](const std::string&) { ++changes; });
  Frame();
  TapAt(centre);
  ASSERT_TRUE(field->IsFocused());
  // Three characters arrive in one call and the last is cut off, yet listeners hear of one change.
  ui->Events().TypeText("a\xF0\x9F\x98\x80z");
  EXPECT_EQ(field->GetText(), "a\xF0\x9F\x98\x80");
  ui->Events().TypeText("q");  // full: no change, no notice
  EXPECT_EQ(changes, 1);
  // Setting the text the field already holds is no change, so the count stays at 1.
  field->SetText("a\xF0\x9F\x98\x80");
  EXPECT_EQ(changes, 1);
}

TEST_F(UiFixture, DrawListOrdersCanvasesAndMultipliesGroupAlphas) {
  SceneObject* top = Canvas("Overlay", "Top", 0);
  Node("Front", top, {0.f, 0.f}, {10.f, 10.f})->Add<Image>();
  SceneObject* faded = Node("Faded", canvas, {0.f, 0.f}, {10.f, 10.f});
  faded->Add<CanvasGroup>()->SetAlpha(0.5f);
  auto* image = faded->Add<Image>();
  image->SetColor(Color(1.f, 1.f, 1.f, 0.5f));
  auto* gone = Node("Gone", canvas, {0.f, 0.f}, {10.f, 10.f});
  gone->Add<CanvasGroup>()->SetAlpha(0.f);
  gone->Add<Image>();
  Frame();
  const DrawList& list = ui->Draw();
  ASSERT_EQ(list.canvases.size(), 2u);
  // The root comes first although other canvases exist, because "Low" lies behind "Top" and the
  // list runs from back to front.
  EXPECT_EQ(list.canvases[0].canvas->Owner().Name(), "Root");
  ASSERT_EQ(list.items.size(), 2u);  // the alpha-0 group draws nothing
  // The group's alpha multiplies the image's own: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(list.items[0].color.a, 0.25f);
  EXPECT_EQ(list.items[1].graphic->Owner().Name(), "Front");
  const uint64_t v = list.items[0].version;
  Frame();
  EXPECT_EQ(ui->Draw().items[0].version, v);
  faded->Get<RectTransform>()->SetAnchoredPosition({5.f, 0.f});
  Frame();
  // Moving the node changes where its quad is drawn, so its entry needs a new version; the idle
  // frame before it did not give one.
  EXPECT_NE(ui->Draw().items[0].version, v);
}

// The frame's destroy queue runs after the draw list is built: a destroyed image, or a whole
// canvas, leaves the list pointing at freed objects until it is built again. The list says so,
// and building it again between frames leaves only what is alive.
TEST_F(UiFixture, ADrawListWhoseGraphicsOrCanvasesWentAwayIsStaleUntilBuiltAgain) {
  SceneObject* other = Canvas("Other", "Top", 0);
  Node("Kept", canvas, {0.f, 0.f}, {10.f, 10.f})->Add<Image>();
  SceneObject* dropped = Node("Dropped", canvas, {20.f, 0.f}, {10.f, 10.f});
  dropped->Add<Image>();
  Node("OnOther", other, {0.f, 0.f}, {10.f, 10.f})->Add<Image>();
  Frame();
  ASSERT_EQ(ui->Draw().items.size(), 3u);
  EXPECT_FALSE(ui->DrawListStale());
  struct Case {
    const char* what;
    SceneObject* gone;
    size_t itemsLeft;
  };
  // The cases build on each other: three items become two when the image goes, then one when the
  // other canvas goes. They cannot be reordered without new counts.
  for (const Case& c : {Case{"an image", dropped, 2u}, Case{"a canvas", other, 1u}}) {
    SCOPED_TRACE(c.what);
    eng.Destroy(c.gone);
    Frame();  // destroyed after this frame's draw list was built
    EXPECT_TRUE(ui->DrawListStale());
    // Builds the list again without a whole engine step, after the destroy queue has run, so what
    // it collects is alive.
    ui->LateFrame();
    EXPECT_FALSE(ui->DrawListStale());
    ASSERT_EQ(ui->Draw().items.size(), c.itemsLeft);
    EXPECT_EQ(ui->Draw().items[0].graphic->Owner().Name(), "Kept");
  }
}

TEST_F(UiFixture, ClipTracksDriveUiNodes) {
  SceneObject* panel = Node("Panel", canvas, {0.f, 0.f}, {100.f, 100.f});
  auto* group = panel->Add<CanvasGroup>();
  auto* fill = Node("Bar", panel, {0.f, 0.f}, {100.f, 10.f})->Add<Image>();
  fill->SetType(ImageType::Filled);
  auto clip = std::make_shared<AnimationClip>("show", 1.f);
  clip->tracks.push_back({"", AnimatedProperty::Alpha, {{0.f, Vec4(0.f)}, {1.f, Vec4(1.f)}}});
  // Vec4(100.f) fills all components, so the size runs from 100x100 to 300x200 and stands at
  // 200x150 halfway.
  clip->tracks.push_back({"", AnimatedProperty::Size, {{0.f, Vec4(100.f)}, {1.f, Vec4(300.f, 200.f, 0.f, 0.f)}}});
  // The path names a child of the object that plays the clip, so one clip can drive several nodes.
  clip->tracks.push_back({"Bar", AnimatedProperty::Fill, {{0.f, Vec4(0.f)}, {1.f, Vec4(1.f)}}});
  auto* player = panel->Add<ClipPlayer>();
  player->AddClip(clip);
  player->Play("show");
  // Play applies the first keys at once: the group had not been set to 0 before, and no time has
  // passed yet.
  EXPECT_FLOAT_EQ(group->Alpha(), 0.f);
  player->Advance(0.5f);
  EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
  EXPECT_FLOAT_EQ(fill->FillAmount(), 0.5f);
  EXPECT_EQ(panel->Get<RectTransform>()->SizeDelta(), Vec2(200.f, 150.f));
  // Goes to 1.5 s in a 1 s clip; the value must stay on the last key and not run past it or start
  // over.
  player->Advance(1.f);
  EXPECT_FLOAT_EQ(group->Alpha(), 1.f);
}

TEST_F(UiFixture, CameraCanvasMapsScreenPointsOntoItsPlane) {
  SceneObject* cam = eng.CreateObject("Camera");
  auto* camera = cam->Add<Camera>();
  auto* c = canvas->Get<engine::Canvas>();
  c->renderMode = CanvasRenderMode::Camera;
  c->camera = camera;
  c->planeDistance = 100.f;
  // The canvas centre is at pixel (540, 960), so this node must appear at (540 - 390, 960 + 810) =
  // (150, 1770).
  SceneObject* node = Node("Corner", canvas, {-390.f, 810.f}, {300.f, 300.f});
  node->Add<Image>();
  Frame();
  const Vec2 screen = ui::WorldToScreenPoint(camera, node->Get<RectTransform>()->WorldCenter());
  EXPECT_NEAR(screen.x, 150.f, 0.05f);
  EXPECT_NEAR(screen.y, 1770.f, 0.05f);
  Vec2 local;
  // Goes the other way: a pixel 10 to the right of the node's centre must come out as 10 units to
  // the right in its own space.
  ASSERT_TRUE(ui::ScreenPointToLocalPoint(*node->Get<RectTransform>(), {160.f, 1770.f}, camera, local));
  EXPECT_NEAR(local.x, 10.f, 0.05f);
  EXPECT_EQ(HitAt({150.f, 1770.f}), "Corner");
  // Behind the camera, the rectangle's plane is out of reach.
  node->GetTransform().SetLocalPosition({-390.f, 810.f, -10000.f});
  EXPECT_FALSE(ui::ScreenPointToLocalPoint(*node->Get<RectTransform>(), {150.f, 1770.f}, camera, local));
}

TEST_F(UiFixture, DriverSaysWhyAClickCannotLand) {
  Button* button = MakeButton(canvas);
  SceneObject* top = Canvas("Toasts", "Top", 0);
  SceneObject* toast = Node("Toast", top, {0.f, 0.f}, {200.f, 50.f});
  toast->Add<Image>();
  UiDriver driver(eng);
  driver.Advance(0.0);
  // The message names what is in the way by its path from the canvas down; the check searches for
  // that part so the rest of the text can vary.
  EXPECT_NE(driver.WhyNotClickable(button->Owner()).find("covered by Toasts/Toast"),
            std::string::npos);
  toast->SetActive(false);
  EXPECT_EQ(driver.WhyNotClickable(button->Owner()), "");
  button->SetInteractable(false);
  EXPECT_EQ(driver.WhyNotClickable(button->Owner()), "its control is not interactable");
  button->SetInteractable(true);
  // The group sits on the canvas and not on the button, so the reason has to be searched for up
  // the tree and must name the object that holds it.
  canvas->Add<CanvasGroup>()->SetBlocksRaycasts(false);
  EXPECT_EQ(driver.WhyNotClickable(button->Owner()), "the group on Root lets touches through");
  std::ostringstream out;
  EXPECT_FALSE(driver.RunScript("advance 0.1\nwiggle Root\n", "w.walk", out));
  EXPECT_NE(out.str().find("w.walk:2: unknown action"), std::string::npos);
}

TEST(UiSprites, CatalogueErrorsNameTheSpriteAndShapesRender) {
  SpriteCatalog sprites;
  // Returns the message of the failed load, or a text that matches none of the checks. All calls
  // use the same catalogue, so the valid load further down also shows that failed ones leave it
  // usable.
  const auto fails = [&](const char* doc) {
    try {
      sprites.Load(Json::parse(doc), "s.json");
    } catch (const FormatError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // rfind from position 0 returning 0 means the message starts with this text, so the file and the
  // sprite must come first.
  EXPECT_EQ(fails(R"({"sprites":[{"name":"a","size":[8,8],"shape":"blob"}]})").rfind("s.json: sprite \"a\": unknown shape", 0), 0u);
  // The two borders of 5 need 10 pixels in a width of 8.
  EXPECT_NE(fails(R"({"sprites":[{"name":"b","size":[8,8],"border":[5,0,5,0]}]})").find("borders do not fit"), std::string::npos);
  EXPECT_NE(fails(R"({"sprites":[{"name":"c","size":[8,8],"colour":"#fff"}]})").find("unknown member \"colour\""), std::string::npos);
  sprites.Load(Json::parse(R"({"sprites":[{"name":"dot","size":[16,16],"shape":"circle","fill":"#FF0000"}]})"), "s.json");
  const SpriteRef dot = sprites.Find("dot");
  ASSERT_TRUE(dot);
  const auto pixels = RenderSpriteShape(*dot);
  // Four bytes a pixel, red first and alpha last, row after row: this is the alpha at column 8 of
  // row 8 in a 16-pixel-wide image.
  EXPECT_EQ(pixels[(8 * 16 + 8) * 4 + 3], 255);  // opaque red centre
  EXPECT_EQ(pixels[(8 * 16 + 8) * 4 + 0], 255);
  EXPECT_EQ(pixels[3], 0);                       // clear corner
  const std::string png = EncodePng(16, 16, pixels);
  // A PNG starts with one non-text byte followed by these letters. It ends with the IEND chunk,
  // whose name stands 8 bytes from the end, ahead of its 4-byte checksum.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

// Every pixel sampled 16 times, as the shapes were first drawn: what the renderer's shortcuts
// (a pixel deep in the fill or well outside is known from its centre, a filled row's colour
// is worked out once) must match byte for byte.
std::vector<uint8_t> SampledEverywhere(const Sprite& sprite) {
  const int w = static_cast<int>(sprite.size.x), h = static_cast<int>(sprite.size.y);
  std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  const SpriteShape& s = sprite.shape;
  const Vec2 half(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f);
  if (s.kind == SpriteShapeKind::None) return out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          // The four offsets along an axis are 0.125, 0.375, 0.625 and 0.875 of a pixel. The
          // origin moves to the sprite's centre, and y is flipped because rows run downward while
          // shapes are measured upward.
          const Vec2 p((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4) - half.x,
                       half.y - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4));
          // Negative inside the shape and positive outside, so samples beyond the edge add neither
          // colour nor coverage.
          const float d = ShapeDistance(s, half, p);
          if (d > 0.f) continue;
          // Runs from 0 at the bottom to 1 at the top, so the gradient colour is at the bottom and
          // the fill colour at the top.
          const float t = std::clamp((p.y + half.y) / (2.f * half.y), 0.f, 1.f);
          // The outline lies inside the edge, over distances from -outlineWidth to 0. One wider
          // than the shape is deep leaves no fill at all.
          const Color c = s.outlineWidth > 0.f && d > -s.outlineWidth ? s.outline
                          : s.hasGradient                              ? Lerp(s.gradient, s.fill, t)
                                                                       : s.fill;
          // Colours are weighted by their alpha and divided by the summed alpha at the end, so a
          // faint sample tints the pixel less than an opaque one.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      // Leaves the pixel fully clear, and keeps the divisions below from dividing by zero.
      if (a <= 0.f) continue;
      // The bounds are long because lround returns long and std::clamp needs one type for all
      // three arguments.
      const auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.f), 0l, 255l)); };
      uint8_t* px = &out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      px[0] = byte(r / a);
      px[1] = byte(g / a);
      px[2] = byte(b / a);
      // Divided by all 16 samples and not just those inside, so alpha also carries coverage: 8
      // opaque samples give 0.5, which rounds to 128.
      px[3] = byte(a / 16.f);
    }
  return out;
}

TEST(UiSprites, ShapesDrawTheBytesOfSamplingEveryPixel) {
  SpriteCatalog shipped;
  shipped.LoadFile(std::string(TONERUN_CONTENT_DIR) + "/ui/sprites.json");
  std::vector<SpriteRef> cases;
  // The shipped shapes (the covers, 256 on a side, are the small rounded boxes made bigger).
  for (const SpriteRef& sprite : shipped.All())
    if (sprite->size.x <= 128.f && sprite->size.y <= 128.f) cases.push_back(sprite);
  // Every kind at odd sizes, with no outline, a thin one and one wider than the shape.
  for (int kind = 0; kind <= static_cast<int>(SpriteShapeKind::Diamond); ++kind)
    for (const float side : {5.f, 33.f})
      for (const float outline : {0.f, 0.5f, 9.f}) {
        Sprite s;
        s.name = "case";
        // Gives 5x7 and 33x63: not square, and odd on both sides, so the shape's centre falls in
        // the middle of a pixel and not between two.
        s.size = {side, side * 2.f - 3.f};
        s.shape.kind = static_cast<SpriteShapeKind>(kind);
        s.shape.radius = 6.f;
        s.shape.thickness = 3.f;
        s.shape.points = 7;
        s.shape.outlineWidth = outline;
        // Outline and gradient are translucent to different degrees, so a mistake in weighting
        // colours by alpha changes the bytes.
        s.shape.outline = Color(1.f, 0.f, 0.f, 0.5f);
        s.shape.hasGradient = true;
        s.shape.gradient = Color(0.f, 0.f, 1.f, 0.7f);
        cases.push_back(std::make_shared<const Sprite>(s));
      }
  for (const SpriteRef& sprite : cases) {
    // The generated sprites share one name, so the kind is added to tell them apart; size and
    // outline do not appear in the trace.
    SCOPED_TRACE(sprite->name + " " + std::to_string(static_cast<int>(sprite->shape.kind)));
    // Compared with == inside EXPECT_TRUE, so a mismatch prints the trace and not the contents of
    // two pixel buffers.
    EXPECT_TRUE(RenderSpriteShape(*sprite) == SampledEverywhere(*sprite));
  }
}

}  // namespace
}  // namespace engine
