// The boss's parts on their own: the blackboard's hit points, finding abilities, the chart
// index and the two attack plans, the pool peaks, the hit flash, the warning strip's fade and
// the pets' bullet.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "data/rules/game_config.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/random.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "framework/events/event_center.h"
#include "framework/pools/mono_pool.h"
#include "framework/singleton/errors.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/bosses/boss_ai.h"
#include "gameplay/bosses/boss_be_hit.h"
#include "gameplay/bosses/bullets.h"
#include "gameplay/bosses/land_mine_attack.h"
#include "gameplay/bosses/missiles_attack.h"
#include "gameplay/bosses/road_warn.h"
#include "gameplay/chart/element_data.h"
#include "gameplay/effects/road_follow_plane.h"
#include "tests/gameplay/actors_event_log.h"

namespace {

using namespace Korvane;
using actors_test::EventLog;
using Halden::EventID;

// Tests the boss's parts without a level, on a bare engine with handmade nodes, renderers and
// bullets. The event center and the game's configuration are process-wide, so they are put back
// before each test, and the event center once more afterwards. Tests advance each part by hand
// with seconds or by changing hit points, so the outcome does not depend on frame timing. The
// engine is a member and outlives TearDown, so the scene objects still exist while the event
// center is reset.
class BossPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Halden::EventCenter::Reset();
    GameConfig::RestoreStartValues();
  }
  void TearDown() override { Halden::EventCenter::Reset(); }

  // A boss root carrying a blackboard and the given abilities (added in this order), built.
  template <typename... Abilities>
  Boss* MakeBoss() {
    engine::SceneObject* root = eng.CreateObject("TestBoss");
    root->Add<BossBlackboard>();
    (root->Add<Abilities>(), ...);
    Boss* boss = root->Add<Boss>();
    boss->CollectAbilities();
    boss->BindBlackboard();
    return boss;
  }

  engine::Engine eng;
};

// ---- Blackboard and abilities ----

TEST_F(BossPartsTest, HitPointsNoticeEachChangeAndTheDeathOnlyOnTheWayDown) {
  struct Case {
    int32_t from, to;
    size_t changes;
    int32_t modify, stored;
    size_t deaths;
  };
  // Whether anything is announced depends on the value passed in, before it is limited to zero: 0
  // to -1 still gives a notice, with a change of 0. The change itself is counted after the limit,
  // so 1 to -5 reports -1 and not -6. Death needs a step from above zero to zero.
  for (const Case c : {Case{3, 3, 0, 0, 3, 0},     // the same value: silent
                       Case{1, -5, 1, -1, 0, 1},    // stored as 0, then BossDead
                       Case{0, -1, 1, 0, 0, 0},     // already 0: a zero change, no second death
                       Case{2, 1, 1, -1, 1, 0},     // still alive
                       Case{0, 2, 1, 2, 2, 0}}) {   // a gain
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    Boss* boss = MakeBoss<>();
    // The starting value is set before the log exists, so its own notices are not counted.
    boss->Blackboard->SetHp(c.from);
    EventLog log({EventID::OnBossHpChanged, EventID::BossDead});
    boss->Blackboard->SetHp(c.to);
    EXPECT_EQ(log.Count(EventID::OnBossHpChanged), c.changes);
    EXPECT_EQ(log.Count(EventID::BossDead), c.deaths);
    EXPECT_EQ(boss->Blackboard->Hp(), c.stored);
    if (c.changes) {
      ASSERT_EQ(log.entries.front().id, EventID::OnBossHpChanged) << "the change comes before the death";
      EXPECT_EQ(std::any_cast<OnBossHpChangedMessage>(log.entries.front().data).Modify, c.modify);
    }
  }
}

TEST_F(BossPartsTest, AMissingAbilityIsAnErrorNamingItsType) {
  Boss* boss = MakeBoss<BossAppear, BossMoving>();
  EXPECT_NE(boss->GetAbility<BossAppear>(), nullptr);
  // Written as a try block because the text matters as well as the type: whoever reads the error
  // must see which ability the boss lacks.
  try {
    (void)boss->GetAbility<BossAttack>();
    FAIL() << "a boss without an attack";
  } catch (const BossTemplateError& e) {
    EXPECT_NE(std::string(e.what()).find("Korvane::BossAttack"), std::string::npos) << e.what();
  }
  // The timeline asks for the attack when it is built: the build fails with that error.
  Boss* noAttack = MakeBoss<BossAI, BossAppear>();
  // BossAI was named first, so it is the front ability. Its Build looks for an attack and lets the
  // error through.
  EXPECT_THROW(noAttack->Abilities.front()->Build(), BossTemplateError);
}

TEST_F(BossPartsTest, ListenersStayMutedUntilEnabledAndAfterTheDefeat) {
  Boss* boss = MakeBoss<BossAppear, BossBeHit, BossMoving>();
  for (BossAbility* ability : boss->Abilities) ability->Build();
  auto* hit = boss->GetAbility<BossBeHit>();
  EXPECT_EQ(boss->GetAbility<BossAppear>()->Listener(), nullptr) << "an ability with no events has no listener";
  boss->Blackboard->SetHp(3);
  // A loss from 3 to 2 would start the flash if the listener were on. Being muted must keep
  // IsPlaying false.
  boss->Blackboard->SetHp(2);
  EXPECT_FALSE(hit->IsPlaying) << "muted at assembly";
  boss->EnableAbilities();
  boss->Blackboard->SetHp(1);
  EXPECT_TRUE(hit->IsPlaying);
  // A full second ends the running flash. Without it IsPlaying would still be true from the
  // earlier hit and the last check would say nothing about muting.
  hit->Advance(1.f);
  for (BossAbility* ability : boss->Abilities) ability->DisableListener();
  // The gain back to 3 makes room for another loss, so the same kind of hit is tried again with
  // the listeners off.
  boss->Blackboard->SetHp(3);
  boss->Blackboard->SetHp(2);
  EXPECT_FALSE(hit->IsPlaying) << "muted again";
}

// ---- The chart index and the plans ----

ElementNode Light(float ms, float x, bool inAir = false) {
  auto data = std::make_shared<ToneLightElementData>(engine::Vec3(0.f), engine::Quat(1.f, 0.f, 0.f, 0.f), ms, x,
                                                     inAir, 0.f);
  return ElementNode(data, ms, 0.f);
}
ElementNode Obstacle(float ms, float x) {
  auto data = std::make_shared<ToneObstacleElementData>(engine::Vec3(0.f), engine::Quat(1.f, 0.f, 0.f, 0.f), ms, x);
  return ElementNode(data, ms, 0.f);
}

// "Later" means later in the node list: both lights stand at 500 ms and the second one, on lane
// 2.9, replaces the first. The light in the air at 300 ms gives neither a time nor an entry among
// the lights.
TEST_F(BossPartsTest, TheIndexKeepsOneTimePerMomentAndTheLaterLight) {
  std::vector<ElementNode> nodes{Light(500.f, 0.f), Light(500.f, 2.9f), Obstacle(500.f, -2.9f),
                                 Light(200.f, -2.9f), Light(300.f, 0.f, true)};
  const auto index = BossAttack::BuildToneIndex({&nodes, 10.f});
  EXPECT_EQ(index.Times, (std::vector<float>{200.f, 500.f})) << "sorted, once each, the light in the air left out";
  EXPECT_FLOAT_EQ(index.Lights.at(500.f)->XOffset, 2.9f) << "the later light wins";
  EXPECT_FLOAT_EQ(index.Obstacles.at(500.f)->XOffset, -2.9f);
  EXPECT_EQ(index.Lights.count(300.f), 0u);
}

// Reduces the shots to their lanes, so a whole plan can be compared in one expectation.
std::vector<std::vector<float>> Lanes(const std::vector<MissilesAttack::AttackActionData>& shots) {
  std::vector<std::vector<float>> out;
  for (const auto& s : shots) out.push_back(s.XOffsets);
  return out;
}

TEST_F(BossPartsTest, MissileShotsFollowTheWindowTheIntervalAndTheLanesOfTheMusic) {
  // A light at 1 s (lane 0) with an obstacle (lane 2.9); a light at 1.8 s, closer than the
  // interval of 1.5 s; a light at 2.5 s (lane -2.9), exactly one interval after 1 s; a light at
  // 3 s, too close to it; an obstacle alone at 4.2 s (lane -2.9); a light at 6 s, the end.
  std::vector<ElementNode> nodes{Light(1000.f, 0.f),   Obstacle(1000.f, 2.9f), Light(1800.f, 2.9f),
                                 Light(2500.f, -2.9f), Light(3000.f, 0.f),     Obstacle(4200.f, -2.9f),
                                 Light(6000.f, 0.f)};
  const auto index = BossAttack::BuildToneIndex({&nodes, 10.f});
  // Several seeds are tried because the order of the lanes is drawn at random. What is checked
  // inside the loop has to hold for any draw.
  for (int32_t seed : {1, 7, 1234}) {
    SCOPED_TRACE(seed);
    engine::Random::Shared().InitState(seed);
    const auto shots = MissilesAttack::CreateAttackActions(
        1000.f, 6000.f, 1500.f, std::deque<float>(index.Times.begin(), index.Times.end()), index);
    ASSERT_EQ(shots.size(), 3u) << "1 s (the start, inclusive), 2.5 s, 4.2 s; 6 s is the end (exclusive)";
    EXPECT_FLOAT_EQ(shots[0].TriggerTime, 1.f);
    // With lane 0 ruled out by the light and 2.9 moved to the end for the obstacle, a single order
    // is left, so the exact list can be expected whatever the seed.
    EXPECT_EQ(shots[0].XOffsets, (std::vector<float>{-2.9f, 2.9f})) << "the light's lane out, the obstacle's last";
    EXPECT_FLOAT_EQ(shots[1].TriggerTime, 2.5f) << "1.8 s is closer than one interval after 1 s";
    ASSERT_EQ(shots[1].XOffsets.size(), 2u);
    // The light is on -2.9, so adding 2.9 gives the distance to it. The other two lanes stay in a
    // random order.
    for (float x : shots[1].XOffsets) EXPECT_GT(std::fabs(x + 2.9f), 0.1f) << "never the light's lane";
    EXPECT_FLOAT_EQ(shots[2].TriggerTime, 4.2f) << "3 s is too close to 2.5 s";
    // An obstacle on its own rules out no lane. It only moves its lane to the end of the list.
    ASSERT_EQ(shots[2].XOffsets.size(), 3u);
    EXPECT_FLOAT_EQ(shots[2].XOffsets.back(), -2.9f) << "the obstacle's lane last";
  }
  // The golden plan of one seed: only the triples are random.
  engine::Random::Shared().InitState(7);
  // This list depends on how many random draws are made and in what order. A change to the drawing
  // inside CreateAttackActions alters it even when all the rules above still hold.
  const auto golden = MissilesAttack::CreateAttackActions(
      1000.f, 6000.f, 1500.f, std::deque<float>(index.Times.begin(), index.Times.end()), index);
  EXPECT_EQ(Lanes(golden), (std::vector<std::vector<float>>{{-2.9f, 2.9f}, {0.f, 2.9f}, {0.f, 2.9f, -2.9f}}));
}

// A light between the boss's lanes (the bundled charts put lights on ±1.1 too) rules out each
// boss lane within the damage radius of it, so a rider on that light is never in a blast.
TEST_F(BossPartsTest, ALightBetweenTheBossLanesRulesOutTheLanesWithinTheDamageRadius) {
  // The light at 1.1 is 1.1 from the middle lane, 1.8 from lane 2.9 and 4.0 from lane -2.9.
  // Comparing lanes for equality would rule out none of them; the distance has to be held against
  // DAMAGE_RADIUS.
  std::vector<ElementNode> nodes{Light(1000.f, 1.1f)};
  const auto index = BossAttack::BuildToneIndex({&nodes, 10.f});
  for (int32_t seed : {1, 7, 1234}) {
    SCOPED_TRACE(seed);
    engine::Random::Shared().InitState(seed);
    const auto shots = MissilesAttack::CreateAttackActions(
        1000.f, 6000.f, 1500.f, std::deque<float>(index.Times.begin(), index.Times.end()), index);
    ASSERT_EQ(shots.size(), 1u);
    for (float x : shots[0].XOffsets) EXPECT_GE(std::fabs(x - 1.1f), GameConfig::DAMAGE_RADIUS) << x;
  }
}

TEST_F(BossPartsTest, MineGroupsTakeTheSecondFromTheirFirstTime) {
  // From a group's first time: 0, 0.4 and 0.9 s join, 1.0 s does not, and it is no new group
  // either, being less than one interval (2 s) after the first; 2.5 s begins the next group.
  std::vector<ElementNode> nodes{Light(10000.f, 0.f), Light(10400.f, 2.9f), Obstacle(10900.f, -2.9f),
                                 Light(11000.f, 0.f), Light(12500.f, 0.f)};
  const auto index = BossAttack::BuildToneIndex({&nodes, 20.f});
  engine::Random::Shared().InitState(3);
  // From the first time at 10 s, a mine joins if it comes less than 1 s later: 10.4 and 10.9 do,
  // 11.0 does not. The next group may begin 2 s after the first time, so 11.0 is dropped
  // altogether and 12.5 opens the second group.
  const auto groups = LandMineAttack::CreateAttackActions(
      10000.f, 20000.f, 2000.f, std::deque<float>(index.Times.begin(), index.Times.end()), index);
  ASSERT_EQ(groups.size(), 2u);
  ASSERT_EQ(groups[0].ClipTimes.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(groups[0].ClipTimes[i], (std::vector<float>{10.f, 10.4f, 10.9f})[i], 1e-5f);
  EXPECT_FLOAT_EQ(groups[0].TriggerTime, 10.f);
  // ClipTimes and XOffsets run in parallel: entry i of one is the time, entry i of the other the
  // lane of the same mine. Unlike a missile, which may still use an obstacle's lane as its last
  // choice, a mine keeps off the lanes of both lights and obstacles.
  for (size_t i = 0; i < groups[0].ClipTimes.size(); ++i) {
    const float k = groups[0].ClipTimes[i] * 1000.f;
    const float lane = groups[0].XOffsets[i];
    if (auto l = index.Lights.find(k); l != index.Lights.end()) {
      EXPECT_GT(std::fabs(l->second->XOffset - lane), 0.1f);
    }
    if (auto o = index.Obstacles.find(k); o != index.Obstacles.end()) {
      EXPECT_GT(std::fabs(o->second->XOffset - lane), 0.1f);
    }
  }
  ASSERT_EQ(groups[1].ClipTimes.size(), 1u);
  EXPECT_NEAR(groups[1].ClipTimes[0], 12.5f, 1e-5f);

  // A light and an obstacle on two lanes leave the third, whatever the triple.
  std::vector<ElementNode> two{Light(500.f, 0.f), Obstacle(500.f, 2.9f)};
  const auto both = BossAttack::BuildToneIndex({&two, 1.f});
  // Three lanes can be ordered in six ways. Twelve seeds vary the order, and the answer has to be
  // the one free lane each time.
  for (int32_t seed = 0; seed < 12; ++seed) {
    engine::Random::Shared().InitState(seed);
    // 99 is no lane, so a call that reported success without writing its result would be caught.
    float lane = 99.f;
    ASSERT_TRUE(LandMineAttack::PickXOffset(500.f, both, lane));
    EXPECT_FLOAT_EQ(lane, -2.9f) << seed;
  }
}

TEST_F(BossPartsTest, APoolPeakCountsSpansThatTouch) {
  EXPECT_EQ(BossAttack::PeakAlive({}), 0);
  // The first two spans meet at 1 s and count as two alive, because an object returned at that
  // very moment cannot be relied on for the next user. The third begins after a gap and adds
  // nothing.
  EXPECT_EQ(BossAttack::PeakAlive({{0.f, 1.f}, {1.f, 2.f}, {2.5f, 3.f}}), 2);
  // At 1.5 s the first three spans overlap. At 2.5 s the one from 1 to 2 is over and the last has
  // begun, so the peak stays at 3.
  EXPECT_EQ(BossAttack::PeakAlive({{0.f, 10.f}, {1.f, 2.f}, {1.5f, 3.f}, {2.5f, 4.f}}), 3);
  // Mines live from 1.2 s before their group to 5 s after their own time: two groups four
  // seconds apart overlap.
  std::deque<LandMineAttack::AttackActionData> plan{{10.f, {10.f, 10.5f}, {0.f, 2.9f}}, {14.f, {14.f}, {0.f}}};
  // The first group's mines live from 8.8 s to 15 s and to 15.5 s, the second group's from 12.8 s
  // to 19 s. Between 12.8 s and 15 s all three are out.
  EXPECT_EQ(LandMineAttack::PeakOf(plan), 3);
}

// ---- The hit flash ----

TEST_F(BossPartsTest, TheFlashAlternatesRedAndWhiteThenGoesBack) {
  Boss* boss = MakeBoss<BossBeHit>();
  auto* hit = boss->GetAbility<BossBeHit>();
  auto* renderer = boss->Owner().Add<engine::MeshRenderer>();
  // The renderers must be set before Build, which writes the normal look to them: the flag and the
  // rim size are checked before any hit.
  hit->Renderers = {engine::Ref<engine::Renderer>(renderer)};
  hit->Build();
  // The colour and the flag are read from the renderer's property block, so the flash is seen on
  // this renderer without a look at its material.
  auto look = [&] { return renderer->PropertyBlock().GetColor(BossTexts::HitColorProperty); };
  auto flag = [&] { return renderer->PropertyBlock().GetFloat(BossTexts::HitFlagProperty); };
  EXPECT_EQ(flag(), 0.f);
  EXPECT_EQ(renderer->PropertyBlock().GetFloat(BossTexts::RimSizeProperty), BossBeHit::RIM_SIZE_NORMAL);

  hit->Flash();
  struct Moment {
    float at;
    bool red, flashing;
  };
  float now = 0.f;
  // The samples fit a change every 0.04 s, starting with red: 0.02 is red, 0.05 white, 0.09 red,
  // 0.13 white, 0.17 red. At 0.21 the 0.2 s are over and the normal look is back.
  for (const Moment m : {Moment{0.02f, true, true}, Moment{0.05f, false, true}, Moment{0.09f, true, true},
                         Moment{0.13f, false, true}, Moment{0.17f, true, true}, Moment{0.21f, false, false}}) {
    // Advance takes the time passed since the last call, not a moment, so the previous sample is
    // subtracted.
    hit->Advance(m.at - now);
    now = m.at;
    SCOPED_TRACE(m.at);
    EXPECT_EQ(hit->IsPlaying, m.flashing);
    if (m.flashing) {
      EXPECT_EQ(look(), m.red ? BossBeHit::HitRed : engine::Color::White());
      EXPECT_EQ(flag(), 1.f);
      EXPECT_EQ(renderer->PropertyBlock().GetFloat(BossTexts::RimSizeProperty), BossBeHit::RIM_SIZE_HIT);
    } else {
      EXPECT_EQ(flag(), 0.f) << "the normal look from 0.2 s";
      EXPECT_EQ(look(), engine::Color::White());
    }
  }

  // Two hits 0.1 s apart: one flash, ending 0.2 s after the second.
  boss->EnableAbilities();
  boss->Blackboard->SetHp(3);
  boss->Blackboard->SetHp(2);
  hit->Advance(0.1f);
  boss->Blackboard->SetHp(1);
  EXPECT_EQ(look(), BossBeHit::HitRed) << "the second hit starts again from red";
  // This is 0.25 s after the first hit but only 0.15 s after the second. The flash still runs
  // because the second hit restarted its time; the next 0.06 s bring it to 0.21 s and end it.
  hit->Advance(0.15f);
  EXPECT_TRUE(hit->IsPlaying);
  hit->Advance(0.06f);
  EXPECT_FALSE(hit->IsPlaying);
  // The fatal hit does not flash.
  boss->Blackboard->SetHp(0);
  EXPECT_FALSE(hit->IsPlaying);
}

// ---- The warning strip ----

class RoadWarnTest : public BossPartsTest {
 protected:
  // A strip of two SquareWarns with three controls each (no meshes: only the fade is watched).
  RoadWarn* MakeStrip() {
    engine::SceneObject* root = eng.CreateObject("Warn");
    auto* warn = root->Add<RoadWarn>();
    for (const char* name : {"Bottom", "Top"}) {
      engine::SceneObject* strip = eng.CreateObject(name, &root->GetTransform());
      strip->Add<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Create("Warn"));
      auto* square = strip->Add<SquareWarn>();
      square->Renderer = strip->Get<engine::MeshRenderer>();
      for (int i = 0; i < 3; ++i) square->Controls.emplace_back(eng.CreateObject("C", &strip->GetTransform()));
      (std::string(name) == "Top" ? warn->Top : warn->Bottom) = square;
    }
    return warn;
  }
};

TEST_F(RoadWarnTest, AMissileStripIsOpaqueAt016FullWidthAt08AndGoneAfter13) {
  RoadWarn* warn = MakeStrip();
  // All the moments below follow from this duration, so it is set before Play.
  warn->WarnDuration = 0.8f;
  warn->Play(2.9f);
  struct Moment {
    float at, alpha, topWidth;
    bool playing;
  };
  float now = 0.f;
  // The fade-in lasts 0.16 s and slows towards its end: halfway, at 0.08 s, alpha is 1 - 0.5 * 0.5
  // = 0.75. The top strip widens evenly to 3 over the 0.8 s, so 0.4 s gives 1.5. After that alpha
  // falls evenly over 0.5 s: at 1.05 s half of that has passed and 0.5 is left.
  for (const Moment m : {Moment{0.08f, 0.75f, 0.3f, true}, Moment{0.16f, 1.f, 0.6f, true},
                         Moment{0.4f, 1.f, 1.5f, true}, Moment{0.79f, 1.f, 2.9625f, true},
                         Moment{0.81f, 0.98f, 3.f, true},
                         Moment{1.05f, 0.5f, 3.f, true}, Moment{1.29f, 0.02f, 3.f, true},
                         Moment{1.31f, 0.f, 3.f, false}}) {
    warn->Advance(m.at - now);
    now = m.at;
    SCOPED_TRACE(m.at);
    EXPECT_NEAR(warn->Alpha(), m.alpha, 1e-3f);
    EXPECT_NEAR(warn->Top->Width, m.topWidth, 1e-4f);
    EXPECT_EQ(warn->IsPlaying, m.playing);
    // The fade multiplies each strip's own alpha and does not replace it, so a strip whose colour
    // is half transparent peaks at one half.
    EXPECT_NEAR(warn->Bottom->GetColor().a, warn->BottomColor.a * m.alpha, 1e-3f);
    EXPECT_NEAR(warn->Top->GetColor().a, warn->TopColor.a * m.alpha, 1e-3f);
  }
}

TEST_F(RoadWarnTest, AStripBendsItsGridAlongItsControlsInItsOwnStorage) {
  engine::SceneObject* o = eng.CreateObject("Strip");
  o->GetTransform().SetPosition({0.f, 0.f, 5.f});
  auto* filter = o->Add<engine::MeshFilter>();
  filter->SetSharedMesh(engine::Mesh::MakeGrid("StripGrid", 2, 3, 3.f, 20.f));
  auto* renderer = o->Add<engine::MeshRenderer>();
  renderer->SetSharedMaterial(engine::Material::Create("Warn"));
  auto grid = std::make_shared<RoadFollowPlaneAsset>();
  // The plane asset gets the mesh before CreateData, which prepares the Lines used below to find
  // the vertices of each row.
  grid->Mesh = filter->SharedMesh();
  grid->CreateData();
  auto* strip = o->Add<SquareWarn>();
  strip->MeshHolder = filter;
  strip->Renderer = renderer;
  strip->PlaneAsset = grid;
  strip->Width = 4.f;
  // The grid has three rows of two vertices, and each row follows one control, so the number of
  // controls has to match the rows.
  for (int i = 0; i < 3; ++i) strip->Controls.emplace_back(eng.CreateObject("C", &o->GetTransform()));
  strip->SetColor(1.f, 0.f, 0.f, 1.f);
  // A road turning right: each control further on and further right, turned 90° at the end.
  const engine::Quat turned = glm::angleAxis(glm::radians(90.f), engine::vec3::Up());
  strip->SetControl(0, {0.f, 0.f, 5.f}, engine::Quat(1.f, 0.f, 0.f, 0.f));
  strip->SetControl(1, {2.f, 0.f, 15.f}, engine::Quat(1.f, 0.f, 0.f, 0.f));
  strip->SetControl(2, {10.f, 0.f, 20.f}, turned);
  strip->RebuildMesh();
  // The address is taken after a first rebuild and compared after a second. If the vertex list
  // were replaced or grown, the address could change, and a strip that bends while it moves would
  // allocate as it goes.
  const engine::Vec3* storage = filter->GetMesh()->Vertices().data();
  strip->RebuildMesh();
  EXPECT_EQ(filter->GetMesh()->Vertices().data(), storage) << "rewritten in place, nothing allocated";
  const auto& v = filter->GetMesh()->Vertices();
  for (size_t row = 0; row < 3; ++row) {
    const engine::Transform& c = strip->Controls[row]->GetTransform();
    // Each edge lies half the width, 2, to the side of its control and is stored in the strip's
    // own space. Control 0 stands at (0, 0, 5) without a turn, so its edges are at x -2 and 2, and
    // taking off the strip's own z of 5 leaves z at 0.
    const engine::Vec3 left = o->GetTransform().InverseTransformPoint(c.Position() - c.Right() * 2.f);
    const engine::Vec3 right = o->GetTransform().InverseTransformPoint(c.Position() + c.Right() * 2.f);
    EXPECT_LT(glm::distance(v[static_cast<size_t>(grid->Lines[row][0])], left), 1e-4f) << row;
    EXPECT_LT(glm::distance(v[static_cast<size_t>(grid->Lines[row][1])], right), 1e-4f) << row;
  }
}

TEST_F(RoadWarnTest, AControlOutsideTheStripIsAnError) {
  RoadWarn* warn = MakeStrip();
  // The strip has controls 0 to 2, so 3 is the first index past the end. It has to be refused with
  // an error before it reaches the list.
  EXPECT_THROW(warn->Bottom->SetControl(3, engine::Vec3(0.f), engine::Quat(1.f, 0.f, 0.f, 0.f)), Halden::ArgumentError);
}

// ---- Bullets ----

class BulletTest : public BossPartsTest {
 protected:
  // A pool of pets' bullets: From, To, ControlPoint and the flying effect as children.
  void SetUp() override {
    BossPartsTest::SetUp();
    engine::SceneObject* source = eng.CreateTemplate("Bullet");
    auto* bullet = source->Add<StandardBulletPoolObject>();
    engine::SceneObject* fx = eng.CreateObject("Fx", &source->GetTransform());
    bullet->BulletFx = fx->Add<engine::ParticleSystem>();
    bullet->From = eng.CreateObject("From", &source->GetTransform());
    bullet->To = eng.CreateObject("To", &source->GetTransform());
    bullet->ControlPoint = eng.CreateObject("Control", &source->GetTransform());
    engine::Ref<engine::SceneObject> ref(source);
    // The pool calls this function when it needs a new bullet, and each one is a clone of the
    // template. The template is held through a Ref and is not handed out itself.
    pool = Halden::MonoPool::BuildPool(
        [ref]() -> Halden::IMonoPoolObject* { return ref->GetEngine().Clone(*ref)->Get<StandardBulletPoolObject>(); },
        false, "Bullets");
    from = eng.CreateObject("Shooter");
    to = eng.CreateObject("Target");
  }
  StandardBulletPoolObject* Take() { return pool->GetObjectFromPool<StandardBulletPoolObject>(); }

  Halden::MonoPool* pool = nullptr;
  engine::SceneObject* from = nullptr;
  engine::SceneObject* to = nullptr;
};

TEST_F(BulletTest, ShotNumbersRiseAcrossBulletsAndAnUnfiredBulletHasNone) {
  StandardBulletPoolObject* a = Take();
  StandardBulletPoolObject* b = Take();
  EXPECT_EQ(a->ShootId(), -1);
  // The counter is shared by all bullets of the process and other tests may have moved it, so the
  // expected numbers are relative to its present value.
  const int64_t before = BulletPoolObject::LastShootId();
  to->GetTransform().SetPosition({0.f, 0.f, 30.f});
  EXPECT_EQ(a->Shoot(from->GetTransform(), to->GetTransform(), 1.f, nullptr), before + 1);
  EXPECT_EQ(b->Shoot(from->GetTransform(), to->GetTransform(), 1.f, nullptr), before + 2);
  // Firing the first bullet again gives it a new number, which replaces its old one and leaves the
  // second bullet's untouched. A shot number therefore names a shot and not a bullet.
  EXPECT_EQ(a->Shoot(from->GetTransform(), to->GetTransform(), 1.f, nullptr), before + 3);
  EXPECT_EQ(a->ShootId(), before + 3);
  EXPECT_EQ(b->ShootId(), before + 2);
}

TEST_F(BulletTest, ArrivalComesWithTheTimeOrWithinTheRangeAcrossXAndY) {
  struct Case {
    const char* what;
    engine::Vec3 target;
    float duration, triggerRange;
    int framesToArrive;  // of 0.01 s
  };
  // With 0.095 s and frames of 0.01 s, nine frames reach 0.09 and fall short, and the tenth
  // arrives. In the last case only x and y count towards the range: both are 0 from the start, so
  // the bullet arrives at once although 300 units of z and 10 s remain.
  for (const Case c : {Case{"a zero duration arrives on the first frame", {0.f, 0.f, 30.f}, 0.f, 0.f, 1},
                       Case{"arrives when the time is up", {0.f, 0.f, 30.f}, 0.095f, 0.f, 10},
                       // Straight along z: x and y are within range from the start.
                       Case{"early, far away along z", {0.f, 0.f, 300.f}, 10.f, 1.5f, 1}}) {
    SCOPED_TRACE(c.what);
    StandardBulletPoolObject* bullet = Take();
    // Both fields are set anew for each case, since Take may hand back the bullet that the
    // previous case returned.
    bullet->TriggerRange = c.triggerRange;
    bullet->ControlPointOffsetFactor = 0.f;  // a straight path
    to->GetTransform().SetPosition(c.target);
    int hits = 0;
    engine::Vec3 at(-1.f);
    bullet->Shoot(from->GetTransform(), to->GetTransform(), c.duration, [&](const OnBulletTriggerHitData& d) {
      ++hits;
      at = d.HitPoint;
      EXPECT_EQ(d.Bullet, bullet);
    });
    int frames = 0;
    // The limit on frames turns a bullet that does not arrive into a failed expectation and not an
    // endless loop.
    while (hits == 0 && frames < 2000) {
      bullet->Advance(0.01f);
      ++frames;
    }
    EXPECT_EQ(frames, c.framesToArrive);
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(bullet->IsPlaying);
    // The bullet stays out of the pool after arriving, so it can still be advanced. A further
    // frame must not report the hit again.
    bullet->Advance(0.01f);
    EXPECT_EQ(hits, 1) << "one arrival per shot";
    bullet->RecycleToPool();
  }
}

TEST_F(BulletTest, AReusedBulletIsNotRecycledByItsOldShot) {
  StandardBulletPoolObject* bullet = Take();
  // The target is 10 away along y, so with a range of 0 the second shot cannot arrive early and
  // stays in flight for the checks at the end.
  to->GetTransform().SetPosition({0.f, 10.f, 0.f});
  bullet->TriggerRange = 0.f;
  bullet->Shoot(from->GetTransform(), to->GetTransform(), 0.f, nullptr);
  bullet->Advance(0.01f);  // arrives; its return is due in 5 s
  EXPECT_NEAR(bullet->RecycleIn(), 5.f, 1e-6f);
  // Leaves 2 s of the 5 s before the pending return. The 2.5 s advanced after the bullet is taken
  // again go past that point.
  bullet->Advance(3.f);
  bullet->RecycleToPool();  // returned early by its pet
  StandardBulletPoolObject* again = Take();
  // The rest proves something only if the pool hands back the very same object, so the test stops
  // here if it does not.
  ASSERT_EQ(again, bullet);
  // A negative value means that no return is pending.
  EXPECT_LT(again->RecycleIn(), 0.f) << "taking it again dropped the old return";
  again->Shoot(from->GetTransform(), to->GetTransform(), 10.f, nullptr);
  again->Advance(2.5f);
  EXPECT_TRUE(again->IsUsing()) << "2.5 s later the old return would have fired";
  EXPECT_TRUE(again->IsPlaying);
}

TEST_F(BulletTest, UpwardBendsNeverPointBelowTheHorizontal) {
  StandardBulletPoolObject* bullet = Take();
  bullet->DirType = StandardBulletPoolObject::ControlPointDirType::UpR90;
  engine::Random::Shared().InitState(11);
  float lowest = 1.f;
  // The directions are random, so many are drawn and the lowest y is kept. A unit vector 45
  // degrees off the vertical has a y of about 0.707, which is the bound checked after the loop.
  for (int i = 0; i < 2000; ++i) {
    const engine::Vec3 dir = bullet->DrawBendDirection();
    EXPECT_NEAR(glm::length(dir), 1.f, 1e-4f);
    EXPECT_NEAR(dir.z, 0.f, 1e-6f) << "turned about the z axis only";
    lowest = std::min(lowest, dir.y);
  }
  EXPECT_GE(lowest, std::cos(glm::radians(45.f)) - 1e-5f) << "at most 45 degrees off the vertical";
  // Any direction at all for R360: some point down.
  bullet->DirType = StandardBulletPoolObject::ControlPointDirType::R360;
  bool down = false;
  // Stops at the first direction that points down. The generator was seeded above, so the sequence
  // is the same on each run and the limit of 200 does not make the result a matter of luck.
  for (int i = 0; i < 200 && !down; ++i) down = bullet->DrawBendDirection().y < 0.f;
  EXPECT_TRUE(down);
}

}  // namespace
