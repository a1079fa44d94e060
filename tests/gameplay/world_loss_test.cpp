// Losing a built level: hits cost hit points unless vetoed, the crash stops the run and throws
// the rider, its sparks and the 2-second follow-up, the revival that puts bike and rider back
// (the crash-time tones silent misses, one more hit point, the ride resumed from the start
// tips), and the failure handed to the level flow once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "data/services/ab_test.h"
#include "engine/audio/audio_source.h"
#include "engine/render/particle_system.h"
#include "framework/events/event_center.h"
#include "gameplay/actors/event_messages.h"
#include "gameplay/actors/rider/role.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/actors/vehicle/moto_parts.h"
#include "gameplay/actors/vehicle/moto_steering.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_messages.h"
#include "gameplay/level/player_board.h"
#include "gameplay/world/level_services.h"
#include "gameplay/world/tone_trigger.h"
#include "gameplay/world/world_systems.h"
#include "tests/gameplay/actors_event_log.h"
#include "tests/gameplay/effects_test_support.h"
#include "tests/gameplay/play_test_support.h"
#include "ui/framework/ui_types.h"

namespace {

using Halden::EventCenter;
using Halden::EventID;
using Korvane::PlayInput;
using namespace Korvane;

// Plays a level in fixed frames and breaks the ride through events, as the game would. A hit first
// offers a token that a listener may refuse; if allowed, it costs a hit point, and the last one
// raises the crash. The crash stops carrier, song and steering at once, plays its sparks over the
// next seconds and after 2 s leads either to the failure or to the revival offer. Each test starts
// the player first, then puts its listeners in place before the hits, because these notices are
// answered inside the call that sends them.
class LevelLossTest : public play_test::LevelPlayFixture {
 protected:
  PlayerBoard& Board() { return *Cache().PlayerBoard; }
  Moto& Bike() { return *Cache().Moto; }
  // Sixty frames make one second. Timed effects are seen only when a frame runs, so they can
  // appear up to a frame late.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng.Step(1.0 / 60.0);
  }
  // Sends the notice alone and leaves the hit points to its listeners, so the veto, the damage and
  // the crash all take their real path.
  void Hit() { EventCenter::Instance()->Notice(EventID::HitPlayer); }
};

TEST_F(LevelLossTest, AVetoStopsItsOwnHitOnly) {
  Player(PlayInput::None);
  const int32_t hp = Board().Hp;
  // The second hit is not refused and takes a point, so at least two are needed for the rider to
  // survive it.
  ASSERT_GE(hp, 2);
  // A shield that takes the first hit: each hit brings a fresh token, allowed when it comes.
  struct Shield final : Halden::IHandleEvent {
    std::vector<bool> allowedOnArrival;
    std::vector<EventID> EventList() override { return {EventID::BeforeTriggerDamagePlayer}; }
    void HandleEvent(EventID, const std::any& data) override {
      // The cast copies the shared pointer, not the token, so clearing Allow below is seen by the
      // sender when the notice returns.
      auto msg = std::any_cast<std::shared_ptr<BeforeEventMessage>>(data);
      allowedOnArrival.push_back(msg->Allow);
      // The arrival has just been recorded, so a size of 1 means the first hit.
      if (allowedOnArrival.size() == 1) msg->Allow = false;
    }
  } shield;
  Halden::EventListener registration(&shield, true);
  actors_test::EventLog log({EventID::DamagePlayer});
  Hit();
  Hit();
  // Had the refused token been used again, the second entry would be false.
  EXPECT_EQ(shield.allowedOnArrival, (std::vector<bool>{true, true}));
  EXPECT_EQ(log.Count(EventID::DamagePlayer), 1u);
  EXPECT_EQ(Board().Hp, hp - 1);
}

TEST_F(LevelLossTest, TheLastHitPointCrashesTheRideAndAnEarlyCrashFailsAfterTwoSeconds) {
  Player(PlayInput::Autoplay, 30.0);
  effects_test::InitializeTestSounds();
  Frames(120);
  ASSERT_TRUE(Carrier().IsMoving);
  std::vector<LostLevel> settled;
  // Takes the place of the level flow and records each failure handed over, so the size of the
  // list tells how often it happened.
  LevelServices::Current().SettleFail = [&](const LostLevel& lost) { settled.push_back(lost); };
  std::vector<SoundNames> sounds;
  engine::Subscription heard = Sounds::Played().Subscribe([&](SoundNames name, float) { sounds.push_back(name); });
  std::vector<double> sparks;
  engine::Subscription sparked =
      PlayerDeathSystem::SparkPlayed().Subscribe([&](const DeadSparkFxData&) { sparks.push_back(eng.Time().Now()); });
  actors_test::EventLog log({EventID::Dead, EventID::GameFail});

  const int32_t hp = Board().Hp;
  // No frame runs between these hits or before the checks below, so the crash has to follow from
  // the last hit itself.
  for (int i = 0; i < hp; ++i) Hit();
  ASSERT_EQ(log.Count(EventID::Dead), 1u);
  const double deadAt = eng.Time().Now();
  // Kept to show two things later: the carrier does not move on after the crash, and the failure
  // reports this time.
  const float crashTime = Carrier().FollowTime;
  EXPECT_EQ(Board().Hp, 0);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundNames::explode), 1);
  EXPECT_FALSE(Carrier().IsMoving);
  EXPECT_FALSE(Song().IsPlaying());
  EXPECT_FALSE(Bike().MotoMovingX->IsOn) << "steering off";
  EXPECT_EQ(Cache().Role->GetTransform().Parent(), &Carrier().GetTransform()) << "the rider is thrown off";

  Frames(60 + 54);  // 1.9 s
  EXPECT_EQ(Carrier().FollowTime, crashTime) << "the carrier stays where it crashed";
  ASSERT_EQ(sparks.size(), 6u);
  const double delays[] = {0.67, 0.83, 1.0, 1.1, 1.216, 1.33};
  // A spark plays on the first frame at or after its delay. For example 0.67 s is 40.2 frames, so
  // it comes on frame 41 at about 0.683 s, within the one frame allowed.
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(sparks[i] - deadAt, delays[i], 1.0 / 60.0 + 1e-6) << "spark " << i;
  EXPECT_EQ(log.Count(EventID::GameFail), 0u) << "nothing before 2 s";
  // Now 126 frames, or 2.1 s, have passed since the crash, just beyond the follow-up.
  Frames(12);
  ASSERT_EQ(log.Count(EventID::GameFail), 1u) << "an early crash fails (the revival share is 0.7)";
  EXPECT_TRUE(std::any_cast<GameFailMessage>(log.entries.back().data).CanSkipWinFailPanel);
  ASSERT_EQ(settled.size(), 1u);
  EXPECT_FLOAT_EQ(settled[0].FollowTime, crashTime);
  EXPECT_EQ(settled[0].Score.Perfect, Cache().ScoreBlackboard->Perfect);
  EXPECT_TRUE(GameManager::Instance()->LevelDone);
  // Settled once: another failure and a later crash change nothing.
  EventCenter::Instance()->Notice(EventID::GameFail, GameFailMessage{true});
  EventCenter::Instance()->Notice(EventID::Dead);
  // Three seconds are longer than the last spark's delay and the 2 s follow-up, so a second crash
  // sequence would have shown itself by now.
  Frames(180);
  EXPECT_EQ(settled.size(), 1u);
  EXPECT_EQ(sparks.size(), 6u);
}

TEST_F(LevelLossTest, ARevivalSkipsTheCrashTonesSilentlyAndResumesFromTheStartTips) {
  Player(PlayInput::Autoplay, 30.0);
  // Four seconds of autoplay build up a combo; without one, its reset by the revival could not be
  // seen.
  Frames(240);
  ASSERT_GT(Cache().ScoreBlackboard->Combo, 0);
  // Offered at once: every crash is past the share.
  ABTest::Instance().rc_revival_percent = 0.f;
  int offers = 0;
  // The comparison adds 1 for the revival panel and 0 for any other, so other panels do not
  // disturb the count.
  LevelServices::Current().PanelOpener = [&](int32_t panel) { offers += panel == PlayerDeathSystem::kRevivalPanel; };
  std::function<void()> resume;
  // Keeps the callback sent with the start tips instead of calling it, so the test can look at the
  // waiting ride before resuming. A local struct cannot use the test's variables directly, hence
  // the pointer, which is set before the listener is registered.
  struct Tips final : Halden::IHandleEvent {
    std::function<void()>* resume;
    std::vector<EventID> EventList() override { return {EventID::ShowStartTips}; }
    void HandleEvent(EventID, const std::any& data) override { *resume = std::any_cast<std::function<void()>>(data); }
  } tips;
  tips.resume = &resume;
  Halden::EventListener tipsRegistration(&tips, true);
  actors_test::EventLog log({EventID::TriggerMiss, EventID::TutorialNotice});

  Board().Hp = 1;
  Hit();
  // 125 frames are about 2.08 s, just past the follow-up at which the offer is made.
  Frames(125);
  ASSERT_EQ(offers, 1);
  // The tones due by the carrier's time when the player takes the offer fell into the pause.
  Carrier().FollowTime += 1.5f;
  // Read after the time was moved on, since both the skipping and the song's restart are measured
  // from the moved time.
  const float resumeAt = Carrier().FollowTime;
  const int32_t missesBefore = Cache().ScoreBlackboard->Miss;
  const size_t queued = Cache().ToneTrigger->JudgeQueueSize();
  EventCenter::Instance()->Notice(EventID::GameRevivel);

  const int32_t skipped = Cache().ScoreBlackboard->Miss - missesBefore;
  EXPECT_GT(skipped, 0);
  // Each tone that left the queue gave one miss. This balance holds only while no obstacle is
  // among them, because an obstacle is skipped without being counted.
  EXPECT_EQ(Cache().ToneTrigger->JudgeQueueSize() + static_cast<size_t>(skipped), queued);
  EXPECT_EQ(log.Count(EventID::TriggerMiss), 0u) << "silent misses";
  EXPECT_EQ(Cache().ScoreBlackboard->Combo, 0);
  // The crash left 0, and the revival adds 1.
  EXPECT_EQ(Board().Hp, 1) << "one more than the crash left";
  EXPECT_EQ(Bike().GetTransform().Parent(), &Carrier().GetTransform());
  EXPECT_EQ(Bike().GetTransform().LocalPosition(), engine::Vec3(0.f));
  // The crash had put the rider under the carrier; the revival seats the rider on the bike again,
  // so both move together.
  EXPECT_EQ(Cache().Role->GetTransform().Parent(), &Bike().RiderSeat()->GetTransform());
  EXPECT_FALSE(Carrier().IsMoving) << "the ride waits for the start tips";

  // Calling an empty function would throw, so the test ends here if the tips were not shown.
  ASSERT_TRUE(resume);
  resume();
  EXPECT_TRUE(Carrier().IsMoving);
  EXPECT_TRUE(Song().IsPlaying());
  EXPECT_NEAR(Song().Position(), resumeAt, 0.05);
  EXPECT_TRUE(Bike().MotoMovingX->IsOn);
  ASSERT_EQ(log.Count(EventID::TutorialNotice), 1u);
  // No miss notice was logged, so the last entry is the tutorial notice and the cast matches its
  // data.
  EXPECT_EQ(std::any_cast<TutorialNoticeType>(log.entries.back().data), TutorialNoticeType::OnResumeByRevival);
  Frames(60);
  EXPECT_GT(Carrier().FollowTime, resumeAt);
}

}  // namespace
