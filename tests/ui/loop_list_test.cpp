// The endless loop list on a scroll view made in code: the index arithmetic, the window of
// elements and what it re-fills, the snapping glide and its events, and what the pointer does
// to it through the relay.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "framework/singleton/errors.h"
#include "ui/framework/ui_types.h"
#include "tests/ui/widget_test_support.h"
#include "ui/widgets/loop_list.h"

namespace {

using engine::Axis;
using engine::Vec2;
using Korvane::UILoopList;
using Korvane::UILoopListElement;

// One record per call of the fill callback. elementIndex is the endless index and may be negative
// or past the data, dataIndex is that index wrapped onto the items. Element 6 over the five items
// 0 to 4 is recorded with dataIndex 1 and item 1.
struct Filled {
  std::string element;
  int elementIndex, dataIndex, item;
};

// The list sits on the content object of a scroll view, so a test scrolls it by setting rect's
// anchored position and then running a frame. MakeElements has to come before Bind, because
// binding without elements throws. The fill callback and the three event handlers write into plain
// vectors, which a test clears before the step it wants to look at.
class LoopListTest : public widget_test::CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // A 500 × 100 window in the middle of the screen, its content scrolled without limits.
    scrollObject = eng.CreateObject("Scroll", &canvas->GetTransform());
    view = scrollObject->Add<engine::RectTransform>();
    view->SetSizeDelta(Vec2(500.f, 100.f));
    scrollObject->Add<engine::Image>();  // what a finger presses
    scroll = scrollObject->Add<engine::ScrollRect>();
    scroll->vertical = false;
    scroll->movementType = engine::MovementType::Unrestricted;
    engine::SceneObject* content = eng.CreateObject("Content", &scrollObject->GetTransform());
    rect = content->Add<engine::RectTransform>();
    // Anchors and pivot share the top left corner, so position 0 is the unscrolled state. Moving
    // on to later elements makes x negative: x = −300 at a pitch of 100 is element index 3.
    rect->SetAnchors(Vec2(0.f, 1.f), Vec2(0.f, 1.f));
    rect->SetPivot(Vec2(0.f, 1.f));
    rect->SetSizeDelta(Vec2(500.f, 100.f));
    scroll->content = rect;
    scroll->viewport = view;
    list = content->Add<UILoopList>();
    list->ViewPort = view;
  }

  // Six elements of 100 × 100 (the window plus one pitch).
  void MakeElements(int count = 6) {
    std::vector<UILoopListElement*> elements;
    for (int i = 0; i < count; ++i) {
      // The name ends up in Filled::element, which lets a test tell which object was filled and
      // not just which index.
      engine::SceneObject* o = eng.CreateObject("E" + std::to_string(i), &canvas->GetTransform());
      o->Add<engine::RectTransform>()->SetSizeDelta(Vec2(100.f, 100.f));
      elements.push_back(UILoopListElement::CreateInstance(*o, nullptr));
    }
    // Replaces whatever set the list had: the glide test calls this once per frame rate on the
    // same list.
    list->BindElements(elements);
  }
  // The values run on from first, so an item equals first plus its data index. A different first
  // per binding shows which list a fill read from: 204 can only be index 4 of the list that starts
  // at 200.
  static std::vector<std::any> Items(int count, int first = 0) {
    std::vector<std::any> out;
    for (int i = 0; i < count; ++i) out.emplace_back(first + i);
    return out;
  }
  // The any_cast matches the ints that Items stores; another type in the list would throw
  // bad_any_cast. indexOffset leaves the fills alone in these tests and shows up in the select
  // index of the snapping events.
  void Bind(int count, int indexOffset = 0, int first = 0) {
    list->BindList(
        Items(count, first),
        [this](UILoopListElement& e, int elementIndex, int dataIndex, const std::any& item) {
          fills.push_back({e.Owner().Name(), elementIndex, dataIndex, std::any_cast<int>(item)});
        },
        indexOffset);
  }
  // The indices come in the order of the element set, not sorted, so a comparison with {3, 4, 5,
  // …} also checks which element holds which index.
  std::vector<int> Shown() const {
    std::vector<int> out;
    for (const auto& e : list->Elements()) out.push_back(e->ElementIndex);
    return out;
  }
  // Listens to the three snapping events: "start s d", "near s d", "complete s d".
  void Watch() {
    // The three handlers append to one vector, so the order between different events can be
    // checked too. The subscriptions are kept in subs; clearing subs ends them, which a second
    // Watch in the same test needs to avoid recording each event twice.
    subs.push_back(list->OnMovingFitCenterStartEvent.Subscribe(
        [this](int s, int d) { events.push_back("start " + std::to_string(s) + " " + std::to_string(d)); }));
    subs.push_back(list->OnMovingFitCenterNearEvent.Subscribe(
        [this](int s, int d) { events.push_back("near " + std::to_string(s) + " " + std::to_string(d)); }));
    subs.push_back(list->OnMovingFitCenterCompleteEvent.Subscribe(
        [this](int s, int d) { events.push_back("complete " + std::to_string(s) + " " + std::to_string(d)); }));
  }
  // The event is handled during the call, without a frame. That is why a test can send Up and
  // check IsTriggerArmed on the next line.
  void Pointer(engine::PointerPhase phase, Vec2 at) {
    engine::UiSystem::Of(eng).Events().Process({1, phase, at});
  }
  // The middle of a 1080 × 1920 screen, which is where SetUp places the scroll view, so a press
  // here lands on its image.
  Vec2 Centre() const { return Vec2(540.f, 960.f); }
  // Snapping on over five items, the events watched; with the relay, pointers reach the list.
  void Snapping(bool relay) {
    // The relay is set before the data and the watching starts last. With relay false the list
    // gets no pointer input from here, and a test has to start the glide itself through
    // MoveToFitCenter or OpenTriggerFitCenter.
    MakeElements();
    list->FitCenter = true;
    if (relay) list->SetScrollView(scroll);
    Bind(5);
    Watch();
  }

  // Plain pointers to what the engine created; the fixture does not delete them.
  engine::SceneObject* scrollObject = nullptr;
  engine::RectTransform* view = nullptr;
  engine::ScrollRect* scroll = nullptr;
  engine::RectTransform* rect = nullptr;
  UILoopList* list = nullptr;
  std::vector<Filled> fills;
  std::vector<std::string> events;
  std::vector<engine::Subscription> subs;
};

TEST_F(LoopListTest, TheElementIndexIsTheNearestStepWithHalvesToEvenOnEachAxisAndDirection) {
  struct Case {
    const char* name;
    Axis axis;
    bool reverse;
    // The content's coordinate on the case's axis. The unrounded index is −scroll / 100 when
    // horizontal and +scroll / 100 when vertical, and reversing flips the sign. So −250 horizontal
    // is 2.5 and goes to the even 2, while 350 vertical is 3.5 and goes to the even 4.
    float scroll;
    int index;
  };
  // Pitch 100 on both axes.
  const Case cases[] = {
      {"horizontal 2.5", Axis::Horizontal, false, -250.f, 2},
      {"horizontal 3.5", Axis::Horizontal, false, -350.f, 4},
      {"horizontal −2.5", Axis::Horizontal, false, 250.f, -2},
      {"horizontal 2.49", Axis::Horizontal, false, -249.f, 2},
      {"horizontal 2.51", Axis::Horizontal, false, -251.f, 3},
      {"horizontal reversed", Axis::Horizontal, true, 350.f, 4},
      {"vertical 3.5", Axis::Vertical, false, 350.f, 4},
      {"vertical reversed 2.5", Axis::Vertical, true, -250.f, 2},
      {"vertical reversed 0.6", Axis::Vertical, true, -60.f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list->StartAxis = c.axis;
    list->IsReverse = c.reverse;
    EXPECT_EQ(list->CalculateElementIndex(c.scroll), c.index);
    // The content position of an index names that index again.
    EXPECT_EQ(list->CalculateElementIndex(list->CalculateContentPosition(c.index)), c.index);
  }
  // A scroll value beyond the ints stops at the end instead of overflowing.
  list->StartAxis = Axis::Horizontal;
  list->IsReverse = false;
  // −1e30 / 100 lies far above the largest int, 2147483647, and converting such a float to int is
  // undefined in C++, so the value has to be limited before the cast. The bound is a round number
  // below the int limit because a float cannot hold that limit exactly.
  EXPECT_GT(list->CalculateElementIndex(-1e30f), 2000000000);
}

TEST_F(LoopListTest, ElementIndicesWrapOntoTheDataInBothDirections) {
  // The negative cases matter because % in C++ keeps the sign of the left side: −1 % 5 is −1, not
  // 4. The exact multiple −5 has to give 0 and not 5.
  const std::pair<int, int> cases[] = {{0, 0}, {4, 4}, {5, 0}, {7, 2}, {-1, 4}, {-5, 0}, {-6, 4}, {-11, 4}};
  for (const auto& [index, data] : cases) EXPECT_EQ(UILoopList::Wrap(index, 5), data) << index;
  // Asked before any Bind. With a count of 0 there is nothing to wrap onto, and a remainder by 0
  // must not be reached.
  EXPECT_EQ(list->GetDataIndex(3), -1) << "without data there is no item";
}

TEST_F(LoopListTest, CellsStepAlongTheAxisAndShiftSidewaysByTheCrossSpacing) {
  list->Offset = Vec2(10.f, -20.f);
  list->CellSize = Vec2(100.f, 80.f);
  list->Spacing = Vec2(20.f, 5.f);
  struct Case {
    Axis axis;
    bool reverse;
    int index;
    Vec2 cell;
  };
  // Along the axis a step is cell plus spacing, 120 in x or 85 in y; across it the step is the
  // spacing alone. Reversing turns just the step along the axis: index 2 goes from x 250 to 10 −
  // 240 = −230 while y stays −10. A negative index shifts both ways back: −1 gives x 10 − 120 and
  // y −20 − 5.
  const Case cases[] = {
      {Axis::Horizontal, false, 2, {250.f, -10.f}},  // x 10 + 120·2, y −20 + 5·2
      {Axis::Horizontal, true, 2, {-230.f, -10.f}},
      {Axis::Horizontal, false, -1, {-110.f, -25.f}},
      {Axis::Vertical, false, 2, {50.f, -190.f}},    // x 10 + 20·2, y −20 − 85·2
      {Axis::Vertical, true, 2, {50.f, 150.f}},
  };
  for (const Case& c : cases) {
    list->StartAxis = c.axis;
    list->IsReverse = c.reverse;
    EXPECT_EQ(list->CalculateCellPosition(c.index), c.cell) << static_cast<int>(c.axis) << c.reverse << c.index;
  }
}

TEST_F(LoopListTest, BindingFillsFromIndexZeroAndTheNextFrameFromTheScrollPosition) {
  // The position is set before binding to show that Bind itself ignores it and starts at 0,
  // leaving the move to index 3 to the next update.
  rect->SetAnchoredPosition(Vec2(-300.f, 0.f));  // element index 3 at the scroll value
  MakeElements();
  Bind(5);
  ASSERT_EQ(fills.size(), 6u);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(fills[5].dataIndex, 0) << "element 5 wraps onto item 0 of 5";
  EXPECT_EQ(list->GetElement(2).Rect().AnchoredPosition(), Vec2(200.f, 0.f));
  fills.clear();
  Frame();
  EXPECT_EQ(Shown(), (std::vector<int>{3, 4, 5, 6, 7, 8}));
  // All six are filled because an element keeps its place in the window and takes the first index
  // plus that place: E0 goes from 0 to 3. No element is carried over for an index that stays
  // visible, such as 3, 4 or 5.
  ASSERT_EQ(fills.size(), 6u);
  EXPECT_EQ(fills[0].element, "E0");
  EXPECT_EQ(fills[0].item, 3);
  EXPECT_EQ(fills[3].item, 1) << "element index 6 shows item 1";
  // Less than half a pitch further: no index changes, nothing is filled.
  fills.clear();
  // −340 is 3.4 pitches, which still rounds to 3.
  rect->SetAnchoredPosition(Vec2(-340.f, 0.f));
  Frame();
  EXPECT_TRUE(fills.empty());
  // Scrolled the other way past 0: negative indices wrap from the end.
  rect->SetAnchoredPosition(Vec2(210.f, 0.f));
  Frame();
  EXPECT_EQ(Shown(), (std::vector<int>{-2, -1, 0, 1, 2, 3}));
  // 210 is −2.1 pitches and rounds to −2, and −2 wraps onto item 3 of 5.
  EXPECT_EQ(fills.front().dataIndex, 3);
  // GetElement looks up by element index, so −2 is a valid argument here and finds the first
  // element of the window.
  EXPECT_EQ(list->GetElement(-2).Rect().AnchoredPosition(), Vec2(-200.f, 0.f));
}

TEST_F(LoopListTest, BindingAgainRefillsOnlyTheElementsWhoseIndexChanges) {
  MakeElements();
  Bind(5);
  rect->SetAnchoredPosition(Vec2(-100.f, 0.f));
  Frame();  // indices 1..6
  fills.clear();
  Bind(5, 0, 100);  // new items 100..104, filled from index 0 again: every index changes
  EXPECT_EQ(fills.size(), 6u);
  EXPECT_EQ(fills[0].item, 100);
  // Scrolls back to 0 so that the window stays at 0 to 5 over the frame. The next Bind then starts
  // from exactly the indices the elements already have.
  rect->SetAnchoredPosition(Vec2(0.f, 0.f));
  Frame();
  fills.clear();
  // The same indices with new data: the elements keep what they show.
  Bind(5, 0, 200);
  // Whether an element is filled depends on its index, not on the items. Code that swaps the data
  // in place has to reset the elements to make the new items appear.
  EXPECT_TRUE(fills.empty());
  // ResetState makes one element fill again at the next update.
  list->GetElement(4).ResetState();
  Frame();
  ASSERT_EQ(fills.size(), 1u);
  // Item 204 shows that the last Bind did store its list, although it filled nothing.
  EXPECT_EQ(fills[0].item, 204);
}

TEST_F(LoopListTest, AnEmptyDataListShowsNothingUntilDataComes) {
  MakeElements(3);
  Bind(0);
  EXPECT_TRUE(fills.empty());
  for (const auto& e : list->Elements()) EXPECT_FALSE(e->Owner().ActiveSelf());
  Frame();
  EXPECT_TRUE(fills.empty());
  Bind(2);
  // The elements set the number of fills, not the items: three elements over two items make three
  // fills, the third wrapping back onto item 0. The earlier empty binding must not leave indices
  // behind that would suppress them.
  EXPECT_EQ(fills.size(), 3u);
  for (const auto& e : list->Elements()) EXPECT_TRUE(e->Owner().ActiveSelf());
  EXPECT_EQ(fills[2].dataIndex, 0);
}

TEST_F(LoopListTest, BindingRefusesAMissingElementSetAndAPitchOfZeroOrLess) {
  EXPECT_THROW(Bind(5), Korvane::UIError);
  MakeElements(2);
  // With no spacing set, the pitch equals the cell width. The index is a scroll value divided by
  // the pitch, so 0 has no result and a negative pitch would turn the direction around.
  for (float cell : {0.f, -10.f}) {
    list->CellSize = Vec2(cell, 100.f);
    try {
      Bind(5);
      ADD_FAILURE() << "pitch " << cell << " accepted";
    } catch (const Halden::ArgumentError& e) {
      EXPECT_NE(std::string(e.what()).find("CellSize.x + Spacing.x"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fills.empty());
    // The refusal comes before the data is stored, so the list is still empty and a later Bind
    // with a valid cell size works.
    EXPECT_EQ(list->DataCount(), 0);
  }
  list->CellSize = Vec2(100.f, 100.f);
  Bind(5);
  // Two elements are bound and show indices 0 and 1, so index 9 has no element. The message has to
  // name the missing index.
  try {
    (void)list->GetElement(9);
    ADD_FAILURE() << "no error";
  } catch (const Halden::KeyNotFoundError& e) {
    EXPECT_NE(std::string(e.what()).find('9'), std::string::npos);
  }
}

TEST_F(LoopListTest, AGlideEndsOnFrame28At60FpsAnd14At30OnTheNearestElement) {
  struct Case {
    double dt;
    int frames;
  };
  // 28 frames at 60 fps and 14 at 30 fps are both about 0.47 s, so the glide takes the same time
  // at either rate.
  for (const Case& c : {Case{1.0 / 60.0, 28}, Case{1.0 / 30.0, 14}}) {
    SCOPED_TRACE(c.frames);
    events.clear();
    // Ends the subscriptions of the previous rate; MakeElements, Bind and Watch then set up the
    // same list again.
    subs.clear();
    MakeElements();
    list->FitCenter = true;
    // The offset 2 separates the select index in the events from the element index: element 1 is
    // reported as 3.
    Bind(5, 2);
    Watch();
    rect->SetAnchoredPosition(Vec2(-140.f, 7.f));  // nearest: element 1 at −100
    list->OpenTriggerFitCenter();
    int frames = 0;
    // rfind with position 0 can only match at the start, so this is a prefix test on the last
    // event.
    while (events.empty() || events.back().rfind("complete", 0) != 0) {
      Frame(c.dt);
      // The limit makes a glide that does not end fail the test instead of hanging it.
      ASSERT_LT(++frames, 100);
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(rect->AnchoredPosition(), Vec2(-100.f, 7.f)) << "the other coordinate is kept";
    // Select index 1 + 2, its data index 3; the near event before the completion.
    EXPECT_EQ(events, (std::vector<std::string>{"start 3 3", "near 3 3", "complete 3 3"}));
    EXPECT_FALSE(list->IsTriggerArmed());
    EXPECT_FALSE(list->IsMovingFitCenter());
  }
}

TEST_F(LoopListTest, AGlideThatEndsInItsFirstFrameRaisesNearThenCompletion) {
  MakeElements();
  list->FitCenter = true;
  list->FitCenterTweenSpeed = 60.f;  // frame time × speed = 1
  Bind(5);
  Watch();
  // −460 is 4.6 pitches, so the target is element 5 at −500, which wraps onto data index 0.
  rect->SetAnchoredPosition(Vec2(-460.f, 0.f));
  list->MoveToFitCenter();
  // MoveToFitCenter raises the start event during the call. OpenTriggerFitCenter, used in the
  // other tests, just arms the list and leaves the start to an update.
  EXPECT_EQ(events, (std::vector<std::string>{"start 5 0"}));
  Frame();
  // A single step covers the whole distance here, so the near event must not depend on a frame
  // that stops close to the target.
  EXPECT_EQ(events, (std::vector<std::string>{"start 5 0", "near 5 0", "complete 5 0"}));
  EXPECT_EQ(rect->AnchoredPosition().x, -500.f);
}

TEST_F(LoopListTest, APressDuringAGlideStopsItWithoutCompletionAndTheReleaseArmsAnother) {
  Snapping(true);
  ASSERT_NE(list->PointerListener(), nullptr);
  rect->SetAnchoredPosition(Vec2(-152.f, 0.f));  // 48 from element 2: not near within three frames
  list->OpenTriggerFitCenter();
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_TRUE(list->IsMovingFitCenter());
  Pointer(engine::PointerPhase::Down, Centre());
  const float stopped = rect->AnchoredPosition().x;
  // 60 frames are more than twice the 28 a whole glide takes, so a glide that was still running
  // would have moved the content by now.
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(rect->AnchoredPosition().x, stopped) << "the content stays where the press caught it";
  EXPECT_EQ(events, (std::vector<std::string>{"start 2 2"}));
  // The release arms snapping; at rest the next frame glides again.
  Pointer(engine::PointerPhase::Up, Centre());
  EXPECT_TRUE(list->IsTriggerArmed());
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(events.back(), "complete 2 2");
  EXPECT_EQ(rect->AnchoredPosition().x, -200.f);
}

TEST_F(LoopListTest, ATapAtRestGlidesToTheNearestElement) {
  Snapping(true);
  rect->SetAnchoredPosition(Vec2(-120.f, 0.f));
  Frame();
  EXPECT_TRUE(events.empty()) << "nothing arms snapping by itself";
  Pointer(engine::PointerPhase::Down, Centre());
  Pointer(engine::PointerPhase::Up, Centre());
  // 30 frames leave two spare over the 28 of a glide at this rate.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"start 1 1", "near 1 1", "complete 1 1"}));
  EXPECT_EQ(rect->AnchoredPosition().x, -100.f);
}

TEST_F(LoopListTest, AFlungDragSlowsDownThenSnapsAndTheDragEventsPassThrough) {
  Snapping(true);
  std::vector<std::string> drags;
  subs.push_back(list->OnBeginDrag.Subscribe([&](engine::PointerEventData&) { drags.push_back("begin"); }));
  subs.push_back(list->OnDrag.Subscribe([&](engine::PointerEventData&) {
    // Repeated drag events are folded into one entry, since their number depends on the moves.
    // Reading back() relies on the begin event having come first.
    if (drags.back() != "drag") drags.push_back("drag");
  }));
  subs.push_back(list->OnEndDrag.Subscribe([&](engine::PointerEventData&) { drags.push_back("end"); }));
  Vec2 at = Centre();
  Pointer(engine::PointerPhase::Down, at);
  // Six moves of 60 take the finger 360 to the left. The frame after each move gives the scroll
  // view time to measure a speed, which the release then leaves as inertia.
  for (int i = 0; i < 6; ++i) {
    at.x -= 60.f;
    Pointer(engine::PointerPhase::Move, at);
    Frame();
  }
  EXPECT_FALSE(list->IsTriggerArmed()) << "a drag disarms";
  Pointer(engine::PointerPhase::Up, at);
  EXPECT_EQ(drags, (std::vector<std::string>{"begin", "drag", "end"}));
  EXPECT_TRUE(list->IsTriggerArmed());
  EXPECT_GT(std::abs(scroll->Velocity().x), 500.f) << "still too fast to snap";
  // At most 600 frames, ten seconds at 60 fps, for the inertia to fade and the glide to finish.
  // The checks after the loop tell the two ways of leaving it apart.
  for (int i = 0; i < 600 && (events.empty() || events.back().rfind("complete", 0) != 0); ++i) Frame();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().rfind("complete", 0), 0u);
  const float x = rect->AnchoredPosition().x;
  EXPECT_LT(x, -360.f) << "inertia carried it on";
  // The rest position is exactly on an element, whichever one the fling reached.
  EXPECT_EQ(x, -100.f * static_cast<float>(list->GetCurElementIndex()));
  // Leftover speed would let the scroll view carry the content off the element again.
  EXPECT_EQ(scroll->Velocity(), Vec2(0.f));
}

TEST_F(LoopListTest, AScrollViewThatHasARelayAlreadyGivesTheListNoPointer) {
  // The relay must be there before Snapping calls SetScrollView, because that call decides whether
  // the list gets one of its own.
  scrollObject->Add<Korvane::UILoopListPointerListener>();
  Snapping(true);
  EXPECT_EQ(list->PointerListener(), nullptr);
  rect->SetAnchoredPosition(Vec2(-120.f, 0.f));
  Pointer(engine::PointerPhase::Down, Centre());
  Pointer(engine::PointerPhase::Up, Centre());
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_TRUE(events.empty());
  // Snapping itself still works without a listener when code arms it; just the pointer route is
  // missing.
  list->OpenTriggerFitCenter();
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(events.back(), "complete 1 1");
}

TEST_F(LoopListTest, ClearAllEventDropsEverySubscriberAndJumpToFillsAtOnce) {
  Snapping(false);
  list->ClearAllEvent();
  rect->SetAnchoredPosition(Vec2(-120.f, 0.f));
  list->MoveToFitCenter();
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_TRUE(events.empty()) << "near subscribers are dropped too";
  fills.clear();
  // No frame runs after this call: the checks below see the content moved to −100 · 12 and the
  // window filled from 12 to 17 already. All six fill because the window stood at 1 to 6 before.
  list->JumpTo(12);
  EXPECT_EQ(rect->AnchoredPosition().x, -1200.f);
  EXPECT_EQ(Shown().front(), 12);
  EXPECT_EQ(fills.size(), 6u);
}

}  // namespace
