// The element generator: the spawn horizon by depth and by time, the pools per kind, pick tips
// on a tutorial level, the obstacle notice, and tones neither made nor destroyed in play.
#include <gtest/gtest.h>

#include "gameplay/actors/tutorial/tutorial_workshop.h"
#include "gameplay/level/game_manager.h"
#include "tests/gameplay/world_judge_support.h"

namespace {

using actors_test::EventLog;
using actors_test::JudgeTest;
using Halden::EventID;
using Korvane::ElementGenerator;
using Korvane::ElementType;

class SpawnTest : public JudgeTest {
 protected:
  // Counts the tones the judge has on display. A node adds one once it has left the generator's
  // queue and been handed to the judge.
  static size_t Shown(const ElementGenerator& g) { return g.ToneTrigger->DisplayQueueSize(); }
};

TEST_F(SpawnTest, TheHorizonIsStrictlyTwelveHundredUnitsAhead) {
  // The nodes at z 500 and 1199.9 lie below 0 + 1200 and spawn; the one at exactly 1200 does not.
  // The other two stay in the generator's queue.
  ElementGenerator& g = Generator({Node(ElementType::ToneLight, 100.f, 0.f, 500.f),
                                   Node(ElementType::ToneLight, 200.f, 0.f, 1199.9f),
                                   Node(ElementType::ToneLight, 300.f, 0.f, 1200.f),
                                   Node(ElementType::ToneLight, 400.f, 0.f, 3000.f)});
  EXPECT_EQ(Cache().ToneTrigger, g.ToneTrigger) << "the judge is published in the level's cache";
  g.SpawnAhead(0.f);
  EXPECT_EQ(Shown(g), 2u);
  EXPECT_EQ(g.QueueCount(), 2u);
  // The horizon moves to 1200.5 and takes in the node at 1200. The notice further down moves it to
  // 1800.5 + 1200 = 3000.5, which takes in the last one at 3000.
  g.SpawnAhead(0.5f);
  EXPECT_EQ(Shown(g), 3u);
  // The carrier's once-a-second z does the same.
  Halden::EventCenter::Instance()->Notice(EventID::ZValueChanged, std::any(1800.5f));
  EXPECT_EQ(g.QueueCount(), 0u);
}

TEST_F(SpawnTest, AnEmptyListSpawnsNothing) {
  ElementGenerator& g = Generator({});
  g.SpawnAhead(0.f);
  g.SpawnAhead(1e6f);
  g.SpawnAheadByTime(1e6f);
  g.Judge();
  EXPECT_EQ(Shown(g), 0u);
}

TEST_F(SpawnTest, ALoopSceneSpawnsFiveSecondsAheadByTime) {
  Cache().LoadSceneType = Korvane::LoadSceneType::LoopScene;
  // The second node sits at z 10, far inside the depth horizon, yet SpawnAheadByTime(0) holds it
  // back: node times are in milliseconds and the limit is strict, so 4999 spawns and 5000 does
  // not.
  ElementGenerator& g = Generator({Node(ElementType::ToneLight, 4999.f, 0.f, 9000.f),
                                   Node(ElementType::ToneLight, 5000.f, 0.f, 10.f)});
  g.SpawnAheadByTime(0.f);
  EXPECT_EQ(Shown(g), 1u);
  Halden::EventCenter::Instance()->Notice(EventID::ZValueChanged, std::any(100.f));
  EXPECT_EQ(Shown(g), 2u);
}

TEST_F(SpawnTest, EachKindComesFromItsRowsPoolAtItsPose) {
  EventLog& log = Log({EventID::OnObstacleAppear});
  // Both platform nodes have the same kind; the flag on the second one sends it to a row of its
  // own, so four nodes give four different rows.
  ElementGenerator& g = Generator({Node(ElementType::ToneLight, 1.f, -2.9f, 10.f),
                                   Node(ElementType::TonePlatform, 2.f, 0.f, 20.f),
                                   Node(ElementType::TonePlatform, 3.f, 0.f, 30.f, true),
                                   Node(ElementType::Obstacle, 4.f, 2.9f, 40.f)});
  g.SpawnAhead(0.f);
  // The search also meets pooled tones at rest, hence the IsUsing filter. Sorting keeps the check
  // independent of the order in which they are found.
  std::vector<int> rows;
  for (auto* tone : Eng().FindAll<Korvane::TonePoolObject>())
    if (tone->IsUsing()) rows.push_back(tone->Row->Id);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<int>{1, 4, 5, 6}));
  for (auto* tone : Eng().FindAll<Korvane::TonePoolObject>()) {
    if (!tone->IsUsing()) continue;
    EXPECT_EQ(tone->GetTransform().Position().z, tone->Node.ZValue);
    EXPECT_EQ(tone->ToneTime, tone->Node.Time);
  }
  ASSERT_EQ(log.Count(EventID::OnObstacleAppear), 1u);
  const auto msg = std::any_cast<Korvane::OnObstacleAppearMessage>(log.entries[0].data);
  ASSERT_NE(msg.Obstacle, nullptr);
  EXPECT_EQ(msg.Obstacle->GetTransform().Position().x, 2.9f);
}

TEST_F(SpawnTest, OnATutorialLevelEveryLightCarriesAPickTip) {
  engine::SceneObject* tip = Eng().CreateTemplate("PickTip");
  Korvane::TutorialWorkShop::Instance()->Initialize(tip);
  for (bool tutorial : {false, true}) {
    Korvane::GameManager::Instance()->IsTutorialLevel = tutorial;
    // Two lights and one heavy tone: the same nodes must give 2 tipped lights in the tutorial pass
    // and 0 in the normal one.
    ElementGenerator& g = Generator({Node(ElementType::ToneLight, 1.f, 0.f, 10.f),
                                     Node(ElementType::ToneHeavy, 2.f, 0.f, 20.f),
                                     Node(ElementType::ToneLight, 3.f, 0.f, 30.f)});
    g.SpawnAhead(0.f);
    size_t tipped = 0;
    for (auto* light : Eng().FindAll<Korvane::ToneLightPoolObject>())
      if (light->IsUsing() && light->PickTips) ++tipped;
    EXPECT_EQ(tipped, tutorial ? 2u : 0u) << (tutorial ? "tutorial" : "normal level");
    // A picked light gives its tip back.
    g.ToneTrigger->Judge(10.f, {0.f, 0.f, 0.f});
    for (auto* light : Eng().FindAll<Korvane::ToneLightPoolObject>()) EXPECT_EQ(light->PickTips, nullptr);
    // A depth far past the nodes takes what is left off display, so the second pass does not count
    // lights of the first.
    g.ToneTrigger->RecycleBehind(1e6f);
  }
  // The flag sits on a singleton and would otherwise carry over into whatever runs next in this
  // process.
  Korvane::GameManager::Instance()->IsTutorialLevel = false;
}

TEST_F(SpawnTest, AKindOutsideTheSixIsRefused) {
  Korvane::ElementNode node = Node(ElementType::ToneLight, 1.f);
  node.ElementType = static_cast<ElementType>(9);
  // Handing over the list must not throw; the error is expected when the horizon reaches the node
  // and its kind has to be resolved.
  ElementGenerator& g = Generator({node});
  EXPECT_THROW(g.SpawnAhead(0.f), Korvane::ToneError);
}

TEST_F(SpawnTest, PlayMakesAndDestroysNoToneObjects) {
  std::vector<Korvane::ElementNode> nodes;
  // Notes are 100 ms and 30 units apart, so z / 30 * 100 in the loop below is the song time at
  // depth z. The last note lies at 39 * 30 = 1170, under 1200, so the first SpawnAhead(0) already
  // puts all 40 on display.
  for (int i = 0; i < 40; ++i)
    nodes.push_back(Node(ElementType::ToneLight, 100.f * i, 0.f, 30.f * static_cast<float>(i)));
  ElementGenerator& g = Generator(nodes);
  const size_t objects = Eng().ObjectCount();
  // Enough lights preloaded for all of them at once: the pool never has to make one.
  auto* pool = dynamic_cast<Halden::MonoPool*>(Korvane::ToneElementWorkShop::Instance()->Pools.GetPool(1));
  pool->PreLoad(48);
  const size_t preloaded = Eng().ObjectCount();
  for (float z = 0.f; z < 1500.f; z += 50.f) {
    g.SpawnAhead(z);
    g.ToneTrigger->Judge(z / 30.f * 100.f, {0.f, 0.f, 0.f});
  }
  Eng().Step(0.01);
  EXPECT_GT(preloaded, objects);
  EXPECT_EQ(Eng().ObjectCount(), preloaded);
  // Shows that the 40 notes really were spawned and judged; an object count that stayed level
  // because nothing happened would fail here.
  EXPECT_EQ(Board().Perfect, 40);
}

}  // namespace
