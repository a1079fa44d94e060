// The bundled songs: the song list, the committed charts and the clips the build synthesises
// from the scores (assets/songs/), and song_synth's handling of broken scores.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSongsDir = fs::path(TONERUN_CONTENT_DIR) / "songs";
const fs::path kGeneratedDir = fs::path(TONERUN_GENERATED_DIR) / "songs";

// The bundled songs and the length of their clips: the music, then the tail it rings out in.
struct BundledSong {
  const char* musicId;
  double clipSeconds;
};
constexpr BundledSong kBundled[] = {
    {"tr_first_ride", 37.5 + 2.0},    {"tr_neon_drive", 64.0 + 2.0},
    {"tr_city_lights", 70.0 + 2.0},   {"tr_sunset_run", 64.0 + 2.5},
    {"tr_thunder_road", 179.2 + 2.0}, {"tr_midnight_echo", 67.2 + 3.0},
};
constexpr const char* kTutorialSong = "tr_first_ride";

constexpr const char* kPressKeys[] = {"light",   "heavy",     "startHigh",
                                      "endHigh", "startLong", "endLong"};

// The texts the song list uses for the catalogue's fixed marks.
constexpr const char* kPaidUnlockMark = "coin";
constexpr const char* kVersionLanguageTag = "zh_CN";
constexpr const char* kRightsMarks[] = {"withdrawn", "home_only", "restricted", "cleared"};

std::string FileStem(const std::string& path) { return fs::path(path).stem().string(); }

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The value of a one-number directive of a score ("tempo 150"), or `fallback`.
double ScoreValue(const std::string& musicId, const std::string& directive, double fallback) {
  const std::string text = engine::ReadFile(kSongsDir / "scores" / (musicId + ".txt"));
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = std::min(text.find('\n', pos), text.size());
    const std::string line = text.substr(pos, end - pos);
    if (line.rfind(directive + " ", 0) == 0) return std::stod(line.substr(directive.size() + 1));
    pos = end + 1;
  }
  return fallback;
}

struct Node {
  double time;
  std::string key;
};

// The chart as the game reads it: a bare JSON array of {time, presskey} objects.
std::vector<Node> ReadChart(const fs::path& file) {
  const engine::Json chart = engine::json::Parse(engine::ReadFile(file), file.string());
  std::vector<Node> nodes;
  EXPECT_TRUE(chart.is_array());
  if (!chart.is_array()) return nodes;
  for (const engine::Json& node : chart) {
    EXPECT_TRUE(node.is_object() && node.size() == 2 && node.contains("time") &&
                node["time"].is_number() && node.contains("presskey") &&
                node["presskey"].is_string())
        << node.dump();
    if (!node.is_object() || !node.contains("time") || !node.contains("presskey")) continue;
    nodes.push_back({node["time"].get<double>(), node["presskey"].get<std::string>()});
  }
  return nodes;
}

engine::Json SongList() {
  const fs::path file = kSongsDir / "song_list.json";
  return engine::json::Parse(engine::ReadFile(file), file.string());
}

// ---- Charts ----

TEST(SongCharts, FitTheBeatPairTheirPressesAndUseEveryKey) {
  for (const BundledSong& song : kBundled) {
    SCOPED_TRACE(song.musicId);
    const std::vector<Node> nodes =
        ReadChart(kSongsDir / "charts" / (std::string(song.musicId) + ".json"));
    ASSERT_GE(nodes.size(), 10u);
    // The grid of the score: a sixteenth at its tempo (four steps a beat unless it says).
    const double stepMs =
        60000.0 / ScoreValue(song.musicId, "tempo", 0) / ScoreValue(song.musicId, "steps", 4);
    std::set<std::string> keys;
    bool inLong = false, inHigh = false;
    int longPresses = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
      const Node& n = nodes[i];
      keys.insert(n.key);
      EXPECT_TRUE(std::find(std::begin(kPressKeys), std::end(kPressKeys), n.key) !=
                  std::end(kPressKeys))
          << n.key;
      // Read as the game reads it (a 32-bit float), still on the grid.
      const double t = static_cast<float>(n.time);
      EXPECT_NEAR(t, std::round(t / stepMs) * stepMs, 0.01) << "node " << i << " at " << n.time;
      EXPECT_GE(t, 0.0);
      if (i > 0) {
        EXPECT_GE(n.time, nodes[i - 1].time) << "node " << i;
      }
      // Long presses and high stretches open and close in turn, so each start pairs with the
      // end after it.
      bool& open = n.key == "startLong" || n.key == "endLong" ? inLong : inHigh;
      if (n.key == "startLong" || n.key == "startHigh") {
        EXPECT_FALSE(open) << n.key << " at node " << i;
        open = true;
        longPresses += n.key == "startLong";
      } else if (n.key == "endLong" || n.key == "endHigh") {
        EXPECT_TRUE(open) << n.key << " at node " << i;
        open = false;
      }
    }
    EXPECT_FALSE(inLong);
    EXPECT_FALSE(inHigh);
    EXPECT_EQ(keys.size(), std::size(kPressKeys));
    EXPECT_GE(longPresses, 1);
    // It closes with a light node (the one the game drops) on the downbeat after the music,
    // inside the clip.
    EXPECT_EQ(nodes.back().key, "light");
    EXPECT_LT(nodes.back().time, song.clipSeconds * 1000.0);
    EXPECT_GE(nodes.back().time, song.clipSeconds * 1000.0 - 3000.0);
  }
}

TEST(SongCharts, TheTutorialIsShortAndSparse) {
  const std::vector<Node> nodes =
      ReadChart(kSongsDir / "charts" / (std::string(kTutorialSong) + ".json"));
  ASSERT_FALSE(nodes.empty());
  EXPECT_LE(nodes.back().time, 60000.0);
  EXPECT_LT(static_cast<double>(nodes.size()) / (nodes.back().time / 1000.0), 1.2);
  // No two taps closer than 700 ms: every light moves to the next lane, never a run in one.
  double previous = -1e9;
  for (const Node& n : nodes) {
    if (n.key != "light" && n.key != "heavy") continue;
    EXPECT_GE(n.time - previous, 700.0) << "at " << n.time;
    previous = n.time;
  }
}

TEST(SongCharts, CommittedChartsAreTheOnesTheirScoresGive) {
  std::set<std::string> scores, charts;
  for (const auto& entry : fs::directory_iterator(kSongsDir / "scores"))
    if (entry.path().extension() == ".txt") scores.insert(entry.path().stem().string());
  for (const auto& entry : fs::directory_iterator(kSongsDir / "charts"))
    if (entry.path().extension() == ".json") charts.insert(entry.path().stem().string());
  EXPECT_EQ(scores, charts);
  for (const std::string& id : scores) {
    const auto generated = engine::TryReadFile(kGeneratedDir / "charts" / (id + ".json"));
    ASSERT_TRUE(generated) << id << ": no generated chart (is the songs target built?)";
    EXPECT_EQ(engine::ReadFile(kSongsDir / "charts" / (id + ".json")), *generated)
        << id
        << ": the committed chart is stale; run: cmake --build build/dev --target song_charts";
  }
}

// ---- Clips ----

// Mean square of the clip over [from, from + seconds).
double Energy(const engine::AudioClip& clip, double from, double seconds) {
  const auto first = static_cast<int64_t>(from * clip.Frequency());
  const auto count = static_cast<int64_t>(seconds * clip.Frequency());
  double sum = 0.0;
  for (int64_t i = first; i < first + count; ++i)
    sum += static_cast<double>(clip.Sample(i, 0)) * clip.Sample(i, 0);
  return count > 0 ? sum / count : 0.0;
}

// How much louder the 40 ms after `t` are than the 40 ms before it (log ratio): above 0 where
// a note starts.
double Onset(const engine::AudioClip& clip, double t) {
  constexpr double kWindow = 0.04, kFloor = 1e-6;
  return std::log((Energy(clip, t, kWindow) + kFloor) /
                  (Energy(clip, t - kWindow, kWindow) + kFloor));
}

TEST(SongClips, EverySongIsSynthesisedAtItsLengthAndItsNotesFallOnItsBeats) {
  double longest = 0.0;
  for (const BundledSong& song : kBundled) {
    SCOPED_TRACE(song.musicId);
    const fs::path file = kGeneratedDir / (std::string(song.musicId) + ".ogg");
    ASSERT_TRUE(fs::exists(file)) << file << " (is the songs target built?)";
    const engine::ClipPtr clip = engine::AudioClip::FromFile(file);
    EXPECT_NEAR(clip->Length(), song.clipSeconds, 0.01);
    longest = std::max(longest, clip->Length());
    // Music all the way, not silence.
    const double beat = 60.0 / ScoreValue(song.musicId, "tempo", 0);
    for (double t = 4 * beat; t + 4 * beat < song.clipSeconds - 3.0; t += 4 * beat)
      EXPECT_GT(Energy(*clip, t, 4 * beat), 1e-4) << "bar from " << t << " s";
    // Taps land where the music strikes: the sound rises at the chart's notes, and not
    // between the beats (five eighths of a beat later).
    const std::vector<Node> nodes =
        ReadChart(kSongsDir / "charts" / (std::string(song.musicId) + ".json"));
    double atNotes = 0.0, offBeat = 0.0;
    int count = 0;
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
      if (nodes[i].key != "light" && nodes[i].key != "heavy") continue;
      const double t = nodes[i].time / 1000.0;
      atNotes += Onset(*clip, t);
      offBeat += Onset(*clip, t + beat / 2 + beat / 8);
      ++count;
    }
    ASSERT_GT(count, 0);
    EXPECT_GT(atNotes / count, 0.5);
    EXPECT_GT(atNotes / count, offBeat / count + 0.5);
  }
  EXPECT_GE(longest, 170.0) << "one song of about three minutes";
}

// ---- The song list ----

TEST(SongList, EveryRecordIsStringsAndNamesAChartAndAClip) {
  const engine::Json list = SongList();
  ASSERT_TRUE(list.is_array());
  static constexpr const char* kFields[] = {
      "musicId",       "orderNumber",   "musicName",    "singerName",
      "coverFile",     "style",         "musicFile",    "unlockType",
      "unlockCost",    "ex_show",       "ex_listen",    "ex_tag1_genre",
      "ex_tag2_speed", "ex_tag3_scene", "ex_tag4_mood", "ex_tag5_language",
      "ex_ItemId",     "ex_copyright",  "json_wmpt",    "ex_festival"};
  std::map<std::string, double> clipSeconds;
  for (const BundledSong& song : kBundled) clipSeconds[song.musicId] = song.clipSeconds;
  std::set<std::string> ids;
  for (const engine::Json& song : list) {
    ASSERT_TRUE(song.is_object());
    const std::string id = song.value("musicId", "");
    SCOPED_TRACE(id);
    EXPECT_TRUE(ids.insert(id).second) << "music id listed twice";
    EXPECT_EQ(engine::SafeFileName(id), id);
    for (const auto& [key, value] : song.items()) EXPECT_TRUE(value.is_string()) << key;
    for (const char* field : kFields) EXPECT_TRUE(song.contains(field)) << field;
    EXPECT_EQ(song.size(), std::size(kFields));
    if (!song["json_wmpt"].is_string() || !song["musicFile"].is_string()) continue;
    // The chart and the clip it names are there (versions share their title's).
    const std::string chart = FileStem(song["json_wmpt"].get<std::string>());
    const std::string clip = FileStem(song["musicFile"].get<std::string>());
    EXPECT_TRUE(fs::exists(kSongsDir / "charts" / (chart + ".json"))) << chart;
    EXPECT_TRUE(fs::exists(kGeneratedDir / (clip + ".ogg"))) << clip;
    ASSERT_TRUE(clipSeconds.count(clip)) << clip;
    // Numbers in text form: the price a whole number, the preview start inside the music.
    const std::string cost = song.value("unlockCost", "");
    EXPECT_TRUE(!cost.empty() && cost.find_first_not_of("0123456789") == std::string::npos) << cost;
    const double previewMs = std::stod(song.value("ex_listen", "x"));
    EXPECT_GE(previewMs, 0.0);
    EXPECT_LT(previewMs / 1000.0 + 10.0, clipSeconds[clip]);
  }
  for (const BundledSong& song : kBundled) EXPECT_TRUE(ids.count(song.musicId)) << song.musicId;
}

TEST(SongList, ExercisesTheCatalogueAndStillShowsEveryBundledSong) {
  const engine::Json list = SongList();
  const engine::Json tables = engine::json::Parse(
      engine::ReadFile(fs::path(TONERUN_CONTENT_DIR) / "tables" / "tables.json"), "tables.json");
  std::set<std::string> packaged;
  for (const engine::Json& row : tables["localClip"]["Data"])
    packaged.insert(row["Name"].get<std::string>());

  std::map<std::string, std::vector<const engine::Json*>> versions;
  std::set<std::string> marksUsed;
  bool hidden = false, paid = false, pricedButFree = false, streamed = false, noRights = false;
  for (const engine::Json& song : list) {
    const auto field = [&](const char* key) { return song[key].get<std::string>(); };
    hidden |= !field("ex_show").empty();
    const bool paidMark = Contains(field("unlockType"), kPaidUnlockMark);
    paid |= paidMark && std::stoi(field("unlockCost")) > 0;
    pricedButFree |= !paidMark && std::stoi(field("unlockCost")) > 0;
    streamed |= !packaged.count(fs::path(field("musicFile")).filename().string());
    noRights |= field("ex_copyright").empty();
    for (const char* mark : kRightsMarks)
      if (Contains(field("ex_copyright"), mark)) marksUsed.insert(mark);
    if (field("ex_show").empty()) versions[field("musicName")].push_back(&song);
  }
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(paid);
  EXPECT_TRUE(pricedButFree);
  EXPECT_TRUE(streamed) << "a song streamed from the content server";
  EXPECT_TRUE(noRights);
  EXPECT_EQ(marksUsed.size(), std::size(kRightsMarks));

  // Of the versions of one title the catalogue keeps the last, once those tagged with the
  // version language are put first. With every shown song valid (the home channels), the
  // bundled songs are what stays, and one title has a tagged version after its untagged one.
  std::set<std::string> kept;
  bool taggedAfterUntagged = false;
  for (auto& [title, songs] : versions) {
    if (songs.size() < 2) {
      kept.insert(songs.front()->at("musicId").get<std::string>());
      continue;
    }
    const auto tagged = [](const engine::Json* s) {
      return s->at("ex_tag5_language") == kVersionLanguageTag;
    };
    taggedAfterUntagged |= !tagged(songs.front()) && tagged(songs.back());
    std::stable_partition(songs.begin(), songs.end(), tagged);
    kept.insert(songs.back()->at("musicId").get<std::string>());
  }
  EXPECT_TRUE(taggedAfterUntagged);
  std::set<std::string> bundled;
  for (const BundledSong& song : kBundled) bundled.insert(song.musicId);
  EXPECT_EQ(kept, bundled);
}

// ---- song_synth on broken scores ----

class SongSynth : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("tonerun-songs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the score as <id>.txt, runs the tool on it; the exit status and what it printed.
  std::pair<int, std::string> Run(const std::string& id, const std::string& score,
                                  const std::string& options = "") {
    // The tool sits in the build tree beside the generated folder.
    const fs::path tool =
        fs::path(TONERUN_GENERATED_DIR).parent_path() / "tools" / "song_synth" / "song_synth";
    engine::WriteFile(dir_ / (id + ".txt"), score);
    return test_support::RunCommand(tool.string() + " --quiet " + options + " " +
                                    (dir_ / (id + ".txt")).string());
  }

  fs::path dir_;
};

// A bar of each key; two bars at 120 BPM.
constexpr const char* kGoodScore =
    "song tiny\n"
    "tempo 120\n"
    "tail 0.5\n"
    "instrument kick kick gain=0.5 decay=0.1\n"
    "instrument bass saw cutoff=400\n"
    "pattern one\n"
    "  kick  x...x...x...x...|x...x...x...x...\n"
    "  bass  A1 - . A1 . . . . A1 - - - . . . . | C#2 - . . . . . . . . . . . . . .\n"
    "  chart (^L)...H...[...]...|v...L.......(LH)...\n"
    "section all 2 one\n"
    "play all\n";

TEST_F(SongSynth, WritesTheChartOnTheGridClosedByTheDroppedLight) {
  auto [status, output] =
      Run("tiny", kGoodScore, "--audio-dir " + dir_.string() + " --chart-dir " + dir_.string());
  ASSERT_EQ(status, 0) << output;
  EXPECT_EQ(engine::ReadFile(dir_ / "tiny.json"),
            "[\n"
            "  {\"time\": 0, \"presskey\": \"startHigh\"},\n"
            "  {\"time\": 0, \"presskey\": \"light\"},\n"
            "  {\"time\": 500, \"presskey\": \"heavy\"},\n"
            "  {\"time\": 1000, \"presskey\": \"startLong\"},\n"
            "  {\"time\": 1500, \"presskey\": \"endLong\"},\n"
            "  {\"time\": 2000, \"presskey\": \"endHigh\"},\n"
            "  {\"time\": 2500, \"presskey\": \"light\"},\n"
            "  {\"time\": 3500, \"presskey\": \"light\"},\n"
            "  {\"time\": 3500, \"presskey\": \"heavy\"},\n"
            "  {\"time\": 4000, \"presskey\": \"light\"}\n"
            "]\n");
  EXPECT_NEAR(engine::AudioClip::FromFile(dir_ / "tiny.ogg")->Length(), 4.5, 1e-6);
  // The same score twice gives the same sound (the container's stream serial differs).
  const auto samples = [&] {
    const engine::ClipPtr clip = engine::AudioClip::FromFile(dir_ / "tiny.ogg");
    std::vector<float> data(static_cast<size_t>(clip->SampleCount()));
    clip->GetData(data, 0);
    return data;
  };
  const std::vector<float> first = samples();
  std::tie(status, output) = Run("tiny", kGoodScore, "--audio-dir " + dir_.string());
  ASSERT_EQ(status, 0) << output;
  EXPECT_TRUE(samples() == first);
  // --check-charts fails on a chart that is not the score's.
  engine::WriteFile(dir_ / "tiny.json", "[]\n");
  std::tie(status, output) = Run("tiny", kGoodScore, "--check-charts " + dir_.string());
  EXPECT_EQ(status, 1) << output;
  EXPECT_TRUE(Contains(output, "is not the chart of its score")) << output;
}

TEST_F(SongSynth, ABrokenScoreIsAnErrorNamingItsLine) {
  const auto replace = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  const std::string good = kGoodScore;
  struct Case {
    const char* what;
    std::string score;
    const char* expected;
  };
  const Case cases[] = {
      {"unknown instrument", replace(good, "  kick  x", "  kik  x"),
       ":7: unknown instrument 'kik'"},
      {"bad note", replace(good, "C#2", "H2"), ":8: not a note: 'H2'"},
      {"hold after a rest", replace(good, "A1 - . A1", "A1 - . -"), ":8: '-' holds nothing"},
      {"short track", replace(good, "x...x...x...x...|x...x...x...x...", "x...x..."),
       "track 'kick' has 8 steps"},
      {"bad chart mark", replace(good, "(^L)", "(^Q)"), ":9: unexpected chart mark 'Q'"},
      {"unknown section", replace(good, "play all", "play all chorus"),
       ":11: unknown section 'chorus'"},
      {"pattern longer than its section", replace(good, "section all 2", "section all 3"),
       ":10: pattern 'one' does not repeat"},
      {"unclosed long press", replace(good, "[...]...", "[......."), "a long press is never ended"},
      {"end before start", replace(good, "[...]...", "]...[..."),
       "a long press ends that never started"},
      {"keys missing", replace(replace(good, "(^L)", "L"), "v...", "...."),
       "no startHigh, endHigh node"},
      {"wrong song name", replace(good, "song tiny", "song other"), "must be named other.txt"},
      {"absurd tempo", replace(good, "tempo 120", "tempo 1e9"), ":2: the tempo must be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [status, output] = Run("tiny", c.score, "--chart-dir " + dir_.string());
    EXPECT_EQ(status, 1) << output;
    EXPECT_TRUE(Contains(output, c.expected)) << output;
  }
}

}  // namespace
