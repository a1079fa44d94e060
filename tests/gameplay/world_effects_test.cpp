// The effect systems of a built level: the planes of the last four plays and the tone effects
// of the last two stay, rims flash red in the high state and blue otherwise, a rush runs its
// full time from its latest start and ends on a death, the beaten boss disappears (bursting
// only with a break-apart template), the result report by where the song started, and a new
// skin that clears the rim.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "framework/events/event_center.h"
#include "framework/pools/mono_pool.h"
#include "gameplay/actors/rider/role.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/actors/vehicle/moto_parts.h"
#include "gameplay/actors/vehicle/rim_effect.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/cameras/camera_rush.h"
#include "gameplay/effects/effect_messages.h"
#include "gameplay/effects/fx_pool_object.h"
#include "gameplay/effects/high_state.h"
#include "gameplay/effects/road_follow_plane.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/scenery/broken_object.h"
#include "gameplay/tones/tone_texts.h"
#include "gameplay/world/es_module.h"
#include "gameplay/world/level_services.h"
#include "gameplay/world/world_systems.h"
#include "tests/gameplay/actors_event_log.h"
#include "tests/gameplay/effects_test_support.h"
#include "tests/gameplay/play_test_support.h"

namespace {

using Halden::EventCenter;
using Halden::EventID;
using Korvane::PlayInput;
using namespace Korvane;

// An ability that counts the boss appearances it hears.
class CountingAbility final : public BossAbility {
 public:
  // Goes up on each event the ability handles. Since it subscribes to OnBossAppear alone, an
  // unchanged count after that notice means the listener is muted.
  int heard = 0;
  std::vector<EventID> EventList() override { return {EventID::OnBossAppear}; }
  void HandleEvent(EventID, const std::any&) override { ++heard; }
};

// Shared helpers for the tests below: look up a live system of the built level, send an event, and
// step the engine. A test builds its level with Player() first, because System() searches the
// world that the build leaves behind.
class LevelEffectsTest : public play_test::LevelPlayFixture {
 protected:
  // Returns the first system whose dynamic type is T or derives from it. A missing system throws
  // instead of returning null, so the test fails with a message and not on a bad reference.
  template <typename T>
  static T& System() {
    for (auto& system : ESModule::World()->Systems)
      if (auto* found = dynamic_cast<T*>(system.get())) return *found;
    throw std::runtime_error("no such system");
  }
  // The tests assert right after this call without stepping a frame, so they rely on handlers
  // having run by the time Notice returns.
  static void Notice(EventID id, std::any data = {}) { EventCenter::Instance()->Notice(id, std::move(data)); }
  // Steps at a fixed 60 frames per second, so n / 60 is the time that passes: Frames(180) is 3 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng.Step(1.0 / 60.0);
  }
};

TEST_F(LevelEffectsTest, OnlyThePlanesOfTheLastFourPlaysKeepRunning) {
  Player(PlayInput::None);
  auto& planes = System<RoadFollowPlaneSystem>();
  ASSERT_NE(planes.Pool(), nullptr);
  // Taken before the first play, so that the comparison at the end shows whether five plays made
  // the pool grow.
  const size_t pooled = planes.Pool()->Count();
  EXPECT_GE(pooled, static_cast<size_t>(RoadFollowPlaneSystem::kPreload));
  // Ids are compared relative to this count, so the test does not depend on how many planes played
  // earlier: the first play below becomes 1.
  const int32_t before = planes.PlayCount();
  PlayRoadFollowPlaneEffectMsg msg;
  msg.Length = 40.f;
  msg.Width = 3.f;
  msg.StartTime = Carrier().FollowTime;
  // No frame is stepped in this test, so the duration cannot run out and a plane that stops was
  // pushed out by later plays.
  msg.Duration = 20.f;
  msg.PlaneTexture = RoadFollowPlaneTexture::Road_Rush;
  Notice(EventID::PlayRoadFollowPlaneEffect, msg);
  ASSERT_EQ(planes.Playing().size(), 1u);
  // Kept now because the first plane leaves the Playing list once the fifth play arrives, and its
  // stopped state is checked afterwards.
  RoadFollowPlane* first = planes.Playing()[0];
  for (int i = 0; i < 4; ++i) Notice(EventID::PlayRoadFollowPlaneEffect, msg);

  std::vector<int32_t> ids;
  for (RoadFollowPlane* plane : planes.Playing()) {
    ids.push_back(plane->PlayId - before);
    EXPECT_TRUE(plane->IsPlaying);
  }
  // Five plays with a limit of four: play 1 is dropped and 2, 3, 4, 5 remain, listed from oldest
  // to newest.
  EXPECT_EQ(ids, (std::vector<int32_t>{2, 3, 4, 5}));
  EXPECT_FALSE(first->IsPlaying) << "the first play is stopped";
  EXPECT_EQ(first->GetTransform().Position(), RoadFollowPlane::ParkPosition);
  EXPECT_EQ(planes.Pool()->Count(), pooled) << "the preloaded planes serve";
}

TEST_F(LevelEffectsTest, OnlyTheToneEffectsOfTheLastTwoPlaysStay) {
  Player(PlayInput::None);
  auto& effects = System<ToneFxSystem>();
  const int32_t before = effects.PlayCount();
  PlayToneFxMsg msg(ToneTexts::FxIds::LightHit, Carrier().GetTransform().Position(), engine::IdentityQuat(), nullptr, false);
  Notice(EventID::PlayToneFx, msg);
  ASSERT_EQ(effects.Playing().size(), 1u);
  // Held before the next two plays, since the third one takes this effect off the list.
  ToneFxPoolObject* first = effects.Playing()[0];
  Notice(EventID::PlayToneFx, msg);
  Notice(EventID::PlayToneFx, msg);
  std::vector<int32_t> ids;
  for (ToneFxPoolObject* fx : effects.Playing()) {
    ids.push_back(fx->PlayId - before);
    EXPECT_TRUE(fx->IsUsing());
  }
  // Three plays with a limit of two leave plays 2 and 3, in that order.
  EXPECT_EQ(ids, (std::vector<int32_t>{2, 3}));
  EXPECT_FALSE(first->IsUsing()) << "the first is stopped and back in its pool";

  // An id without a tone effect pool plays nothing and keeps the two.
  PlayToneFxMsg none = msg;
  none.FxId = 99999;
  Notice(EventID::PlayToneFx, none);
  EXPECT_EQ(effects.Playing().size(), 2u);
}

TEST_F(LevelEffectsTest, RimsFlashRedInTheHighStateAndBlueOtherwise) {
  Player(PlayInput::None);
  RimEffectPro& riderRim = *Cache().Role->RimEffect;
  RimEffectPro& bikeRim = *Cache().Moto->RimEffect;
  // The bundled models draw without materials here: give each renderer one to show the rim on.
  for (RimEffectPro* rim : {&riderRim, &bikeRim})
    for (auto& r : rim->Renderers)
      if (r) r->SetSharedMaterials({engine::Material::Create("rim test")});
  // The first renderer of a rim that has a material.
  auto drawn = [](RimEffectPro& rim) -> engine::Renderer& {
    for (auto& r : rim.Renderers)
      if (r && !r->SharedMaterials().empty()) return *r;
    // Without a material there is no rim value to read, so the test stops here with a clear
    // reason.
    throw std::runtime_error("a rim without a material");
  };
  auto colour = [&](RimEffectPro& rim) { return drawn(rim).EffectiveColor(RimEffectPro::RIM_COLOR_PROPERTY); };
  struct Case {
    bool high;
    engine::Color expected;
  } cases[] = {{false, RimEffectPro::COLOR_BLUE}, {true, RimEffectPro::COLOR_RED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.high ? "high" : "normal");
    // The state is set before the notice because the flash takes its colour from the state at that
    // moment. The normal case runs first, so the second pass also shows red replacing an earlier
    // blue.
    HighState::Instance()->SetHigh(c.high);
    Notice(EventID::PlayRimEffect);
    EXPECT_TRUE(riderRim.IsFlashing);
    EXPECT_TRUE(bikeRim.IsFlashing);
    for (RimEffectPro* rim : {&riderRim, &bikeRim}) {
      const engine::Color shown = colour(*rim);
      // Red, green and blue are compared one by one and alpha is left out, so a difference in
      // alpha does not fail the test.
      EXPECT_EQ(shown.r, c.expected.r);
      EXPECT_EQ(shown.g, c.expected.g);
      EXPECT_EQ(shown.b, c.expected.b);
    }
  }
  // The high state sits in a singleton, so it is put back before the skin part, which flashes in
  // the normal state.
  HighState::Instance()->SetHigh(false);

  // A new skin starts without a flash.
  Notice(EventID::PlayRimEffect);
  // Shows that the rim is lit before the skin changes; otherwise the zero expected afterwards
  // would prove nothing.
  ASSERT_GT(drawn(riderRim).EffectiveFloat(RimEffectPro::RIM_POWER_PROPERTY, -1.f), 0.f);
  Notice(EventID::ChangeRoleSkin, int32_t{102});
  // The renderer is looked up again because the skin change may have replaced its material. The
  // value has to be exactly 0, so the -1 passed as fallback would fail here too.
  EXPECT_EQ(drawn(riderRim).EffectiveFloat(RimEffectPro::RIM_POWER_PROPERTY, -1.f), 0.f);
  ASSERT_TRUE(Cache().Role->RoleSkin->Material());
  EXPECT_EQ(Cache().Role->RoleSkin->Material()->Name(), "Kai_Street_Mat");
}

TEST_F(LevelEffectsTest, ARushRunsFiveSecondsFromItsLatestStartAndADeathEndsIt) {
  Player(PlayInput::None);
  MotorPowerRush& power = *Cache().Moto->MotorPowerRush;
  CameraRush& camera = *Cache().CameraRush;
  CameraRushFx& screen = *System<RushToneSystem>().Holder();
  actors_test::EventLog shakes({EventID::ShakeCamera});
  // A rush counts as running only while the bike's power effect, the camera and the screen effect
  // all play, so one part ending early is enough to fail.
  auto running = [&] { return power.IsPlaying && camera.IsPlaying && screen.IsPlaying; };

  Notice(EventID::OnTriggerRushTone);
  EXPECT_TRUE(running());
  EXPECT_EQ(camera.Duration, 5.f);
  EXPECT_EQ(screen.Duration, 5.f);
  EXPECT_EQ(screen.GetTransform().Parent(), &Carrier().GetTransform());
  ASSERT_EQ(shakes.Count(EventID::ShakeCamera), 1u);
  // any_cast throws when the payload is not exactly a ShakeCameraData, so this checks the event's
  // data type as well as its strength.
  EXPECT_EQ(std::any_cast<ShakeCameraData>(shakes.entries[0].data).Intensity, 0.3f);
  Frames(180);
  Notice(EventID::OnTriggerRushTone);  // 3 s in: the full 5 s again
  // 150 frames are 2.5 s, which makes 5.5 s since the first start. A rush that kept its first
  // start would have ended at 5 s.
  Frames(150);
  EXPECT_TRUE(running()) << "5.5 s after the first start, 2.5 s after the second";
  // About 2.5 s of the second rush are left here, so the three parts stop because of the death and
  // not because their time ran out.
  Notice(EventID::Dead);
  EXPECT_FALSE(power.IsPlaying);
  EXPECT_FALSE(camera.IsPlaying);
  EXPECT_FALSE(screen.IsPlaying);
}

TEST_F(LevelEffectsTest, ABeatenBossDisappearsAndBurstsOnlyWithABreakApartTemplate) {
  Player(PlayInput::None);
  effects_test::InitializeTestSounds();
  for (bool withTemplate : {false, true}) {
    SCOPED_TRACE(withTemplate ? "with a template" : "without a template");
    engine::SceneObject* object = eng.CreateObject("Boss");
    // The ability sits on a child of the boss and is created before CollectAbilities runs, which
    // is how it gets into the boss's list. It is built and enabled by hand so that it hears
    // events.
    auto* ability = eng.CreateObject("Ability", &object->GetTransform())->Add<CountingAbility>();
    ability->Build();
    ability->Listener()->EnableAll();
    auto* boss = object->Add<Boss>();
    boss->CollectAbilities();
    boss->BodyCenter = eng.CreateObject("BodyCenter", &object->GetTransform());
    // Raised 3 units above the boss's root, so the height check on the burst can tell the body
    // centre from the root.
    boss->BodyCenter->GetTransform().SetLocalPosition({0.f, 3.f, 0.f});
    if (withTemplate) {
      engine::SceneObject* debris = eng.CreateTemplate("BossBroken");
      debris->Add<BrokenObject>();
      boss->Broken = debris;
    }
    // The level's systems know the boss through the cache, so it has to be set before the events
    // are sent.
    Cache().Boss = boss;
    ASSERT_EQ(boss->Abilities.size(), 1u);
    actors_test::EventLog shakes({EventID::ShakeCamera});
    std::vector<SoundNames> sounds;
    engine::Subscription heard = Sounds::Played().Subscribe([&](SoundNames name, float) { sounds.push_back(name); });
    // Counted after the template has been made, so a template that the search also finds is
    // already in the baseline and only the burst adds one.
    const size_t brokenBefore = eng.FindAll<BrokenObject>(true).size();

    // Heard once while the boss lives, so the unchanged count after its death comes from muting
    // and not from an ability that never listened.
    Notice(EventID::OnBossAppear);
    ASSERT_EQ(ability->heard, 1);
    Notice(EventID::BossDead);
    EXPECT_FALSE(object->ActiveSelf());
    Notice(EventID::OnBossAppear);
    EXPECT_EQ(ability->heard, 1) << "its abilities are muted";
    EXPECT_EQ(shakes.Count(EventID::ShakeCamera), withTemplate ? 1u : 0u);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundNames::explode), withTemplate ? 1 : 0);
    const std::vector<BrokenObject*> broken = eng.FindAll<BrokenObject>(true);
    ASSERT_EQ(broken.size(), brokenBefore + (withTemplate ? 1u : 0u));
    if (withTemplate) {
      BrokenObject* burst = broken.back();
      EXPECT_EQ(burst->GetTransform().Parent(), &Carrier().GetTransform());
      // Only the height is compared with the body centre; the burst's other coordinates are not
      // checked here.
      EXPECT_NEAR(burst->GetTransform().Position().y, boss->BodyCenter->GetTransform().Position().y, 1e-4f);
      EXPECT_EQ(burst->KeepTime, BossDeadSystem::kDebrisKeep);
    }
  }
}

TEST_F(LevelEffectsTest, TheResultReportTellsWhereTheSongStartedAndTheValuesOfEachMoment) {
  struct Case {
    StartFromType from;
    SongEntryScene scene;
  } cases[] = {
      {StartFromType::SplashRecommend, SongEntryScene::splashRecommend},
      {StartFromType::Main, SongEntryScene::songMain},
      {StartFromType::MusicList, SongEntryScene::songList},
      {StartFromType::PauseRetry, SongEntryScene::again},
      {StartFromType::FailRetry, SongEntryScene::failagain},
      {StartFromType::WinNext, SongEntryScene::winnext},
      {StartFromType::FailNext, SongEntryScene::failnext},
      {StartFromType::Test, SongEntryScene::unknown},
      {StartFromType::Tutorial, SongEntryScene::tutorial},
      {StartFromType::RandomOldLevel, SongEntryScene::random_old},
      {StartFromType::Unknown, SongEntryScene::unknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SongResultReportSystem::TriggerSceneOf(c.from), c.scene) << static_cast<int>(c.from);

  // Set before the level is built, because the report data already holds its trigger scene once
  // Player() returns.
  GameManager::Instance()->StartFromType = StartFromType::Test;
  Player(PlayInput::Autoplay);
  ASSERT_TRUE(Cache().SongResultReportData);
  EXPECT_EQ(Cache().SongResultReportData->TriggerScene, SongEntryScene::unknown);
  std::vector<SongResultEventReportData> reports;
  LevelServices::Current().LevelResultReporter = [&](const SongResultEventReportData& r) { reports.push_back(r); };
  Frames(60);
  Notice(EventID::GameRevivel);
  Notice(EventID::OnPauseRetry);
  // Read with no frame between the retry and this line, so the carrier has not moved and the
  // report's duration can be compared exactly.
  const float firstAt = Carrier().FollowTime;
  Frames(60);
  Notice(EventID::OnGameFail);
  // Three notices give two reports: the retry makes reports[0] and the fail makes reports[1],
  // while the revival shows up only as ReviveNum 1.
  ASSERT_EQ(reports.size(), 2u) << "a revival is counted, not reported";
  EXPECT_EQ(reports[0].ReviveNum, 1);
  EXPECT_TRUE(reports[0].IsBreakReturn);
  EXPECT_FALSE(reports[0].IsWin);
  EXPECT_EQ(reports[0].MusicId, "tr_first_ride");
  EXPECT_EQ(reports[0].CurrentDuration, firstAt);
  EXPECT_EQ(reports[0].TotalDuration, Carrier().Duration);
  EXPECT_GT(reports[1].CurrentDuration, firstAt) << "each report carries the values of its moment";
  // The retry set this flag and the later fail still carries it, because both reports come from
  // one record that lives on between them.
  EXPECT_TRUE(reports[1].IsBreakReturn) << "the record is not reset between reports";
}

}  // namespace
