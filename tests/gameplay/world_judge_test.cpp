// The tone judge: lateral windows, strict timing, the queue's order, counting and combo, saved
// misses, kinds that are always perfect, obstacles, skipping after a revival, retiring.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/gameplay/world_judge_support.h"

namespace {

using actors_test::EventLog;
using actors_test::JudgeTest;
using Halden::EventCenter;
using Halden::EventID;
using Korvane::ElementType;
using Korvane::LightToneMissData;
using Korvane::ToneTrigger;

// Runs the judge by hand, with no song or frames: a test queues nodes, spawns them, passes Judge a
// time and a rider position, then reads the score blackboard, the event log and the queue sizes.
// Spawning has to come first, since it fills two queues, one of tones still to be judged and one
// of tones still shown. Judging takes from the head of the first, while recycling empties the
// second by depth or by time. The passes of a loop share one blackboard, so a loop that reads a
// result per case clears it first.
class ToneJudgeTest : public JudgeTest {
 protected:
  // A generator over the given nodes with everything spawned.
  ToneTrigger& Spawned(const std::vector<Korvane::ElementNode>& nodes) {
    Korvane::ElementGenerator& generator = Generator(nodes);
    // Called with 0, this still spawns the deepest node used in these tests, the one at z 400.
    generator.SpawnAhead(0.f);
    return *generator.ToneTrigger;
  }
  // Depth stays 0 because it does not matter to a judgement: tones at z 10 and 20 still count as
  // perfect for a rider at z 0.
  static engine::Vec3 At(float x) { return {x, 0.f, 0.f}; }
};

TEST_F(ToneJudgeTest, LightWindowsAreStrict) {
  struct Case {
    float offset;
    const char* result;
  };
  // Both sides of each limit are tried: 0.39 is perfect but 0.4 is already great, and 1.2499 is
  // great but 1.25 is a miss. The negative offsets show that the distance is taken without its
  // sign.
  for (const Case c : {Case{0.f, "perfect"}, Case{0.39f, "perfect"}, Case{0.4f, "great"},
                       Case{-0.4f, "great"}, Case{1.2499f, "great"}, Case{1.25f, "miss"},
                       Case{-1.25f, "miss"}, Case{2.9f, "miss"}}) {
    Board() = {};
    ToneTrigger& judge = Spawned({Node(ElementType::ToneLight, 1000.f, 2.9f)});
    // Half a millisecond past the due time lets the light be judged in this call, so the lateral
    // offset alone decides the result.
    judge.Judge(1000.5f, At(2.9f + c.offset));
    // The blackboard was just cleared and holds one light's result, so at most one counter is set.
    // "none" would mean the light was not judged at all.
    const char* got = Board().Perfect ? "perfect" : Board().Great ? "great" : Board().Miss ? "miss" : "none";
    EXPECT_STREQ(got, c.result) << "offset " << c.offset;
  }
}

// The rider exactly on a window's edge, as the road's float lanes and offsets meet there: the
// edge itself is outside (perfect below 0.4, picked below 1.25, hit strictly inside 1.45),
// and the first float towards the lane whose distance falls below the edge is inside.
TEST_F(ToneJudgeTest, TheWindowEdgesThemselvesAreOutside) {
  // Steps x towards the lane one float at a time until the computed distance is below the edge.
  // One step may not be enough: near 0.95 floats lie closer together than differences near 1.25,
  // so for lane 2.2 the first step rounds back to exactly 1.25. The edge must be positive, or the
  // loop would not end once x reaches the lane.
  auto inside = [](float x, float lane, float edge) {
    do x = std::nextafter(x, lane);
    while (!(std::fabs(x - lane) < edge));
    return x;
  };
  using Korvane::GameConfig;
  const float perfect = GameConfig::TONE_LIGHT_PERFECT_TRIGGER_SIZE;
  const float picked = GameConfig::TONE_LIGHT_TRIGGER_SIZE;
  struct Case {
    float lane;      // of the light, from the light row's lanes
    float edge;      // signed: the rider rides at lane + edge
    const char* on;  // the result on the edge
    const char* inside;
  };
  for (const Case c : {Case{0.f, perfect, "great", "perfect"}, Case{0.f, -perfect, "great", "perfect"},
                       Case{0.f, picked, "miss", "great"}, Case{0.f, -picked, "miss", "great"},
                       Case{2.2f, -picked, "miss", "great"}, Case{-2.2f, -picked, "miss", "great"},
                       Case{-1.1f, picked, "miss", "great"}}) {
    const float x = c.lane + c.edge;
    // Adding lane and edge can round. This makes sure that subtracting the lane again gives
    // exactly the edge; otherwise the case would test a point beside it.
    ASSERT_EQ(std::fabs(x - c.lane), std::fabs(c.edge)) << "lane " << c.lane << ": not on the edge";
    for (const bool onEdge : {true, false}) {
      Board() = {};
      ToneTrigger& judge = Spawned({Node(ElementType::ToneLight, 1000.f, c.lane)});
      // The edge is signed to choose the rider's side of the lane, but the helper compares
      // distances, so it gets the absolute value.
      judge.Judge(1000.5f, At(onEdge ? x : inside(x, c.lane, std::fabs(c.edge))));
      const char* got = Board().Perfect ? "perfect" : Board().Great ? "great" : Board().Miss ? "miss" : "none";
      EXPECT_STREQ(got, onEdge ? c.on : c.inside) << "lane " << c.lane << " edge " << c.edge << (onEdge ? "" : ", inside");
      // Everything shown below depth 1e6 - 100 is retired, so this light is back in its pool
      // before the next pass spawns its own.
      judge.RecycleBehind(1e6f);
    }
  }

  const float reach = GameConfig::TONE_OBSTACLE_TRIGGER_SIZE;
  for (const float lane : {0.f, 2.2f, -2.2f}) {  // the obstacle row's lanes
    for (const float edge : {reach, -reach}) {
      const float x = lane + edge;
      ASSERT_TRUE(x == lane + reach || x == lane - reach) << "lane " << lane << ": not on the edge";
      for (const bool onEdge : {true, false}) {
        // The log is taken anew in each pass, because the expected count of 0 or 1 belongs to a
        // single rider position.
        EventLog& log = Log({EventID::HitPlayer});
        ToneTrigger& judge = Spawned({Node(ElementType::Obstacle, 100.f, lane)});
        judge.Judge(200.f, At(onEdge ? x : inside(x, lane, reach)));
        EXPECT_EQ(log.Count(EventID::HitPlayer), onEdge ? 0u : 1u)
            << "lane " << lane << " edge " << edge << (onEdge ? "" : ", inside");
        judge.RecycleBehind(1e6f);
      }
    }
  }
}

TEST_F(ToneJudgeTest, ATimeDueExactlyNowWaitsForTheNextPass) {
  ToneTrigger& judge = Spawned({Node(ElementType::ToneLight, 1000.f)});
  // A tone is due only when its time is strictly below the judge's: 1000 is not below 1000, so it
  // stays queued, and the pass at 1010 takes it.
  judge.Judge(1000.f, At(0.f));
  EXPECT_EQ(judge.JudgeQueueSize(), 1u);
  EXPECT_EQ(Board().Perfect, 0);
  judge.Judge(1010.f, At(0.f));
  EXPECT_EQ(judge.JudgeQueueSize(), 0u);
  EXPECT_EQ(Board().Perfect, 1);
  EXPECT_EQ(judge.DisplayQueueSize(), 1u);  // judged tones stay shown until retired
}

TEST_F(ToneJudgeTest, ATonePlacedOutOfOrderHoldsBackTheOnesBehindIt) {
  ToneTrigger& judge = Spawned({Node(ElementType::ToneLight, 3000.f, 0.f, 10.f),
                                Node(ElementType::ToneLight, 1000.f, 0.f, 20.f)});
  // The judge stops at the first tone that is not due. At 2000 the head is the tone of 3000, so
  // the one of 1000 behind it waits too, though its time has passed. At 3001 one call takes both.
  judge.Judge(2000.f, At(0.f));
  EXPECT_EQ(Board().Perfect, 0);
  judge.Judge(3001.f, At(0.f));
  EXPECT_EQ(Board().Perfect, 2);
}

TEST_F(ToneJudgeTest, CountingComboAndTheNotices) {
  EventLog& log = Log({EventID::TriggerPerfect, EventID::TriggerGreat, EventID::TriggerMiss,
                       EventID::OnScoreBlackboardChanged, EventID::OnPickToneSuccess});
  // With nothing counted yet the rate is 0, not a division by zero.
  EXPECT_EQ(Board().MissRate(), 0.f);
  ToneTrigger& judge = Spawned({Node(ElementType::ToneLight, 100.f), Node(ElementType::ToneLight, 200.f),
                                Node(ElementType::ToneLight, 300.f), Node(ElementType::ToneLight, 400.f),
                                Node(ElementType::ToneLight, 500.f)});
  judge.Judge(350.f, At(0.f));   // three perfects
  // Only the tone at 400 is newly due, and 2.9 from its lane is beyond 1.25. The miss resets the
  // combo but leaves the maximum of 3.
  judge.Judge(450.f, At(2.9f));  // a miss
  EXPECT_EQ(Board().Combo, 0);
  EXPECT_EQ(Board().MaxCombo, 3);
  EXPECT_EQ(Board().Miss, 1);
  // A distance of 0.8 lies between 0.4 and 1.25. A great continues the combo just as a perfect
  // does, so it restarts at 1.
  judge.Judge(550.f, At(0.8f));  // a great
  EXPECT_EQ(Board().Combo, 1);
  EXPECT_EQ(Board().Great, 1);
  // One miss among five counted tones: 1 / 5 = 0.2.
  EXPECT_FLOAT_EQ(Board().MissRate(), 0.2f);

  // Each count: its own notice, then the change; a pick notice after them.
  ASSERT_GE(log.entries.size(), 3u);
  EXPECT_EQ(log.entries[0].id, EventID::TriggerPerfect);
  EXPECT_EQ(log.entries[1].id, EventID::OnScoreBlackboardChanged);
  EXPECT_EQ(log.entries[2].id, EventID::OnPickToneSuccess);
  const auto board = std::any_cast<std::shared_ptr<Korvane::ScoreBlackboard>>(log.entries[0].data);
  // The notice carries the level's own blackboard, not a copy, so a listener reads the live
  // counts.
  EXPECT_EQ(board.get(), &Board());
  EXPECT_EQ(log.Count(EventID::TriggerMiss), 1u);
  // Three perfects and one great are picks; the miss sends no pick notice.
  EXPECT_EQ(log.Count(EventID::OnPickToneSuccess), 4u);
  const auto pick = std::any_cast<Korvane::OnPickToneSuccessMessage>(log.entries[2].data);
  ASSERT_NE(pick.PickPoint, nullptr);
  EXPECT_EQ(pick.PickPoint->GetPickPosition(), engine::Vec3(0.f));
}

TEST_F(ToneJudgeTest, OnlyMissesGiveAMissRateOfOne) {
  ToneTrigger& judge = Spawned({Node(ElementType::ToneLight, 100.f, -2.9f)});
  // The light's lane is -2.9, so the rider is 5.8 away, and one miss out of one gives 1.
  judge.Judge(200.f, At(2.9f));
  EXPECT_FLOAT_EQ(Board().MissRate(), 1.f);
}

// A listener that saves every light miss, as a pet may.
struct Saver final : Halden::IHandleEvent {
  int seen = 0;
  std::vector<EventID> EventList() override { return {EventID::BeforeLightToneOnMiss}; }
  void HandleEvent(EventID, const std::any& data) override {
    const auto& msg = std::any_cast<const Korvane::BeforeLightToneOnMissDataMessage&>(data);
    ++seen;
    EXPECT_NE(msg.MissData->Tone, nullptr);
    EXPECT_FALSE(msg.MissData->ConvertToPick);
    // The message is const but MissData points to data shared with the judge, which reads this
    // flag once the notice returns and then counts a pick instead of a miss.
    msg.MissData->ConvertToPick = true;
  }
};

TEST_F(ToneJudgeTest, ASavedLightMissCountsAsAPerfectPick) {
  EventLog& log = Log({EventID::TriggerMiss, EventID::TriggerPerfect, EventID::OnPickToneSuccess});
  Saver saver;
  // The listener is given the saver's address, so the saver is declared first and is destroyed
  // after it.
  Halden::EventListener listener(&saver, true);
  ToneTrigger& judge = Spawned({Node(ElementType::ToneLight, 100.f, -2.9f)});
  judge.Judge(200.f, At(2.9f));
  EXPECT_EQ(saver.seen, 1);
  EXPECT_EQ(Board().Perfect, 1);
  EXPECT_EQ(Board().Great + Board().Miss, 0);
  EXPECT_EQ(log.Count(EventID::TriggerMiss), 0u);
  EXPECT_EQ(log.Count(EventID::OnPickToneSuccess), 1u);
}

TEST_F(ToneJudgeTest, HeavyRushHighAndPlatformAreAlwaysPerfect) {
  EventLog& log = Log({EventID::OnPickToneSuccess, EventID::OnTriggerPlatform,
                       EventID::OnTriggerRushTone, EventID::OnHighStateChanged});
  ToneTrigger& judge = Spawned({Node(ElementType::ToneHeavy, 100.f), Node(ElementType::Rush, 200.f),
                                Node(ElementType::ToneHigh, 300.f),
                                Node(ElementType::TonePlatform, 400.f)});
  Korvane::HighState::Instance();  // the level build makes it; a high tone only switches it
  judge.Judge(500.f, At(2.9f));  // far from every lane: they have none
  EXPECT_EQ(Board().Perfect, 4);
  EXPECT_EQ(Board().Combo, 4);
  EXPECT_EQ(log.Count(EventID::OnPickToneSuccess), 2u);  // heavy and rush only
  EXPECT_EQ(log.Count(EventID::OnTriggerRushTone), 1u);
  EXPECT_EQ(log.Count(EventID::OnHighStateChanged), 1u);
  EXPECT_TRUE(Korvane::HighState::CurrentIsHigh());
  ASSERT_EQ(log.Count(EventID::OnTriggerPlatform), 1u);
  // The platform's notice is searched for by its id, so the test does not depend on its place
  // among the others. The count asserted above ensures that the check inside runs.
  for (const auto& e : log.entries) {
    if (e.id == EventID::OnTriggerPlatform) {
      EXPECT_FLOAT_EQ(std::any_cast<Korvane::OnTriggerPlatformMsg>(e.data).Speed, judge.Speed);
    }
  }
}

TEST_F(ToneJudgeTest, ObstaclesHitInsideTheirStrictWindowAndAreNeverCounted) {
  struct Case {
    float offset;
    bool hits;
  };
  // This window is wider than a light's: at 1.44 a light would be missed, while an obstacle still
  // hits.
  for (const Case c : {Case{0.f, true}, Case{1.44f, true}, Case{1.45f, false}, Case{-1.45f, false},
                       Case{-1.44f, true}}) {
    EventLog& log = Log({EventID::HitPlayer});
    ToneTrigger& judge = Spawned({Node(ElementType::Obstacle, 100.f, 0.f)});
    judge.Judge(200.f, At(c.offset));
    EXPECT_EQ(log.Count(EventID::HitPlayer), c.hits ? 1u : 0u) << "offset " << c.offset;
    // The blackboard is not cleared between these cases, so the sum covers all the obstacles
    // judged so far.
    EXPECT_EQ(Board().Perfect + Board().Great + Board().Miss, 0);
  }
}

TEST_F(ToneJudgeTest, SkipUntilMissesSilentlyAndHidesWhatLiesBefore) {
  EventLog& log = Log({EventID::TriggerMiss, EventID::OnScoreBlackboardChanged, EventID::HitPlayer});
  ToneTrigger& judge = Spawned({Node(ElementType::ToneLight, 100.f), Node(ElementType::Obstacle, 150.f),
                                Node(ElementType::ToneHeavy, 200.f), Node(ElementType::ToneLight, 300.f)});
  // A combo already running makes the reset by the skipped tones visible.
  Board().Combo = 5;
  // The skip includes its limit, unlike Judge: the heavy at exactly 200 leaves the judge queue as
  // a miss. Hiding is strict, so that same heavy remains shown.
  judge.SkipUntil(200.f);
  EXPECT_EQ(Board().Miss, 2);  // the light and the heavy; the obstacle goes uncounted
  EXPECT_EQ(Board().Combo, 0);
  EXPECT_EQ(log.Count(EventID::TriggerMiss), 0u);
  // One change notice for each of the two misses; only the miss notice itself is held back.
  EXPECT_EQ(log.Count(EventID::OnScoreBlackboardChanged), 2u);
  EXPECT_EQ(log.Count(EventID::HitPlayer), 0u);
  EXPECT_EQ(judge.JudgeQueueSize(), 1u);
  // The heavy at exactly 200 ms is still shown; the two before it went back to their pools.
  EXPECT_EQ(judge.DisplayQueueSize(), 2u);
  // Judging goes on normally after a skip: the light at 300 was left queued and is now perfect.
  judge.Judge(400.f, At(0.f));
  EXPECT_EQ(Board().Perfect, 1);
}

TEST_F(ToneJudgeTest, TonesLeftBehindGoBackToTheirPools) {
  ToneTrigger& judge = Spawned({Node(ElementType::ToneLight, 100.f, 0.f, 50.f),
                                Node(ElementType::ToneLight, 900.f, 0.f, 400.f)});
  auto& pools = Korvane::ToneElementWorkShop::Instance()->Pools;
  auto* pool = dynamic_cast<Halden::MonoPool*>(pools.GetPool(1));
  ASSERT_NE(pool, nullptr);
  // Read after spawning, so both shown tones are already out of the pool and a retired one raises
  // the count by exactly one.
  const size_t free = pool->FreeCount();
  judge.RecycleBehind(150.f);  // 50 is not below 150 − 100
  EXPECT_EQ(judge.DisplayQueueSize(), 2u);
  // The limit is now 50.1, so the tone at 50 is retired although it was never judged: retiring
  // does not wait for a judgement.
  judge.RecycleBehind(150.1f);
  EXPECT_EQ(judge.DisplayQueueSize(), 1u);
  EXPECT_EQ(pool->FreeCount(), free + 1);

  // A loop scene retires by time: more than 500 ms behind.
  judge.RecycleBefore(1400.f);
  // 1400 - 500 = 900 is the tone's own time, and the comparison is strict, so it stays until the
  // call with 1400.5.
  EXPECT_EQ(judge.DisplayQueueSize(), 1u);
  judge.RecycleBefore(1400.5f);
  EXPECT_EQ(judge.DisplayQueueSize(), 0u);
}

}  // namespace
