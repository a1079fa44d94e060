// Sound out without a device: the ring between the main loop and the device thread, the mix of
// the sources (rates, gains, loops, one-shots, pause and time scale), and the clock that keeps
// what is heard on what is judged, with the device's reads played by the test.
#include <gtest/gtest.h>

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
  AudioOutput output(format, 960);
  Stage s;
  AudioSource* src = s.Source(Constant(0.5f, kRate));
  src->Play();
  std::vector<float> buffer(2 * format.bufferFrames, 1.f);
  output.DeviceRead(buffer, 0.0);
  EXPECT_EQ(buffer[0], 0.f);
  EXPECT_EQ(output.UnderrunFrames(), 480u);
  EXPECT_EQ(output.WriteFrame(), 480u) << "mixing resumes at the frame the device is at";
  output.Fill(s.Mixer(), 1.0, output.HeardFrame(0.0));
  output.DeviceRead(buffer, 0.01);
  EXPECT_NEAR(buffer[0], 0.5f, 1e-6);
  EXPECT_FALSE(output.Stalled(0.1));
  EXPECT_TRUE(output.Stalled(0.5)) << "no read for a quarter second is a stalled device";
}

}  // namespace
