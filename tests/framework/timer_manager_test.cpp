// The timer manager: intake at the next tick, the five kinds, cancelling, pause, order, the
// three events, errors and scene loads.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "framework/timers/timer_manager.h"

namespace {

using engine::Engine;
using Halden::TimerManager;
using Halden::WaitType;
using Strings = std::vector<std::string>;

// Each test has its own engine and drives time by hand through Step and RunFrames. Callbacks write
// names into the journal, so one comparison checks both what ran and in which order.
class TimerTest : public ::testing::Test {
 protected:
  TimerManager& Timers() { return *TimerManager::Instance(); }
  // The text is copied into the action, which may run many ticks after the argument is gone. The
  // action also holds a pointer to the fixture, whose journal it fills.
  TimerManager::Action Note(std::string what) {
    return [this, what] { journal.push_back(what); };
  }
  // Returns the journal and leaves it empty, so each check sees only what has run since the
  // previous one.
  Strings Take() { return std::exchange(journal, {}); }

  Engine eng;  // fixed step 0.01 s
  Strings journal;
};

TEST_F(TimerTest, ANonPositiveDelayRunsInsideTheCall) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    TimerManager::Handle (*schedule)(TimerManager&, TimerManager::Action);
  };
  // One row for each kind of wait at zero, plus negative values for the scaled update and the
  // frame count.
  const Case cases[] = {
      {"update 0", [](TimerManager& t, auto a) { return t.WaitUpdateTimeToDo(0.f, a); }},
      {"update -1", [](TimerManager& t, auto a) { return t.WaitUpdateTimeToDo(-1.f, a); }},
      {"unscaled 0", [](TimerManager& t, auto a) { return t.WaitUnScaleUpdateTimeToDo(0.f, a); }},
      {"fixed 0", [](TimerManager& t, auto a) { return t.WaitFixedUpdateTimeToDo(0.f, a); }},
      {"unscaled fixed 0",
       [](TimerManager& t, auto a) { return t.WaitUnScaleFixedUpdateTimeToDo(0.f, a); }},
      {"frame 0", [](TimerManager& t, auto a) { return t.WaitFrameToDo(0, a); }},
      {"frame -3", [](TimerManager& t, auto a) { return t.WaitFrameToDo(-3, a); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No step is taken in this loop, so the callback can only have run during the scheduling call.
    auto handle = c.schedule(Timers(), Note("ran"));
    EXPECT_EQ(Take(), Strings{"ran"});
    EXPECT_TRUE(handle->IsComplete);
    // The finished entry drops its callback, so keeping the handle does not keep alive what the
    // callback captured.
    EXPECT_EQ(handle->Action, nullptr);
  }
  // A null callback simply completes.
  EXPECT_TRUE(Timers().WaitUpdateTimeToDo(0.f, nullptr)->IsComplete);
}

TEST_F(TimerTest, AWaitFiresInTheFirstTickWhoseDeltasReachIt) {
  Timers().WaitUpdateTimeToDo(0.1f, Note("0.1"));
  // The entry is taken in at this tick and credited with its full delta, so 0.2 covers the 0.1
  // wait at once.
  eng.Step(0.2);
  EXPECT_EQ(Take(), Strings{"0.1"}) << "the whole first tick counts";

  Timers().WaitUpdateTimeToDo(0.5f, Note("first"));
  Timers().WaitUpdateTimeToDo(0.5f, Note("second"));
  // Four ticks add up to 0.4, short of 0.5; the fifth makes both entries due together.
  for (int i = 0; i < 4; ++i) eng.Step(0.1);
  EXPECT_TRUE(Take().empty());
  eng.Step(0.1);
  EXPECT_EQ(Take(), (Strings{"first", "second"})) << "same tick, scheduling order";
}

TEST_F(TimerTest, FrameWaitsCountFrameTicksAfterTheScheduling) {
  // The longer wait is scheduled first, so the firing order below can come only from the frame
  // counts.
  Timers().WaitFrameToDo(2, Note("2"));
  Timers().WaitFrameToDo(1, Note("1"));
  eng.Step(0.01);
  EXPECT_EQ(Take(), Strings{"1"});
  eng.Step(0.01);
  EXPECT_EQ(Take(), Strings{"2"});
}

TEST_F(TimerTest, ScaledWaitsFreezeAtTimeScaleZeroWhileUnscaledOnesRun) {
  // With a scale of zero, game time stands still while real time and frames go on.
  eng.Time().SetTimeScale(0.0);
  Timers().WaitUpdateTimeToDo(0.1f, Note("scaled"));
  Timers().WaitFixedUpdateTimeToDo(0.1f, Note("scaled fixed"));
  Timers().WaitUnScaleUpdateTimeToDo(0.1f, Note("unscaled"));
  Timers().WaitFrameToDo(3, Note("frames"));
  for (int i = 0; i < 3; ++i) eng.Step(0.05);
  EXPECT_EQ(Take(), (Strings{"unscaled", "frames"}));
  // A further second of real time must not bring the scaled waits any closer.
  for (int i = 0; i < 20; ++i) eng.Step(0.05);
  EXPECT_TRUE(Take().empty());
  eng.Time().SetTimeScale(1.0);
  // At normal scale this step contains ten fixed steps of 0.01, enough for the fixed wait, and the
  // frame's update then finishes the other one.
  eng.Step(0.1);
  EXPECT_EQ(Take(), (Strings{"scaled fixed", "scaled"})) << "fixed steps run before the update";
}

TEST_F(TimerTest, FixedWaitsCountFixedStepsInScaledOrUnscaledTime) {
  // At half speed a 0.02 s frame holds one fixed step: 0.01 s of game time, 0.02 s of real time.
  eng.Time().SetTimeScale(0.5);
  Timers().WaitFixedUpdateTimeToDo(0.1f, Note("scaled"));
  Timers().WaitUnScaleFixedUpdateTimeToDo(0.1f, Note("unscaled"));
  // Each firing is stored as one number: the fixed step count times 100, plus 1 for the scaled
  // wait. The value 500 is the unscaled wait at step 5, and 1001 the scaled one at step 10.
  std::vector<uint64_t> at;
  for (int i = 0; i < 12; ++i) {
    eng.Step(0.02);
    for (const auto& what : Take()) at.push_back(eng.Time().FixedStepCount() * 100 + (what == "scaled"));
  }
  EXPECT_EQ(at, (std::vector<uint64_t>{500, 1001})) << "5 real-time steps, 10 game-time steps";
}

TEST_F(TimerTest, EntriesDueInOneTickRunScaledThenUnscaledThenFrames) {
  // Scheduled in exactly the reverse of the expected order, and all due in the same step, so the
  // order has to come from the manager's lists.
  Timers().WaitFrameToDo(1, Note("frame"));
  Timers().WaitUnScaleUpdateTimeToDo(0.01f, Note("unscaled"));
  Timers().WaitUpdateTimeToDo(0.01f, Note("scaled"));
  Timers().WaitUnScaleFixedUpdateTimeToDo(0.01f, Note("unscaled fixed"));
  Timers().WaitFixedUpdateTimeToDo(0.01f, Note("fixed"));
  eng.Step(0.01);
  EXPECT_EQ(Take(), (Strings{"fixed", "unscaled fixed", "scaled", "unscaled", "frame"}));
}

TEST_F(TimerTest, ClearActionCancelsAPendingWaitAndChangesNothingAfterFiring) {
  auto pending = Timers().WaitUpdateTimeToDo(0.3f, Note("cancelled"));
  // Cancelling marks the entry but does not take it out of its list. It keeps counting, and at 0.3
  // it completes without a callback.
  pending->ClearAction();
  EXPECT_TRUE(pending->IsClear);
  eng.Step(0.1);
  eng.Step(0.1);
  EXPECT_EQ(Timers().PendingCount(WaitType::Update), 1u) << "stays until its delay runs out";
  eng.Step(0.1);
  EXPECT_EQ(Timers().PendingCount(WaitType::Update), 0u);
  EXPECT_TRUE(pending->IsComplete);
  EXPECT_TRUE(Take().empty());

  auto fired = Timers().WaitUpdateTimeToDo(0.1f, Note("fired"));
  eng.Step(0.1);
  // The callback has already run; clearing now must neither run it again nor undo the completed
  // state.
  fired->ClearAction();
  eng.Step(0.1);
  EXPECT_EQ(Take(), Strings{"fired"});
  EXPECT_TRUE(fired->IsComplete);
}

TEST_F(TimerTest, WaitsScheduledInsideACallbackStartCountingAtTheNextTick) {
  // The outer callback schedules three more waits while the lists are being worked through.
  Timers().WaitUpdateTimeToDo(0.1f, [this] {
    journal.push_back("outer");
    Timers().WaitUpdateTimeToDo(0.1f, Note("inner 0.1"));
    Timers().WaitUpdateTimeToDo(0.f, Note("inner now"));
    Timers().WaitFrameToDo(1, Note("inner frame"));
  });
  // Half of this delta lies beyond the outer delay, but none of it is credited to the inner wait.
  // The inner frame wait does not count the current frame either, even though frame entries come
  // after the update entries.
  eng.Step(0.2);
  EXPECT_EQ(Take(), (Strings{"outer", "inner now"}));
  eng.Step(0.1);
  EXPECT_EQ(Take(), (Strings{"inner 0.1", "inner frame"}));
}

TEST_F(TimerTest, ACallbackMayCancelItsOwnHandleWhileRunning) {
  // Captured by reference, as the handle is assigned only after the callback has been built.
  TimerManager::Handle self;
  self = Timers().WaitUpdateTimeToDo(0.1f, [this, &self] {
    self->ClearAction();
    // This gives up the test's own reference to the entry. The manager has to keep the running
    // callback alive, because the next line still uses its captured fixture pointer.
    self.reset();
    journal.push_back("still here");
  });
  eng.Step(0.1);
  EXPECT_EQ(Take(), Strings{"still here"});
}

TEST_F(TimerTest, TheThreeEventsFollowTheirTicksInSubscriptionOrder) {
  // The subscriptions are kept in variables because each is ended separately further down with
  // Reset.
  auto update = Timers().UpdateEvent.Subscribe([this] { journal.push_back("update"); });
  auto fixed = Timers().FixedUpdateEvent.Subscribe([this] { journal.push_back("fixed"); });
  auto late = Timers().LateUpdateEvent.Subscribe([this] { journal.push_back("late"); });
  Timers().WaitUpdateTimeToDo(0.02f, Note("timer"));
  eng.Step(0.02);  // two fixed steps
  EXPECT_EQ(Take(), (Strings{"fixed", "fixed", "timer", "update", "late"}));

  // A subscription made during a raise takes effect from the next raise.
  engine::Subscription added;
  // The Active check makes the callback subscribe only once, however often the event is raised.
  auto adder = Timers().UpdateEvent.Subscribe([this, &added] {
    if (!added.Active()) added = Timers().UpdateEvent.Subscribe([this] { journal.push_back("added"); });
  });
  // With the first three subscriptions gone, the next entry in the journal can come only from the
  // added one.
  update.Reset();
  fixed.Reset();
  late.Reset();
  // The subscription is made during this tick's raise and must not be called by it.
  eng.Step(0.005);
  EXPECT_TRUE(Take().empty());
  eng.Step(0.005);
  EXPECT_EQ(Take(), Strings{"added"});
}

TEST_F(TimerTest, AThrowingCallbackEndsThatTickAndTheNextTickGoesOn) {
  engine::ScopedLogCapture log;
  int ran = 0;
  auto failing = Timers().WaitUpdateTimeToDo(0.1f, [] { throw std::runtime_error("boom"); });
  // Stands behind the failing entry in the same list, so it shows what happens to the rest of a
  // tick that was cut short.
  auto after = Timers().WaitUpdateTimeToDo(0.15f, [&ran] { ++ran; });
  auto unscaled = Timers().WaitUnScaleUpdateTimeToDo(0.1f, Note("unscaled"));
  auto event = Timers().UpdateEvent.Subscribe([this] { journal.push_back("event"); });
  // Errors are compared with this starting count instead of with zero.
  const size_t errorsBefore = eng.CaughtErrorCount();

  eng.Step(0.1);
  EXPECT_EQ(eng.CaughtErrorCount(), errorsBefore + 1);
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Error, "boom"));
  // The entry counts as completed although its callback threw, which is why it is not tried again
  // on the next tick.
  EXPECT_TRUE(failing->IsComplete);
  EXPECT_TRUE(Take().empty()) << "later lists and the event are skipped for that tick";
  EXPECT_DOUBLE_EQ(after->CurWaitTIme, 0.0) << "the entries after it were not advanced";

  // The unscaled wait also missed the first tick, so it gets its first 0.1 here and fires now.
  eng.Step(0.1);
  EXPECT_EQ(Take(), (Strings{"unscaled", "event"}));
  EXPECT_EQ(ran, 0) << "the skipped tick's delta is lost: 0.1 of 0.15 counted";
  // The delayed entry reaches 0.2 of the required 0.15 only here, one tick later than it would
  // have without the error.
  eng.Step(0.1);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(eng.CaughtErrorCount(), errorsBefore + 1) << "the failed entry never fires again";
}

TEST_F(TimerTest, TheManagerAndItsPendingEntriesSurviveSceneLoads) {
  eng.RegisterScene("Level", [](engine::Scene&) {});
  TimerManager* manager = &Timers();
  EXPECT_EQ(manager->Owner().Name(), "TimerManager");
  // Scheduled before the load, so the entry has to be carried across the scene change to fire.
  Timers().WaitUpdateTimeToDo(0.1f, Note("after load"));
  eng.LoadSceneNow("Level");
  EXPECT_EQ(TimerManager::Instance(), manager);
  EXPECT_TRUE(manager->Owner().SurvivesSceneLoads());
  eng.Step(0.1);
  EXPECT_EQ(Take(), Strings{"after load"});
}

TEST_F(TimerTest, AnEntryMadeAheadWaitsForNothingUntilARewaitArmsIt) {
  TimerManager::Handle entry = TimerManager::IdleUpdateEntry();
  // The raw address is kept to show later that arming works on this same object and does not
  // allocate another.
  const auto* made = entry.get();
  eng.RunFrames(3, 0.1);
  EXPECT_EQ(Timers().PendingCount(WaitType::Update), 0u);
  EXPECT_TRUE(Take().empty());
  Timers().RewaitUpdateTimeToDo(entry, 0.2f, Note("armed"));
  EXPECT_EQ(entry.get(), made) << "arming takes the entry made ahead";
  eng.RunFrames(1, 0.1);
  EXPECT_TRUE(Take().empty());
  eng.RunFrames(2, 0.1);
  EXPECT_EQ(Take(), Strings{"armed"});
}

TEST_F(TimerTest, ARewaitReusesItsEntryAndCancelsTheEarlierWait) {
  TimerManager::Handle entry;
  // The handle is still empty here, so this first call has to create the entry and store it in the
  // caller's variable.
  Timers().RewaitUpdateTimeToDo(entry, 0.3f, Note("first"));
  ASSERT_TRUE(entry);
  const auto* made = entry.get();
  // Brings the first wait to 0.2 of 0.3, close to firing, before it is replaced.
  eng.RunFrames(2, 0.1);
  Timers().RewaitUpdateTimeToDo(entry, 0.3f, Note("second"));  // counts again from here
  EXPECT_EQ(entry.get(), made);
  // By now 0.4 has passed since the first wait was armed, so it would have fired; the second
  // stands at 0.2.
  eng.RunFrames(2, 0.1);
  EXPECT_TRUE(Take().empty()) << "the first wait was cancelled";
  eng.RunFrames(1, 0.1);
  EXPECT_EQ(Take(), Strings{"second"});
  eng.RunFrames(5, 0.1);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(Timers().PendingCount(WaitType::Update), 0u);
  // Fired and gone from the list: re-armed into the intake, once.
  Timers().RewaitUpdateTimeToDo(entry, 0.1f, Note("third"));
  EXPECT_EQ(entry.get(), made);
  // A count of one shows that the reused entry is not queued twice.
  EXPECT_EQ(Timers().PendingCount(WaitType::Update), 1u);
  eng.RunFrames(3, 0.1);
  EXPECT_EQ(Take(), Strings{"third"});
  // Re-armed from its own callback: it waits again in its place.
  Timers().RewaitUpdateTimeToDo(entry, 0.1f, [&] {
    journal.push_back("again");
    // The journal holds one name at this point, so the entry is armed again from inside its own
    // callback. The replacement does not rearm, which gives exactly two firings.
    if (journal.size() < 3) Timers().RewaitUpdateTimeToDo(entry, 0.1f, [&] { journal.push_back("again"); });
  });
  eng.RunFrames(5, 0.1);
  EXPECT_EQ(Take(), (Strings{"again", "again"}));
  // A delay of zero follows the direct path for a reused entry as well, so no step is needed
  // before the check.
  Timers().RewaitUpdateTimeToDo(entry, 0.f, Note("now"));
  EXPECT_EQ(Take(), Strings{"now"}) << "no delay runs inside the call";
}

}  // namespace
