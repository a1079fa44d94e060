// Audio sources on the headless mixer: positions that follow the frame clock, pitch,
// looping, pause and stop, delays, one-shots and the source's life as a component.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "tests/engine/audio_tones.h"

namespace {

using engine::AudioMixer;
using engine::AudioSource;
using engine::AudioTimeMode;

// A 2-second clip at 1000 frames per second keeps positions easy to read.
engine::ClipPtr TwoSeconds() { return audio_test::Tones("two", 2.0, 1000, {50.0}, {0.5f}); }

// Each test gets an engine of its own, and with it its own clock and mixer. The object belongs to
// that engine, so source is a borrowed pointer, valid until the object is destroyed.
struct Fixture {
  engine::Engine eng;
  AudioSource* source = nullptr;
  Fixture() {
    source = eng.CreateObject("Speaker")->Add<AudioSource>();
    source->SetClip(TwoSeconds());
  }
  // One default frame lasts 0.1 s, which is 100 sample frames of the 1000 Hz clip, so Frames(5)
  // moves a source at pitch 1 by 0.5 s.
  void Frames(int n, double dt = 0.1) { eng.RunFrames(n, dt); }
};

TEST(AudioSource, PositionFollowsTheClockFromTheFrameAfterPlay) {
  Fixture f;
  f.source->Play();
  EXPECT_TRUE(f.source->IsPlaying());
  EXPECT_DOUBLE_EQ(f.source->Position(), 0.0);
  f.Frames(5);
  EXPECT_NEAR(f.source->Position(), 0.5, 1e-9);
  EXPECT_EQ(f.source->SamplePosition(), 500);
  EXPECT_EQ(AudioMixer::Of(f.eng).ActiveSourceCount(), 1u);
}

// expected is 1.0 + 0.5 * pitch, with the 0.5 s also multiplied by timeScale when the mode is
// Scaled. For scaledAndPitch that is 1.0 + 0.5 * 0.5 * -1.5 = 0.625.
struct ClockCase {
  const char* name;
  AudioTimeMode mode;
  double timeScale;
  float pitch;
  double expected;  // position after 0.5 s of real time, from 1.0 s
};

class AudioSourceClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(AudioSourceClock, AdvanceFollowsTimeModeAndPitch) {
  const ClockCase c = GetParam();
  Fixture f;
  f.source->SetTimeMode(c.mode);
  f.source->SetPitch(c.pitch);
  // Starting in the middle of the 2 s clip leaves a second of room on both sides. The cases end
  // between 0.5 and 1.75, so none of them reaches an end, where a clip that does not loop would
  // stop and rewind.
  f.source->SetPosition(1.0);
  f.source->Play();
  f.eng.Time().SetTimeScale(c.timeScale);
  f.Frames(5);
  EXPECT_NEAR(f.source->Position(), c.expected, 1e-9);
  EXPECT_TRUE(f.source->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioSourceClock,
    ::testing::Values(
        ClockCase{"unscaledIgnoresPause", AudioTimeMode::Unscaled, 0.0, 1.f, 1.5},
        ClockCase{"scaledStopsWhenPaused", AudioTimeMode::Scaled, 0.0, 1.f, 1.0},
        ClockCase{"scaledSlowMotion", AudioTimeMode::Scaled, 0.5, 1.f, 1.25},
        ClockCase{"pitchOneAndAHalf", AudioTimeMode::Unscaled, 1.0, 1.5f, 1.75},
        ClockCase{"pitchHalf", AudioTimeMode::Unscaled, 1.0, 0.5f, 1.25},
        ClockCase{"pitchZeroHolds", AudioTimeMode::Unscaled, 1.0, 0.f, 1.0},
        ClockCase{"negativePitchRunsBack", AudioTimeMode::Unscaled, 1.0, -1.f, 0.5},
        ClockCase{"scaledAndPitch", AudioTimeMode::Scaled, 0.5, -1.5f, 0.625}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioSource, TheEndOfANonLoopingClipStopsAndRewinds) {
  Fixture f;
  f.source->SetPosition(1.8);
  f.source->Play();
  f.Frames(3);
  EXPECT_FALSE(f.source->IsPlaying());
  EXPECT_DOUBLE_EQ(f.source->Position(), 0.0);
  EXPECT_EQ(AudioMixer::Of(f.eng).ActiveSourceCount(), 0u);

  // Backwards, the start is the end.
  f.source->SetPitch(-1.f);
  // The start must be above zero here: a backward Play from 0 begins at the end of the clip
  // instead. From 0.2 three frames would lead to -0.1, which ends playback.
  f.source->SetPosition(0.2);
  f.source->Play();
  f.Frames(3);
  EXPECT_FALSE(f.source->IsPlaying());
  EXPECT_DOUBLE_EQ(f.source->Position(), 0.0);
}

TEST(AudioSource, ALoopingClipWrapsBothWays) {
  Fixture f;
  f.source->SetLoop(true);
  f.source->SetPosition(1.8);
  f.source->Play();
  // The overshoot is carried over the seam, not dropped: 1.8 + 0.3 = 2.1 becomes 0.1. On the way
  // back 0.1 - 0.3 = -0.2 becomes 1.8.
  f.Frames(3);
  EXPECT_TRUE(f.source->IsPlaying());
  EXPECT_NEAR(f.source->Position(), 0.1, 1e-9);

  f.source->SetPitch(-1.f);
  f.Frames(3);
  EXPECT_NEAR(f.source->Position(), 1.8, 1e-9);
}

TEST(AudioSource, BackwardsFromTheStartPlaysFromTheEnd) {
  Fixture f;
  f.source->SetPitch(-1.f);
  // The position is still 0, so Play has to move it to 2.0 first; otherwise the first backward
  // step would cross the start and stop this non-looping source. Two frames then give 2.0 - 0.2 =
  // 1.8.
  f.source->Play();
  f.Frames(2);
  EXPECT_TRUE(f.source->IsPlaying());
  EXPECT_NEAR(f.source->Position(), 1.8, 1e-9);
}

TEST(AudioSource, PauseKeepsThePositionStopRewinds) {
  Fixture f;
  f.source->Play();
  f.Frames(4);
  f.source->Pause();
  EXPECT_FALSE(f.source->IsPlaying());
  EXPECT_TRUE(f.source->IsPaused());
  // These 0.4 s pass while the source is paused and must not be made up for later, so the frame
  // after Unpause gives 0.5, not 0.9.
  f.Frames(4);
  EXPECT_NEAR(f.source->Position(), 0.4, 1e-9);
  f.source->Unpause();
  f.Frames(1);
  EXPECT_NEAR(f.source->Position(), 0.5, 1e-9);
  f.source->Pause();
  f.source->Play();  // Play resumes a paused source where it stood
  f.Frames(1);
  EXPECT_NEAR(f.source->Position(), 0.6, 1e-9);
  f.source->Play();  // and changes nothing on a playing one
  f.Frames(1);
  EXPECT_NEAR(f.source->Position(), 0.7, 1e-9);

  f.source->Stop();
  EXPECT_FALSE(f.source->IsPlaying());
  EXPECT_FALSE(f.source->IsPaused());
  EXPECT_DOUBLE_EQ(f.source->Position(), 0.0);
  f.source->Unpause();  // nothing to resume
  f.Frames(1);
  EXPECT_DOUBLE_EQ(f.source->Position(), 0.0);
}

TEST(AudioSource, PositionsAreClampedToTheClipAndNeedOne) {
  Fixture f;
  f.source->SetPosition(-3.0);
  EXPECT_DOUBLE_EQ(f.source->Position(), 0.0);
  f.source->SetPosition(9.0);
  EXPECT_DOUBLE_EQ(f.source->Position(), 2.0);
  f.source->SetSamplePosition(1234);
  EXPECT_DOUBLE_EQ(f.source->Position(), 1.234);
  // The upper limit is the clip's length itself, which in samples is 2000, one past the last
  // frame, 1999.
  f.source->SetSamplePosition(99999);
  EXPECT_EQ(f.source->SamplePosition(), 2000);

  auto* bare = f.eng.CreateObject("Bare")->Add<AudioSource>();
  bare->SetPosition(1.0);
  bare->Play();  // no clip: nothing happens
  EXPECT_FALSE(bare->IsPlaying());
  EXPECT_DOUBLE_EQ(bare->Position(), 0.0);
}

TEST(AudioSource, SettingsAreClamped) {
  Fixture f;
  f.source->SetVolume(1.5f);
  EXPECT_FLOAT_EQ(f.source->Volume(), 1.f);
  f.source->SetVolume(-1.f);
  EXPECT_FLOAT_EQ(f.source->Volume(), 0.f);
  f.source->SetPitch(7.f);
  EXPECT_FLOAT_EQ(f.source->Pitch(), 3.f);
  f.source->SetPitch(-7.f);
  EXPECT_FLOAT_EQ(f.source->Pitch(), -3.f);
  f.source->SetStereoPan(2.f);
  EXPECT_FLOAT_EQ(f.source->StereoPan(), 1.f);
}

TEST(AudioSource, PlayDelayedWaitsInTheSourcesTime) {
  Fixture f;
  f.source->SetTimeMode(AudioTimeMode::Scaled);
  f.source->SetPosition(0.5);
  f.source->PlayDelayed(0.25);
  EXPECT_TRUE(f.source->IsPlaying());
  EXPECT_FLOAT_EQ(f.source->AudibleVolume(), 0.f);  // silent while it waits
  // With scaled time at zero, five frames are 0.5 s of real time, twice the delay. A delay counted
  // in real time would have run out here and moved the position.
  f.eng.Time().SetTimeScale(0.0);
  f.Frames(5);
  EXPECT_DOUBLE_EQ(f.source->Position(), 0.5);  // the game is paused: the delay waits too
  f.eng.Time().SetTimeScale(1.0);
  // Two frames use up 0.2 of the 0.25 s. The third spends 0.05 s on the rest of the delay and
  // plays for the other 0.05 s, so the position ends at 0.5 + 0.05 = 0.55.
  f.Frames(2);
  EXPECT_DOUBLE_EQ(f.source->Position(), 0.5);
  f.Frames(1);  // 0.05 s of this frame is left over after the delay
  EXPECT_NEAR(f.source->Position(), 0.55, 1e-9);
  EXPECT_FLOAT_EQ(f.source->AudibleVolume(), 1.f);
}

TEST(AudioSource, MuteSilencesButKeepsThePositionRunning) {
  Fixture f;
  f.source->SetVolume(0.4f);
  f.source->Play();
  EXPECT_FLOAT_EQ(f.source->AudibleVolume(), 0.4f);
  f.source->SetMuted(true);
  f.Frames(3);
  EXPECT_FLOAT_EQ(f.source->AudibleVolume(), 0.f);
  EXPECT_NEAR(f.source->Position(), 0.3, 1e-9);
  // Muting leaves the set volume of 0.4 alone, so it is back at once, without a frame in between.
  f.source->SetMuted(false);
  EXPECT_FLOAT_EQ(f.source->AudibleVolume(), 0.4f);
}

TEST(AudioSource, OneShotsOverlapAndEachPlaysInFull) {
  Fixture f;
  auto click = audio_test::Tones("click", 0.3, 1000, {100.0}, {0.5f});
  f.source->Play();
  f.source->PlayOneShot(click);
  f.source->PlayOneShot(click);
  EXPECT_EQ(f.source->ActiveOneShotCount(), 2u);
  f.Frames(1);
  // The click lasts three frames. This one starts a frame late, so it is alive after the third
  // frame and ends with the fourth.
  f.source->PlayOneShot(click);
  f.Frames(2);  // the first two have played 0.3 s
  EXPECT_EQ(f.source->ActiveOneShotCount(), 1u);
  EXPECT_NEAR(f.source->Position(), 0.3, 1e-9);  // the clip was not cut
  f.Frames(1);
  EXPECT_EQ(f.source->ActiveOneShotCount(), 0u);
  EXPECT_EQ(f.source->OneShotsStarted(), 3u);
}

TEST(AudioSource, OneShotsPauseAndStopWithTheSource) {
  Fixture f;
  auto click = audio_test::Tones("click", 0.3, 1000, {100.0}, {0.5f});
  f.source->PlayOneShot(click);
  EXPECT_FALSE(f.source->IsPlaying());  // the clip itself is not playing
  EXPECT_FLOAT_EQ(f.source->AudibleVolume(), 1.f);
  f.source->Pause();
  // The pause lasts 0.5 s, longer than the 0.3 s click, so the shot survives only if its clock
  // stands still too.
  f.Frames(5);
  EXPECT_EQ(f.source->ActiveOneShotCount(), 1u);
  f.source->Unpause();
  f.Frames(2);
  EXPECT_EQ(f.source->ActiveOneShotCount(), 1u);
  f.source->Stop();
  EXPECT_EQ(f.source->ActiveOneShotCount(), 0u);
  EXPECT_EQ(AudioMixer::Of(f.eng).ActiveSourceCount(), 0u);
}

TEST(AudioSource, ANewClipStopsTheSourceTheSameClipDoesNot) {
  Fixture f;
  auto clip = f.source->Clip();
  f.source->Play();
  f.Frames(2);
  // The same pointer is set again, which leaves playback alone. TwoSeconds below builds a second
  // clip with equal contents, and that counts as new: identity decides, not the samples.
  f.source->SetClip(clip);
  EXPECT_TRUE(f.source->IsPlaying());
  f.source->SetClip(TwoSeconds());
  EXPECT_FALSE(f.source->IsPlaying());
  EXPECT_DOUBLE_EQ(f.source->Position(), 0.0);
  f.source->SetClip(nullptr);
  EXPECT_EQ(f.source->Clip(), nullptr);
}

TEST(AudioSource, AnUnloadedClipStopsItsSourcesSafely) {
  Fixture f;
  f.source->Play();
  f.Frames(1);
  f.source->Clip()->Unload();
  f.Frames(1);
  EXPECT_FALSE(f.source->IsPlaying());
  EXPECT_DOUBLE_EQ(f.source->Position(), 0.0);
  // 64 is the smallest bin count GetSpectrum accepts. With no clip data left the call has to give
  // zeros, not throw.
  std::vector<float> bins(64);
  f.source->GetSpectrum(bins, 0, engine::SpectrumWindow::Blackman);
  for (float b : bins) EXPECT_EQ(b, 0.f);
}

TEST(AudioSource, DisablingStopsAndAnInactiveSourceRefusesToPlay) {
  Fixture f;
  f.source->Play();
  f.Frames(2);
  f.source->Owner().SetActive(false);
  EXPECT_FALSE(f.source->IsPlaying());
  EXPECT_EQ(AudioMixer::Of(f.eng).ActiveSourceCount(), 0u);
  {
    engine::ScopedLogCapture log;
    f.source->Play();
    EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Warning, "not active and enabled"));
  }
  EXPECT_FALSE(f.source->IsPlaying());

  // Nothing calls Play after this: activating the object is what starts the source.
  f.source->SetPlayOnEnable(true);
  f.source->Owner().SetActive(true);
  EXPECT_TRUE(f.source->IsPlaying());
}

TEST(AudioSource, ADestroyedSourceLeavesTheMixer) {
  Fixture f;
  f.source->Play();
  f.Frames(1);
  // Destroy takes effect at the end of the next frame. After that source points to a dead object,
  // so the test asks the mixer alone.
  f.eng.Destroy(&f.source->Owner());
  f.Frames(1);
  EXPECT_EQ(AudioMixer::Of(f.eng).ActiveSourceCount(), 0u);
  f.Frames(3);  // nothing left to advance, nothing dangling
}

TEST(AudioSource, TemplateCopiesCarrySettingsNotPlayback) {
  engine::Engine eng;
  auto* live = eng.CreateObject("Live")->Add<AudioSource>();
  live->SetClip(TwoSeconds());
  live->SetLoop(true);
  live->SetVolume(0.35f);
  live->SetPitch(-0.5f);
  live->SetTimeMode(AudioTimeMode::Scaled);
  live->Spatial().dopplerLevel = 0.f;
  live->SetPosition(1.0);
  live->Play();
  eng.RunFrames(2, 0.1);

  // The original is playing and stands near 1.0 - 0.2 * 0.5 = 0.9 by now, so a copy that took over
  // playback would show neither a position of 0 nor a stopped state.
  auto* copy = eng.Clone(live->Owner())->Get<AudioSource>();
  EXPECT_EQ(copy->Clip(), live->Clip());
  EXPECT_TRUE(copy->Loop());
  EXPECT_FLOAT_EQ(copy->Volume(), 0.35f);
  EXPECT_FLOAT_EQ(copy->Pitch(), -0.5f);
  EXPECT_EQ(copy->TimeMode(), AudioTimeMode::Scaled);
  EXPECT_FLOAT_EQ(copy->Spatial().dopplerLevel, 0.f);
  EXPECT_FALSE(copy->IsPlaying());
  EXPECT_DOUBLE_EQ(copy->Position(), 0.0);
}

TEST(AudioSource, AClipPlayedBackAndForthStaysInsideItsTurningPoints) {
  // The engine-noise idiom: play the middle of a clip forward to 90 % and backward to 10 %
  // by flipping the pitch's sign, so no loop seam is heard.
  Fixture f;
  f.source->SetLoop(true);
  f.source->SetPitch(1.f);
  // 0.1 s is a fraction of 0.05, below the low turning point at 0.2 s. The sign test in the loop
  // keeps the source from turning round there, and lowest is not tracked until the first turn.
  f.source->SetPosition(0.1);
  f.source->Play();
  double lowest = 2.0, highest = 0.0;
  int turns = 0;
  for (int frame = 0; frame < 600; ++frame) {
    f.eng.Step(1.0 / 60.0);
    const double fraction = f.source->Position() / f.source->Clip()->Length();
    if (turns > 0) lowest = std::min(lowest, f.source->Position());  // it starts at 10 %
    highest = std::max(highest, f.source->Position());
    if ((f.source->Pitch() > 0.f && fraction > 0.9) || (f.source->Pitch() <= 0.f && fraction < 0.1)) {
      f.source->SetPitch(-f.source->Pitch());
      ++turns;
    }
  }
  EXPECT_GE(turns, 5);
  // A turn is noticed after the step that crossed the limit, so the position may overshoot by up
  // to one frame, 1/60 s at pitch 1.
  EXPECT_GT(lowest, 0.2 - 1.0 / 60.0 - 1e-9);
  EXPECT_LT(highest, 1.8 + 1.0 / 60.0 + 1e-9);
  EXPECT_TRUE(f.source->IsPlaying());
}

TEST(AudioMixer, EachEngineHasItsOwn) {
  for (int run = 0; run < 3; ++run) {  // later engines may reuse an earlier one's address
    Fixture f;
    // Each run ends with its source still playing, so a mixer carried over from the run before
    // would show a count of 1 here.
    EXPECT_EQ(AudioMixer::Of(f.eng).ActiveSourceCount(), 0u);
    f.source->Play();
    f.Frames(2);
    EXPECT_NEAR(f.source->Position(), 0.2, 1e-9);
  }
}

}  // namespace
