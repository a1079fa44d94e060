// The chart library: chart names from the song records, worked out once; ids outside the
// catalogue; the chart database read from a folder; a chart check that refuses a chart.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/io/log.h"
#include "gameplay/songs/note_json_library.h"
#include "gameplay/songs/song_content.h"
#include "gameplay/songs/songs_texts.h"
#include "tests/gameplay/songs_test_support.h"

namespace {

using namespace songs_test;
using Korvane::NoteJsonLibrary;
using Korvane::TextAssetDatabase;

// The folder holds the charts broken, song_a and song_b. It has none for song d below, which makes
// d the song whose chart name is known but whose chart is absent.
const fs::path kCharts = fs::path(TONERUN_TEST_SUITE_DIR) / "fixtures" / "songs" / "charts";

// Each test starts with four songs whose json_wmpt values differ in shape: a path with slashes,
// one with backslashes, a bare file name and a name with two extensions.
class ChartLibrary : public SongsTest {
 protected:
  // The base setup comes first because Catalogue relies on it. The database is set explicitly, so
  // a test can replace it or take it away.
  void SetUp() override {
    SongsTest::SetUp();
    Catalogue({Song("a", {{"json_wmpt", "Assets/GameData/NoteJson/song_a.json"}}),
               Song("b", {{"json_wmpt", R"(Charts\Deep\song_b.json)"}}),
               Song("c", {{"json_wmpt", "broken.json"}}),
               Song("d", {{"json_wmpt", "song_d.bytes.json"}})});
    library = NoteJsonLibrary::Instance();
    library->SetDatabase(TextAssetDatabase::FromFolder(kCharts, ".json", Korvane::SongTexts::MaxChartBytes));
  }
  // The library is a shared instance that the fixture does not own; SetUp fills in the pointer
  // before each test body.
  NoteJsonLibrary* library = nullptr;
};

// The way to a chart has two steps: the song record gives a chart name without folders and without
// the last extension, and the database gives the text under that name. Either step can fail on its
// own, as d shows: it has a name but no text.
TEST_F(ChartLibrary, ChartsAreFoundThroughTheSongRecord) {
  EXPECT_EQ(library->Database()->Names(), (std::vector<std::string>{"broken", "song_a", "song_b"}));
  EXPECT_EQ(library->GetChartName("a"), "song_a");
  EXPECT_EQ(library->GetChartName("b"), "song_b");  // folders of either kind dropped
  EXPECT_EQ(library->GetChartName("d"), "song_d.bytes");  // only the last extension
  EXPECT_TRUE(library->HasNoteJson("a"));
  EXPECT_TRUE(library->HasNoteJson("b"));
  EXPECT_FALSE(library->HasNoteJson("d"));
  EXPECT_EQ(library->GetNoteJson("a"), engine::ReadFile(kCharts / "song_a.json"));
  EXPECT_EQ(library->GetNoteJsonByName("song_b"), engine::ReadFile(kCharts / "song_b.json"));
  engine::ScopedLogCapture log;
  // Asking for an absent chart gives an empty text and a warning that names the chart, not an
  // exception.
  EXPECT_EQ(library->GetNoteJson("d"), "");
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Warning, "song_d.bytes"));
}

// The name is remembered at the first lookup, so a later change to the song record no longer
// reaches the library.
TEST_F(ChartLibrary, AChartNameIsWorkedOutOnce) {
  EXPECT_EQ(library->GetChartName("a"), "song_a");
  Korvane::MusicCenter::Instance()->ValidMusic[0].json_wmpt = "other.json";
  EXPECT_EQ(library->GetChartName("a"), "song_a");
}

// GetMusicInfo would answer an unknown id with the first song, and its chart would then be played
// under the wrong id. The library must instead return nothing and log an error.
TEST_F(ChartLibrary, AnIdOutsideTheCatalogueHasNoChartAndIsNotRemembered) {
  engine::ScopedLogCapture log;
  EXPECT_EQ(library->GetChartName("e"), "");
  EXPECT_FALSE(library->HasNoteJson("e"));
  EXPECT_EQ(library->GetNoteJson("e"), "");
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Error, "no song e"));
  // Never the first song's chart under another id.
  EXPECT_NE(library->GetNoteJson("e"), library->GetNoteJson("a"));

  // A catalogue that knows the id later gives its own chart.
  Korvane::MusicCenter& center = *Korvane::MusicCenter::Instance();
  // Clearing MusicInfos lets Initialize read a second list. The library itself is not reset, so
  // finding song_b here proves that the earlier failed lookup for e was not stored.
  center.MusicInfos.reset();
  center.Initialize(List({Song("e", {{"json_wmpt", "song_b.json"}})}), nullptr);
  EXPECT_EQ(library->GetChartName("e"), "song_b");
}

// The check returns a reason to refuse a chart, or nothing to accept it. The verdict is kept for
// each chart: c is asked for twice and a once, which makes two checks and a single logged error.
TEST_F(ChartLibrary, ARefusedChartCountsAsAbsent) {
  int checks = 0;
  library->SetChartCheck([&](std::string_view, const std::string& text) -> std::optional<std::string> {
    ++checks;
    if (text.empty() || text[0] != '[') return "not a JSON array";
    return std::nullopt;
  });
  engine::ScopedLogCapture log;
  EXPECT_FALSE(library->HasNoteJson("c"));
  EXPECT_FALSE(library->HasNoteJson("c"));
  EXPECT_TRUE(library->HasNoteJson("a"));
  EXPECT_EQ(checks, 2);  // each chart checked once
  EXPECT_EQ(log.sink().Count(engine::LogLevel::Error), 1u);
}

// A null database is allowed and makes every chart absent, both by song id and by chart name. It
// is logged as an error, whereas a single chart missing from a database is only a warning.
TEST_F(ChartLibrary, WithoutADatabaseThereIsNoChart) {
  library->SetDatabase(nullptr);
  engine::ScopedLogCapture log;
  EXPECT_FALSE(library->HasNoteJson("a"));
  EXPECT_EQ(library->GetNoteJsonByName("song_a"), "");
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Error, "no chart database"));
}

// The limit of 20 bytes applies to each file separately: the broken chart fits, while the larger
// ones are left out and logged by file name without stopping the load. A folder that does not
// exist gives an empty database, neither null nor an exception.
TEST_F(ChartLibrary, TheFolderDatabaseLeavesOutWhatItCannotTake) {
  engine::ScopedLogCapture log;
  auto small = TextAssetDatabase::FromFolder(kCharts, ".json", 20);
  EXPECT_EQ(small->Names(), (std::vector<std::string>{"broken"}));  // the charts are too big
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Error, "song_a.json"));
  EXPECT_EQ(TextAssetDatabase::FromFolder(root_ / "nowhere", ".json", 100)->Size(), 0u);
}

}  // namespace

namespace {

using namespace songs_test;

// These tests start without a catalogue or a chart database, unlike ChartLibrary, since they check
// what InstallSongContent itself puts in place or leaves out.
class SongContentInstall : public SongsTest {};

// One call has to fill three places: the catalogue, the chart library and the packaged clip
// folders. The callback must have run by the time the call returns, as nothing is stepped in
// between.
TEST_F(SongContentInstall, InstallsTheListTheChartsAndTheClipFolders) {
  const fs::path fixtures = fs::path(TONERUN_TEST_SUITE_DIR) / "fixtures" / "songs";
  Korvane::SongContent content{fixtures / "song_list.json", fixtures / "charts", {root_ / "clips"}};
  int completions = 0;
  Korvane::InstallSongContent(content, [&] { ++completions; });
  EXPECT_EQ(completions, 1);
  const Korvane::MusicCenter& center = *Korvane::MusicCenter::Instance();
  EXPECT_EQ(Ids(center), (std::vector<std::string>{"song_a", "song_b"}));
  EXPECT_FALSE(center.GetMusicInfo("song_b").IsFree());
  EXPECT_FLOAT_EQ(center.GetClipInfo("song_a").PreviewStart, 1.f);
  EXPECT_TRUE(Korvane::NoteJsonLibrary::Instance()->HasNoteJson("song_b"));
  EXPECT_EQ(Korvane::PackagedClipFolders(), std::vector<fs::path>{root_ / "clips"});
}

// One path is never written and the other holds JSON that stops in the middle of a record. The two
// may fail with different exception types, so the test catches the common base and only asks that
// the message contain the file name.
TEST_F(SongContentInstall, AMissingOrBrokenListNamesTheFileAndInstallsNothing) {
  const fs::path fixtures = fs::path(TONERUN_TEST_SUITE_DIR) / "fixtures" / "songs";
  engine::WriteFile(root_ / "broken.json", "[{\"musicId\": ");
  for (const fs::path& list : {root_ / "absent.json", root_ / "broken.json"}) {
    SCOPED_TRACE(list.string());
    try {
      Korvane::InstallSongContent({list, fixtures / "charts", {root_}}, nullptr);
      ADD_FAILURE() << "installed";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(list.filename().string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(Korvane::MusicCenter::Instance()->IsInitialized());
    // The charts folder given here is good, so a null database shows that a bad list also keeps
    // the charts from being installed.
    EXPECT_EQ(Korvane::NoteJsonLibrary::Instance()->Database(), nullptr);
  }
}

// A list that reads but leaves nothing to play says which file and why, at install, rather
// than every level failing later on an empty song id.
TEST_F(SongContentInstall, AListWithNoPlayableSongNamesTheFileAndWhy) {
  // Initialize on its own accepts an empty array, so the refusal belongs to the install, which
  // must leave the catalogue uninitialized again. In the second case one song is hidden by ex_show
  // and the other has no musicId; both count towards the 2 in the message.
  const fs::path fixtures = fs::path(TONERUN_TEST_SUITE_DIR) / "fixtures" / "songs";
  struct Case {
    const char* list;
    const char* why;
  };
  for (const Case& c : {Case{"[]", "the song list holds no song"},
                        Case{R"([{"musicId": "a", "ex_show": "no"}, {"musicName": "B"}])",
                             "none of its 2 songs may be played on the "}}) {
    SCOPED_TRACE(c.list);
    const fs::path list = root_ / "song_list.json";
    engine::WriteFile(list, c.list);
    try {
      Korvane::InstallSongContent({list, fixtures / "charts", {root_}}, nullptr);
      ADD_FAILURE() << "installed";
    } catch (const engine::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(list.string()), std::string::npos) << e.what();
      // The expected reason ends at "on the ", so the rest of the message is left open.
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
    EXPECT_FALSE(Korvane::MusicCenter::Instance()->IsInitialized());
    EXPECT_EQ(Korvane::NoteJsonLibrary::Instance()->Database(), nullptr);
  }
}

// The last content field, true, stands for a build that packages all bundles, so song_a becomes
// local although no country bundle is listed. Song_b has no clip entry and stays a download.
TEST_F(SongContentInstall, ABuildThatPackagesEveryBundlePlaysItsClipsFromItsClipFolders) {
  const fs::path fixtures = fs::path(TONERUN_TEST_SUITE_DIR) / "fixtures" / "songs";
  LocalClips({{"song_a.ogg", "LocalClips/base/song_a", "base"}});
  // The table names song_a.ogg in LocalClips/base, but the file is a .wav directly in the clip
  // folder. The clip is therefore found by its bare name, without the folder or extension of the
  // table entry.
  engine::WriteFile(root_ / "clips" / "song_a.wav", SongBytes("song_a", 0.5));
  Korvane::InstallSongContent({fixtures / "song_list.json", fixtures / "charts", {root_ / "clips"}, true},
                              nullptr);
  const Korvane::MusicCenter& center = *Korvane::MusicCenter::Instance();
  EXPECT_EQ(center.GetClipInfo("song_a").SourceType, Korvane::ClipSourceType::Local);
  EXPECT_EQ(center.GetClipInfo("song_b").SourceType, Korvane::ClipSourceType::Http);
  engine::ClipPtr clip;
  Korvane::IProgressProvider* progress = nullptr;
  // The clip arrives through the callback while the test steps, so the local variable it fills has
  // to outlive the wait.
  Clips().LoadClip("song_a",
                   Halden::ActionHandler<engine::ClipPtr>::Create([&](engine::ClipPtr c) { clip = c; }),
                   nullptr, progress);
  // This has to be an ASSERT, as the next line would otherwise use a null clip after a timeout.
  ASSERT_TRUE(StepUntil([&] { return clip != nullptr; }));
  EXPECT_EQ(clip->Name(), "song_a");
}

// The bundled songs, once they are in the tree: every song the catalogue shows has a chart,
// and every packaged one a clip (once the build has made them).
TEST_F(SongContentInstall, EveryBundledSongHasAChart) {
  const auto content = Korvane::SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR);
  if (!fs::exists(content.songList)) GTEST_SKIP() << "no bundled song list yet";
  Korvane::InstallSongContent(content, nullptr);
  const Korvane::MusicCenter& center = *Korvane::MusicCenter::Instance();
  // Without this the loop would pass on an empty catalogue without checking a single chart.
  EXPECT_FALSE(center.ValidMusic.empty());
  for (const auto& song : center.ValidMusic)
    EXPECT_TRUE(Korvane::NoteJsonLibrary::Instance()->HasNoteJson(song.musicId)) << song.musicId;
}

TEST_F(SongContentInstall, EveryBundledPackagedSongHasAClip) {
  const auto content = Korvane::SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR);
  // The list is tested first, so clipFolders.front() is only reached when it exists; content from
  // Bundled must then name at least one clip folder.
  if (!fs::exists(content.songList) || !fs::exists(content.clipFolders.front()))
    GTEST_SKIP() << "no bundled songs or generated clips yet";
  // The tables are created before the install because the source type of each song, which the loop
  // below filters by, is settled during it.
  Halden::Excel2Json::Export::TableHelper::CreateAllTable(
      engine::ReadFile(fs::path(TONERUN_CONTENT_DIR) / "tables" / "tables.json"), false);
  Korvane::InstallSongContent(content, nullptr);
  size_t packaged = 0;
  for (const auto& source : Korvane::MusicCenter::Instance()->ClipInfos()) {
    if (source.SourceType != Korvane::ClipSourceType::Local) continue;
    ++packaged;
    EXPECT_FALSE(Korvane::ResolvePackagedClip(source.LoadPath).empty()) << source.MusicId;
  }
  // If no song were local, the loop would skip them all and prove nothing, so at least one
  // packaged song is required.
  EXPECT_GT(packaged, 0u);
}

}  // namespace
