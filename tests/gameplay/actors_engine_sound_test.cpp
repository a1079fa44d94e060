// The motorbike's engine sound: pitch targets through one tween, the boost of a platform and
// its end, the volume that follows the sound setting, and the back-and-forth playback.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/prefs/local_settings.h"
#include "tests/gameplay/actors_test_support.h"

namespace {

using namespace actors_test;
using Halden::LocalSettings;
using Korvane::Moto;
using Korvane::MotoEngine;

// Drives the motorbike's engine sound by direct calls and by event-centre notices, then reads back
// its pitch, source volume and boost flag. A platform notice starts a boost, and a drop-down
// notice ends it early. Tweens and the boost's timer advance as Run or Eng().Step passes frames,
// so a check placed before a step sees the instant effect and one placed after it sees the timed
// effect. The last test reads the audio source itself, where the sign of the pitch gives the
// playing direction.
class EngineSoundTest : public ActorsTest {
 protected:
  MotoEngine& Sound(Moto* moto) { return *moto->MotoEngine; }
  // Read from the setting at each call, so it stays right after the setting changes. With a
  // setting of 0.8 it gives 0.28, and a boost plays at twice that, 0.56.
  static float Normal() { return LocalSettings::GetSoundVolume() * 0.35f; }
  // The same notice also starts the jump, which lasts 30 / 100 + 0.1 = 0.4 s and sends a drop-down
  // of its own after 0.28 s.
  void Platform() {
    Korvane::OnTriggerPlatformMsg msg;
    msg.Distance = 30.f;
    msg.Speed = 100.f;
    Halden::EventCenter::Instance()->Notice(EventID::OnTriggerPlatform, std::any(msg));
  }
  void DropDown() { Halden::EventCenter::Instance()->Notice(EventID::OnMotoDropDown); }
};

struct ThrottleCase {
  float throttle;
  float pitch;
};

class EngineThrottle : public EngineSoundTest, public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(EngineThrottle, AnInstantThrottleSetsThePitchClampedBetweenIdleAndCruise) {
  Moto* moto = BuildMoto();
  Sound(moto).SetThrottle(GetParam().throttle, 0.f);
  EXPECT_FLOAT_EQ(Sound(moto).Pitch, GetParam().pitch);
}

// The throttle is clamped to 0..1 and mapped linearly from 0.3 to 1.2: 0.5 gives 0.3 + 0.9 * 0.5 =
// 0.75, while 2 counts as 1 and -1 as 0.
INSTANTIATE_TEST_SUITE_P(Throttles, EngineThrottle,
                         ::testing::Values(ThrottleCase{2.f, 1.2f}, ThrottleCase{0.5f, 0.75f},
                                           ThrottleCase{-1.f, 0.3f}, ThrottleCase{0.f, 0.3f}));

TEST_F(EngineSoundTest, ANewPitchTargetReplacesTheRunningTweenWhichIsReused) {
  Moto* moto = BuildMoto();
  MotoEngine& sound = Sound(moto);
  sound.TweenPitch(0.3f, 0.f);
  sound.SetThrottle(1.f, 1.f);  // toward 1.2 over 1 s
  // Half of the 1 s tween. The bounds are loose so that the check does not depend on the easing's
  // exact shape.
  Run(0.5, 0.01);
  EXPECT_GT(sound.Pitch, 0.4f);
  EXPECT_LT(sound.Pitch, 1.1f);
  const auto* core = sound.PitchTween.Core().get();
  sound.SetThrottle(0.f, 0.5f);  // back to idle
  EXPECT_EQ(sound.PitchTween.Core().get(), core) << "one tween, re-aimed";
  // 1.1 s after the first tween began, so if it were still alive it would have reached 1.2 by now.
  Run(0.6, 0.01);
  EXPECT_FLOAT_EQ(sound.Pitch, 0.3f) << "the first tween no longer pulls toward 1.2";
  Run(1.0, 0.01);
  EXPECT_FLOAT_EQ(sound.Pitch, 0.3f);
  sound.Cruise();
  sound.ResetPitch();  // instant: kills the tween toward 1.2
  Run(0.5, 0.01);
  EXPECT_FLOAT_EQ(sound.Pitch, 0.3f);
}

TEST_F(EngineSoundTest, ADropDownWithinTheBoostCancelsItsEndAndCruisesAtNormalVolume) {
  Moto* moto = BuildMoto();
  MotoEngine& sound = Sound(moto);
  auto* source = sound.Source();
  Platform();
  EXPECT_FLOAT_EQ(source->Volume(), 2.f * Normal());
  EXPECT_TRUE(sound.IsBoosting());
  // Still inside the boost, which ends by itself after 0.1 s.
  Run(0.05, 0.01);
  DropDown();
  EXPECT_FLOAT_EQ(source->Volume(), Normal());
  EXPECT_FALSE(sound.IsBoosting());
  Run(1.0, 0.01);  // past the jump's own drop-down and its tween
  EXPECT_FLOAT_EQ(sound.Pitch, 1.2f) << "no boost end pulled it toward 1.0";
  EXPECT_FLOAT_EQ(source->Volume(), Normal());
}

TEST_F(EngineSoundTest, OnlyTheLastOfTwoBoostsEndsAndItEndsATenthOfASecondAfterIt) {
  Moto* moto = BuildMoto();
  MotoEngine& sound = Sound(moto);
  auto* source = sound.Source();
  sound.Boost();
  const auto* entry = sound.BoostTimer.get();
  Run(0.05, 0.01);
  sound.Boost();
  EXPECT_EQ(sound.BoostTimer.get(), entry) << "the boost's timer entry is re-armed, not made again";
  Run(0.08, 0.01);  // 0.13 s after the first boost, 0.08 s after the second
  EXPECT_FLOAT_EQ(source->Volume(), 2.f * Normal()) << "the first boost's end was cancelled";
  EXPECT_TRUE(sound.IsBoosting());
  Run(0.03, 0.01);
  EXPECT_FLOAT_EQ(source->Volume(), Normal());
  EXPECT_FALSE(sound.IsBoosting());
  Run(0.6, 0.01);
  EXPECT_FLOAT_EQ(sound.Pitch, 1.f) << "the boost's end heads for the normal pitch";
}

TEST_F(EngineSoundTest, IdleCancelsABoostAndTheVolumeFollowsTheSettingUntilTheEngineGoes) {
  Moto* moto = BuildMoto();
  MotoEngine& sound = Sound(moto);
  auto* source = sound.Source();
  sound.Boost();
  // The change reaches the source through the setting's event, with no frame in between, and
  // replaces the doubled volume.
  LocalSettings::SetSoundVolume(0.5f);
  EXPECT_FLOAT_EQ(source->Volume(), 0.5f * 0.35f) << "the normal volume at once, even boosting";
  sound.Idle();
  Run(0.3, 0.01);
  EXPECT_FLOAT_EQ(sound.Pitch, 0.3f);
  EXPECT_FLOAT_EQ(source->Volume(), 0.5f * 0.35f) << "the boost never ended on top";

  // Counted while the engine is alive, so the later drop of one is its own subscription.
  const size_t subscribers = LocalSettings::OnSoundVolumeChangedEvent().Count();
  Eng().Destroy(&moto->Owner());
  Eng().Step(0.01);
  EXPECT_EQ(LocalSettings::OnSoundVolumeChangedEvent().Count(), subscribers - 1);
  LocalSettings::SetSoundVolume(0.8f);  // nothing left to reach
  Run(0.3, 0.01);
}

TEST_F(EngineSoundTest, TheMiddleOfTheClipPlaysBackAndForth) {
  Moto* moto = BuildMoto();
  MotoEngine& sound = Sound(moto);
  auto* source = sound.Source();
  // 2000 mono samples at 1000 per second make a clip of 2 s, so the turns expected below lie 0.2 s
  // from either end.
  source->SetClip(engine::AudioClip::FromSamples("engine", std::vector<float>(2000, 0.f), 1, 1000));
  sound.StartEngine();
  EXPECT_FLOAT_EQ(source->Pitch(), 0.3f);
  EXPECT_NEAR(source->Position(), 0.1, 1e-6) << "the first pass starts at 0.1 s";
  // At pitch 1 a step of 0.01 s moves the position by 0.01 s, which makes the tolerance of 0.02
  // two steps wide.
  sound.TweenPitch(1.f, 0.f);
  std::vector<double> turns;
  float sign = source->Pitch();
  // The three turns need about 1.7 + 1.6 + 1.6 = 4.9 s. The limit of 600 steps, 6 s, keeps a sound
  // that never turns from looping for ever.
  for (int i = 0; i < 600 && turns.size() < 3; ++i) {
    Eng().Step(0.01);
    if ((source->Pitch() > 0.f) != (sign > 0.f)) turns.push_back(source->Position());
    sign = source->Pitch();
    ASSERT_EQ(std::fabs(source->Pitch()), 1.f) << "the magnitude follows Pitch";
  }
  ASSERT_EQ(turns.size(), 3u);
  EXPECT_NEAR(turns[0], 1.8, 0.02);
  EXPECT_NEAR(turns[1], 0.2, 0.02);
  EXPECT_NEAR(turns[2], 1.8, 0.02);

  // A pitch of 0 counts as backward.
  source->SetPosition(1.0);
  // Position 1.0 lies between the two turning points, so the -1 comes from the zero pitch and not
  // from a turn.
  source->SetPitch(0.f);
  Eng().Step(0.01);
  EXPECT_EQ(source->Pitch(), -1.f);
}

}  // namespace
