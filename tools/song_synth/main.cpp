// song_synth: synthesises the bundled songs from their text scores and writes their charts.
//
//   song_synth [--audio-dir DIR] [--chart-dir DIR] [--check-charts DIR] [--levels] [--quiet]
//              SCORE...
//
//   --audio-dir DIR     write DIR/<music id>.ogg (Vorbis, mono)
//   --chart-dir DIR     write DIR/<music id>.json, the chart the score's chart tracks give
//   --check-charts DIR  change nothing; fail when DIR/<music id>.json is not that chart
//   --levels            print each instrument's peak and RMS (for balancing a score)
//
// The build runs it on every score in assets/songs/scores/ (see CMakeLists.txt beside this
// file); `cmake --build build/dev --target song_charts` rewrites the committed charts after a
// score is edited. Exit status: 0 done, 1 a score or chart at fault, 2 usage.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/io/files.h"
#include "tools/song_synth/chart_writer.h"
#include "tools/song_synth/score.h"
#include "tools/song_synth/synth.h"

namespace {

namespace fs = std::filesystem;
using namespace song_synth;

struct Options {
  fs::path audioDir, chartDir, checkDir;
  bool quiet = false;
  bool levels = false;
  std::vector<fs::path> scores;
};

constexpr double kVorbisQuality = 0.5;

void PrintSummary(const Score& score, const std::vector<ChartNode>& nodes) {
  std::map<std::string, int> counts;
  for (const ChartNode& n : nodes) ++counts[n.presskey];
  std::printf(
      "%s: %.1f s of music + %.1f s, %g BPM, %zu chart nodes (light %d, heavy %d, "
      "long presses %d, high stretches %d)\n",
      score.musicId.c_str(), score.MusicSeconds(), score.tail, score.tempo, nodes.size(),
      counts["light"], counts["heavy"], counts["startLong"], counts["startHigh"]);
}

// Returns false (after saying why) when the committed chart differs from the score's.
bool ChartIsCurrent(const fs::path& file, const std::string& expected) {
  const auto actual = engine::TryReadFile(file);
  if (actual && *actual == expected) return true;
  std::fprintf(stderr, "%s: %s; rewrite it with: cmake --build <build dir> --target song_charts\n",
               file.string().c_str(), actual ? "is not the chart of its score" : "is missing");
  return false;
}

int Run(const Options& options) {
  int status = 0;
  for (const fs::path& path : options.scores) {
    try {
      const Score score = ParseScore(engine::ReadFile(path), path.string());
      if (score.musicId != path.stem().string())
        throw ScoreError(path.string() + ": the score of '" + score.musicId + "' must be named " +
                         score.musicId + path.extension().string());
      const std::vector<ChartNode> nodes = ChartOf(score);
      CheckChart(score, nodes, path.string());
      const std::string chart = ChartText(nodes);
      const std::string name = score.musicId + ".json";
      if (!options.checkDir.empty() && !ChartIsCurrent(options.checkDir / name, chart)) status = 1;
      if (!options.chartDir.empty()) {
        fs::create_directories(options.chartDir);
        engine::WriteFileAtomic(options.chartDir / name, chart);
      }
      if (!options.audioDir.empty()) {
        fs::create_directories(options.audioDir);
        std::vector<TrackLevel> levels;
        const auto clip = engine::AudioClip::FromSamples(
            score.musicId, Render(score, options.levels ? &levels : nullptr), 1, score.rate);
        for (const TrackLevel& l : levels)
          std::printf("  %-10s peak %.3f  rms %.4f\n", l.instrument.c_str(), l.peak, l.rms);
        engine::WriteAudioFile(options.audioDir / (score.musicId + ".ogg"), *clip,
                               engine::AudioFileFormat::Ogg, kVorbisQuality);
      }
      if (!options.quiet) PrintSummary(score, nodes);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      status = 1;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&](fs::path& target) {
      if (i + 1 >= argc) return false;
      target = argv[++i];
      return true;
    };
    bool ok = true;
    if (arg == "--help" || arg == "-h") {
      std::printf(
          "usage: song_synth [--audio-dir DIR] [--chart-dir DIR] [--check-charts DIR] "
          "[--levels] [--quiet] SCORE...\n"
          "Synthesises each score into DIR/<music id>.ogg and writes its chart as\n"
          "DIR/<music id>.json; --check-charts changes nothing and fails when a chart\n"
          "there is not the one its score gives.\n");
      return 0;
    } else if (arg == "--audio-dir") {
      ok = value(options.audioDir);
    } else if (arg == "--chart-dir") {
      ok = value(options.chartDir);
    } else if (arg == "--check-charts") {
      ok = value(options.checkDir);
    } else if (arg == "--levels") {
      options.levels = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (!arg.empty() && arg[0] == '-') {
      ok = false;
    } else {
      options.scores.emplace_back(arg);
    }
    if (!ok) {
      std::fprintf(stderr, "song_synth: unexpected or incomplete argument %s (see --help)\n",
                   arg.c_str());
      return 2;
    }
  }
  if (options.scores.empty()) {
    std::fprintf(stderr, "song_synth: no score given (see --help)\n");
    return 2;
  }
  return Run(options);
}
