// Saving and loading a progress file: a root with a string-keyed dictionary of 500 song
// records (a dozen members each) and a few smaller dictionaries, written to bytes and read
// back through the restricted reader.
#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/serial/dictionary.h"
#include "engine/serial/reader.h"
#include "engine/serial/writer.h"

namespace {

namespace serial = engine::serial;
using serial::MemberType;
using serial::PrimitiveType;
using serial::Value;

// The records carry this full library name, while Classes() allows them under its first part,
// "Game".
constexpr const char* kLibrary = "Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr int kSongs = 500;

// The song records member by member (each object builds its own class layout), or from one
// layout shared by all of them (cheaper to build, and the writer recognises the class at once).
serial::ClassObject* NewSong(serial::Graph& g, int i, const std::string& id,
                             const std::shared_ptr<const serial::ClassLayout>& shared) {
  // The position in this array ties a value to its member: index 2 is Score here, in names below
  // and in SongLayout(), so all three lists must change together. For i = 7 the record has Score
  // 7000, TpRatio 0.07, BestCombo 21, Stars 3 and Difficulty 1. Index 10, the empty Value, is
  // Comment.
  const Value values[] = {Value::String(id),
                          Value::Boolean(i % 3 == 0),
                          Value::Int32(i * 1000),
                          Value::Boolean(i % 5 == 0),
                          Value::Single(static_cast<float>(i % 100) / 100.f),
                          Value::Int32(i % 9),
                          Value::Int32(i * 3),
                          Value::Int64(1700000000LL + i),
                          Value::Int32(i % 4),
                          Value::Double(i / 512.0),
                          Value(),
                          Value::Int32(i % 3)};
  // A null layout selects the second path, which names each member as it is added.
  if (shared) {
    serial::ClassObject* s = g.NewClass(shared);
    // Values go in by index alone, with no name to catch a mismatch, so the layout must list its
    // members in the order of values.
    for (std::size_t m = 0; m < std::size(values); ++m) s->SetValueAt(m, values[m]);
    return s;
  }
  static const char* const names[] = {"MusicId",  "IsUnlock",  "Score",      "IsLike",
                                      "TpRatio",  "FinishTime", "BestCombo", "LastPlayed",
                                      "Stars",    "Accuracy",  "Comment",    "Difficulty"};
  serial::ClassObject* s = g.NewClass(kLibrary, "SongRecord");
  for (std::size_t m = 0; m < std::size(values); ++m) {
    // An empty Value says nothing about what its member holds, so the type is passed explicitly.
    // This keeps Comment a string member, as it is in SongLayout().
    if (values[m].IsNull()) {
      s->Add(names[m], MemberType::String(), values[m]);
    } else {
      s->Add(names[m], values[m]);
    }
  }
  return s;
}

// Describes the same class as the named path in NewSong: same library, class name, member names,
// order and types. If the two drift apart, the two build benchmarks no longer write the same
// records.
std::shared_ptr<const serial::ClassLayout> SongLayout() {
  auto layout = std::make_shared<serial::ClassLayout>();
  layout->library = kLibrary;
  layout->name = "SongRecord";
  const MemberType i32 = MemberType::Primitive(PrimitiveType::Int32);
  const MemberType boolean = MemberType::Primitive(PrimitiveType::Boolean);
  layout->members = {{"MusicId", MemberType::String()},
                     {"IsUnlock", boolean},
                     {"Score", i32},
                     {"IsLike", boolean},
                     {"TpRatio", MemberType::Primitive(PrimitiveType::Single)},
                     {"FinishTime", i32},
                     {"BestCombo", i32},
                     {"LastPlayed", MemberType::Primitive(PrimitiveType::Int64)},
                     {"Stars", i32},
                     {"Accuracy", MemberType::Primitive(PrimitiveType::Double)},
                     {"Comment", MemberType::String()},
                     {"Difficulty", i32}};
  return layout;
}

// Fills an empty graph with the whole progress file and makes the Progress object its root. The
// data depends only on the loop indexes, so repeated calls build the same content and the timings
// compare like with like.
void BuildSave(serial::Graph& g, bool sharedLayout = false) {
  const MemberType songType = MemberType::Class("SongRecord", kLibrary);
  const MemberType bikeType = MemberType::Class("BikeRecord", kLibrary);
  // Made once before the loop, so all 500 songs point to one layout. Otherwise the null pointer
  // sends NewSong down its member-by-member path.
  const auto layout = sharedLayout ? SongLayout() : nullptr;
  std::vector<std::pair<Value, Value>> songs;
  std::vector<std::pair<Value, Value>> plays;
  songs.reserve(kSongs);
  for (int i = 0; i < kSongs; ++i) {
    const std::string id = "song_" + std::to_string(i);
    // The id serves both as the dictionary key and as the record's own MusicId, and the Plays
    // dictionary uses it as its key too.
    songs.emplace_back(Value::String(id), NewSong(g, i, id, layout));
    plays.emplace_back(Value::String(id), Value::Int32(i));
  }
  std::vector<std::pair<Value, Value>> bikes;
  // Bike ids run from 1 to 12 and are integer keys, unlike the string keys of the songs. Only bike
  // 2 is unlocked.
  for (int i = 1; i <= 12; ++i) {
    serial::ClassObject* b = g.NewClass(kLibrary, "BikeRecord");
    b->Add("MotoId", Value::Int32(i)).Add("IsUnlock", Value::Boolean(i == 2));
    bikes.emplace_back(Value::Int32(i), b);
  }
  const MemberType intType = MemberType::Primitive(PrimitiveType::Int32);
  serial::ClassObject* root = g.NewClass(kLibrary, "Progress");
  // The entry vectors are moved into their dictionaries and must not be used after this statement.
  root->Add("Coin", Value::Int32(1234))
      .Add("Songs", serial::MakeDictionary(g, MemberType::String(), songType, std::move(songs)))
      .Add("Bikes", serial::MakeDictionary(g, intType, bikeType, std::move(bikes)))
      .Add("Exp", Value::Int32(5678))
      .Add("LastLoginDayStamp", Value::Int64(1718409600))
      .Add("Plays", serial::MakeDictionary(g, MemberType::String(), intType, std::move(plays)));
  // Reading starts from the root: BM_ReadAndWalk finds the songs through back.Root().
  g.SetRoot(root);
}

// Names the three record classes that BuildSave creates. A further record class added there needs
// its own entry here before the read benchmarks can accept it.
serial::ClassWhitelist Classes() {
  serial::ClassWhitelist list;
  list.Allow("Game", "Progress").Allow("Game", "SongRecord").Allow("Game", "BikeRecord");
  return list;
}

// Times building and writing together. The graph is local to the iteration, so its destruction is
// timed as well.
void BM_BuildAndWrite(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    serial::Graph g;
    BuildSave(g);
    const std::string out = serial::Write(g);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildAndWrite)->Unit(benchmark::kMicrosecond);

// Differs from BM_BuildAndWrite only in the songs' layout, so the gap between the two results is
// what sharing it saves. The bikes and the root are still built member by member.
void BM_BuildSharedLayoutAndWrite(benchmark::State& state) {
  for (auto _ : state) {
    serial::Graph g;
    BuildSave(g, true);
    const std::string out = serial::Write(g);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BuildSharedLayoutAndWrite)->Unit(benchmark::kMicrosecond);

// The graph is built once, outside the timed loop, so this is the cost of the writer alone.
void BM_Write(benchmark::State& state) {
  serial::Graph g;
  BuildSave(g);
  for (auto _ : state) {
    const std::string out = serial::Write(g);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Write)->Unit(benchmark::kMicrosecond);

// The bytes, the class list and the options are prepared before the loop. Each iteration parses
// the same bytes into a new graph and destroys it.
void BM_Read(benchmark::State& state) {
  serial::Graph g;
  BuildSave(g);
  const std::string bytes = serial::Write(g);
  const serial::ClassWhitelist list = Classes();
  serial::ReadOptions options;
  options.acceptClass = list.Filter();
  for (auto _ : state) {
    serial::Graph back = serial::Read(bytes, options);
    benchmark::DoNotOptimize(back.Root());
  }
  // Total bytes over all iterations, from which the library reports throughput in bytes per
  // second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_Read)->Unit(benchmark::kMicrosecond);

// Reading the songs back out of the graph, as a loader turning the file into its records does.
void BM_ReadAndWalk(benchmark::State& state) {
  // The set-up matches BM_Read, so the extra time here is the dictionary conversion and the member
  // look-ups by name.
  serial::Graph g;
  BuildSave(g);
  const std::string bytes = serial::Write(g);
  const serial::ClassWhitelist list = Classes();
  serial::ReadOptions options;
  options.acceptClass = list.Filter();
  for (auto _ : state) {
    serial::Graph back = serial::Read(bytes, options);
    const serial::DictionaryData songs =
        serial::ReadDictionary(back.Root().AsObject().Get("Songs"));
    std::int64_t total = 0;
    for (const auto& [key, value] : songs.entries) {
      const serial::ClassObject& s = value.AsObject();
      // The sum gives the look-ups a result that is used. One pass over the 500 songs adds
      // 124,750,000 from Score, 1,990 from FinishTime and 167 unlocked songs, 124,752,157 in
      // total.
      total += s.GetInt32("Score") + s.GetInt32("FinishTime") + (s.GetBoolean("IsUnlock") ? 1 : 0);
      benchmark::DoNotOptimize(s.GetString("MusicId").size());
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ReadAndWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
