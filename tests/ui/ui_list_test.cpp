// The virtualised grid list over pooled stub items: how many views it prepares, where items
// sit, which indices a scrolled window shows, rebinding, and the settings it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "framework/singleton/errors.h"
#include "tests/gameplay/ui_stub_support.h"
#include "ui/widgets/ui_list.h"

namespace {

using engine::Axis;
using engine::Vec2;
using Korvane::HorizontalSortSequence;
using Korvane::UIComponent;
using Korvane::UIList;
using Korvane::VerticalSortSequence;
using Row = ui_stub::StubItem<0>;
using Coin = ui_stub::StubItem<2>;

// Each test gets a Canvas > Viewport > Content tree with the list on Content itself, so `rect` is
// both the list's own rectangle and the thing that scrolls. Tests scroll by moving `rect`, then
// step the engine so that the list catches up.
class UIListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1080, 1920);
    ui_stub::StubUI::Build();
    engine::SceneObject* canvas = eng.CreateObject("Canvas");
    canvas->Add<engine::Canvas>();
    engine::SceneObject* vp = eng.CreateObject("Viewport", &canvas->GetTransform());
    viewport = vp->Add<engine::RectTransform>();
    engine::SceneObject* content = eng.CreateObject("Content", &vp->GetTransform());
    rect = content->Add<engine::RectTransform>();
    // With anchors and pivot at the top left, an anchored position of zero is the unscrolled
    // state. Scrolling down raises y, and scrolling right makes x negative.
    rect->SetAnchors(Vec2(0.f, 1.f), Vec2(0.f, 1.f));
    rect->SetPivot(Vec2(0.f, 1.f));
    list = content->Add<UIList>();
    list->ViewPort = viewport;
  }
  // Runs before the fixture's members are destroyed, so `eng` and its objects still exist while
  // the stub UI is reset.
  void TearDown() override { ui_stub::StubUI::Reset(); }

  // A vertical list of `columns` with the viewport `height` high.
  void Vertical(float height, Vec2 cell, Vec2 spacing, int columns) {
    // The width counts cells only, not Spacing.x. Padding and the sort sequences are left alone,
    // so values set earlier in a test carry over into a second call.
    viewport->SetSizeDelta(Vec2(cell.x * static_cast<float>(columns), height));
    list->StartAxis = Axis::Vertical;
    list->CellSize = cell;
    list->Spacing = spacing;
    list->ConstraintCount = columns;
  }
  template <typename T = Row>
  void Bind(int count) {
    // Records every fill in call order. Nothing here empties `fills`, so a test that wants only
    // the fills of one step must clear it first.
    list->BindItemsRenderHandle<T>([this](int index, T* view) { fills.push_back({index, view}); }, count);
  }
  // Slots that currently stand for no item have IsRenderer false and are left out. Being a set,
  // the result would not reveal an index shown twice.
  std::set<int> Shown() const {
    std::set<int> out;
    for (const auto& e : list->Elements())
      if (e.IsRenderer) out.insert(e.Index);
    return out;
  }
  Vec2 PositionOf(int index) const {
    for (const auto& e : list->Elements())
      if (e.IsRenderer && e.Index == index) return e.Com->Owner().Get<engine::RectTransform>()->AnchoredPosition();
    // The failure is not fatal: the test goes on with a zero vector, so a second mismatch may
    // follow from the same cause.
    ADD_FAILURE() << "item " << index << " not shown";
    return Vec2(0.f);
  }
  static std::set<int> Range(int from, int to) {
    std::set<int> out;
    for (int i = from; i <= to; ++i) out.insert(i);
    return out;
  }

  engine::Engine eng;
  engine::RectTransform* viewport = nullptr;
  engine::RectTransform* rect = nullptr;
  UIList* list = nullptr;
  std::vector<std::pair<int, UIComponent*>> fills;
};

// Slots are columns · (⌈(viewport − leading padding) / pitch⌉ + 4), the pitch being cell plus
// spacing. The first case gives 1000 / 100 = 10 lines, plus 4, so 14. The second gives 970 / 120 =
// 8.08, rounded up to 9, plus 4, times 2 columns, so 26.
TEST_F(UIListTest, SlotsCoverTheViewportAndTwoLinesOnEachSide) {
  struct Case {
    const char* name;
    Axis axis;
    Vec2 viewport, cell, spacing;
    float leading;  // top padding (vertical) or left padding (horizontal)
    int columns, slots;
  };
  const Case cases[] = {
      {"vertical, exact lines", Axis::Vertical, {100.f, 1000.f}, {100.f, 100.f}, {0.f, 0.f}, 0.f, 1, 14},
      {"vertical 2·(⌈970/120⌉+4)", Axis::Vertical, {400.f, 1000.f}, {200.f, 100.f}, {0.f, 20.f}, 30.f, 2, 26},
      {"horizontal 3·(⌈(1000−100)/150⌉+4)", Axis::Horizontal, {1000.f, 300.f}, {100.f, 100.f}, {50.f, 0.f}, 100.f, 3, 30},
  };
  // In growing order: a rebind keeps slots beyond what it needs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    viewport->SetSizeDelta(c.viewport);
    list->StartAxis = c.axis;
    list->CellSize = c.cell;
    list->Spacing = c.spacing;
    // The cases share one list, so the padding of the previous case must be wiped before this one
    // sets its own side.
    list->Padding = {};
    (c.axis == Axis::Vertical ? list->Padding.Top : list->Padding.Left) = c.leading;
    list->ConstraintCount = c.columns;
    EXPECT_EQ(list->CalculateElementsInstanceNum(), c.slots);
    Bind(500);
    EXPECT_EQ(list->Elements().size(), static_cast<size_t>(c.slots));
  }
}

// Five items in two columns make three rows, hence 200 × 300. Item 3 is row 1, column 1, with its
// centre at (150, −150); item 4 is row 2, column 0, at (50, −250). Bottom to top mirrors the rows,
// so row 0 takes y −250 and row 2 takes −50.
TEST_F(UIListTest, ItemsSitAtCellCentresFromTheTopLeftInEachOrder) {
  Vertical(100.f, {100.f, 100.f}, {0.f, 0.f}, 2);
  Bind(5);
  EXPECT_EQ(list->ContentSize(), Vec2(200.f, 300.f));
  EXPECT_EQ(rect->Size(), Vec2(200.f, 300.f));
  EXPECT_EQ(PositionOf(3), Vec2(150.f, -150.f));
  EXPECT_EQ(PositionOf(4), Vec2(50.f, -250.f));
  list->VerticalSortSequence = VerticalSortSequence::BottomToTop;
  Bind(5);
  EXPECT_EQ(PositionOf(0), Vec2(50.f, -250.f));
  EXPECT_EQ(PositionOf(4), Vec2(50.f, -50.f));
  // A viewport taller than the items makes the content as tall.
  Vertical(800.f, {100.f, 100.f}, {0.f, 0.f}, 2);
  Bind(5);
  EXPECT_EQ(list->ContentSize(), Vec2(200.f, 800.f));
  // Horizontal, right to left: columns run left from the right edge, spacing between them.
  viewport->SetSizeDelta(Vec2(100.f, 200.f));
  // ConstraintCount is still 2 and now counts rows, so five items fill three columns: 3 · 100 + 2
  // · 10 = 320 wide. Item 0 is centred at 320 − 50 = 270, and item 4, two pitches of 110 further
  // left, at 50. The vertical sequence is still BottomToTop, yet item 0 stays in the top row.
  list->StartAxis = Axis::Horizontal;
  list->HorizontalSortSequence = HorizontalSortSequence::RightToLeft;
  list->Spacing = {10.f, 0.f};
  Bind(5);
  EXPECT_EQ(list->ContentSize(), Vec2(320.f, 200.f));
  EXPECT_EQ(PositionOf(0), Vec2(270.f, -50.f));
  EXPECT_EQ(PositionOf(1), Vec2(270.f, -150.f));
  EXPECT_EQ(PositionOf(4), Vec2(50.f, -50.f));
}

TEST_F(UIListTest, TheWindowStartsTwoLinesBeforeTheFirstVisibleAndSkipsIndicesOutsideTheItems) {
  Vertical(300.f, {100.f, 100.f}, {0.f, 0.f}, 2);
  list->Padding.Top = 50.f;
  Bind(200);
  EXPECT_EQ(list->CurIndex(), 0) << "f = −0.5 truncates to 0";
  const int slots = list->ElementsNum();  // 2·(3 + 4) = 14
  EXPECT_EQ(slots, 14);
  EXPECT_EQ(Shown(), Range(0, slots - 4 - 1)) << "window −4…9: the negative four are skipped";
  // Scrolled two and a half rows: rows 2.. visible, the window from index 0 again.
  rect->SetAnchoredPosition(Vec2(0.f, 300.f));
  // (300 − 50) / 100 = 2.5 truncates to row 2, and two columns make that index 4. The index
  // follows the position at once, while the slots are refilled only by the step below.
  EXPECT_EQ(list->CurIndex(), 4);
  fills.clear();
  eng.Step(1.0 / 60.0);
  EXPECT_EQ(Shown(), Range(0, 13));
  std::set<int> filled;
  for (const auto& [index, view] : fills) filled.insert(index);
  EXPECT_EQ(filled, Range(10, 13)) << "items that stayed in the window are not filled again";
  // A move across the axis is not watched.
  fills.clear();
  rect->SetAnchoredPosition(Vec2(40.f, 300.f));
  eng.Step(1.0 / 60.0);
  EXPECT_TRUE(fills.empty());
  // Near the end the window stops at the last item.
  list->JumpToIndex(198);
  eng.Step(1.0 / 60.0);
  EXPECT_EQ(Shown(), Range(194, 199)) << "two rows before row 99, nothing past the last item";
}

TEST_F(UIListTest, AReversedListWithAWidePaddingShowsItsFirstRow) {
  // Three pitches of far padding used to push the window past row 0.
  Vertical(300.f, {100.f, 100.f}, {0.f, 0.f}, 1);
  list->VerticalSortSequence = VerticalSortSequence::BottomToTop;
  list->Padding.Bottom = 300.f;
  Bind(50);
  // Starting two lines before −3, the window covers −5…1, which leaves only items 0 and 1 to show.
  EXPECT_EQ(list->CurIndex(), -3) << "the padding fills the viewport; row 0 lies just above it";
  EXPECT_EQ(Shown(), Range(0, 1));
}

// Item 7 in two columns is row 3, so the jump lands at 30 + 3 · 120 = 390 although the list is
// sorted bottom to top. Index 20 equals the count and leaves the content where it was.
TEST_F(UIListTest, JumpToIndexUsesTheForwardPositionAndIgnoresIndicesPastTheCount) {
  Vertical(300.f, {100.f, 100.f}, {0.f, 20.f}, 2);
  list->Padding.Top = 30.f;
  list->VerticalSortSequence = VerticalSortSequence::BottomToTop;
  Bind(20);
  const Vec2 start = rect->AnchoredPosition();
  list->JumpToIndex(20);
  EXPECT_EQ(rect->AnchoredPosition(), start);
  list->JumpToIndex(7);
  EXPECT_EQ(rect->AnchoredPosition().y, 30.f + 120.f * 3.f);
  viewport->SetSizeDelta(Vec2(300.f, 100.f));
  list->StartAxis = Axis::Horizontal;
  list->HorizontalSortSequence = HorizontalSortSequence::RightToLeft;
  list->Padding.Left = 10.f;
  list->ConstraintCount = 1;
  Bind(20);
  list->JumpToIndex(4);
  // With one row, item 4 is column 4, and the pitch is 100 because Spacing.x is 0. The offset is
  // negative as the content moves left.
  EXPECT_EQ(rect->AnchoredPosition().x, -(10.f + 100.f * 4.f));
  EXPECT_EQ(list->GetContentMoveX(4), 410.f / -1.f);
}

TEST_F(UIListTest, RebindingKeepsViewsOfTheSameTypeAndRecyclesAnotherType) {
  Vertical(300.f, {100.f, 100.f}, {0.f, 0.f}, 1);
  Halden::MonoPool* rows = Korvane::UIManager::Instance().ComponentPool(engine::TypeName<Row>());
  // Taken before the first bind, so the later comparison shows that no row stayed out of the pool.
  const size_t freeBefore = rows->FreeCount();
  Bind(100);
  std::set<UIComponent*> views;
  for (const auto& e : list->Elements()) views.insert(e.Com);
  list->JumpToIndex(50);
  eng.Step(1.0 / 60.0);
  fills.clear();
  Bind(100);
  std::set<UIComponent*> again;
  for (const auto& e : list->Elements()) again.insert(e.Com);
  // Compares the views by pointer and without order: the same objects must be reused, but a view
  // may move to another slot.
  EXPECT_EQ(again, views);
  EXPECT_EQ(Shown(), Range(0, 4)) << "back at the start, all refilled";
  EXPECT_EQ(fills.size(), 5u);
  Bind<Coin>(100);
  EXPECT_EQ(rows->FreeCount(), freeBefore) << "the rows went back to their pool";
  EXPECT_EQ(list->ComponentType(), engine::TypeName<Coin>());
  for (const auto& e : list->Elements()) EXPECT_NE(dynamic_cast<Coin*>(e.Com), nullptr);
  list->ClearResetAll();
  EXPECT_TRUE(list->Elements().empty());
  EXPECT_EQ(rect->Size(), Vec2(0.f));
  EXPECT_FALSE(list->Following());
}

// An empty list has zero content size, not the viewport's height as a short list has. Without a
// watch, moving the content and stepping fills nothing.
TEST_F(UIListTest, NoItemsGiveNoContentNoShownSlotAndNoWatch) {
  Vertical(300.f, {100.f, 100.f}, {0.f, 0.f}, 2);
  Bind(0);
  EXPECT_EQ(list->ContentSize(), Vec2(0.f));
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(list->Following());
  rect->SetAnchoredPosition(Vec2(0.f, 500.f));
  eng.Step(1.0 / 60.0);
  EXPECT_TRUE(fills.empty());
  // Growing the count shows items and starts the watch.
  list->SetItemNum(3);
  // The content was moved to y 500, where a window would begin at item 10 − 4 = 6, past all three
  // items. They show only if that offset no longer counts.
  EXPECT_EQ(Shown(), Range(0, 2));
  EXPECT_TRUE(list->Following());
}

TEST_F(UIListTest, SettingsItCannotLayOutAreRefusedNamingTheListAndTheSetting) {
  struct Case {
    const char* name;
    std::function<void(UIList&)> spoil;
    const char* mentions;
  };
  const Case cases[] = {
      {"a pitch of 0", [](UIList& l) { l.CellSize = {100.f, 0.f}; }, "CellSize.y + Spacing.y"},
      {"a negative pitch", [](UIList& l) { l.Spacing = {0.f, -100.f}; }, "CellSize.y + Spacing.y"},
      {"no line across", [](UIList& l) { l.ConstraintCount = 0; }, "ConstraintCount 0"},
      {"no viewport", [](UIList& l) { l.ViewPort = nullptr; }, "ViewPort"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vertical(300.f, {100.f, 100.f}, {0.f, 0.f}, 1);
    // Vertical() restores the cell, spacing and column count but not the viewport, so it is put
    // back here to keep each case to its one spoiled setting.
    list->ViewPort = viewport;
    c.spoil(*list);
    // Caught by hand because the message is checked too: it must name the list by its object,
    // Content, and the setting at fault.
    try {
      Bind(10);
      ADD_FAILURE() << "refused";
    } catch (const Halden::ArgumentError& e) {
      EXPECT_NE(std::string(e.what()).find("UIList Content"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
    // The refusal must come before any slot is prepared, leaving the list empty for the next case.
    EXPECT_TRUE(list->Elements().empty());
  }
}

}  // namespace
