// The one-shot sounds: clips by member from the sound database, overlapping plays, delays in
// scaled time, the volume setting, missing clips, and the ping-pong sound.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "framework/prefs/local_settings.h"
#include "framework/singleton/errors.h"
#include "gameplay/effects/sound_database.h"
#include "gameplay/effects/sounds.h"
#include "tests/framework/stored_settings_fixture.h"
#include "tests/gameplay/effects_test_support.h"

namespace {

using Korvane::SoundDatabase;
using Korvane::SoundNames;
using Korvane::Sounds;

// These tests observe the Sounds player from outside: the Played() stream fills plays_ when a
// sound really starts, the audio source tells how many one-shots are active, and a capture sink
// collects the log. The player is fetched through Sounds::Instance() and lives beside the
// fixture's engine, whose steps let the delays run out. Each player test hands it a database
// through Initialize before checking playback; the last two tests need no engine and check the
// database and the name table directly.
class SoundsTest : public Halden::TestSupport::StoredSettingsTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so the stored settings are in place for
    // as long as the sink and the player are in use.
    StoredSettingsTest::SetUp();
    capture_ = std::make_shared<engine::CaptureSink>();
    engine::Log::AddSink(capture_);
    // The callback writes to plays_ through `this`. played_ is declared after plays_, so it is
    // destroyed first and the list outlives the subscription.
    played_ = Sounds::Played().Subscribe([this](SoundNames name, float) { plays_.push_back(name); });
  }
  void TearDown() override {
    engine::Log::RemoveSink(capture_);
    StoredSettingsTest::TearDown();
  }
  Sounds& Player() { return *Sounds::Instance(); }
  engine::AudioSource& Source() { return *Player().Source.Get(); }

  engine::Engine eng_;
  std::shared_ptr<engine::CaptureSink> capture_;
  std::vector<SoundNames> plays_;
  engine::Subscription played_;
};

TEST_F(SoundsTest, TwoOfOneNameInOneFrameBothPlayInFull) {
  // Clips of 0.5 s outlast the 0.3 s run below; with the default 0.1 s both would have ended
  // before the second count.
  Player().Initialize(effects_test::FullSoundDatabase(0.5));
  eng_.Step(0.01);
  Player().Play(SoundNames::explode, 0.f);
  Player().Play(SoundNames::explode, 0.f);
  EXPECT_EQ(plays_.size(), 2u);
  EXPECT_EQ(Source().ActiveOneShotCount(), 2u) << "the second does not cut the first";
  eng_.RunFor(0.3, 0.01);
  EXPECT_EQ(Source().ActiveOneShotCount(), 2u);
}

TEST_F(SoundsTest, ADelayWaitsInScaledTimeAndHoldsWhilePaused) {
  Player().Initialize(effects_test::FullSoundDatabase());
  eng_.Step(0.01);
  // With the time scale at 0, the 1.0 s run below is more than three times the delay and must
  // still not use up any of it.
  eng_.Time().SetTimeScale(0.0);
  Player().Play(SoundNames::Drop, 0.3f);
  eng_.RunFor(1.0, 0.01);
  EXPECT_TRUE(plays_.empty()) << "a paused game holds the delay";
  eng_.Time().SetTimeScale(1.0);
  // 0.25 s is short of the 0.3 s delay and the further 0.1 s takes it to 0.35 s, so the sound is
  // due between the two checks.
  eng_.RunFor(0.25, 0.01);
  EXPECT_TRUE(plays_.empty());
  eng_.RunFor(0.1, 0.01);
  ASSERT_EQ(plays_.size(), 1u);
  EXPECT_EQ(plays_[0], SoundNames::Drop);
}

TEST_F(SoundsTest, TheClipOfADelayedSoundIsLookedUpWhenItIsDue) {
  // The database is empty when Play is called, so a clip looked up at that moment would be missing
  // and nothing would be played.
  Player().Initialize(std::make_shared<SoundDatabase>());
  Player().Play(SoundNames::boss_warn, 0.2f);
  Player().Initialize(effects_test::FullSoundDatabase());  // the clip arrives during the wait
  eng_.RunFor(0.3, 0.01);
  EXPECT_EQ(plays_, std::vector<SoundNames>{SoundNames::boss_warn});
}

TEST_F(SoundsTest, AMissingClipIsReportedAtStartAndPlaysNothingLoggedOnce) {
  auto db = std::make_shared<SoundDatabase>();
  db->Name = "Few";
  db->Clips.push_back(effects_test::SilentClip("explode"));
  Player().Initialize(db);
  // These errors come from Initialize alone, before any Play. They name the database and the clip,
  // and the one clip that is present must not be among them.
  EXPECT_TRUE(capture_->Contains(engine::LogLevel::Error, "Few has no clip \"boss_warn\""));
  EXPECT_TRUE(capture_->Contains(engine::LogLevel::Error, "分数结算"));
  EXPECT_FALSE(capture_->Contains(engine::LogLevel::Error, "\"explode\""));
  // Clearing the capture makes the count below cover just the two Play calls.
  capture_->Clear();
  Player().Play(SoundNames::CloseEngine, 0.f);
  Player().Play(SoundNames::CloseEngine, 0.f);
  EXPECT_TRUE(plays_.empty());
  EXPECT_EQ(capture_->Count(engine::LogLevel::Warning), 1u);
  // A name that was missed does not stop the player: a sound that has its clip still plays.
  Player().Play(SoundNames::explode, 0.f);
  EXPECT_EQ(plays_.size(), 1u);
}

TEST_F(SoundsTest, TheVolumeReachesOneShotsOnlyAndInitializeTwiceSubscribesOnce) {
  auto& changed = Halden::LocalSettings::OnSoundVolumeChangedEvent();
  // The event is shared, so the test compares with the count found at the start instead of
  // assuming it has no other listeners.
  const size_t before = changed.Count();
  // Set before this test first fetches the player, so 0.5 has to come from the stored value; the
  // change to 0.25 further down is what tests the event.
  Halden::LocalSettings::SetSoundVolume(0.5f);
  Player().Initialize(effects_test::FullSoundDatabase());
  Player().Initialize(effects_test::FullSoundDatabase());
  EXPECT_EQ(changed.Count(), before + 1);
  EXPECT_FLOAT_EQ(Source().Volume(), 0.5f) << "the stored volume at start";
  Halden::LocalSettings::SetSoundVolume(0.25f);
  EXPECT_FLOAT_EQ(Source().Volume(), 0.25f);

  // The ping-pong sound plays on its own source at full volume.
  std::vector<engine::AudioSource*> sources = Player().Owner().GetAll<engine::AudioSource>();
  // Initialize has run twice by now, so two sources also show that the second call added no
  // further ping-pong source.
  ASSERT_EQ(sources.size(), 2u) << "the one-shot source and one ping-pong source";
  // The order in which GetAll returns the sources is not relied on: the ping-pong source is the
  // one that is not Source.
  engine::AudioSource* pingPong = sources[0] == Player().Source.Get() ? sources[1] : sources[0];
  // The volume setting is 0.25 at this point, so a full 1 shows that the setting does not reach
  // this source.
  EXPECT_FLOAT_EQ(pingPong->Volume(), 1.f);
  ASSERT_TRUE(pingPong->Clip());
  EXPECT_EQ(pingPong->Clip()->Name(), "分数结算");
  Player().PlayPingPong(SoundNames::ScoreSettlement, 1.f);
  EXPECT_TRUE(Player().GetPingPong(SoundNames::ScoreSettlement).IsPlaying());
  EXPECT_TRUE(pingPong->IsPlaying());
  // A clip for explode is in the database, but no ping-pong sound is kept for it, and asking for
  // one is a key error.
  EXPECT_THROW(Player().PlayPingPong(SoundNames::explode, 1.f), Halden::KeyNotFoundError);
}

TEST_F(SoundsTest, SoundsSurviveASceneLoad) {
  Player().Initialize(effects_test::FullSoundDatabase());
  eng_.RegisterScene("Next", [](engine::Scene&) {});
  // The 0.1 s delay is still running when the scene is loaded, so both the player and its waiting
  // sound have to live through the load.
  Player().Play(SoundNames::GetCoin, 0.1f);
  eng_.LoadScene("Next");
  eng_.RunFor(0.2, 0.01);
  ASSERT_TRUE(Sounds::HasInstance());
  EXPECT_EQ(plays_, std::vector<SoundNames>{SoundNames::GetCoin});
}

TEST(SoundDatabaseTest, ALaterClipOfOneNameWinsAndAMissIsAKeyError) {
  SoundDatabase db;
  db.Name = "Sfx";
  // The two clips of one name differ in length, so the length tells which was found. The third
  // clip's name matches no member and must do no harm.
  db.Clips.push_back(effects_test::SilentClip("explode", 0.1));
  db.Clips.push_back(effects_test::SilentClip("explode", 0.2));
  db.Clips.push_back(effects_test::SilentClip("not a member", 0.3));
  EXPECT_DOUBLE_EQ(db.GetClip(SoundNames::explode)->Length(), 0.2);
  EXPECT_EQ(db.FindClip(SoundNames::Drop), nullptr);
  try {
    (void)db.GetClip(SoundNames::Drop);
    FAIL() << "no clip for Drop";
  } catch (const Halden::KeyNotFoundError& e) {
    EXPECT_NE(std::string(e.what()).find("Sfx has no clip named \"Drop\""), std::string::npos);
  }
}

TEST(SoundNamesTest, NameTextsAreTheClipNamesInOrder) {
  struct Case {
    SoundNames member;
    int value;
    const char* text;
  };
  // Each case pins a member's number, its text and the way back from text to member. The text need
  // not equal the identifier: ScoreSettlement is 41 and its clip is named in Chinese. Moving a
  // member would shift these numbers.
  for (const Case& c : {Case{SoundNames::AddCoinBtn, 0, "AddCoinBtn"}, Case{SoundNames::AS_GradeApplause, 1, "AS级评级鼓掌"},
                        Case{SoundNames::Collet, 8, "Collet"}, Case{SoundNames::sfx_exlpo_gas, 30, "sfx_exlpo_gas"},
                        Case{SoundNames::sfx_shoot_roit, 36, "sfx_shoot_roit"},
                        Case{SoundNames::ScoreSettlement, 41, "分数结算"},
                        Case{SoundNames::ButtonLanding02, 48, "按钮落地02"}}) {
    EXPECT_EQ(static_cast<int>(c.member), c.value) << c.text;
    EXPECT_EQ(Korvane::SoundNameText(c.member), c.text);
    EXPECT_EQ(Korvane::ParseSoundName(c.text), c.member);
  }
  // 49 is one past the highest member checked above. A number without a member gives an empty
  // text, and an unknown text gives no member.
  EXPECT_EQ(Korvane::SoundNameText(static_cast<SoundNames>(49)), "");
  EXPECT_FALSE(Korvane::ParseSoundName("explosion"));
}

}  // namespace
