// The bosses in built levels of the bundled content: the stage window and its notices, the
// muted boss, the pools filled at assembly, missiles landing beside or on a rider that follows
// the music or does not, the volley, and the land mines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/rules/game_config.h"
#include "data/services/game_services.h"
#include "engine/core/scene_object.h"
#include "engine/math/random.h"
#include "framework/events/event_center.h"
#include "framework/pools/mono_pool.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/bosses/boss_ai.h"
#include "gameplay/bosses/land_mine_attack.h"
#include "gameplay/bosses/missiles_attack.h"
#include "gameplay/bosses/road_warn.h"
#include "gameplay/level/level_assets.h"
#include "tests/gameplay/actors_event_log.h"
#include "tests/gameplay/play_test_support.h"

namespace {

using namespace Korvane;
using actors_test::EventLog;
using Halden::EventCenter;
using Halden::EventID;

// Builds a real level with a boss and then drives the boss by the carrier's follow time alone.
// Most tests jump the clock with StepTo and read the outcome from an event log, so no frames have
// to be run to reach a moment late in the song. The boss's abilities stay muted until a test calls
// EnableAbilities.
class BossLevelTest : public play_test::LevelPlayFixture {
 protected:
  // The next level is a boss level: `finished` levels done (2: the first boss, n = 1).
  void FinishedLevels(int finished) {
    DataServices::Current().TotalFinishLevelTimesSource = [finished] { return finished; };
  }
  // Builds a level around a song of the given length and returns its boss. The finished count has
  // to be in place before Build, because it decides which boss the level gets: 2 gives the first
  // one, 5 the one with the volley and 8 one that lays mines.
  Boss& BuiltBoss(double seconds, int finished = 2) {
    Prepare(seconds);
    FinishedLevels(finished);
    EXPECT_TRUE(Build()) << Failure();
    Boss* boss = Cache().Boss.Get();
    EXPECT_NE(boss, nullptr);
    return *boss;
  }
  // Sets the carrier's clock and announces the step, as the carrier does.
  void StepTo(float t) {
    // The field is written before the notice, so a listener that reads the carrier sees the same
    // time as the one in the message. No engine frame runs, which lets a test jump forwards or
    // backwards.
    Cache().Character->FollowTime = t;
    EventCenter::Instance()->Notice(EventID::OnFollowTimeChanged, std::any(t));
  }
};

// Whether the blackboard showed the boss on stage while OnBossAppear was being told.
class AppearWitness final : public Halden::IHandleEvent {
 public:
  explicit AppearWitness() : listener_(std::make_unique<Halden::EventListener>(this, true)) {}
  std::vector<EventID> EventList() override { return {EventID::OnBossAppear}; }
  void HandleEvent(EventID, const std::any& data) override {
    const auto& m = std::any_cast<const OnBossAppearMessage&>(data);
    sawAppear = m.Blackboard && m.Blackboard->IsAppear;
  }
  bool sawAppear = false;

 private:
  // Declared last, so it is constructed after sawAppear and destroyed before it: the listener does
  // not exist while the rest of the object is not ready.
  std::unique_ptr<Halden::EventListener> listener_;
};

TEST_F(BossLevelTest, AHundredSecondSongWarnsAtTwentyAndShowsTheBossFromTwentyTwoToSeventyEight) {
  Boss& boss = BuiltBoss(100.0);
  auto* ai = boss.GetAbility<BossAI>();
  // For 100 s the window leaves 22 s free at each end (100 - 22 = 78), and the warning leads the
  // entrance by 2 s.
  EXPECT_NEAR(ai->WarnTime, 20.f, 1e-3f);
  EXPECT_NEAR(ai->AppearTime, 22.f, 1e-3f);
  EXPECT_NEAR(ai->DisappearTime, 78.f, 1e-3f);
  auto* appear = boss.GetAbility<BossAppear>();
  ASSERT_FALSE(appear->Renderers.empty());
  auto shown = [&] { return appear->Renderers.front()->Enabled(); };
  EXPECT_FALSE(shown()) << "hidden from assembly on";

  boss.EnableAbilities();
  EventLog log({EventID::OnBossAppearWarn, EventID::OnBossAppear, EventID::OnBossDisappear,
                EventID::OnBossLiftTimeChanged});
  AppearWitness witness;
  // 19.99 and 20.01 lie on either side of the warning time, so the notice is pinned to the
  // crossing and not merely to some later step.
  StepTo(19.99f);
  EXPECT_TRUE(log.entries.empty());
  StepTo(20.01f);
  ASSERT_EQ(log.Count(EventID::OnBossAppearWarn), 1u);
  EXPECT_EQ(std::any_cast<int32_t>(log.entries.front().data), Cache().BossId);
  // The comparison is strict: at exactly AppearTime the boss is still hidden, and 0.01 s later it
  // is on stage.
  StepTo(ai->AppearTime);
  EXPECT_FALSE(shown()) << "the entrance time itself is still off stage";
  EXPECT_EQ(log.Count(EventID::OnBossAppear), 0u);
  StepTo(ai->AppearTime + 0.01f);
  EXPECT_TRUE(shown());
  EXPECT_TRUE(boss.Blackboard->IsAppear);
  EXPECT_TRUE(witness.sawAppear) << "the blackboard is set before the notice";
  ASSERT_EQ(log.Count(EventID::OnBossAppear), 1u);
  ASSERT_EQ(log.Count(EventID::OnBossLiftTimeChanged), 1u) << "the same step tells the time left";
  // The time-left notice is the last entry because it follows the appearance within the same step.
  // Of the 56 s on stage (22 to 78) 0.01 s has gone, about 0.0002 of the whole, which puts Process
  // just below 1 and above 0.999.
  const auto first = std::any_cast<OnBossLiftTimeChangedMessage>(log.entries.back().data);
  EXPECT_LT(first.Process, 1.f);
  EXPECT_GT(first.Process, 0.999f);
  // Runs well past 78 s, so the loop covers both the falling time left and the exit.
  for (float t = 23.f; t < 90.f; t += 0.37f) {
    StepTo(t);
    // Once the newest entry is a different notice, such as the disappearance, its data holds
    // another type and the cast below would throw.
    if (log.entries.back().id != EventID::OnBossLiftTimeChanged) continue;
    const auto m = std::any_cast<OnBossLiftTimeChangedMessage>(log.entries.back().data);
    EXPECT_GE(m.Process, 0.f);
    EXPECT_LE(m.Process, 1.f);
    EXPECT_GE(m.Time, 0.f);
  }
  EXPECT_FALSE(shown());
  EXPECT_EQ(log.Count(EventID::OnBossDisappear), 1u);
  // 21 s is past the warning time but before the entrance, so a warning tied to the clock alone
  // would be given again here. At 30 s the boss is back on stage, which makes the second
  // appearance.
  StepTo(21.f);
  StepTo(30.f);
  EXPECT_EQ(log.Count(EventID::OnBossAppearWarn), 1u) << "never warned twice";
  EXPECT_EQ(log.Count(EventID::OnBossAppear), 2u) << "the phase follows the clock both ways";
}

TEST_F(BossLevelTest, ASongTooShortForTheWarningGivesItOnTheFirstStep) {
  Boss& boss = BuiltBoss(8.0);
  auto* ai = boss.GetAbility<BossAI>();
  // With 8 s of music the warning time falls before zero, so the clock is already past it on its
  // first step. The warning must still be given, and once.
  ASSERT_LT(ai->WarnTime, 0.f);
  boss.EnableAbilities();
  EventLog log({EventID::OnBossAppearWarn});
  StepTo(0.01f);
  EXPECT_EQ(log.Count(EventID::OnBossAppearWarn), 1u);
}

TEST_F(BossLevelTest, NothingIsHeardBeforeTheStartNorAfterTheDefeat) {
  Boss& boss = BuiltBoss(40.0);
  auto* ai = boss.GetAbility<BossAI>();
  EventLog log({EventID::OnBossAppearWarn, EventID::OnBossAppear, EventID::OnBossDisappear});
  StepTo(ai->AppearTime + 1.f);
  EXPECT_TRUE(log.entries.empty()) << "muted until the level starts";
  boss.EnableAbilities();
  // The same time as in the muted step. The appearance is announced now, so the muted step changed
  // no phase that would have swallowed it.
  StepTo(ai->AppearTime + 1.f);
  EXPECT_EQ(log.Count(EventID::OnBossAppear), 1u);
  // Death deactivates the boss's object and does not destroy it, which is why its timeline can
  // still be read below.
  boss.Blackboard->SetHp(0);  // BossDead: the death system mutes every ability
  EXPECT_FALSE(boss.Owner().ActiveSelf());
  StepTo(ai->DisappearTime + 1.f);
  EXPECT_EQ(log.Count(EventID::OnBossDisappear), 0u) << "a beaten boss does not leave the stage";
}

TEST_F(BossLevelTest, TheAttackAndTheStripPoolsHoldThePlansPeakBeforeTheStart) {
  Boss& boss = BuiltBoss(60.0);
  auto* attack = boss.GetAbility<MissilesAttack>();
  ASSERT_FALSE(attack->AttackActions.empty());
  // The peak is the largest number of missiles and strips in use at once. The pools are filled to
  // it during assembly, so no object has to be created while the song plays.
  const auto peak = attack->PeakOf(attack->AttackActions, 5.f);
  // The missile pool holds at least ten even when the plan needs fewer: a peak of 4 still gives
  // 10, a peak of 14 gives 14.
  EXPECT_GE(attack->Pool->FreeCount(), static_cast<size_t>(std::max(10, peak.Missiles)));
  ASSERT_TRUE(WarnManger::Instance()->IsInitialized());
  EXPECT_GE(WarnManger::Instance()->RoadWarnPool->FreeCount(), static_cast<size_t>(peak.Strips));
  EXPECT_GE(peak.Strips, 1);
  // Every shot lies in the window, one interval apart at least, none on a light tone's lane.
  auto* ai = boss.GetAbility<BossAI>();
  const float interval = GameConfig::GetBossAttackMinIntervalTime();
  // Starting from the entrance time means that the first shot, too, must keep one full interval
  // from the moment the boss appears.
  float previous = ai->AppearTime;
  const auto index = BossAttack::BuildToneIndex({&Cache().ElementNodes, 60.f});
  for (const auto& shot : attack->AttackActions) {
    EXPECT_GE(shot.TriggerTime + 1e-3f, previous + interval);
    EXPECT_LT(shot.TriggerTime, ai->DisappearTime);
    previous = shot.TriggerTime;
    // The index is keyed by whole milliseconds while shots are kept in seconds, so 2.5 s becomes
    // 2500. Rounding removes the float error that would make an exact lookup miss.
    const auto light = index.Lights.find(std::round(shot.TriggerTime * 1000.f));
    for (float x : shot.XOffsets)
      if (light != index.Lights.end()) {
        EXPECT_FALSE(BossAttack::SameLane(x, light->second->XOffset));
      }
  }
}

// Each missile's impact: its lane beside the carrier and whether it hit.
struct Impact {
  float lane, rider;
  bool hit;
  float followTime;    // the carrier's follow time when it exploded
  float followBefore;  // and at the end of the frame before
};

// Plays a whole level with real frames, because a missile's landing depends on how launch, fixed
// steps and follow time fall together. A clock set by hand would not show that.
class MissileRideTest : public BossLevelTest {
 protected:
  // With `middleFirst` the first planned shot is sent down the middle lane.
  std::vector<Impact> Ride(play_test::PlayInput input, bool middleFirst = false) {
    std::vector<Impact> impacts;
    float followBefore = 0.f;
    // The handler holds impacts and followBefore by reference. The subscription is declared after
    // both, so it goes first when Ride returns.
    auto sub = MissilePoolObject::Exploded().Subscribe([&](const MissilePoolObject&, const engine::Vec3& at, bool hit) {
      const Character& carrier = *Cache().Character;
      impacts.push_back({carrier.GetTransform().InverseTransformPoint(at).x,
                         carrier.Moto->GetTransform().LocalPosition().x, hit, carrier.FollowTime,
                         followBefore});
    });
    Prepare(36.0);
    FinishedLevels(2);
    LevelPlayer::Options options;
    options.Input = input;
    player_ = std::make_unique<LevelPlayer>(eng, std::move(options));
    LevelPlayer& player = *player_;
    player.Begin();
    // Gives the level at most 600 steps of 0.02 s, 12 s of engine time, to start playing. A
    // failure ends the wait early and its text is reported below.
    for (int i = 0; i < 600 && !player.IsPlaying() && player.Failure().empty(); ++i) eng.Step(0.02);
    EXPECT_NE(Cache().Boss.Get(), nullptr) << player.Failure();
    // Replaced once the level is built but before the riding frames, so the change is in place
    // when the first shot is fired. The middle lane stands first because that is the one a single
    // missile takes.
    if (middleFirst) Cache().Boss->GetAbility<MissilesAttack>()->AttackActions.front().XOffsets = {0.f, 2.9f};
    // The times are copied before the riding frames, so the list is the whole plan whatever the
    // attack does with its actions while it fires them.
    shotTimes_.clear();
    for (const auto& shot : Cache().Boss->GetAbility<MissilesAttack>()->AttackActions)
      shotTimes_.push_back(shot.TriggerTime);
    // 5000 frames at 60 a second are about 83 s, ample for a 36 s song. The limit only keeps a
    // stuck level from hanging the test.
    for (int i = 0; i < 5000 && !player.IsFinished() && !player.HasLost(); ++i) {
      // Taken before the step, so an explosion during that step sees the follow time at which the
      // previous frame ended.
      followBefore = Cache().Character ? Cache().Character->FollowTime : 0.f;
      eng.Step(1.0 / 60.0);
    }
    return impacts;
  }
  std::vector<float> shotTimes_;  // the planned shots' tone times, in order
};

// Each missile explodes in the frame whose fixed steps carry the follow time to its shot's tone
// time: not a frame before (the launch frame counted whole) nor a frame after.
TEST_F(MissileRideTest, EachMissileLandsAtItsShotsToneTimeByTheFollowTime) {
  const auto impacts = Ride(play_test::PlayInput::Autoplay);
  ASSERT_GE(impacts.size(), 2u);
  // Impacts are matched to shots by position, which needs one missile per shot. There may be fewer
  // impacts than shots when the ride ends before the last ones land.
  ASSERT_LE(impacts.size(), shotTimes_.size());
  for (size_t i = 0; i < impacts.size(); ++i) {
    SCOPED_TRACE(i);
    // The two checks bracket the tone: for a shot at 9 s, a frame that takes the follow time from
    // 8.99 to 9.007 is the right one. The slack of 0.0001 absorbs float error in the summed steps.
    EXPECT_GE(impacts[i].followTime, shotTimes_[i] - 1e-4f) << "landed early";
    EXPECT_LT(impacts[i].followBefore, shotTimes_[i] - 1e-4f) << "landed a frame late";
  }
}

TEST_F(MissileRideTest, MissilesOnLightTonesLandBesideARiderWhoFollowsTheMusic) {
  const auto impacts = Ride(play_test::PlayInput::Autoplay);
  ASSERT_GE(impacts.size(), 2u);
  for (const Impact& i : impacts) {
    EXPECT_FALSE(i.hit) << "lane " << i.lane << ", rider " << i.rider;
    EXPECT_GE(std::fabs(i.lane - i.rider), GameConfig::DAMAGE_RADIUS) << "beside the rider";
    // The product is near zero on each of the three lanes: at 0 the second factor vanishes, at 2.9
    // and -2.9 the first. Halfway, at 1.45, it would be about 2.1 and fail.
    EXPECT_LT(std::fabs(std::fabs(i.lane) - 2.9f) * std::fabs(i.lane), 0.1f) << "on a lane: " << i.lane;
  }
}

TEST_F(MissileRideTest, ARiderWhoStaysInTheMiddleIsHitByTheMissilesAimedThere) {
  size_t middle = 0;
  {
    EventLog hits({EventID::HitPlayer});
    // Without input the rider stays at x = 0, and the first shot is forced into the middle, so at
    // least one missile is certain to be aimed at the rider.
    const auto impacts = Ride(play_test::PlayInput::None, true);
    ASSERT_GE(impacts.size(), 1u);
    size_t aimed = 0;
    for (const Impact& i : impacts) {
      EXPECT_NEAR(i.rider, 0.f, 1e-4f);
      const bool aimedAtRider = std::fabs(i.lane) < 0.1f;
      EXPECT_EQ(i.hit, aimedAtRider) << "lane " << i.lane;
      aimed += aimedAtRider;
    }
    // Three separate counts have to agree: missiles that landed in the middle, HitPlayer notices
    // and the boss hits in the result. Counting a missile as a road obstacle as well would show up
    // in ObstacleHits.
    EXPECT_EQ(hits.Count(EventID::HitPlayer), aimed) << "no tones to miss here but the missiles";
    EXPECT_EQ(player_->Result().BossHits, static_cast<int32_t>(aimed));
    EXPECT_EQ(player_->Result().ObstacleHits, 0) << "a missile is not an obstacle of the road";
    middle += aimed;
  }
  EXPECT_GE(middle, 1u);
}

TEST_F(BossLevelTest, AVolleyFiresOneMissilePerLaneFromShootPointsLeftToRight) {
  // The second boss level brings the volley.
  Boss& boss = BuiltBoss(60.0, 5);
  auto* volley = boss.FindAbility<MultiplyMissilesAttack>();
  ASSERT_NE(volley, nullptr) << "boss " << Cache().BossId;
  ASSERT_FALSE(volley->AttackActions.empty());
  // The lanes are given out of order on purpose, so the left-to-right pairing below has to come
  // from Shoot and not from the input.
  MissilesAttack::AttackActionData shot{30.f, {2.9f, -2.9f, 0.f}};
  Character& carrier = *Cache().Character;
  const size_t freeBefore = volley->Pool->FreeCount();
  volley->Shoot(carrier.GetTransform().Position(), carrier.GetTransform().Rotation(), &carrier.GetTransform(), 0.f,
                shot);
  // A volley is limited by its shoot points as well as by its lanes: with two shoot points and
  // these three lanes it fires two missiles.
  const size_t volleySize = std::min<size_t>(volley->ShootPoints.size(), 3);
  EXPECT_EQ(freeBefore - volley->Pool->FreeCount(), volleySize);
  size_t strips = 0;
  // The carrier may also hold idle strips, so only those playing are counted; each true adds 1.
  for (const RoadWarn* warn : carrier.Owner().GetAllInChildren<RoadWarn>()) strips += warn->IsPlaying;
  EXPECT_EQ(strips, volleySize) << "a strip per lane";
  // The shoot point furthest left fires at the lane furthest left, and so on: no paths cross.
  std::vector<std::pair<float, float>> startAndTarget;
  for (MissilePoolObject* m : carrier.Owner().GetAllInChildren<MissilePoolObject>())
    if (m->IsPlaying)
      startAndTarget.emplace_back(m->ControlPoint1->GetTransform().Position().x,
                                  m->ControlPoint3->GetTransform().Position().x);
  ASSERT_EQ(startAndTarget.size(), volleySize);
  // Sorting by start x puts the missiles in the order of their shoot points. The targets must then
  // rise strictly too, for instance -2.9, 0, 2.9; an equal or smaller target would mean a shared
  // lane or crossing paths.
  std::sort(startAndTarget.begin(), startAndTarget.end());
  for (size_t i = 1; i < startAndTarget.size(); ++i)
    EXPECT_LT(startAndTarget[i - 1].second, startAndTarget[i].second);
}

TEST_F(BossLevelTest, MinesHitOnceAreShotDownWithoutAHitAndAlwaysLeaveTheRoad) {
  Boss& boss = BuiltBoss(60.0, 8);
  auto* mines = boss.FindAbility<LandMineAttack>();
  ASSERT_NE(mines, nullptr) << "boss " << Cache().BossId;
  ASSERT_FALSE(mines->AttackActions.empty());
  EXPECT_GE(mines->Pool->FreeCount(), static_cast<size_t>(LandMineAttack::PeakOf(mines->AttackActions)));
  EventLog log({EventID::HitPlayer, EventID::OnLandMineAppear, EventID::OnLandMineDisappear, EventID::ShakeCamera});
  boss.EnableAbilities();
  Character& carrier = *Cache().Character;
  engine::Transform& moto = carrier.Moto->GetTransform();
  // One mine under the motorbike, one a lane away, one shot down by a pet.
  StepTo(10.f);
  // The last argument is the follow time after which the mine leaves the road: at 11 s none of the
  // three has gone, by 12.01 s all have.
  LandMinePoolObject* under = mines->Plant(moto.Position(), carrier.GetTransform().Rotation(),
                                           &carrier.GetTransform(), 12.f);
  LandMinePoolObject* beside = mines->Plant(moto.Position() + carrier.GetTransform().Right() * 2.9f,
                                            carrier.GetTransform().Rotation(), &carrier.GetTransform(), 12.f);
  LandMinePoolObject* shot = mines->Plant(moto.Position() + carrier.GetTransform().Forward() * 50.f,
                                          carrier.GetTransform().Rotation(), &carrier.GetTransform(), 12.f);
  ASSERT_TRUE(under && beside && shot);
  EXPECT_EQ(log.Count(EventID::OnLandMineAppear), 3u);
  // Shooting a mine down shakes the camera but hurts nobody. Its disappearance is not announced at
  // this point: that count is still 0 at 11 s.
  shot->ShotDown();
  EXPECT_EQ(log.Count(EventID::ShakeCamera), 1u);
  // Small steps keep the rider over the mine for about a hundred notices, so a mine that did not
  // remember its explosion would hit again and again.
  for (float t = 10.01f; t < 11.f; t += 0.01f) StepTo(t);
  EXPECT_EQ(log.Count(EventID::HitPlayer), 1u) << "only the mine under the rider, and only once";
  EXPECT_TRUE(under->IsExplo);
  EXPECT_FALSE(beside->IsExplo);
  EXPECT_EQ(log.Count(EventID::OnLandMineDisappear), 0u);
  // The exploded, the untouched and the shot mine all leave together at their end time, so
  // listeners can pair each appearance with one disappearance. The step to 13 s shows that none is
  // announced twice.
  StepTo(12.01f);
  EXPECT_EQ(log.Count(EventID::OnLandMineDisappear), 3u) << "each appearance has its disappearance";
  StepTo(13.f);
  EXPECT_EQ(log.Count(EventID::OnLandMineDisappear), 3u);
}

TEST_F(BossLevelTest, TwoAttacksAreBothPlannedButOnlyTheFirstIsTicked) {
  Boss& hornet = BuiltBoss(60.0);
  // A boss made here with two attacks, in the same level.
  engine::SceneObject* root = eng.CreateObject("TwoAttacks");
  root->Add<BossBlackboard>();
  root->Add<BossAI>();
  root->Add<BossAppear>();
  // The order of these two matters: the timeline takes the first attack it finds among the
  // collected abilities.
  auto* first = root->Add<MissilesAttack>();
  auto* second = root->Add<MissilesAttack>();
  first->MissilePrefab = second->MissilePrefab = hornet.GetAbility<MissilesAttack>()->MissilePrefab;
  Boss* boss = root->Add<Boss>();
  // Abilities are collected, bound to the blackboard and given the level's cache before Build,
  // since Build is where the attacks make their plans.
  boss->CollectAbilities();
  boss->BindBlackboard();
  boss->Cache = &Cache();
  for (BossAbility* ability : boss->Abilities) ability->Build();
  EXPECT_EQ(boss->GetAbility<BossAI>()->Attack, first);
  ASSERT_FALSE(first->AttackActions.empty());
  const size_t planned = second->AttackActions.size();
  EXPECT_GT(planned, 0u) << "the second attack plans too";
  boss->EnableAbilities();
  // Steps to the moment at which the first attack's opening shot is due. The hornet was not
  // enabled, so only the boss made here reacts.
  StepTo(first->AttackActions.front().TriggerTime);
  EXPECT_EQ(second->AttackActions.size(), planned) << "never ticked";
}

}  // namespace
