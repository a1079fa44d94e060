// The sound device for real: SDL's disk driver writes what it plays to a file in real time,
// and the file is compared with the song's clip. The song is heard from StartMoving on, at
// the device frame the frame clock says, and a one-shot sounds over it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/desktop/audio_device.h"
#include "gameplay/world/music_road.h"
#include "gameplay/world/world_lookup.h"
#include "gameplay/level/world_cache.h"
#include "tests/desktop/window_support.h"

namespace {

namespace fs = std::filesystem;
namespace desktop = engine::desktop;
using Korvane::LevelPlayer;

std::vector<float> ReadFloats(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<float> out;
  float v;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) out.push_back(v);
  return out;
}

// The left channel of the device stream against `expected` (at the device rate), over lags of
// ±maxLag frames around `at`: the best lag and its normalised correlation.
std::pair<int, double> BestLag(const std::vector<float>& stream, size_t at, const std::vector<float>& expected,
                               int maxLag) {
  int best = 0;
  double bestCorrelation = -2.0;
  for (int lag = -maxLag; lag <= maxLag; lag += 4) {
    double xy = 0, xx = 0, yy = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      const long index = static_cast<long>(at + i) + lag;
      if (index < 0 || static_cast<size_t>(index) * 2 >= stream.size()) return {0, -2.0};
      const double x = stream[static_cast<size_t>(index) * 2], y = expected[i];
      xy += x * y, xx += x * x, yy += y * y;
    }
    const double c = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
    if (c > bestCorrelation) bestCorrelation = c, best = lag;
  }
  return {best, bestCorrelation};
}

// `frames` of the clip's left channel from `seconds` on, resampled to `rate`.
std::vector<float> ClipAt(const engine::AudioClip& clip, double seconds, size_t frames, int rate) {
  std::vector<float> out(frames);
  for (size_t i = 0; i < frames; ++i) {
    const double f = (seconds + static_cast<double>(i) / rate) * clip.Frequency();
    const auto k = static_cast<int64_t>(std::floor(f));
    const auto t = static_cast<float>(f - std::floor(f));
    out[i] = clip.Sample(k, 0) + (clip.Sample(k + 1, 0) - clip.Sample(k, 0)) * t;
  }
  return out;
}

TEST(AudioDevice, WithoutADeviceOpenSaysWhyAndTheClockRunsOnTheMachine) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string error;
  EXPECT_EQ(desktop::AudioDevice::Open(error), nullptr);
  EXPECT_NE(error.find("no sound"), std::string::npos) << error;
  desktop::FrameClock clock(nullptr);
  clock.Next();
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(20)) {
  }
  EXPECT_GT(clock.Next(), 0.015);
  EXPECT_FALSE(clock.FollowsDevice());
}

TEST(AudioDevice, TheSongIsHeardOnTimeFromStartMovingAndAOneShotSoundsOverIt) {
  const fs::path file = fs::temp_directory_path() / ("tonerun-disk-audio-" + std::to_string(::getpid()) + ".raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  LevelPlayer::Options options;
  options.WaitForTap = true;
  window_test::LevelStage stage("tr_neon_drive", std::move(options), 9);
  ASSERT_TRUE(stage.StepUntil([&] { return stage.player->IsInEntry(); }));
  std::string error;
  auto device = desktop::AudioDevice::Open(error);
  ASSERT_TRUE(device) << error;
  ASSERT_EQ(device->Driver(), "disk");
  desktop::AudioOutput& output = device->Output();
  const int rate = output.Format().rate;

  // A short high tone, played once over the song a second into it.
  const int shotFrames = rate / 5;
  std::vector<float> beep(static_cast<size_t>(shotFrames));
  for (int i = 0; i < shotFrames; ++i) beep[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 2500.0 * i / rate));
  const engine::ClipPtr shot = engine::AudioClip::FromSamples("beep", beep, 1, rate);
  auto* shotSource = stage.eng.CreateObject("Beeper")->Add<engine::AudioSource>();

  desktop::FrameClock clock(&output);
  clock.Next();
  stage.player->TapToStart();
  const engine::AudioSource* song = nullptr;
  struct Sync {
    double heard, position;
  };
  std::vector<Sync> syncs;
  double shotFrame = -1.0;
  const auto begun = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - begun < std::chrono::seconds(30)) {
    const double dt = clock.Next();
    stage.eng.Step(dt);
    if (!song)
      if (Korvane::MusicRoad* road = Korvane::CurrentWorldCache()->MusicRoad.Get()) song = road->AudioSource.Get();
    const bool playing = song && song->IsPlaying();
    const bool shoot = playing && shotFrame < 0.0 && song->Position() >= 1.0;
    if (shoot) shotSource->PlayOneShot(shot);
    output.Fill(engine::AudioMixer::Of(stage.eng), stage.eng.Time().TimeScale(), clock.HeardFrame());
    // A one-shot starts at the committed end of the fill after it.
    if (shoot) shotFrame = static_cast<double>(output.LastFillStart());
    if (playing) syncs.push_back({clock.HeardFrame(), song->Position()});
    if (playing && song->Position() > 2.5) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  ASSERT_TRUE(song && !syncs.empty()) << "the song never started";
  ASSERT_GT(syncs.back().position, 2.5);
  EXPECT_TRUE(clock.FollowsDevice());
  device.reset();  // the driver closes the file
  const std::vector<float> stream = ReadFloats(file);
  fs::remove(file);

  // At half a second and at two seconds of song, a quarter second of what was played lines up
  // with the clip at the heard frame, within one fixed step (the song time moves in fixed steps)
  // and the 2 ms the heard-frame estimate may be off by when a frame starts late.
  for (const double at : {0.5, 2.0}) {
    const Sync* s = nullptr;
    for (const Sync& sync : syncs)
      if (sync.position >= at) {
        s = &sync;
        break;
      }
    ASSERT_TRUE(s);
    const std::vector<float> expected = ClipAt(*song->Clip(), s->position, static_cast<size_t>(rate / 4), rate);
    const auto [lag, correlation] = BestLag(stream, static_cast<size_t>(s->heard), expected, rate / 20);
    EXPECT_GT(correlation, 0.8) << "at song time " << s->position;
    EXPECT_LE(std::abs(lag), rate / 100 + rate / 500) << "heard " << lag << " frames off the judged song time " << s->position;
  }

  // The one-shot: its tone is in the stream from the frame it started at, not before.
  const std::vector<float> tone(beep.begin(), beep.begin() + rate / 10);
  const auto [lag, during] = BestLag(stream, static_cast<size_t>(shotFrame), tone, 0);
  const auto [lag2, before] = BestLag(stream, static_cast<size_t>(shotFrame) - static_cast<size_t>(rate / 5), tone, 0);
  EXPECT_GT(during, 0.4) << "the one-shot over the song";
  EXPECT_LT(before, 0.2);
  (void)lag;
  (void)lag2;
}

// The game's window loop as it runs a level: the frame clock on the disk driver's playback,
// the engine stepped, the mix filled, the level drawn in a window under Xvfb and presented, at
// 60 frames a second; every half second one frame comes 30 ms late. The device never finds
// the ring dry, and the frame clock keeps following its playback.
TEST(AudioDevice, AFrameThirtyMillisecondsLateLeavesNoGapInTheSound) {
  SKIP_WITHOUT_DISPLAY();
  const fs::path file = fs::temp_directory_path() / ("tonerun-disk-late-" + std::to_string(::getpid()) + ".raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  struct RemoveAtEnd {
    fs::path file;
    ~RemoveAtEnd() {
      std::error_code ec;
      fs::remove(file, ec);
    }
  } removeAtEnd{file};
  LevelPlayer::Options options;
  options.WaitForTap = true;
  window_test::LevelStage stage("tr_neon_drive", std::move(options), 9);
  ASSERT_TRUE(stage.StepUntil([&] { return stage.player->IsInEntry(); })) << stage.player->Failure();
  window_test::UiWindow ui;
  if (const std::string why = ui.Open(270, 480); !why.empty()) GTEST_SKIP() << why;
  std::string error;
  auto device = desktop::AudioDevice::Open(error);
  ASSERT_TRUE(device) << error;
  desktop::AudioOutput& output = device->Output();
  desktop::FrameClock clock(&output);
  clock.Next();
  stage.player->TapToStart();
  using std::chrono::steady_clock;
  const auto begun = steady_clock::now();
  auto due = begun, last = begun;
  int frame = 0, late = 0;
  // Underruns in the frames after the first second (the first uploads, the song's start) that
  // a frame no longer than the reserve covers does not explain: a machine too busy to keep its
  // frames under 80 ms is not the fault looked for.
  uint64_t seen = 0, unexplained = 0;
  double longest = 0.0;
  const engine::AudioSource* song = nullptr;
  while (steady_clock::now() - begun < std::chrono::seconds(5)) {
    const double dt = std::min(clock.Next(), 0.1);
    stage.eng.Step(dt);
    output.Fill(engine::AudioMixer::Of(stage.eng), stage.eng.Time().TimeScale(), clock.HeardFrame());
    if (!song)
      if (Korvane::MusicRoad* road = Korvane::CurrentWorldCache()->MusicRoad.Get()) song = road->AudioSource.Get();
    ui.window->Draw(stage.eng, nullptr);
    ui.window->Present();
    due += std::chrono::microseconds(16667);
    if (++frame % 30 == 0) {
      due += std::chrono::milliseconds(30);
      ++late;
    }
    std::this_thread::sleep_until(due);
    const auto now = steady_clock::now();
    const double gap = std::chrono::duration<double, std::milli>(now - last).count();
    const uint64_t underruns = output.Underruns();
    if (now - begun < std::chrono::seconds(1)) {
      due = now;
    } else {
      longest = std::max(longest, gap);
      if (underruns > seen && gap < 80.0) unexplained += underruns - seen;
    }
    seen = underruns;
    last = now;
  }
  ASSERT_TRUE(song && song->IsPlaying()) << "the level's song never started";
  EXPECT_GE(late, 6);
  EXPECT_GT(longest, 45.0) << "the late frames were late";
  EXPECT_TRUE(clock.FollowsDevice());
  EXPECT_EQ(unexplained, 0u) << "the sound ran dry (" << output.UnderrunFrames()
                              << " frames in all); the longest frame took " << longest << " ms";
  device.reset();
}

}  // namespace
