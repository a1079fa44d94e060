// `tonerun platform audio fetch URL... | play URL [--seconds N] | clear [--keep URL...]`: the
// mini-game audio module as the engine-native back-end runs it on this machine (the cache
// folder _orvex_h5_audio in the data folder).
//   fetch  downloads each URL into the cache (one at a time), printing each outcome, then the
//          cache size; exit 1 when any failed
//   play   fetches the clip, then plays it headless and prints its position and length each
//          half second of clip time, for N seconds or to the clip's end
//   clear  empties the cache except the clips of the --keep URLs (--keep once, then more URLs)
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/cli.h"
#include "app/game_setup.h"
#include "app/platform_audio.h"
#include "app/real_time.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "engine/net/http_client.h"
#include "platform/minigame_audio/orvex_h5_audio.h"
#include "platform/minigame_audio/orvex_h5_audio_native.h"
#include "platform/sdk/app_config.h"

namespace tonerun_app {
namespace {

using namespace Orvex;

OrvexH5AudioNative& NativeBackEnd() {
  auto* native = dynamic_cast<OrvexH5AudioNative*>(OrvexH5Audio::Instance()->BackEnd());
  if (!native) throw UsageError("the channel's audio lives in its mini-game page script, which this machine has not");
  return *native;
}

// Downloads one URL into the cache; the failure text, or nothing.
std::optional<std::string> Fetch(engine::Engine& eng, const std::string& url, bool& wasCached) {
  OrvexH5AudioNative& audio = NativeBackEnd();
  wasCached = audio.HasCacheFilePath(url);
  bool ended = false;
  std::optional<std::string> failure;
  OrvexH5Audio::Instance()->PreDownloadAudioFiles(
      std::vector<std::string>{url}, [&] { ended = true; },
      [&](const std::string& error) {
        failure = error.empty() ? std::string("failed") : error;
        ended = true;
      });
  RunRealTimeUntil(eng, [&] { return ended; });
  return failure;
}

int64_t CacheSize() {
  int64_t size = 0;
  OrvexH5Audio::Instance()->GetCacheSizeAsync([&](int64_t s) { size = s; });
  return size;
}

int RunFetch(engine::Engine& eng, const std::vector<std::string>& urls) {
  if (urls.empty()) throw UsageError("platform audio fetch needs at least one URL");
  int failed = 0;
  for (const std::string& url : urls) {
    bool wasCached = false;
    if (auto failure = Fetch(eng, url, wasCached)) {
      std::printf("%s: failed: %s\n", engine::RedactUrl(url).c_str(), failure->c_str());
      ++failed;
    } else {
      std::printf("%s: %s %s\n", engine::RedactUrl(url).c_str(), wasCached ? "already cached as" : "cached as",
                  NativeBackEnd().GetCacheFilePath(url).filename().string().c_str());
    }
  }
  std::printf("Cache: %lld bytes in %s\n", static_cast<long long>(CacheSize()),
              OrvexH5AudioNative::GetCacheFolderPath().string().c_str());
  return failed ? 1 : 0;
}

int RunPlay(engine::Engine& eng, const std::string& url, double seconds) {
  bool wasCached = false;
  if (auto failure = Fetch(eng, url, wasCached)) {
    std::fprintf(stderr, "tonerun platform audio play: %s: %s\n", engine::RedactUrl(url).c_str(), failure->c_str());
    return 1;
  }
  OrvexH5Audio& audio = *OrvexH5Audio::Instance();
  audio.Play(url);
  OrvexH5AudioNative& native = NativeBackEnd();
  // The decode runs off the main loop; a file that does not decode leaves the clip unbound.
  RunRealTimeUntil(eng, [&] { return audio.GetClipLength(url) >= 0 || !native.Busy(); });
  const float length = audio.GetClipLength(url);
  if (length < 0) {
    std::fprintf(stderr, "tonerun platform audio play: %s: the cached file does not decode as audio\n", engine::RedactUrl(url).c_str());
    return 1;
  }
  const double until = seconds > 0 ? seconds : length;
  std::printf("Playing %s (%.3f s)\n", engine::RedactUrl(url).c_str(), length);
  // Headless: the clip's time runs on the engine's clock, frame by frame, as fast as it goes.
  const double frame = 1.0 / 60.0;
  double played = 0, nextLine = 0;
  while (played < until + 1e-9) {
    if (played + 1e-9 >= nextLine) {
      std::printf("  %.3f / %.3f s\n", audio.GetCurrentTime(url), length);
      nextLine += 0.5;
    }
    H5AudioInstance* instance = native.FindAudio(url);
    if (!instance || (!instance->IsPlaying() && played > 0)) break;  // a clip that is not looping ended
    eng.Step(frame);
    played += frame;
  }
  std::printf("Stopped at %.3f s\n", audio.GetCurrentTime(url));
  audio.Stop(url);
  return 0;
}

int RunClear(const std::vector<std::string>& keep) {
  OrvexH5Audio::Instance()->ClearCacheAudioFiles(keep);
  std::printf("Cache: %lld bytes left in %s (%zu URL%s kept)\n", static_cast<long long>(CacheSize()),
              OrvexH5AudioNative::GetCacheFolderPath().string().c_str(), keep.size(), keep.size() == 1 ? "" : "s");
  return 0;
}

}  // namespace

int RunPlatformAudio(const Args& args) {
  const auto& positional = args.Positional();
  if (positional.size() < 2) throw UsageError("platform audio needs fetch, play or clear");
  const std::string& what = positional[1];
  std::vector<std::string> rest(positional.begin() + 2, positional.end());
  ApplyChannelOption(args.Get("--channel"));
  engine::Log::SetThreshold(engine::LogLevel::Warning);
  AppConfigAsset::Instance();
  engine::Engine eng;
  if (what == "fetch") return RunFetch(eng, rest);
  if (what == "play") {
    if (rest.size() != 1) throw UsageError("platform audio play takes one URL");
    return RunPlay(eng, rest[0], args.Number("--seconds", 0));
  }
  if (what == "clear") {
    if (auto first = args.Get("--keep")) rest.insert(rest.begin(), *first);
    else if (!rest.empty()) throw UsageError("platform audio clear takes URLs only after --keep");
    return RunClear(rest);
  }
  throw UsageError("unknown platform audio command \"" + what + "\" (try fetch, play or clear)");
}

}  // namespace tonerun_app
