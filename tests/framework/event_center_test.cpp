// The event centre: slot order and reuse, changes during a walk, muting, errors, global
// commands and the data boxes.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "framework/events/event_center.h"
#include "framework/events/event_center_monitor.h"
#include "framework/events/event_id.h"
#include "framework/events/event_listener.h"
#include "framework/singleton/component_builder.h"
#include "framework/singleton/errors.h"

namespace {

using Halden::EventCenter;
using Halden::EventID;
using Halden::EventListener;
using Strings = std::vector<std::string>;

// A consumer that writes "name" into the journal for every notice and may run an action.
class Probe : public Halden::IHandleEvent {
 public:
  // The journal is borrowed from the fixture. Without a list of its own a probe hears StartGame,
  // the event that Raise sends by default.
  Probe(std::string name, Strings* journal, std::vector<EventID> events = {EventID::StartGame})
      : name(std::move(name)), journal_(journal), events_(std::move(events)) {}

  std::vector<EventID> EventList() override { return events_; }
  void HandleEvent(EventID id, const std::any& data) override {
    // The name goes in before the action runs. Entries from a nested notice therefore follow it,
    // and a handler that throws has still left its mark.
    journal_->push_back(name);
    lastId = id;
    // A copy, so the data can be checked after the notice is over. For a shared_ptr only the
    // pointer is copied and the record stays the same object.
    lastData = data;
    if (onHandle) onHandle(id, data);
  }
  // The true registers the listener at once; tests that pass false call Register themselves. The
  // listener is built on the address of this probe, so the probe must not move.
  void Listen() { listener = std::make_unique<EventListener>(this, true); }

  std::string name;
  std::function<void(EventID, const std::any&)> onHandle;
  std::unique_ptr<EventListener> listener;
  EventID lastId = EventID::Test;
  std::any lastData;

 private:
  Strings* journal_;
  std::vector<EventID> events_;
};

class EventCenterTest : public ::testing::Test {
 protected:
  void SetUp() override { EventCenter::Reset(); }
  void TearDown() override {
    probes.clear();
    EventCenter::Reset();
  }

  // Creates a probe without registering it, so a test can choose when it takes its slot. The probe
  // lives behind a unique_ptr, so the returned reference stays valid while others are added;
  // making the same name again destroys the earlier probe.
  Probe& Make(const std::string& name, std::vector<EventID> events = {EventID::StartGame}) {
    auto& slot = probes[name];
    slot = std::make_unique<Probe>(name, &journal, std::move(events));
    return *slot;
  }
  Probe& Listening(const std::string& name) {
    Probe& p = Make(name);
    p.Listen();
    return p;
  }
  // Returns only the names written by this notice and leaves the journal empty. If the notice
  // throws, nothing is returned, so tests of errors call Notice directly and read the journal
  // afterwards.
  Strings Raise(EventID id = EventID::StartGame, const std::any& data = {}) {
    journal.clear();
    EventCenter::Instance()->Notice(id, data);
    return std::exchange(journal, {});
  }

  Strings journal;
  std::map<std::string, std::unique_ptr<Probe>> probes;
};

// Scripts of registrations ("+A") and disposals ("-A"), and the order of the next notice.
TEST_F(EventCenterTest, DeliveryFollowsSlotOrderWithTheLastFreedSlotReusedFirst) {
  struct Case {
    Strings script;
    Strings order;
  };
  // In the third script A, B and C hold slots 0, 1 and 2. Freeing 0 and then 2 gives slot 2 to D
  // and slot 0 to E, so the walk meets E, B, D. In the fourth, slot 0 is freed last and goes to C,
  // D gets slot 1, and E is appended.
  const Case cases[] = {
      {{"+A", "+B"}, {"A", "B"}},
      {{"+A", "+B", "-A", "+C"}, {"C", "B"}},
      {{"+A", "+B", "+C", "-A", "-C", "+D", "+E"}, {"E", "B", "D"}},
      {{"+A", "+B", "-B", "-A", "+C", "+D", "+E"}, {"C", "D", "E"}},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& step : c.script) trace += step + " ";
    SCOPED_TRACE(trace);
    // Each script needs an empty slot list, or places freed by the previous case would change the
    // order.
    EventCenter::Reset();
    probes.clear();
    for (const std::string& step : c.script) {
      const std::string name = step.substr(1);
      if (step[0] == '+')
        Listening(name);
      else
        probes.at(name)->listener->Dispose();
    }
    EXPECT_EQ(Raise(), c.order);
    // The list keeps the length of the largest number registered at one time.
    size_t most = 0, now = 0;
    // Adding -1 to the unsigned count wraps round to a plain subtraction, which works as long as
    // no script disposes more than it has registered. The third script counts 1, 2, 3, 2, 1, 2, 3,
    // so the list must have length 3: freed slots stay in it.
    for (const std::string& step : c.script) most = std::max(most, now += step[0] == '+' ? 1 : -1);
    EXPECT_EQ(EventCenter::Instance()->EventDispatches().at(EventID::StartGame).size(), most);
  }
}

TEST_F(EventCenterTest, AListenerDisposingItselfMidWalkFinishesAndHearsNothingMore) {
  Probe& a = Listening("A");
  Listening("B");
  Listening("C");
  // The name is journaled before this action runs, so the new name would show only if A were
  // called again. The second notice lists just B and C, so it was not.
  a.onHandle = [&a](EventID, const std::any&) {
    a.listener->Dispose();
    a.name = "A-after-dispose";  // the call in progress runs to its end
  };
  EXPECT_EQ(Raise(), (Strings{"A", "B", "C"}));
  EXPECT_EQ(Raise(), (Strings{"B", "C"}));
  EXPECT_FALSE(a.listener->IsRegister());
  EXPECT_EQ(a.listener->Handler(), nullptr);
}

TEST_F(EventCenterTest, AListenerDisposedByAnotherMidWalkIsSkippedFromThatPoint) {
  Probe& a = Listening("A");
  Listening("B");
  Probe& c = Listening("C");
  // C is destroyed while the walk is still at A, so the walk has to look at each slot when it gets
  // there and not work from pointers gathered at the start. In the second notice the reset finds
  // nothing left to destroy.
  a.onHandle = [&c](EventID, const std::any&) { c.listener.reset(); };  // destroyed outright
  EXPECT_EQ(Raise(), (Strings{"A", "B"}));
  EXPECT_EQ(Raise(), (Strings{"A", "B"}));
}

TEST_F(EventCenterTest, AListenerRegisteredMidWalkHearsTheNoticeOnlyIfItsSlotLiesAhead) {
  struct Case {
    const char* name;
    bool freeSlotBefore;  // a slot before the registering handler is free
    Strings first;
    Strings second;
  };
  const Case cases[] = {
      {"appended slot", false, {"A", "N"}, {"A", "N"}},
      {"reused slot before the walk position", true, {"A"}, {"N", "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventCenter::Reset();
    probes.clear();
    if (c.freeSlotBefore) Listening("X");
    Probe& a = Listening("A");
    // X had slot 0 and A has slot 1. N takes the freed slot 0 while the walk stands at 1, so it
    // misses this notice and comes before A in the next. Without a free slot, N is appended at 1,
    // behind A, and is reached in the same walk.
    if (c.freeSlotBefore) probes.at("X")->listener->Dispose();
    Probe& n = Make("N");
    a.onHandle = [&n](EventID, const std::any&) {
      // The action runs again in the second notice; without this check it would replace N's
      // listener and could change its slot.
      if (!n.listener) n.Listen();
    };
    EXPECT_EQ(Raise(), c.first);
    EXPECT_EQ(Raise(), c.second);
  }
}

TEST_F(EventCenterTest, MutingKeepsRegistrationAndSlotsAndTakesEffectMidWalk) {
  Probe& a = Listening("A");
  Probe& b = Listening("B");
  Probe& c = Listening("C");
  b.listener->DisableAll();
  EXPECT_EQ(Raise(), (Strings{"A", "C"}));
  EXPECT_TRUE(b.listener->IsRegister());
  b.listener->EnableAll();
  EXPECT_EQ(Raise(), (Strings{"A", "B", "C"})) << "back in its old slot";

  // Muting one event only; an event that is not listed is ignored.
  c.listener->DisableEventHandle(EventID::StartGame);
  // GameWin is not in C's list, so this call must neither throw nor affect its StartGame state.
  c.listener->DisableEventHandle(EventID::GameWin);
  EXPECT_EQ(Raise(), (Strings{"A", "B"}));
  c.listener->EnableEventHandle(EventID::StartGame);

  // A handler muting a listener it has not reached yet.
  a.onHandle = [&c](EventID, const std::any&) { c.listener->DisableAll(); };
  // C is muted while A is being handled. The mute is read when the walk reaches C, so it already
  // counts for the current notice.
  EXPECT_EQ(Raise(), (Strings{"A", "B"}));
}

TEST_F(EventCenterTest, AThrowingHandlerStopsThatNoticeForTheListenersAfterItOnly) {
  Listening("A");
  Probe& b = Listening("B");
  Listening("C");
  bool fail = true;
  b.onHandle = [&fail](EventID, const std::any&) {
    if (fail) throw std::runtime_error("handler failed");
  };
  // Cleared by hand because this test reads the journal itself after the throw.
  journal.clear();
  EXPECT_THROW(EventCenter::Instance()->Notice(EventID::StartGame), std::runtime_error);
  EXPECT_EQ(journal, (Strings{"A", "B"}));
  fail = false;
  EXPECT_EQ(Raise(), (Strings{"A", "B", "C"})) << "the next notice reaches everyone";
}

// A component that raises a notice every frame, as game systems do.
class Raiser : public engine::Component {
 protected:
  void OnUpdate() override { EventCenter::Instance()->Notice(EventID::StartGame); }
};

TEST_F(EventCenterTest, AHandlerErrorInsideAFrameIsLoggedAndTheNextFrameGoesOn) {
  engine::Engine eng;
  engine::ScopedLogCapture log;
  Probe& a = Listening("A");
  Listening("B");
  bool fail = true;
  a.onHandle = [&fail](EventID, const std::any&) {
    // Fails in the first frame only, so the second frame shows whether delivery recovers.
    if (std::exchange(fail, false)) throw std::runtime_error("faulty handler");
  };
  eng.CreateObject("Raiser")->Add<Raiser>();
  // Taken before the step, so that only errors caught during the step are counted.
  const size_t errors = eng.CaughtErrorCount();
  eng.Step(0.01);
  // The error left Notice before B's turn and was caught by the engine, not by the event centre;
  // the step itself returned normally.
  EXPECT_EQ(journal, Strings{"A"});
  EXPECT_EQ(eng.CaughtErrorCount(), errors + 1);
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Error, "faulty handler"));
  journal.clear();
  eng.Step(0.01);
  EXPECT_EQ(journal, (Strings{"A", "B"}));
}

TEST_F(EventCenterTest, NestedNoticesAreDeliveredCompletelyBeforeTheOuterWalkGoesOn) {
  Probe& a = Make("A", {EventID::StartGame});
  Probe& inner = Make("inner", {EventID::OnStartGame});
  Make("B", {EventID::StartGame});
  a.Listen();
  inner.Listen();
  probes.at("B")->Listen();
  // Raises another event than the one A listens to. With the same event A would call itself
  // without end.
  a.onHandle = [](EventID, const std::any&) {
    EventCenter::Instance()->Notice(EventID::OnStartGame);
  };
  EXPECT_EQ(Raise(), (Strings{"A", "inner", "B"}));
}

TEST_F(EventCenterTest, AConsumerWithTwoListenersHearsEachNoticeTwice) {
  Probe& a = Listening("A");
  // Each listener takes a slot of its own even though both lead to the same handler. This one is a
  // local, so it is gone before TearDown destroys the probe it points to.
  EventListener second(&a, true);
  EXPECT_EQ(Raise(), (Strings{"A", "A"}));
}

TEST_F(EventCenterTest, RegistrationCallsReportWhatTheyChanged) {
  Probe& a = Make("A", {EventID::GameWin, EventID::GameFail});
  a.listener = std::make_unique<EventListener>(&a, false);
  EventListener& l = *a.listener;
  EventCenter& centre = *EventCenter::Instance();
  EXPECT_FALSE(l.IsRegister());
  EXPECT_FALSE(centre.UnRegisterListener(&l));
  // An index of -1 marks an event that has never been given a slot.
  for (const auto& state : l.DispatchStateList()) EXPECT_EQ(state.OccupyIndex, -1);

  l.Register();
  EXPECT_TRUE(l.IsRegister());
  // The refusal is by listener id, and the table still has one entry afterwards, so a double call
  // cannot make the consumer hear twice.
  EXPECT_FALSE(centre.RegisterListener(&l)) << "a registered id is refused";
  EXPECT_EQ(centre.Listeners().size(), 1u);
  EXPECT_EQ(Raise(EventID::GameFail), Strings{"A"});

  l.UnRegister();
  l.UnRegister();  // no effect
  EXPECT_FALSE(l.IsRegister());
  EXPECT_TRUE(Raise(EventID::GameFail).empty());
  // The index alone does not tell whether a listener is registered, since it survives UnRegister;
  // IsRegister does.
  EXPECT_EQ(l.DispatchStateList()[0].OccupyIndex, 0) << "the state keeps its last slot";

  l.Register();  // fresh slots
  EXPECT_EQ(Raise(EventID::GameWin), Strings{"A"});
}

TEST_F(EventCenterTest, ListenerIdsGrowByOneAndAreNeverReused) {
  Probe& a = Make("A");
  auto first = std::make_unique<EventListener>(&a, false);
  const uint32_t id = first->ListenerId();
  first.reset();
  EventListener second(&a, false);
  EventListener third(&a, false);
  // Compared with the first id and not with a fixed number, because earlier tests may have created
  // listeners. The first one is already destroyed, yet its id is not handed out again.
  EXPECT_EQ(second.ListenerId(), id + 1);
  EXPECT_EQ(third.ListenerId(), id + 2);
}

TEST_F(EventCenterTest, ARepeatedEventInTheListFailsTheConstruction) {
  Probe& a = Make("A", {EventID::GameWin, EventID::StartGame, EventID::GameWin});
  // GameWin stands first and third in the list. The constructor throws even though registration
  // was asked for, and the checks below make sure that no half-registered listener is left in the
  // tables.
  EXPECT_THROW({ EventListener l(&a, true); }, Halden::ArgumentError);
  EXPECT_TRUE(EventCenter::Instance()->Listeners().empty());
  EXPECT_TRUE(Raise(EventID::GameWin).empty());
}

TEST_F(EventCenterTest, NoticesWithoutListenersOrDisposedHandlersDoNothing) {
  EXPECT_TRUE(Raise(EventID::GameWin).empty());
  Probe& a = Listening("A");
  // A disposed listener that somehow stayed in a slot passes nothing on.
  a.listener->Dispose();
  // Calls the listener directly, past the centre's slots, so only its own check for a missing
  // handler can stop the event.
  a.listener->Dispatch(EventID::StartGame, {});
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(Raise().empty());
}

TEST_F(EventCenterTest, ValueDataTravelsAsACopySharedRecordsAsTheSameObject) {
  struct Message {
    bool Allow = true;
  };
  Probe& a = Make("A", {EventID::OnMotoLean, EventID::BeforeTriggerDamagePlayer});
  a.Listen();
  a.onHandle = [](EventID id, const std::any& data) {
    if (id == EventID::BeforeTriggerDamagePlayer)
      std::any_cast<std::shared_ptr<Message>>(data)->Allow = false;  // a veto
  };
  Raise(EventID::OnMotoLean, 0.25f);
  // The cast needs the exact type that was boxed: 0.25f is a float, and a plain 0.25 would be
  // boxed as a double and make the cast throw.
  EXPECT_FLOAT_EQ(std::any_cast<float>(a.lastData), 0.25f);
  auto message = std::make_shared<Message>();
  // The box holds a copy of the pointer, so handler and raiser share one Message. Sent by value,
  // the handler's change would be lost with the copy.
  Raise(EventID::BeforeTriggerDamagePlayer, message);
  EXPECT_FALSE(message->Allow) << "the raiser reads the handler's change back";
  Raise(EventID::OnMotoLean);
  EXPECT_FALSE(a.lastData.has_value()) << "no data is an empty box";
}

// --- Global commands -------------------------------------------------------------------------

Strings* g_commandJournal = nullptr;
// A global, because the binding step that raises it outlives the test and must not capture
// anything of the fixture.
int g_bindingSteps = 0;
// No part of the game uses the gap in the table: a safe home for a command that throws.
const EventID kUnassigned = static_cast<EventID>(105);

// Stays bound after its test has ended, so it must do nothing while no journal is set. Data, when
// present, must be an int: 7 is written as "cmd:7".
class RecordingCommand : public Halden::ICommand {
 public:
  void Execute(const std::any& data) override {
    if (!g_commandJournal) return;
    g_commandJournal->push_back(data.has_value() ? "cmd:" + std::to_string(std::any_cast<int>(data))
                                                 : "cmd");
  }
};

// Its word must never appear in the journal; if it did, a second command would have replaced or
// joined the first.
class OtherCommand : public Halden::ICommand {
 public:
  void Execute(const std::any&) override {
    if (g_commandJournal) g_commandJournal->push_back("other");
  }
};

TEST_F(EventCenterTest, GlobalCommandsAreBoundAtCreationAndRunBeforeEveryListener) {
  g_commandJournal = &journal;
  // Binding steps stay registered for the process (added once, even when tests repeat) and
  // capture nothing of the test.
  g_bindingSteps = 0;
  // A static local is initialised once per process. In a repeated run the step is therefore not
  // added again, but it still runs for each newly created centre.
  static const bool added = [] {
    Halden::EventBinder::AddBinding([] {
      ++g_bindingSteps;
      EventCenter::BindGlobalCommand<RecordingCommand>(EventID::Test);
    });
    return true;
  }();
  (void)added;
  // Holds because SetUp has reset the centre and nothing has asked for a new one yet. Any use of
  // Instance() above this line would run the step too early.
  EXPECT_EQ(g_bindingSteps, 0) << "no centre yet: the binding waits for its creation";
  EventCenter::Instance()->Build();
  EXPECT_EQ(g_bindingSteps, 1);

  EXPECT_EQ(Raise(EventID::Test, 7), Strings{"cmd:7"}) << "runs with no listener at all";
  Make("A", {EventID::Test}).Listen();
  EXPECT_EQ(Raise(EventID::Test), (Strings{"cmd", "A"}));

  // A second command for the event leaves the first in place; a step added late runs at once.
  Halden::EventBinder::AddBinding([] { EventCenter::BindGlobalCommand<OtherCommand>(EventID::Test); });
  EXPECT_EQ(Raise(EventID::Test), (Strings{"cmd", "A"}));
  // The refused command is not stored either: the table keeps one command for the event.
  EXPECT_EQ(EventCenter::GlobalCommand().at(EventID::Test).size(), 1u);

  // A command's error stops the notice before any listener.
  Halden::EventBinder::AddBinding([] {
    struct Throwing : Halden::ICommand {
      void Execute(const std::any& data) override {
        // Throws only for a notice without data, which is how the check below raises it.
        if (!data.has_value()) throw std::invalid_argument("data required");
      }
    };
    EventCenter::BindGlobalCommand<Throwing>(kUnassigned);
  });
  Make("B", {kUnassigned}).Listen();
  journal.clear();
  EXPECT_THROW(EventCenter::Instance()->Notice(kUnassigned), std::invalid_argument);
  // B listens to this event, so an empty journal shows that the walk over the listeners never
  // began.
  EXPECT_TRUE(journal.empty());
  // The journal goes away with the fixture while the command stays bound, so the pointer must be
  // cleared before the test ends.
  g_commandJournal = nullptr;
}

// A message larger than the std::any's own storage, as the tones send.
struct Bulky {
  int id = 0;
  double pad[4] = {};
};

TEST_F(EventCenterTest, ReusedMessageBoxesKeepEachNoticesMessageForItsHandlers) {
  Probe& first = Listening("first");
  Probe& second = Listening("second");
  Strings seen;
  // The first handler raises a notice of the same type while the outer one is delivered.
  first.onHandle = [&](EventID, const std::any& data) {
    const int id = std::any_cast<const Bulky&>(data).id;
    seen.push_back("first " + std::to_string(id));
    // Only for message 1: the nested notice reaches this handler too, and without the condition it
    // would raise another one each time.
    if (id == 1) EventCenter::Instance()->NoticeMessage(EventID::StartGame, Bulky{2, {}});
  };
  second.onHandle = [&](EventID, const std::any& data) {
    seen.push_back("second " + std::to_string(std::any_cast<const Bulky&>(data).id));
  };
  EventCenter::Instance()->NoticeMessage(EventID::StartGame, Bulky{1, {}});
  // The last entry is the important one. The second listener hears message 1 after the nested
  // notice has delivered message 2, so the two notices cannot share one box; if they did, it would
  // read 2 here.
  EXPECT_EQ(seen, (Strings{"first 1", "first 2", "second 2", "second 1"}));
  // A kept copy stays what it was when the box is refilled.
  EventCenter::Instance()->NoticeMessage(EventID::StartGame, Bulky{3, {}});
  EXPECT_EQ(std::any_cast<const Bulky&>(second.lastData).id, 3);
  // Copied out of lastData because the probe overwrites that with every notice.
  const std::any kept = second.lastData;
  EventCenter::Instance()->NoticeMessage(EventID::StartGame, Bulky{4, {}});
  EXPECT_EQ(std::any_cast<const Bulky&>(kept).id, 3);
  // A handler's error leaves the box free for the next notice.
  first.onHandle = [](EventID, const std::any&) { throw std::runtime_error("handler"); };
  // The first handler throws before the second listener's turn, so the second still holds message
  // 4 after this line.
  EXPECT_THROW(EventCenter::Instance()->NoticeMessage(EventID::StartGame, Bulky{5, {}}), std::runtime_error);
  // An empty function makes the probe skip its action, so the first listener lets the notice
  // through again.
  first.onHandle = nullptr;
  EventCenter::Instance()->NoticeMessage(EventID::StartGame, Bulky{6, {}});
  // Can only come from the last notice, since message 5 never reached this listener. It shows that
  // a box used by a failed notice can be filled again.
  EXPECT_EQ(std::any_cast<const Bulky&>(second.lastData).id, 6);
}

TEST_F(EventCenterTest, TheMonitorSeesTheLiveTables) {
  engine::Engine eng;
  Listening("A");
  // The centre is handed over while the component is built, so its pointers to the tables are set
  // by the time this returns.
  auto* monitor = Halden::ComponentBuilder::BuildBind<Halden::EventCenterMonitor, EventCenter*>(
      eng.CreateObject("Monitor"), EventCenter::Instance());
  ASSERT_NE(monitor->Listeners, nullptr);
  EXPECT_EQ(monitor->Listeners->size(), 1u);
  Listening("B");
  EXPECT_EQ(monitor->Listeners->size(), 2u) << "a reference, not a copy";
  EXPECT_EQ(monitor->Executors->at(EventID::StartGame).size(), 2u);
  // Compares addresses, not contents: the monitor must point at the static table itself.
  EXPECT_EQ(Halden::EventCenterMonitor::GlobalExecutors, &EventCenter::GlobalCommand());
}

// --- The identifiers -------------------------------------------------------------------------

TEST(EventIdTable, CitedValuesAreFixedAndTheGapIsUnassigned) {
  struct Case {
    EventID id;
    int value;
    const char* name;
  };
  // Pins values by number, so an identifier inserted or removed among the others, which would
  // shift these, fails here.
  const Case cases[] = {
      {EventID::Test, 0, "Test"},
      {EventID::EntryTutorialLevel, 2, "EntryTutorialLevel"},
      {EventID::EntryTSplashRecommendLevel, 3, "EntryTSplashRecommendLevel"},
      {EventID::TriggerPerfect, 48, "TriggerPerfect"},
      {EventID::OnFollowTimeChanged, 40, "OnFollowTimeChanged"},
      {EventID::GameWin, 97, "GameWin"},
      {EventID::GameRevivel, 100, "GameRevivel"},
      {EventID::ChangeRoleSkin, 103, "ChangeRoleSkin"},
      {EventID::OnStageMotorShow, 106, "OnStageMotorShow"},
      {EventID::LoadResourceSucceed, 110, "LoadResourceSucceed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.id), c.value) << c.name;
    EXPECT_STREQ(Halden::EventIDName(c.id), c.name);
  }
  EXPECT_EQ(Halden::EventIDName(static_cast<EventID>(104)), nullptr);
  EXPECT_EQ(Halden::EventIDName(static_cast<EventID>(105)), nullptr);
  int named = 0;
  // The comparison binds tighter than the +=, so each value that has a name adds 1.
  for (int v = 0; v <= 110; ++v) named += Halden::EventIDName(static_cast<EventID>(v)) != nullptr;
  // The range 0 to 110 holds 111 values; without the unnamed 104 and 105, 109 remain. A new
  // identifier inside the range, or a missing name, changes the count.
  EXPECT_EQ(named, 109);
}

}  // namespace
