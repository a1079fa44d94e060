// `tonerun chart FILE --clip SECONDS` and `tonerun chart --song ID`: builds a level's road and
// elements from a note chart as the level load does (parse, random road, note generation, road
// table, element layout) and prints what came out: the nodes per key, the long presses, the
// typed notes, the road clips and the elements per kind with their lanes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/game_setup.h"
#include "app/level_session.h"
#include "data/rules/game_config.h"
#include "data/tables/table_helper.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/math/seeding.h"
#include "gameplay/chart/chart_layout.h"
#include "gameplay/chart/element_resolver.h"
#include "gameplay/chart/note_json.h"
#include "gameplay/chart/score_chart_parser.h"
#include "gameplay/road/road_sample_data.h"
#include "gameplay/road/road_spline_builder.h"

namespace tonerun_app {
namespace {

namespace fs = std::filesystem;
using Halden::Excel2Json::Export::EnumSceneStyle;
using Halden::Excel2Json::Export::TableHelper;
using Halden::Excel2Json::Export::TableSceneStyle;
using namespace Korvane;

// Seconds between two road samples: finer for the style whose music bars read the road densely.
constexpr float kSampleRate = 0.01f;
// A 60 s clip gives about 60,000 road samples at this rate, against about 6,000 at kSampleRate.
constexpr float kR5SampleRate = 0.001f;

// The position is the LevelDifficulty value: ParseDifficulty casts an index to the enum and
// RunChart indexes this array with the enum. Keep the order in step with it, and the loop bound of
// 5 in ParseDifficulty in step with the length.
constexpr const char* kDifficultyNames[] = {"Easy", "Normal", "Hard", "Tutorial", "Rookie"};

// A bundled song's files, found by its music id: the chart in the packaged content, the clip
// where the build generates the songs' audio. The tool reads them directly, without the save
// or the song catalogue, so it works on content that is not listed yet.
struct SongFiles {
  fs::path chart;
  fs::path clip;
};

// A music id names files: only letters, digits, '_', '-' and '.', never a path.
bool IsSafeMusicId(const std::string& id) {
  // The dot tests turn away hidden names and parent steps; an id like "a..b" goes too, though each
  // of its characters is allowed.
  if (id.empty() || id.size() > 128 || id[0] == '.' || id.find("..") != std::string::npos)
    return false;
  // The byte is read as unsigned because std::isalnum is undefined for negative values, which a
  // plain char can hold for non-ASCII text. Slashes and backslashes fail here, so an accepted id
  // stays a single path component.
  for (unsigned char c : id)
    if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
  return true;
}

// Joins the id into both paths as it stands and does not look at the disk, so the caller checks
// the id with IsSafeMusicId first and tests for the files itself.
SongFiles FilesOfSong(const std::string& musicId) {
  return {engine::Paths::PackagedFolder() / "songs" / "charts" / (musicId + ".json"),
          GeneratedFolder() / "songs" / (musicId + ".ogg")};
}

// The music ids of the bundled charts, sorted, comma-separated.
std::string BundledSongIds() {
  std::vector<std::string> ids;
  // With an error code the iterator does not throw when the folder cannot be opened; the loop then
  // sees no entries and the result is "none".
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(engine::Paths::PackagedFolder() / "songs" / "charts", ec))
    if (entry.path().extension() == ".json") ids.push_back(entry.path().stem().string());
  // Directory iteration has no specified order, so the message would otherwise vary between
  // machines.
  std::sort(ids.begin(), ids.end());
  std::string out;
  for (const std::string& id : ids) out += (out.empty() ? "" : ", ") + id;
  return out.empty() ? "none" : out;
}

// Works byte by byte through std::tolower; the inner cast keeps bytes above 127 from reaching it
// as negative values.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A style by its table name or id; UsageError when the tables have no such style.
EnumSceneStyle ParseStyle(const std::string& text) {
  // Names compare without regard to case, ids as exact decimal text, so "05" does not match id 5.
  // The first matching row wins. The tables must have been built before this runs.
  for (const TableSceneStyle& row : TableHelper::AllTables().sceneStyle.Data)
    if (Lower(row.Name) == Lower(text) || std::to_string(row.Id) == text)
      return static_cast<EnumSceneStyle>(row.Id);
  throw UsageError("--style: no scene style \"" + text + "\"");
}

// Takes the name in any case or the index as text: "hard" and "2" both give index 2.
LevelDifficulty ParseDifficulty(const std::string& text) {
  for (int i = 0; i < 5; ++i)
    if (Lower(kDifficultyNames[i]) == Lower(text) || std::to_string(i) == text)
      return static_cast<LevelDifficulty>(i);
  throw UsageError("--difficulty: no difficulty \"" + text +
                   "\" (Easy, Normal, Hard, Tutorial or Rookie)");
}

std::string StyleName(EnumSceneStyle style) {
  return TableHelper::AllTables().FindTableSceneStyleById(static_cast<int32_t>(style)).Name;
}

// The index of a lane offset in a lane table (-1 when it is none of them).
int LaneOf(float x, const std::vector<float>& lanes) {
  // Offsets are floats, so they match within 0.0001 rather than exactly. The lowest matching index
  // is returned.
  for (size_t i = 0; i < lanes.size(); ++i)
    if (std::fabs(lanes[i] - x) < 1e-4f) return static_cast<int>(i);
  return -1;
}

// The map holds just the lanes that were hit; a lane without an entry prints as 0. A count stored
// under -1, LaneOf's answer for an unknown offset, has no column here, so the columns can add up
// to less than the number of elements.
void PrintLanes(const char* what, const std::vector<float>& lanes,
                const std::map<int, int>& perLane) {
  std::printf("  %s by lane:", what);
  for (size_t i = 0; i < lanes.size(); ++i) {
    auto it = perLane.find(static_cast<int>(i));
    std::printf(" %zu (%+.2f): %d%s", i, lanes[i], it == perLane.end() ? 0 : it->second,
                i + 1 < lanes.size() ? "," : "");
  }
  std::printf("\n");
}

// Serves the different note types with one body: each needs a time T, and the optional members are
// detected at compile time. The printed range is the first and last note in list order, not a
// computed minimum and maximum.
template <typename N>
void PrintNoteList(const char* name, const std::vector<N>& notes, bool list) {
  std::printf("  %-9s %5zu", name, notes.size());
  if (!notes.empty()) std::printf("   %10.1f .. %10.1f ms", notes.front().T, notes.back().T);
  std::printf("\n");
  if (!list) return;
  for (const N& n : notes) {
    std::printf("      %10.1f ms", n.T);
    if constexpr (requires { n.IsOn; }) std::printf("  %s", n.IsOn ? "on" : "off");
    // A note type that has D must also have IsHigh(), since the check tests for D alone.
    if constexpr (requires { n.D; }) std::printf("  for %.1f ms%s", n.D, n.IsHigh() ? " (high)" : "");
    std::printf("\n");
  }
}

// Mistakes in the arguments are thrown as UsageError, which RunCommandLine turns into status 2;
// input that cannot be used is reported here and returns 1. Nothing goes to standard output until
// the notes are laid out, but a failing element layout comes after part of the report.
int RunChart(const Args& args) {
  const bool bySong = args.Has("--song");
  // The command is registered with zero to one positional arguments, so the parser accepts both
  // sources together or neither; these two checks enforce exactly one.
  if (bySong && !args.Positional().empty())
    throw UsageError("give either a chart FILE or --song ID, not both");
  if (!bySong && args.Positional().empty()) throw UsageError("missing chart FILE (or --song ID)");

  std::string musicId;
  fs::path chartPath;
  fs::path clipPath;
  if (bySong) {
    musicId = *args.Get("--song");
    // Must come before FilesOfSong, which puts the id into paths unchecked.
    if (!IsSafeMusicId(musicId))
      throw UsageError("--song: \"" + musicId + "\" is not a music id (letters, digits, _ - .)");
    const SongFiles files = FilesOfSong(musicId);
    chartPath = files.chart;
    clipPath = files.clip;
    std::error_code ec;
    if (!fs::is_regular_file(chartPath, ec)) {
      std::cerr << "tonerun chart: no bundled song \"" << musicId << "\" (no chart " << chartPath.string()
                << "); the bundled songs: " << BundledSongIds() << "\n";
      return 1;
    }
  } else {
    chartPath = args.Positional()[0];
    if (!args.Has("--clip")) throw UsageError("--clip SECONDS is needed with a chart FILE");
    // The id matters even for a loose file because the level seed is derived from it:
    // "demo/abc.json" is laid out as song "abc" unless --music-id says otherwise.
    musicId = args.GetOr("--music-id", chartPath.stem().string());
  }
  if (bySong && args.Has("--music-id")) throw UsageError("--music-id goes with a chart FILE");

  float clip = 0.f;
  // Also applies with --song: a given length replaces the generated clip's, and that clip is then
  // not opened at all.
  if (args.Has("--clip")) {
    clip = static_cast<float>(args.Number("--clip", 0.0));
    // Args::Number refuses nan and infinity, but a finite double such as 1e300 does not fit a
    // float, so the value is tested again after the cast. Writing the test as !(clip > 0) rejects
    // a nan as well.
    if (!(clip > 0.f) || !std::isfinite(clip))
      throw UsageError("--clip needs a positive number of seconds");
  } else {
    // Reached only with --song, as a chart FILE without --clip was refused above; clipPath is
    // therefore set.
    try {
      clip = static_cast<float>(engine::AudioClip::FromFile(clipPath)->Length());
    } catch (const engine::AudioError& e) {
      std::cerr << "tonerun chart: no clip for song " << musicId << ": " << e.what() << "\n";
      return 1;
    }
    if (!(clip > 0.f)) {
      std::cerr << "tonerun chart: the clip " << clipPath.string() << " is empty\n";
      return 1;
    }
  }

  std::string text;
  try {
    text = engine::ReadFile(chartPath);
  } catch (const engine::IoError& e) {
    std::cerr << "tonerun chart: cannot read " << chartPath.string() << ": " << e.what() << "\n";
    return 1;
  }
  try {
    // Has to precede ParseStyle and StyleName, which read the tables. An unknown --style is thus
    // reported only after the chart and clip have been read.
    TableHelper::Build();
  } catch (const std::exception& e) {
    std::cerr << "tonerun chart: the configuration tables cannot be used: " << e.what() << "\n";
    return 1;
  }

  // The run is seeded before the road is built and the notes are laid out, so their random draws
  // follow --seed. The level seed below is separate: it depends on the music id alone.
  const std::optional<uint32_t> runSeed = SeedOption(args);
  if (runSeed) engine::SeedRun(*runSeed);
  const int32_t seed = ScoreChartParser::LevelSeed(musicId);
  const EnumSceneStyle style =
      args.Has("--style") ? ParseStyle(*args.Get("--style")) : GameConfig::GetSceneStyle(seed);
  const LevelDifficulty difficulty = ParseDifficulty(args.GetOr("--difficulty", "Normal"));
  const bool list = args.Has("--list");

  // The road as a normal scene makes it: a random spline as long as the song rides.
  engine::Engine eng;
  engine::SceneObject* roadObject = eng.CreateObject("RoadSpline");
  auto* builder = roadObject->Add<RoadSplineBuilder>();
  // The length has to be set before Build. It is seconds times SpeedRate, so doubling the clip
  // doubles the road.
  builder->SetLength(clip * static_cast<float>(GameConfig::SpeedRate));
  builder->Build();
  const engine::Spline& spline = builder->Spline->Curve();

  ChartNotes laid;
  try {
    laid = LayOutNotes(text, chartPath.string(), clip, spline, style, seed, true);
  } catch (const ChartFormatError& e) {
    std::cerr << "tonerun chart: " << e.what() << "\n";
    return 1;
  }
  // References into laid, not copies; laid has to stay alive and unchanged while the report is
  // printed.
  const std::vector<ScoreNode>& nodes = laid.Nodes;
  const std::vector<LongPressData>& presses = laid.LongPresses;

  std::printf("Chart %s: music id %s, seed %d, clip %.3f s\n", chartPath.string().c_str(),
              musicId.c_str(), seed, clip);
  std::printf("Scene style %s (%d), difficulty %s (%d)\n", StyleName(style).c_str(),
              static_cast<int>(style), kDifficultyNames[static_cast<int>(difficulty)],
              static_cast<int>(difficulty));

  // Nodes per key, after the parser dropped the chart's last light node.
  const std::string_view keys[] = {PressKeys::light,   PressKeys::heavy,     PressKeys::startHigh,
                                   PressKeys::endHigh, PressKeys::startLong, PressKeys::endLong};
  std::map<std::string_view, int> perKey;
  int other = 0;
  for (const ScoreNode& n : nodes) {
    bool known = false;
    // The comma keeps both the count and the flag under the one if; a node matching none of the
    // six keys falls through to the "other" count.
    for (std::string_view k : keys)
      if (n.presskey == k) ++perKey[k], known = true;
    if (!known) ++other;
  }
  std::printf("Nodes: %zu (the last light dropped)\n", nodes.size());
  // Walks the key array rather than the map to keep a fixed order, and indexing the map creates a
  // 0 for a key the chart never used, so all six rows print. The precision argument is there
  // because a string_view need not end in a null character.
  for (std::string_view k : keys)
    std::printf("  %-9.*s %5d\n", static_cast<int>(k.size()), k.data(), perKey[k]);
  if (other) std::printf("  %-9s %5d\n", "other", other);

  std::printf("Long presses: %zu\n", presses.size());
  for (size_t i = 0; i < presses.size(); ++i) {
    const LongPressData& p = presses[i];
    std::printf("  %3zu  %10.1f .. %10.1f ms  (%.1f ms, %.4f .. %.4f)%s\n", i + 1, p.StartTime,
                p.EndTime, p.Duration(), p.StartNormalized, p.EndNormalized,
                p.HasLightPress ? "  tones inside" : "");
  }

  const NoteJson& json = *laid.Notes;
  std::printf("Typed notes:\n");
  PrintNoteList("light", json.Light, list);
  PrintNoteList("heavy", json.Heavy, list);
  PrintNoteList("high", json.High, list);
  PrintNoteList("platform", json.Platform, list);
  PrintNoteList("rush", json.Rush, list);
  std::printf("Road clips: %zu\n", json.RoadClips.size());
  for (const auto& c : json.RoadClips) std::printf("  %.4f .. %.4f\n", c.X, c.Y);

  // The same rate goes into the sample table and the printed line, so the report shows the spacing
  // really used.
  const float rate = style == EnumSceneStyle::R5 ? kR5SampleRate : kSampleRate;
  const RoadSampleData road(spline, clip, rate);
  std::printf("Road: %zu control points, %.1f units, %d samples at %.3f s\n",
              json.SplinePoints.size(), road.RoadLength, road.SampleCount(), rate);

  const MotoCurveData curves = MotoCurveData::Default();
  std::vector<ElementNode> elements;
  // Declared outside the try because the layout that supplies them lives only inside it; the lanes
  // are copied out and the elements moved out before it is destroyed.
  std::vector<float> lightLanes, obstacleLanes;
  try {
    ChartElements layout = LayOutElements(json, nullptr, road, curves, difficulty, LoadSceneType::NormalScene);
    lightLanes = layout.Resolver->LightLanes();
    obstacleLanes = layout.Resolver->ObstacleLanes();
    elements = std::move(layout.Elements);
  } catch (const ElementLayoutError& e) {
    std::cerr << "tonerun chart: " << chartPath.string() << ": " << e.what() << "\n";
    return 1;
  }

  std::map<ElementType, int> perKind;
  std::map<int, int> lightsPerLane, obstaclesPerLane;
  int inAir = 0;
  // Light and obstacle are tested independently, so an element carrying both counts in both lane
  // tables but once among the kinds.
  for (const ElementNode& e : elements) {
    ++perKind[e.ElementType];
    if (e.Light) {
      ++lightsPerLane[LaneOf(e.Light->XOffset, lightLanes)];
      if (e.Light->InAir) ++inAir;
    }
    if (e.Obstacle) ++obstaclesPerLane[LaneOf(e.Obstacle->XOffset, obstacleLanes)];
  }
  std::printf("Elements: %zu\n", elements.size());
  // Walks the enum by value from 0 to Rush, printing 0 for absent kinds. A kind added after Rush
  // would enter the total but get no row until this bound moves.
  for (int k = 0; k <= static_cast<int>(ElementType::Rush); ++k) {
    const std::string_view name = ElementTypeName(static_cast<ElementType>(k));
    std::printf("  %-12.*s %5d\n", static_cast<int>(name.size()), name.data(),
                perKind[static_cast<ElementType>(k)]);
  }
  PrintLanes("light tones", lightLanes, lightsPerLane);
  std::printf("  light tones in the air: %d\n", inAir);
  PrintLanes("obstacles", obstacleLanes, obstaclesPerLane);
  // Elements print in the order the layout returned them; lane -1 marks an offset that is not in
  // the lane table.
  if (list) {
    for (const ElementNode& e : elements) {
      const std::string_view name = ElementTypeName(e.ElementType);
      std::printf("    z %9.2f  %10.1f ms  %-12.*s", e.ZValue, e.Time, static_cast<int>(name.size()),
                  name.data());
      if (e.Light) std::printf("  lane %d  y %.2f", LaneOf(e.Light->XOffset, lightLanes), e.YOffset);
      if (e.Obstacle) std::printf("  lane %d", LaneOf(e.Obstacle->XOffset, obstacleLanes));
      if (e.Platform) std::printf("  %.1f ms over %.1f units", e.Platform->Duration, e.Platform->Distance);
      std::printf("\n");
    }
  }
  return 0;
}

// Constructed during static initialisation, which puts the command in the registry before main
// runs. The 0 and 1 after the options bound the positional arguments. With usesDataFolder false,
// RunCommandLine takes no folder lock, so this command can run while a game holds the data folder.
const CommandRegistrar registrar{Command{
    "chart",
    "lay out a level from a note chart and print its road and elements",
    "[FILE]",
    "Parses the note chart FILE (a JSON array of {\"time\", \"presskey\"} nodes, the time in\n"
    "milliseconds from the song's start) for a clip of --clip SECONDS (in seconds), grows a\n"
    "random road as long as the song rides, generates the typed notes and the road clips, builds\n"
    "the road's sample table and lays out the elements, as a level load does. Prints the nodes\n"
    "per key, the long presses, the typed notes, the road clips and the elements per kind with\n"
    "their lanes (note and element times in milliseconds). A node whose presskey is none of\n"
    "light, heavy, startHigh, endHigh, startLong, endLong makes no tone and is named in a\n"
    "warning, as is a node past the clip's end. --song ID takes a bundled song's chart\n"
    "(songs/charts/ID.json in the content) and its generated clip (songs/ID.ogg); `tonerun\n"
    "songs` lists the ids. The scene style comes from the music id's seed unless --style names\n"
    "one. With --seed N the layout draws as `tonerun play --seed N` does (which light tones get\n"
    "obstacles follows the run's seed): --list then shows a new player's level of that seed and\n"
    "difficulty, to write a steering recording for. Exits 1 on a chart, clip or table that\n"
    "cannot be used.",
    {{"--clip", "SECONDS", "length of the song clip in seconds (a bundled song's clip by default)"},
     {"--song", "ID", "a bundled song by its music id"},
     {"--style", "S", "scene style by name or id (Default, Simple, R5, R6)"},
     {"--difficulty", "D", "Easy, Normal (default), Hard, Tutorial or Rookie"},
     {"--music-id", "ID", "music id of FILE, for the seed (default: the file's name)"},
     {"--seed", "N", "lay out as a run of that seed does (0 to 4294967295)"},
     {"--list", "", "also list every note and element"}},
    0,
    1,
    RunChart,
    /*usesDataFolder=*/false}};

}  // namespace
}  // namespace tonerun_app
