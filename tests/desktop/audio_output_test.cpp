// Sound out without a device: the ring between the main loop and the device thread, the mix of
// the sources (rates, gains, loops, one-shots, pause and time scale), and the clock that keeps
// what is heard on what is judged, with the device's reads played by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <ostream>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/desktop/audio_output.h"
#include "engine/desktop/audio_ring.h"

namespace {

using engine::AudioMixer;
using engine::AudioSource;
using engine::AudioTimeMode;
using engine::ClipPtr;
using engine::desktop::AudioFormat;
using engine::desktop::AudioOutput;
using engine::desktop::AudioRing;
using engine::desktop::MixRenderer;

constexpr int kRate = 48000;

// A mono clip whose sample i is i / frames: what is heard tells where in the clip it came from.
ClipPtr Ramp(double seconds, int rate) {
  const auto frames = static_cast<size_t>(seconds * rate);
  std::vector<float> samples(frames);
  for (size_t i = 0; i < frames; ++i) samples[i] = static_cast<float>(static_cast<double>(i) / frames);
  return engine::AudioClip::FromSamples("ramp", std::move(samples), 1, rate);
}

ClipPtr Constant(float value, size_t frames, int rate = kRate) {
  return engine::AudioClip::FromSamples("dc", std::vector<float>(frames, value), 1, rate);
}

TEST(AudioRing, KeepsOrderAcrossTheWrapAndReadsSilenceWhenDry) {
  AudioRing ring(16, 2);
  ASSERT_EQ(ring.Capacity(), 16u);
  std::vector<float> in(24), out(24);
  for (int round = 0; round < 3; ++round) {
    std::iota(in.begin(), in.end(), static_cast<float>(round * 100));
    ASSERT_EQ(ring.Write(in), 12u);
    ASSERT_EQ(ring.Read(out), 12u);
    EXPECT_EQ(out, in);
  }
  // More than fits: what fits is taken; reading past it gives zeros after the data.
  std::vector<float> big(40, 1.f);
  EXPECT_EQ(ring.Write(big), 16u);
  std::vector<float> more(40, -1.f);
  EXPECT_EQ(ring.Read(more), 16u);
  EXPECT_EQ(more[31], 1.f);
  EXPECT_EQ(more[32], 0.f);
  EXPECT_EQ(more[39], 0.f);
}

struct Stage {
  engine::Engine eng;
  AudioSource* Source(ClipPtr clip, AudioTimeMode mode = AudioTimeMode::Unscaled) {
    auto* s = eng.CreateObject("Speaker")->Add<AudioSource>();
    s->SetClip(std::move(clip));
    s->SetTimeMode(mode);
    return s;
  }
  const AudioMixer& Mixer() { return AudioMixer::Of(eng); }
};

struct GainCase {
  const char* name;
  float volume;
  float pan;
  bool muted;
  AudioTimeMode mode;
  double timeScale;
  float left, right;  // expected output of a clip of constant 0.5
};

void PrintTo(const GainCase& c, std::ostream* os) { *os << c.name; }

class MixGains : public ::testing::TestWithParam<GainCase> {};

TEST_P(MixGains, VolumePanMuteAndTimeScaleShapeTheOutput) {
  const GainCase& c = GetParam();
  Stage s;
  AudioSource* src = s.Source(Constant(0.5f, 4800), c.mode);
  src->SetVolume(c.volume);
  src->SetStereoPan(c.pan);
  src->SetMuted(c.muted);
  src->Play();
  MixRenderer mix(kRate);
  std::vector<float> out(2 * 256);
  mix.Render(s.Mixer(), c.timeScale, out, 0.0);
  EXPECT_NEAR(out[100], c.left, 1e-6);
  EXPECT_NEAR(out[101], c.right, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixGains,
    ::testing::Values(GainCase{"Full", 1.f, 0.f, false, AudioTimeMode::Unscaled, 1.0, 0.5f, 0.5f},
                      GainCase{"HalfVolume", 0.5f, 0.f, false, AudioTimeMode::Unscaled, 1.0, 0.25f, 0.25f},
                      GainCase{"PannedLeft", 1.f, -1.f, false, AudioTimeMode::Unscaled, 1.0, 0.5f, 0.f},
                      GainCase{"HalfRight", 1.f, 0.5f, false, AudioTimeMode::Unscaled, 1.0, 0.25f, 0.5f},
                      GainCase{"Muted", 1.f, 0.f, true, AudioTimeMode::Unscaled, 1.0, 0.f, 0.f},
                      GainCase{"ScaledAtTimeScaleZero", 1.f, 0.f, false, AudioTimeMode::Scaled, 0.0, 0.f, 0.f},
                      GainCase{"UnscaledAtTimeScaleZero", 1.f, 0.f, false, AudioTimeMode::Unscaled, 0.0, 0.5f, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MixRenderer, ResamplesToTheDeviceRateAndWrapsALoop) {
  Stage s;
  // 100 frames at 24 kHz last 200 device frames; looping, 500 device frames wrap twice.
  AudioSource* src = s.Source(engine::AudioClip::FromSamples("ramp100", [] {
    std::vector<float> v(100);
    for (int i = 0; i < 100; ++i) v[i] = i / 100.f;
    return v;
  }(), 1, 24000));
  src->SetLoop(true);
  src->Play();
  MixRenderer mix(kRate);
  std::vector<float> out(2 * 500);
  mix.Render(s.Mixer(), 1.0, out, 0.0);
  EXPECT_NEAR(out[2 * 1], 0.005f, 1e-6);   // halfway between frames 0 and 1
  EXPECT_NEAR(out[2 * 150], 0.75f, 1e-6);  // frame 75
  EXPECT_NEAR(out[2 * 250], 0.25f, 1e-6);  // frame 125 is frame 25 of the second round
  EXPECT_NEAR(out[2 * 450], 0.25f, 1e-6);
}

TEST(MixRenderer, OneShotsOverlapAndPlayToTheirEndUnlessStopped) {
  Stage s;
  AudioSource* src = s.Source(nullptr);
  const size_t shot = 3000;
  src->PlayOneShot(Constant(0.25f, shot));
  MixRenderer mix(kRate);
  std::vector<float> out(2 * 1000);
  mix.Render(s.Mixer(), 1.0, out, 2048.0);
  EXPECT_NEAR(out[0], 0.25f, 1e-6) << "a one-shot starts at the write end, its start intact";
  s.eng.Step(0.05);  // the source's own voice moves on 2400 frames
  src->PlayOneShot(Constant(0.25f, shot));
  mix.Render(s.Mixer(), 1.0, out, 2048.0);
  EXPECT_NEAR(out[0], 0.5f, 1e-6) << "two one-shots sound together";
  // The source forgets the first one-shot before the device has played all of it.
  s.eng.Step(0.02);
  ASSERT_EQ(src->ActiveOneShotCount(), 1u);
  mix.Render(s.Mixer(), 1.0, out, 2048.0);
  EXPECT_NEAR(out[999 * 2], 0.5f, 1e-6) << "the first one-shot plays to its own end";
  src->Stop();
  mix.Render(s.Mixer(), 1.0, out, 2048.0);
  EXPECT_EQ(out[0], 0.f) << "Stop cuts every one-shot";
  EXPECT_EQ(mix.VoiceCount(), 0u);
}

TEST(MixRenderer, APausedSourceFallsSilentAndResumesWhereItStood) {
  Stage s;
  AudioSource* src = s.Source(Ramp(1.0, kRate));
  src->Play();
  MixRenderer mix(kRate);
  std::vector<float> out(2 * 480);
  mix.Render(s.Mixer(), 1.0, out, 0.0);
  s.eng.Step(0.01);
  src->Pause();
  mix.Render(s.Mixer(), 1.0, out, 0.0);
  EXPECT_EQ(out[0], 0.f);
  s.eng.Step(0.5);
  src->Unpause();
  mix.Render(s.Mixer(), 1.0, out, 0.0);
  EXPECT_NEAR(out[0], src->Position(), 1e-4) << "from the paused position, not later";
}

// The device reads whole buffers at its own pace while the main loop runs frames of uneven
// length; the frame clock follows HeardFrame. Over a three-minute song at 44.1 kHz the clip
// position heard at any moment is within one fixed step (10 ms) of the song's position then.
TEST(AudioOutput, HeardAndJudgedStayWithinOneFixedStepOverAThreeMinuteSong) {
  constexpr double kSongSeconds = 180.0;
  constexpr int kClipRate = 44100;
  AudioFormat format;
  format.bufferFrames = 480;
  AudioOutput output(format, 2048);
  Stage s;
  AudioSource* song = s.Source(Ramp(kSongSeconds, kClipRate), AudioTimeMode::Scaled);

  std::vector<float> heard;  // every device frame's left channel, in order
  heard.reserve(static_cast<size_t>((kSongSeconds + 2.0) * kRate));
  std::vector<float> buffer(2 * format.bufferFrames);
  uint32_t noise = 12345;
  auto jitter = [&](double span) {
    noise = noise * 1664525u + 1013904223u;
    return ((noise >> 8) / 16777216.0 - 0.5) * span;
  };
  struct Check {
    double time, position;
  };
  std::vector<Check> checks;
  const double bufferSeconds = static_cast<double>(format.bufferFrames) / kRate;
  double nextRead = 0.0, nextFrame = 0.0, lastHeard = 0.0;
  bool started = false;
  uint64_t reads = 0;
  while (nextFrame < kSongSeconds + 1.0) {
    if (nextRead < nextFrame) {
      output.DeviceRead(buffer, nextRead);
      for (size_t i = 0; i < buffer.size(); i += 2) heard.push_back(buffer[i]);
      ++reads;
      nextRead = reads * bufferSeconds + jitter(0.002);
      continue;
    }
    const double now = nextFrame;
    const double h = output.HeardFrame(now);
    s.eng.Step((h - lastHeard) / kRate);
    lastHeard = h;
    if (!started && now >= 0.5) {
      song->Play();
      started = true;
    }
    output.Fill(s.Mixer(), s.eng.Time().TimeScale(), h);
    if (song->IsPlaying() && song->Position() > 0.25) checks.push_back({now, song->Position()});
    nextFrame += 1.0 / 60.0 + jitter(0.008);
  }
  ASSERT_GT(checks.size(), 10000u);
  EXPECT_EQ(output.UnderrunFrames(), 0u);
  double worst = 0.0;
  for (const Check& c : checks) {
    // The simulated device plays each buffer from the moment it reads it.
    const auto frame = static_cast<size_t>(std::llround(c.time * kRate));
    if (frame >= heard.size()) continue;
    const double heardPosition = heard[frame] * kSongSeconds;
    worst = std::max(worst, std::fabs(heardPosition - c.position));
  }
  EXPECT_LT(worst, 0.010) << "the heard song strays from the judged one by " << worst << " s";
}

TEST(AudioOutput, AnEmptyRingReadsSilenceAndTheNextFillSkipsWhatWasMissed) {
  AudioFormat format;
  AudioOutput output(format, 960, 0);
  Stage s;
  AudioSource* src = s.Source(Constant(0.5f, kRate));
  src->Play();
  std::vector<float> buffer(2 * format.bufferFrames, 1.f);
  output.DeviceRead(buffer, 0.0);
  EXPECT_EQ(buffer[0], 0.f);
  EXPECT_EQ(output.UnderrunFrames(), 0u) << "the silence before the stream begins is no gap";
  EXPECT_EQ(output.WriteFrame(), 480u) << "mixing resumes at the frame the device is at";
  output.Fill(s.Mixer(), 1.0, output.HeardFrame(0.0));
  output.DeviceRead(buffer, 0.01);
  EXPECT_NEAR(buffer[0], 0.5f, 1e-6);
  // Without a reserve, three reads without a fill run the ring dry: that is a gap.
  output.DeviceRead(buffer, 0.02);
  output.DeviceRead(buffer, 0.03);
  EXPECT_EQ(output.UnderrunFrames(), 480u);
  EXPECT_EQ(output.Underruns(), 1u);
  EXPECT_FALSE(output.Stalled(0.1));
  EXPECT_TRUE(output.Stalled(0.5)) << "no read for a quarter second is a stalled device";
}

TEST(AudioRing, RetractTakesBackOnlyWhatTheReaderHasNotTaken) {
  AudioRing ring(64, 2);
  std::vector<float> in(2 * 40);
  std::iota(in.begin(), in.end(), 0.f);
  ASSERT_EQ(ring.Write(in), 40u);
  std::vector<float> out(2 * 10);
  ASSERT_EQ(ring.Read(out), 10u);
  EXPECT_EQ(ring.Retract(5), 10u) << "never below what was read";
  EXPECT_EQ(ring.Retract(100), 10u) << "past the write end it changes nothing";
  std::vector<float> fresh(2 * 5, -1.f);
  ring.Write(fresh);
  ASSERT_EQ(ring.Read(out), 5u);
  EXPECT_EQ(out[0], -1.f);
  EXPECT_EQ(out[9], -1.f);
  EXPECT_EQ(out[10], 0.f) << "the taken-back frames are gone";
}

// A sine of amplitude `amp` at 1 kHz, a second long.
ClipPtr Sine(float amp) {
  std::vector<float> v(kRate);
  for (int i = 0; i < kRate; ++i) v[i] = amp * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 1000.0 * i / kRate));
  return engine::AudioClip::FromSamples("sine", std::move(v), 1, kRate);
}

// Five one-shots of a 0.3 sine started together sum to 1.5: the stream stays within the
// limiter's level, and over a steady stretch the output is the sum scaled by one smooth gain
// (a cut would flatten each crest: its ratio to the sum would swing within every cycle).
TEST(MixRenderer, StackedOneShotsAreLimitedNotCut) {
  Stage s;
  AudioSource* src = s.Source(nullptr);
  const ClipPtr sine = Sine(0.3f);
  for (int i = 0; i < 5; ++i) src->PlayOneShot(sine);
  MixRenderer mix(kRate);
  std::vector<float> out(2 * 9600);
  mix.Render(s.Mixer(), 1.0, out, 0.0);
  float peak = 0.f;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_LE(peak, MixRenderer::kLimit + 1e-6f);
  EXPECT_GT(peak, 0.8f * MixRenderer::kLimit) << "limited, not silenced";
  double lo = 1e9, hi = 0.0;
  for (size_t i = 4800; i < 4848; ++i) {  // one millisecond, a whole cycle
    const double sum = 5.0 * 0.3 * std::sin(2.0 * 3.14159265358979 * 1000.0 * static_cast<double>(i) / kRate);
    if (std::fabs(sum) < 0.3) continue;
    const double gain = out[2 * i] / sum;
    lo = std::min(lo, gain);
    hi = std::max(hi, gain);
  }
  EXPECT_LT(hi - lo, 0.02) << "one gain over the cycle: " << lo << " to " << hi;
  // One quiet voice alone goes through untouched.
  Stage quiet;
  AudioSource* one = quiet.Source(nullptr);
  one->PlayOneShot(sine);
  MixRenderer single(kRate);
  single.Render(quiet.Mixer(), 1.0, out, 0.0);
  EXPECT_NEAR(out[2 * 12], 0.3f, 1e-6);  // the crest of the first cycle
}

// The main loop at 60 frames a second with one frame in twenty late by 30 ms, and once a
// frame late by 60 ms: the device never finds the ring dry, a one-shot played while the
// reserve stands is heard from the frame the fill said (not a reserve later), and what is
// heard is the song where the frame clock says.
TEST(AudioOutput, LateFramesPlayIntoTheReserveWithoutAGap) {
  AudioFormat format;
  AudioOutput output(format);
  Stage s;
  AudioSource* song = s.Source(Ramp(20.0, kRate), AudioTimeMode::Scaled);
  AudioSource* shots = s.Source(nullptr);
  std::vector<float> heard;
  std::vector<float> buffer(2 * format.bufferFrames);
  const double bufferSeconds = static_cast<double>(format.bufferFrames) / kRate;
  double nextRead = 0.0, nextFrame = 0.0, lastHeard = 0.0;
  uint64_t reads = 0, shotFrame = 0;
  int frame = 0;
  bool shotPlayed = false;
  struct Check {
    double time, position;
  };
  std::vector<Check> checks;
  song->Play();
  while (nextFrame < 6.0) {
    if (nextRead < nextFrame) {
      output.DeviceRead(buffer, nextRead);
      for (size_t i = 0; i < buffer.size(); i += 2) heard.push_back(buffer[i]);
      nextRead = static_cast<double>(++reads) * bufferSeconds;
      continue;
    }
    const double h = output.HeardFrame(nextFrame);
    s.eng.Step((h - lastHeard) / kRate);
    lastHeard = h;
    const bool shoot = !shotPlayed && nextFrame > 3.0;
    if (shoot) shots->PlayOneShot(Constant(0.25f, 4800));
    output.Fill(s.Mixer(), s.eng.Time().TimeScale(), h);
    if (shoot) {
      shotFrame = output.LastFillStart();
      shotPlayed = true;
    }
    if (nextFrame > 0.5) checks.push_back({nextFrame, song->Position()});
    ++frame;
    nextFrame += 1.0 / 60.0 + (frame % 20 == 0 ? 0.030 : 0.0) + (frame == 210 ? 0.060 : 0.0);
  }
  EXPECT_EQ(output.UnderrunFrames(), 0u);
  EXPECT_EQ(output.Underruns(), 0u);
  ASSERT_TRUE(shotPlayed);
  ASSERT_LT(shotFrame + 10, heard.size());
  const double ramp = song->Clip()->Frequency() * 20.0;
  // The ramp's step per frame is tiny: a jump of a quarter marks the one-shot's start.
  EXPECT_LT(heard[shotFrame - 1] - heard[shotFrame - 2], 0.1f) << "nothing before the frame the fill said";
  EXPECT_NEAR(heard[shotFrame] - heard[shotFrame - 1], 0.25f, 1e-3) << "the one-shot from the frame the fill said";
  double worst = 0.0;
  for (const Check& c : checks) {
    const auto f = static_cast<size_t>(std::llround(c.time * kRate));
    if (f >= heard.size()) continue;
    if (f >= shotFrame && f < shotFrame + 4800) continue;
    worst = std::max(worst, std::fabs(heard[f] * ramp / kRate - c.position));
  }
  EXPECT_LT(worst, 0.010) << "the heard song strays from the judged one by " << worst << " s";
}

}  // namespace
