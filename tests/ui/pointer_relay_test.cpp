// The pointer relay on an invisible touch area, driven through the engine's event system: the
// order of flags and handlers, and what an interrupt sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "ui/framework/pointer_handle_event.h"

namespace {

using engine::PointerInput;
using engine::PointerPhase;
using engine::Vec2;
using Korvane::PointerEventData;
using Korvane::PointerHandleEvent;
using Korvane::PointerInterruptType;

// Lays one touch area over a whole canvas and compares what its relay reports with the expected
// order. Gestures go through the engine's event system or are handed straight to the relay. Each
// logged entry joins a handler's name with the two flags as that handler saw them, so "down D-"
// means pressed and not dragging. Interrupt handlers are subscribed separately through
// ListenInterrupts, because their presence decides whether an interrupt clears the flags.
class PointerRelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1080, 1920);
    ui = &engine::UiSystem::Of(eng);
    engine::SceneObject* canvas = eng.CreateObject("Canvas");
    canvas->Add<engine::Canvas>();
    engine::SceneObject* o = eng.CreateObject("Area", &canvas->GetTransform());
    auto* rect = o->Add<engine::RectTransform>();
    // Anchors from 0 to 1 with no size delta stretch the area over the whole canvas, so the points
    // used by the tests all fall on it.
    rect->SetAnchors(Vec2(0.f), Vec2(1.f));
    rect->SetSizeDelta(Vec2(0.f));
    cast = o->Add<Korvane::UIRayCast>();
    relay = o->Add<PointerHandleEvent>();
    // Each handler logs its name with the flags it sees.
    auto log = [this](const char* name) {
      return [this, name](PointerEventData&) {
        // The flags are read when the handler runs, not when it is subscribed, which shows whether
        // the relay changes them before or after calling out.
        events.push_back(std::string(name) + (relay->TriggerDown ? " D" : " -") + (relay->TriggerDrag ? "G" : "-"));
      };
    };
    subs.push_back(relay->OnDown.Subscribe(log("down")));
    subs.push_back(relay->OnUp.Subscribe(log("up")));
    subs.push_back(relay->OnEnter.Subscribe(log("enter")));
    subs.push_back(relay->OnExit.Subscribe(log("exit")));
    subs.push_back(relay->OnBeginDragEvent.Subscribe(log("begin")));
    subs.push_back(relay->OnDragEvent.Subscribe(log("drag")));
    subs.push_back(relay->OnEndDragEvent.Subscribe(log("end")));
    eng.Step(1.0 / 60.0);
  }
  void Pointer(PointerPhase phase, Vec2 at) { ui->Events().Process(PointerInput{0, phase, at}); }
  void ListenInterrupts() {
    // Adds one more handler at each call. A test that calls it repeatedly must clear the interrupt
    // list first, or a single interrupt would be logged several times.
    subs.push_back(relay->OnInterrupt.Subscribe([this](PointerInterruptType t) {
      interrupts.push_back(t == PointerInterruptType::InterruptDown ? "down" : "drag");
    }));
  }

  engine::Engine eng;
  engine::UiSystem* ui = nullptr;
  Korvane::UIRayCast* cast = nullptr;
  PointerHandleEvent* relay = nullptr;
  // Keeps the handlers subscribed for the whole test. Declared after eng, so the subscriptions end
  // before the engine is destroyed.
  std::vector<engine::Subscription> subs;
  std::vector<std::string> events, interrupts;
};

TEST_F(PointerRelayTest, ATouchAndDragRelayInOrderWithTheFlagsSetBeforeAndClearedBeforeTheirHandlers) {
  Pointer(PointerPhase::Down, {500.f, 900.f});
  Pointer(PointerPhase::Move, {560.f, 900.f});  // past the drag threshold
  Pointer(PointerPhase::Move, {600.f, 900.f});
  Pointer(PointerPhase::Up, {600.f, 900.f});
  // The first move gives both begin and drag, the second one more drag. On release the press flag
  // is cleared first, so up sees "-G"; the drag flag is cleared next, so end sees "--".
  const std::vector<std::string> want = {"enter --", "down D-", "begin DG", "drag DG", "drag DG", "up -G", "end --"};
  std::vector<std::string> got;
  for (const std::string& e : events)
    if (e.rfind("exit", 0) != 0) got.push_back(e);
  EXPECT_EQ(got, want) << ::testing::PrintToString(events);
  EXPECT_FALSE(relay->TriggerDown);
  EXPECT_FALSE(relay->TriggerDrag);
}

TEST_F(PointerRelayTest, TheTouchAreaIsHitButDrawsNothing) {
  engine::UiHit hit;
  ASSERT_TRUE(engine::ui::Raycast(*ui, {10.f, 10.f}, hit));
  EXPECT_EQ(hit.graphic.Get(), cast);
  // Marking the vertices dirty and running a frame gives the graphic the chance to build geometry,
  // so its absence from the draw list means something.
  cast->SetVerticesDirty();
  eng.Step(1.0 / 60.0);
  for (const auto& item : ui->Draw().items) EXPECT_NE(item.graphic, cast);
}

// One gesture state, one cut, and what the interrupt handlers hear.
struct InterruptCase {
  const char* name;
  // The two flags to force before the cut, and whether an interrupt handler is subscribed.
  bool down, drag, handlers;
  enum Cut { Disable, LoseFocus, RegainFocus, Call } cut;
  std::vector<std::string> heard;
  bool downAfter, dragAfter;
};

TEST_F(PointerRelayTest, InterruptsSendThePressThenTheDragOnlyToInterruptHandlers) {
  const std::vector<InterruptCase> cases = {
      {"press cut by disabling", true, false, true, InterruptCase::Disable, {"down"}, false, false},
      {"drag and press cut by focus loss", true, true, true, InterruptCase::LoseFocus, {"down", "drag"}, false, false},
      {"drag alone", false, true, true, InterruptCase::Call, {"drag"}, false, false},
      {"regaining the focus cuts nothing", true, true, true, InterruptCase::RegainFocus, {}, true, true},
      {"without handlers the flags stay", true, true, false, InterruptCase::LoseFocus, {}, true, true},
      {"nothing under way", false, false, true, InterruptCase::Call, {}, false, false},
  };
  for (const InterruptCase& c : cases) {
    SCOPED_TRACE(c.name);
    interrupts.clear();
    relay->RemoveAllOnInterruptEvent();
    // An earlier case may have left the relay disabled. The flags are set after this and after the
    // subscription, so the preparation cannot disturb them.
    relay->SetEnabled(true);
    if (c.handlers) ListenInterrupts();
    relay->TriggerDown = c.down;
    relay->TriggerDrag = c.drag;
    switch (c.cut) {
      case InterruptCase::Disable: relay->SetEnabled(false); break;
      case InterruptCase::LoseFocus: eng.SetApplicationFocus(false); break;
      case InterruptCase::RegainFocus:
        // Focus has to be lost before it can return, and that loss already clears the flags and
        // fills the log. Both are restored, so what follows shows the return alone.
        eng.SetApplicationFocus(false);
        relay->TriggerDown = c.down;
        relay->TriggerDrag = c.drag;
        interrupts.clear();
        eng.SetApplicationFocus(true);
        break;
      case InterruptCase::Call: relay->Interrupt(); break;
    }
    // Gives the focus back after a case that took it, so the next case starts focused.
    eng.SetApplicationFocus(true);
    EXPECT_EQ(interrupts, c.heard);
    EXPECT_EQ(relay->TriggerDown, c.downAfter);
    EXPECT_EQ(relay->TriggerDrag, c.dragAfter);
    // Once sent, a later interrupt has nothing left to send.
    if (!c.heard.empty()) {
      interrupts.clear();
      // The first interrupt cleared both flags, so a second one finds neither a press nor a drag
      // to report.
      relay->Interrupt();
      EXPECT_TRUE(interrupts.empty());
    }
  }
}

TEST_F(PointerRelayTest, HandlersRunInTheOrderAddedAndClearingOneListLeavesTheOthers) {
  std::vector<int> order;
  auto a = relay->OnDragEvent.Subscribe([&](PointerEventData&) { order.push_back(1); });
  auto b = relay->OnDragEvent.Subscribe([&](PointerEventData&) { order.push_back(2); });
  ListenInterrupts();
  relay->RemoveAllOnInterruptEvent();
  PointerEventData data;
  // The fixture's own drag logger also hears this, but it writes to events, so order holds just
  // the two handlers added here.
  relay->OnDragged(data);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // With no interrupt handler left, a focus loss keeps the press; the next release clears it.
  relay->OnPressed(data);
  eng.SetApplicationFocus(false);
  EXPECT_TRUE(relay->TriggerDown);
  relay->OnPointerLeft(data);
  EXPECT_TRUE(relay->TriggerDown) << "leaving keeps the press";
  relay->OnReleased(data);
  EXPECT_FALSE(relay->TriggerDown);
  eng.SetApplicationFocus(true);
  relay->RemoveAllEvent();
  // The direct calls above were logged too; without this the last check would see their entries.
  events.clear();
  relay->OnPressed(data);
  EXPECT_TRUE(events.empty());
}

}  // namespace
