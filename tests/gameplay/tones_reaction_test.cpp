// Tone pool objects: each kind's reaction to a hit (notices, effect ids, effects taken), the
// high state switching before a high tone's own effect, a broken obstacle ignoring later hits,
// pick tips going back on hit or recycle, the ability hooks and what a tone refuses to bind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/rules/game_config.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/effects/sounds.h"
#include "tests/gameplay/effects_test_support.h"
#include "gameplay/tones/tone_ability.h"
#include "gameplay/tones/tone_element_workshop.h"
#include "gameplay/tones/tone_pool_object.h"
#include "tests/gameplay/tones_test_support.h"

namespace {

using Korvane::ElementNode;
using Korvane::ElementType;
using Korvane::GameConfig;
using Korvane::HighState;
using Korvane::ToneElementWorkShop;
using Korvane::TonePoolObject;
using Strings = std::vector<std::string>;
using Ints = std::vector<int32_t>;
namespace EE = Halden::Excel2Json::Export;

const engine::Quat kNoTurn = engine::IdentityQuat();

// A node of each kind at z 500 of the road.
ElementNode NodeOf(ElementType kind, bool isOn = true) {
  // All kinds share one place and time, z 500 at 7000 ms. The platform jumps 105 units in 1500 ms
  // and so ends at z 605. A kind missing from the switch gives an empty node, without data.
  const engine::Vec3 at{0.f, 0.f, 500.f};
  switch (kind) {
    case ElementType::ToneLight:
      return ElementNode(std::make_shared<Korvane::ToneLightElementData>(at, kNoTurn, 7000.f, 1.1f, false, 0.f), 7000.f, 0.f);
    case ElementType::ToneHeavy:
      return ElementNode(std::make_shared<Korvane::ToneHeavyElementData>(at, kNoTurn, 7000.f, 0.f), 7000.f, 0.f);
    case ElementType::ToneHigh:
      return ElementNode(std::make_shared<Korvane::ToneHighElementData>(at, kNoTurn, 7000.f, isOn, 0.f), 7000.f, 0.f);
    case ElementType::TonePlatform:
      return ElementNode(std::make_shared<Korvane::TonePlatformElementData>(
                             at, kNoTurn, 7000.f, 1500.f, 105.f, true, true,
                             engine::Vec3{0.f, 0.f, 605.f}, 1500.f),
                         7000.f, 0.f);
    case ElementType::Obstacle:
      return ElementNode(std::make_shared<Korvane::ToneObstacleElementData>(at, kNoTurn, 7000.f, 2.2f), 7000.f, 0.f);
    case ElementType::Rush:
      return ElementNode(std::make_shared<Korvane::ToneRushElementData>(at, kNoTurn, 7000.f, 0.f), 7000.f, 0.f);
  }
  return {};
}

class ToneReactionTest : public tones_test::ToneLevelTest {
 protected:
  void SetUp() override {
    ToneLevelTest::SetUp();
    // The pools are made from toneTemplates_, which the base SetUp fills, so it has to run first.
    ToneElementWorkShop::Instance()->BuildPools(toneTemplates_, EE::EnumToneStyle::Style1);
  }
  // A tone taken, bound and shown as the element generator and the judge do it.
  template <typename T = TonePoolObject>
  T* Spawn(const ElementNode& node) {
    auto* tone = dynamic_cast<T*>(ToneElementWorkShop::Instance()->Pools.GetPoolObjectFromPool(
        ToneElementWorkShop::ToneRowOf(node)));
    EXPECT_NE(tone, nullptr);
    // Keep the order bind, place, show: Appear sets off the abilities' appear hooks, and these
    // should find a tone that has its node and stands in its place.
    tone->Bind(node);
    tone->GetTransform().SetPositionAndRotation(node.Data()->PositionVector(), node.Data()->RotationQuaternion());
    tone->Appear();
    return tone;
  }
};

struct ReactionCase {
  // Becomes part of the test's name, so it must be unique and keep to letters and digits, as
  // GoogleTest asks.
  const char* name;
  ElementType kind;
  bool high;       // the high state before the hit
  bool lowDevice;
  bool jumping;
  bool isOn;       // for high tones
  // Compared as a whole and in order, so an extra notice or a swapped pair fails the case.
  Strings notices;
  // Listed in the order of the effect table's rows, not the order of taking, because EffectsInUse
  // walks the rows. An id taken twice would appear twice.
  Ints effects;    // effect ids taken and still out after the hit
  bool hidden;     // the tone's object is hidden by the hit
};

// The fixture already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring that base in a second time.
class ReactionTable : public ToneReactionTest, public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(ReactionTable, NoticesAndEffectsOfAHit) {
  const ReactionCase& c = GetParam();
  GameConfig::_isLowDevice = c.lowDevice;
  stage_->jumping = c.jumping;
  // Set before the tone is spawned, and the log is emptied after that. A "High on" in the expected
  // notices therefore comes from the hit itself and not from this preparation.
  HighState::Instance()->SetHigh(c.high);
  TonePoolObject* tone = Spawn(NodeOf(c.kind, c.isOn));
  log_->Take();
  int sounds = 0, vibrations = 0;
  effects_test::InitializeTestSounds();
  // The callback also pins down which sound it is and that it has no delay; the count is compared
  // further down, where an obstacle must give one and every other kind none.
  auto soundToken = Korvane::Sounds::Played().Subscribe([&](Korvane::SoundNames name, float delay) {
    EXPECT_EQ(name, Korvane::SoundNames::explode);
    EXPECT_EQ(delay, 0.f);
    ++sounds;
  });
  auto vibrationToken = Korvane::Vibration::Vibrated().Subscribe([&] { ++vibrations; });

  tone->Trigger(judge_);

  EXPECT_EQ(log_->Take(), c.notices);
  EXPECT_EQ(EffectsInUse(), c.effects);
  EXPECT_EQ(!tone->Owner().ActiveSelf(), c.hidden);
  const bool obstacle = c.kind == ElementType::Obstacle;
  EXPECT_EQ(sounds, obstacle ? 1 : 0);
  EXPECT_EQ(vibrations, obstacle ? 1 : 0) << "vibration is on by default";
}

// Read the rows against each other. The high state turns a light's fx 9 and effect 12 into 11 and
// 15. A low device takes effect 28 in place of a heavy's 12 and 18. A jump drops the plane notice
// and one effect: the heavy keeps 12, the rush keeps 25. A high tone raises its High notice first
// and only if the state really changes; HighAlreadyOn has the same notices as HighSwitchingOn
// without it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReactionTable,
    ::testing::Values(
        ReactionCase{"LightNormal", ElementType::ToneLight, false, false, false, true,
                     {"PlayToneFx 9", "PlayRimEffect"}, {12}, true},
        ReactionCase{"LightHigh", ElementType::ToneLight, true, false, false, true,
                     {"PlayToneFx 11", "PlayRimEffect"}, {15}, true},
        ReactionCase{"HeavyNormal", ElementType::ToneHeavy, false, false, false, true,
                     {"PlayToneFx 13", "Plane Road_Rush4 2.5 3", "PlayRimEffect"}, {12, 18}, true},
        ReactionCase{"HeavyHigh", ElementType::ToneHeavy, true, false, false, true,
                     {"PlayToneFx 14", "Plane Road_Rush6 2.5 3", "PlayRimEffect"}, {15, 17}, true},
        ReactionCase{"HeavyLowDevice", ElementType::ToneHeavy, false, true, false, true,
                     {"PlayToneFx 13", "Plane Road_Rush4 2.5 3", "PlayRimEffect"}, {28}, true},
        ReactionCase{"HeavyInAJump", ElementType::ToneHeavy, false, false, true, true,
                     {"PlayToneFx 13", "PlayRimEffect"}, {12}, true},
        ReactionCase{"HighSwitchingOn", ElementType::ToneHigh, false, false, false, true,
                     {"High on", "PlayToneFx 27", "Plane Road_Rush 2.5 3", "Plane Road_Light 1 1",
                      "PlayRimEffect"}, {}, false},
        ReactionCase{"HighSwitchingOffBeforeItsEffect", ElementType::ToneHigh, true, false, false, false,
                     {"High off", "PlayToneFx 26", "Plane Road_Rush2 2.5 3", "Plane Road_Light2 1 1",
                      "PlayRimEffect"}, {}, false},
        ReactionCase{"HighAlreadyOn", ElementType::ToneHigh, true, false, false, true,
                     {"PlayToneFx 27", "Plane Road_Rush 2.5 3", "Plane Road_Light 1 1", "PlayRimEffect"},
                     {}, false},
        ReactionCase{"Platform", ElementType::TonePlatform, false, false, false, true,
                     {"Platform"}, {}, false},
        ReactionCase{"Rush", ElementType::Rush, false, false, false, true,
                     {"Plane Road_Rush7 2.5 3", "PlayRimEffect", "OnTriggerRushTone"}, {17, 25}, false},
        ReactionCase{"RushInAJump", ElementType::Rush, true, false, true, true,
                     {"PlayRimEffect", "OnTriggerRushTone"}, {25}, false},
        ReactionCase{"Obstacle", ElementType::Obstacle, false, false, false, true,
                     {"Shake 3", "Broken", "HitPlayer"}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToneReactionTest, HitEffectsPlayAheadUnderTheCarrierAndPlanesStartAtItsFollowTime) {
  GameConfig::ROAD_FOLLOW_PLANE_WIDTH = 7.5f;
  TonePoolObject* tone = Spawn(NodeOf(ElementType::ToneHeavy));
  tone->Trigger(judge_);
  EXPECT_EQ(log_->lastToneFx.Position, (engine::Vec3{0.f, 0.f, 502.f})) << "2 units ahead";
  EXPECT_EQ(log_->lastToneFx.Parent, stage_->carrier);
  EXPECT_TRUE(log_->lastToneFx.AutoRecycle);
  EXPECT_EQ(log_->lastPlane.Length, 120.f);
  EXPECT_EQ(log_->lastPlane.Width, 7.5f);
  // The stage sets this to 100 / 70, about 1.43 s: the carrier stands at z 100 and 70 units per
  // second bring it there.
  EXPECT_FLOAT_EQ(log_->lastPlane.StartTime, stage_->followTime);
  // The carrier effect follows the carrier; the trail rides the road from the carrier's time.
  Korvane::FxPoolObject* onCarrier = nullptr;
  // FindAll can also return effects resting in their pool, so the id alone is not enough and
  // IsUsing has to be asked too.
  for (auto* fx : eng_.FindAll<Korvane::FxPoolObject>())
    if (fx->TableId == 12 && fx->IsUsing()) onCarrier = fx;
  ASSERT_NE(onCarrier, nullptr);
  EXPECT_EQ(onCarrier->GetTransform().Parent(), stage_->carrier);
  auto supporters = eng_.FindAll<Korvane::FollowRoadFxSupporter>();
  const Korvane::FollowRoadFxSupporter* trail = nullptr;
  // A heavy hit takes two effects, 12 on the carrier and 18 on the road; the one that is following
  // must be 18.
  for (auto* s : supporters) if (s->IsFollowing) trail = s;
  ASSERT_NE(trail, nullptr);
  EXPECT_FLOAT_EQ(trail->CurrentTime, stage_->followTime);
  EXPECT_EQ(trail->Fx.Get()->TableId, 18);
}

TEST_F(ToneReactionTest, WithoutAStageTheCarrierEffectsAndTrailsAreLeftOut) {
  // The base SetUp installed a stage, so it is taken away before the tone is spawned. The notices
  // stay those of HeavyNormal, but effects 12 and 18, which need a carrier, are not taken, and the
  // parent and start time fall back to null and 0.
  Korvane::ToneStage::Clear();
  TonePoolObject* tone = Spawn(NodeOf(ElementType::ToneHeavy));
  log_->Take();
  tone->Trigger(judge_);
  EXPECT_EQ(log_->Take(), (Strings{"PlayToneFx 13", "Plane Road_Rush4 2.5 3", "PlayRimEffect"}));
  EXPECT_EQ(EffectsInUse(), Ints{});
  EXPECT_EQ(log_->lastToneFx.Parent, nullptr);
  EXPECT_EQ(log_->lastPlane.StartTime, 0.f);
}

TEST_F(ToneReactionTest, AShownToneReactsWithTheStateOfTheMomentOfItsHit) {
  TonePoolObject* light = Spawn(NodeOf(ElementType::ToneLight));
  EXPECT_FALSE(light->IsInHighState);
  // Changes after the light was shown in the normal state. The hit must then give fx 11 and not 9,
  // so the state may not be fixed at Bind or Appear. The Take below drops the "High on" notice,
  // which would otherwise be the first line.
  HighState::Instance()->SetHigh(true);
  EXPECT_TRUE(light->IsInHighState);
  log_->Take();
  light->Trigger(judge_);
  EXPECT_EQ(log_->Take().front(), "PlayToneFx 11");
}

TEST_F(ToneReactionTest, APlatformPassesItsJumpAndTheJudgesSpeed) {
  // Differs from the fake judge's usual 70, so the Speed in the message is shown to come from the
  // judge.
  judge_.speed = 84.f;
  TonePoolObject* tone = Spawn(NodeOf(ElementType::TonePlatform));
  tone->Trigger(judge_);
  const auto& m = log_->lastPlatform;
  EXPECT_EQ(m.Duration, 1500.f);
  EXPECT_EQ(m.Distance, 105.f);
  EXPECT_TRUE(m.IsHigh);
  EXPECT_TRUE(m.IsSpecialJump);
  EXPECT_EQ(m.Speed, 84.f);
  EXPECT_EQ(m.StartPos, (engine::Vec3{0.f, 0.f, 500.f}));
  EXPECT_EQ(m.EndPos, (engine::Vec3{0.f, 0.f, 605.f}));
  EXPECT_EQ(m.TotalTime, 1500.f);
}

TEST_F(ToneReactionTest, ABrokenObstacleIgnoresTheRiderAndComesBackWholeFromItsPool) {
  auto* obstacle = Spawn<Korvane::ToneObstaclePoolObject>(NodeOf(ElementType::Obstacle));
  // One renderer on the obstacle itself and one on each of its two parts. Child(1) is the second
  // part, which the template puts at (1, 0.5, 0).
  ASSERT_EQ(obstacle->Renderers.size(), 3u);
  engine::Transform* part = obstacle->GetTransform().Child(1);
  part->SetLocalPosition({5.f, 5.f, 5.f});  // flung by the break-apart
  log_->Take();

  // Breaks the obstacle without a rider: the shake is 0.5 where a rider's hit gives 3, and no
  // HitPlayer follows.
  obstacle->BreakLight();  // a pet's shot
  EXPECT_EQ(log_->Take(), (Strings{"Shake 0.5", "Broken"}));
  EXPECT_FALSE(obstacle->IsActive);
  for (const auto& r : obstacle->Renderers) EXPECT_FALSE(r->Enabled());
  EXPECT_EQ(log_->lastBroken.Pos, (engine::Vec3{0.f, 0.f, 500.f}));
  EXPECT_EQ(log_->lastBroken.Parent, stage_->carrier);
  EXPECT_EQ(log_->lastBroken.KeepTime, 0.5f);

  // IsActive is already false, and that makes the hit do nothing. Without this rule a player would
  // be hit by an obstacle that has just been shot away.
  obstacle->Trigger(judge_);  // the rider arrives
  EXPECT_EQ(log_->Take(), Strings{}) << "no second break, no HitPlayer";

  obstacle->Disappear();
  EXPECT_EQ(log_->Take(), Strings{"ObstacleDisappear"});
  EXPECT_EQ(log_->lastDisappeared, obstacle);
  // The flung part is back at its template place as soon as the obstacle disappears, before the
  // pool hands it out again.
  EXPECT_EQ(part->LocalPosition(), (engine::Vec3{1.f, 0.5f, 0.f}));
  auto* again = Spawn<Korvane::ToneObstaclePoolObject>(NodeOf(ElementType::Obstacle));
  ASSERT_EQ(again, obstacle) << "the pool hands the same object back";
  EXPECT_TRUE(again->IsActive);
  for (const auto& r : again->Renderers) EXPECT_TRUE(r->Enabled());
}

TEST_F(ToneReactionTest, ObstaclesBreakQuietlyWhenVibrationIsOff) {
  // Must be switched off before the hit. With the default setting the same hit vibrates once, as
  // the Obstacle row above expects.
  Halden::LocalSettings::SetVibration(false);
  int vibrations = 0;
  auto token = Korvane::Vibration::Vibrated().Subscribe([&] { ++vibrations; });
  Spawn(NodeOf(ElementType::Obstacle))->Trigger(judge_);
  EXPECT_EQ(vibrations, 0);
}

// A pick tip that counts how it is used.
struct FakeTips : Korvane::ITonePickTips {
  explicit FakeTips(engine::Engine& eng) : object(eng.CreateObject("Tips")) {}
  engine::Transform& TipTransform() override { return object->GetTransform(); }
  void Play(bool s) override { plays.push_back(s); }
  // Counts instead of setting a flag, so a tip given back twice shows as 2.
  void ReturnToPool() override { ++returns; }
  engine::SceneObject* object;
  std::vector<bool> plays;
  int returns = 0;
};

TEST_F(ToneReactionTest, APickTipGoesBackOnceWhetherTheLightIsHitOrRecycled) {
  for (bool hit : {true, false}) {
    SCOPED_TRACE(hit ? "hit" : "recycled");
    FakeTips tips(eng_);
    auto* light = Spawn<Korvane::ToneLightPoolObject>(NodeOf(ElementType::ToneLight));
    light->BindPickTips(&tips);
    EXPECT_EQ(tips.object->GetTransform().Position(), (engine::Vec3{0.f, 0.f, 500.f}));
    EXPECT_EQ(tips.plays, std::vector<bool>{true}) << "a ground light shows the shadow";
    // In the first pass the hit gives the tip back, and the Disappear that follows must not do so
    // again; in the second pass Disappear is the one to do it. Clearing PickTips is what keeps the
    // count at 1 in both.
    if (hit) light->Trigger(judge_);
    light->Disappear();
    EXPECT_EQ(tips.returns, 1);
    EXPECT_EQ(light->PickTips, nullptr);
  }
}

TEST_F(ToneReactionTest, ALightInTheAirPlaysItsTipWithoutShadow) {
  FakeTips tips(eng_);
  ElementNode node = NodeOf(ElementType::ToneLight);
  // NodeOf makes a ground light, so the flag is changed in its data before Spawn binds the node.
  node.Light->InAir = true;
  Spawn<Korvane::ToneLightPoolObject>(node)->BindPickTips(&tips);
  EXPECT_EQ(tips.plays, std::vector<bool>{false});
}

// An ability that writes down the hooks it hears.
class RecordingAbility : public Korvane::ToneAbility {
 public:
  // Static because the pool makes the abilities from a template and the test has no chance to hand
  // each one a log. While it is null, Note writes nothing.
  static inline Strings* log = nullptr;
  void AfterTrigger(Korvane::IToneJudge&) override { Note("after"); }
  void OnInitialize() override { Note("init"); }
  void OnAppear() override { Note(IsHighState() ? "appear high" : "appear"); }
  void OnHighStateChanged() override { Note(IsHighState() ? "high on" : "high off"); }
  void OnDisappear() override { Note("disappear"); }
  void BeforeTrigger(Korvane::IToneJudge&) override { Note("before"); }

 private:
  void Note(const std::string& what) {
    if (log) log->push_back(Owner().Name() + ":" + what);
  }
};

TEST_F(ToneReactionTest, AbilitiesHearTheToneLifeInOrderAndNothingWhileParked) {
  Strings hooks;
  RecordingAbility::log = &hooks;
  engine::SceneObject* t = eng_.CreateTemplate("Able");
  // Two abilities of one type show that a hook reaches both before the next hook starts.
  t->Add<RecordingAbility>();
  t->Add<RecordingAbility>();
  // SetUp has already built a pool for row 3, the high tones; it has to go before the new template
  // can serve that row.
  ToneElementWorkShop::Instance()->Pools.RemovePool(3);
  Halden::MonoPool* pool =
      ToneElementWorkShop::Instance()->BuildPool(t, Tables().FindTableToneById(3));
  EXPECT_EQ(hooks, Strings{}) << "nothing until the pool makes a tone";
  auto* tone = dynamic_cast<Korvane::ToneHighPoolObject*>(pool->GetObjectFromPool());
  ASSERT_NE(tone, nullptr);
  ASSERT_EQ(tone->Abilities.size(), 2u);
  EXPECT_EQ(tone->Abilities[0]->Tone, tone);
  tone->Bind(NodeOf(ElementType::ToneHigh, false));
  // No "high on" is expected for this, yet both abilities then note "appear high": the change is
  // not passed on, but the state is read afresh at Appear.
  HighState::Instance()->SetHigh(true);  // before it is shown: not heard
  tone->Appear();
  // The node is one that switches the state off. Since the state is off already when the tone is
  // hit, Trigger adds no second "high off" between "before" and "after".
  HighState::Instance()->SetHigh(false);  // its own switch-off, heard while shown
  tone->Trigger(judge_);
  tone->Disappear();
  HighState::Instance()->SetHigh(true);  // parked: not heard
  // hooks is a local vector, so the static pointer to it must be cleared before the test ends.
  RecordingAbility::log = nullptr;
  const std::string a = tone->Owner().Name() + ":";
  EXPECT_EQ(hooks, (Strings{a + "init", a + "init", a + "appear high", a + "appear high",
                            a + "high off", a + "high off", a + "before", a + "before",
                            a + "after", a + "after", a + "disappear", a + "disappear"}));
  EXPECT_FALSE(tone->HasNode()) << "the node is cleared on the way back";
}

TEST_F(ToneReactionTest, ANodeOfAnotherKindOrWithoutDataCannotBeBound) {
  auto* light = Spawn(NodeOf(ElementType::ToneLight));
  ElementNode strange = NodeOf(ElementType::ToneLight);
  // The data stays that of a light, so the kind alone is the reason to refuse it. The try block is
  // there to look into the message, which has to name the kind, 9.
  strange.ElementType = static_cast<ElementType>(9);
  try {
    light->Bind(strange);
    FAIL() << "bound a node of kind 9";
  } catch (const Korvane::ToneError& e) {
    EXPECT_NE(std::string(e.what()).find("9"), std::string::npos) << e.what();
  }
  // The opposite case: a valid kind, but no data behind it.
  ElementNode empty;
  empty.ElementType = ElementType::Rush;
  EXPECT_THROW(light->Bind(empty), Korvane::ToneError);
  EXPECT_EQ(light->ToneTime, 7000.f) << "a refused node leaves the tone as it was";
}

}  // namespace
