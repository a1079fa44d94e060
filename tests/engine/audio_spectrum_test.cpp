// The spectrum of a playing source: bins, windows, channels and what silences it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/spectrum.h"
#include "engine/core/engine.h"
#include "tests/engine/audio_tones.h"

namespace {

using engine::AudioSource;
using engine::SpectrumWindow;

constexpr int kRate = 44100;
// 1024 bins come from 2048 samples, which is about 46 ms at this rate; each bin is 44100 / 2048,
// or about 21.5 Hz, wide.
constexpr size_t kBins = 1024;

// The frequency at the centre of bin k for kBins bins.
double BinHz(double k) { return k * kRate / (2.0 * kBins); }

size_t Peak(const std::vector<float>& bins) {
  return static_cast<size_t>(std::max_element(bins.begin(), bins.end()) - bins.begin());
}

struct Speaker {
  engine::Engine eng;
  AudioSource* source;
  explicit Speaker(engine::ClipPtr clip) {
    source = eng.CreateObject("Speaker")->Add<AudioSource>();
    source->SetClip(std::move(clip));
    source->SetLoop(true);
  }
  std::vector<float> Spectrum(int channel, SpectrumWindow window = SpectrumWindow::Blackman,
                              size_t bins = kBins) {
    // The bins start at -1, a value no amplitude can have, so a bin that GetSpectrum leaves
    // unwritten shows up in the tests that expect zeros.
    std::vector<float> out(bins, -1.f);
    source->GetSpectrum(out, channel, window);
    return out;
  }
};

// Left: a low tone on bin 10; right: a higher one on bin 40, half as loud.
engine::ClipPtr Stereo() {
  return audio_test::Tones("stereo", 2.0, kRate, {BinHz(10), BinHz(40)}, {0.5f, 0.25f});
}

TEST(AudioSpectrum, EachChannelShowsItsOwnToneAtItsAmplitude) {
  Speaker s(Stereo());
  // The middle of the clip keeps the 46 ms window clear of both ends, so it holds nothing but the
  // tones.
  s.source->SetPosition(1.0);
  s.source->Play();
  s.eng.Step(0.02);
  const auto left = s.Spectrum(0);
  const auto right = s.Spectrum(1);
  EXPECT_EQ(Peak(left), 10u);
  EXPECT_EQ(Peak(right), 40u);
  EXPECT_NEAR(left[10], 0.5f, 0.01f);
  EXPECT_NEAR(right[40], 0.25f, 0.01f);
  EXPECT_LT(left[40], 0.005f);  // no bleeding between channels
  EXPECT_LT(right[10], 0.005f);
}

TEST(AudioSpectrum, EveryWindowReadsTheAmplitudeAndBlackmanLeaksLeast) {
  // A tone between two bins spreads; the window decides how far.
  Speaker s(audio_test::Tones("off", 2.0, kRate, {BinHz(100.5)}, {0.5f}));
  s.source->SetPosition(1.0);
  s.source->Play();
  // Filled in the order of the window list below. Bin 120 lies about 20 bins from the tone, far
  // enough to measure the leak and not the peak.
  float farLeak[3];
  int i = 0;
  for (SpectrumWindow w : {SpectrumWindow::Rectangular, SpectrumWindow::Hann, SpectrumWindow::Blackman}) {
    const auto bins = s.Spectrum(0, w);
    // At 100.5 the tone is equally far from both neighbours, so either may come out on top.
    EXPECT_TRUE(Peak(bins) == 100u || Peak(bins) == 101u);
    farLeak[i++] = bins[120];
  }
  EXPECT_LT(farLeak[1], farLeak[0] / 10.f);
  EXPECT_LT(farLeak[2], farLeak[1]);

  // On the centre of a bin each window has to read the true amplitude, so its own loss must be
  // scaled out: a Hann window averages one half and would otherwise show 0.25 for 0.5.
  Speaker centred(audio_test::Tones("on", 2.0, kRate, {BinHz(100)}, {0.5f}));
  centred.source->SetPosition(1.0);
  centred.source->Play();
  for (SpectrumWindow w : {SpectrumWindow::Rectangular, SpectrumWindow::Hann, SpectrumWindow::Blackman})
    EXPECT_NEAR(centred.Spectrum(0, w)[100], 0.5f, 0.01f);
}

TEST(AudioSpectrum, ItFollowsThePlayPosition) {
  // Silence for a second, then a tone.
  const int frames = 2 * kRate;
  std::vector<float> samples(frames, 0.f);
  auto tone = audio_test::Tones("t", 1.0, kRate, {BinHz(20)}, {0.5f});
  // The tone fills the second half, from frame 44100 on, so at 0.5 s the window is still far from
  // it.
  for (int i = 0; i < kRate; ++i) samples[kRate + i] = tone->Sample(i, 0);
  Speaker s(engine::AudioClip::FromSamples("late", std::move(samples), 1, kRate));
  s.source->SetPosition(0.5);
  s.source->Play();
  const auto quiet = s.Spectrum(0);
  EXPECT_LT(*std::max_element(quiet.begin(), quiet.end()), 1e-6f);
  s.eng.RunFrames(10, 0.1);  // now at 1.5 s
  EXPECT_NEAR(s.Spectrum(0)[20], 0.5f, 0.01f);
}

TEST(AudioSpectrum, PitchShiftsTheToneAndVolumeScalesIt) {
  Speaker s(Stereo());
  s.source->SetPosition(1.0);
  s.source->SetPitch(2.f);
  s.source->SetVolume(0.5f);
  s.source->Play();
  // No frame has run since Play. Pitch 2 moves the tone from bin 10 to 20, and volume 0.5 halves
  // its amplitude of 0.5 to 0.25.
  const auto left = s.Spectrum(0);
  EXPECT_EQ(Peak(left), 20u);
  EXPECT_NEAR(left[20], 0.25f, 0.01f);
  s.source->SetPitch(-1.f);  // backwards sounds at the same pitch
  EXPECT_EQ(Peak(s.Spectrum(0)), 10u);
}

TEST(AudioSpectrum, AMonoClipFeedsBothChannels) {
  Speaker s(audio_test::Tones("mono", 2.0, kRate, {BinHz(30)}, {0.5f}));
  s.source->SetPosition(1.0);
  s.source->Play();
  EXPECT_EQ(s.Spectrum(0), s.Spectrum(1));
  EXPECT_NEAR(s.Spectrum(1)[30], 0.5f, 0.01f);
  // A stereo clip has no third channel.
  Speaker stereo(Stereo());
  stereo.source->Play();
  for (float b : stereo.Spectrum(2)) EXPECT_EQ(b, 0.f);
}

TEST(AudioSpectrum, OneShotsAreHeardToo) {
  Speaker s(Stereo());
  // Play is not called, so the clip itself adds nothing. After 0.2 s the window lies within the 1
  // s blip.
  s.source->PlayOneShot(audio_test::Tones("blip", 1.0, kRate, {BinHz(60)}, {0.5f}));
  s.eng.Step(0.2);
  EXPECT_NEAR(s.Spectrum(0)[60], 0.5f, 0.01f);
}

struct SilentCase {
  const char* name;
  void (*arrange)(AudioSource&);
};

class AudioSpectrumSilent : public ::testing::TestWithParam<SilentCase> {};

TEST_P(AudioSpectrumSilent, GivesZeros) {
  Speaker s(Stereo());
  s.source->SetPosition(1.0);
  s.source->Play();
  // The source is playing until this point, so the silence comes from the arranged change alone.
  GetParam().arrange(*s.source);
  for (int channel : {0, 1})
    for (float b : s.Spectrum(channel)) ASSERT_EQ(b, 0.f);
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in
// SilentCase.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioSpectrumSilent,
    ::testing::Values(SilentCase{"stopped", [](AudioSource& a) { a.Stop(); }},
                      SilentCase{"paused", [](AudioSource& a) { a.Pause(); }},
                      SilentCase{"muted", [](AudioSource& a) { a.SetMuted(true); }},
                      SilentCase{"volumeZero", [](AudioSource& a) { a.SetVolume(0.f); }},
                      SilentCase{"waitingForItsDelay", [](AudioSource& a) { a.Stop(); a.PlayDelayed(1.0); }},
                      SilentCase{"noClip", [](AudioSource& a) { a.SetClip(nullptr); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioSpectrum, BinCountsArePowersOfTwoFrom64To8192) {
  Speaker s(Stereo());
  s.source->Play();
  for (size_t bins : {64u, 256u, 2048u, 8192u}) EXPECT_NO_THROW(s.Spectrum(0, SpectrumWindow::Blackman, bins));
  // 0 and 32 are below the range, 1000 is inside it but no power of two, and 16384 is a power of
  // two above it.
  for (size_t bins : {0u, 32u, 1000u, 16384u})
    EXPECT_THROW(s.Spectrum(0, SpectrumWindow::Blackman, bins), engine::AudioError) << bins;
}

}  // namespace
