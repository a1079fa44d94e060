// The mini-game audio module binding a cached three-minute clip (44.1 kHz stereo WAV) and
// playing it: each iteration names the URL anew (Play on a fresh instance) and steps frames
// until the clip is bound and playing. The decode runs off the main loop; the counters report
// the worst main-loop frame meanwhile and the time until the clip was ready.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "platform/minigame_audio/orvex_h5_audio_native.h"

namespace {

namespace fs = std::filesystem;

void BM_BindCachedThreeMinuteClip(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("tonerun-bench-h5audio-" + std::to_string(::getpid()));
  fs::remove_all(root);
  engine::Paths::SetPersistentFolder(root / "data");
  const std::string url = "https://cdn.test/music/three_minutes.wav";
  {
    const int rate = 44100;
    std::vector<float> samples(static_cast<size_t>(180 * rate) * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.01f);
    const auto clip = engine::AudioClip::FromSamples("music", std::move(samples), 2, rate);
    engine::WriteFile(Orvex::OrvexH5AudioNative::GetCacheFolderPath() / Orvex::OrvexH5AudioNative::EncryptMD5(url),
                      engine::EncodeAudio(*clip, engine::AudioFileFormat::Wav));
  }

  engine::Engine eng;
  Orvex::OrvexH5AudioNative* audio = Orvex::OrvexH5AudioNative::CreateInstance();
  double worstFrame = 0.0, readyMs = 0.0;
  for (auto _ : state) {
    audio->Destroy(url);
    eng.Step(1.0 / 60.0);
    const auto begin = std::chrono::steady_clock::now();
    audio->Play(url);
    while (audio->GetClipLength(url) < 0) {
      if (!audio->Busy()) {
        state.SkipWithError("the cached clip did not bind");
        break;
      }
      const auto start = std::chrono::steady_clock::now();
      eng.Step(1.0 / 60.0);
      const auto end = std::chrono::steady_clock::now();
      worstFrame = std::max(worstFrame, std::chrono::duration<double, std::milli>(end - start).count());
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    readyMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    for (int i = 0; i < 30; ++i) {
      const auto start = std::chrono::steady_clock::now();
      eng.Step(1.0 / 60.0);
      worstFrame = std::max(
          worstFrame, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  state.counters["ready_ms"] = readyMs / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["worst_frame_ms"] = worstFrame;
  fs::remove_all(root);
}
BENCHMARK(BM_BindCachedThreeMinuteClip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
