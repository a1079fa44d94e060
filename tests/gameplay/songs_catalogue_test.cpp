// The song catalogue: display order, the channel filters, one version per title, lookups and
// their fallbacks, prices, clip sources and packaged country bundles, the downloaded-songs
// list, broken song lists and the next-song chooser.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/io/log.h"
#include "framework/prefs/player_prefs.h"
#include "gameplay/songs/next_song_selector.h"
#include "gameplay/songs/songs_texts.h"
#include "tests/gameplay/songs_test_support.h"

namespace {

using namespace songs_test;
using Korvane::AppChannel;
using Korvane::ClipSourceType;
using Korvane::MusicCenter;
using Strings = std::vector<std::string>;
namespace Texts = Korvane::SongTexts;

// This fixture adds nothing of its own to SongsTest; it names the suite and is the base of the two
// table-driven fixtures below. The tests prepare the channel, the country bundles, the clip table
// and the stored preferences first and call Catalogue last, because reading the list is what
// consults them. A setting made after that call only shows in answers that are worked out on
// demand, such as GetSourceType.
class SongCatalogue : public SongsTest {};

// One row of the display-order table. The expected ids must name each song that stays valid, in
// order, because the test also compares each position with GetMusicIndex.
struct OrderCase {
  const char* name;
  AppChannel channel;
  const char* topList;         // the remote top list, "" for none
  Strings bundles;             // packaged country bundles (choose the language label)
  std::vector<OrderedJson> songs;
  Strings expected;
};

class CatalogueOrder : public SongCatalogue, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(CatalogueOrder, ListsTheValidSongsInDisplayOrder) {
  const OrderCase& c = GetParam();
  Channel(c.channel);
  Bundles(c.bundles);
  // An empty top list is not written at all, so those rows run with the configuration as the
  // fixture left it.
  if (*c.topList) Korvane::ABTest::Instance().rc_top_song_sort_origin = c.topList;
  const MusicCenter& center = Catalogue(c.songs);
  EXPECT_EQ(Ids(center), c.expected);
  // The index of a song is its place after filtering and sorting, not its place in the list that
  // was read.
  for (size_t i = 0; i < c.expected.size(); ++i)
    EXPECT_EQ(center.GetMusicIndex(c.expected[i]), static_cast<int>(i));
}

const std::string US = "en_US";

// Three groups follow one another: the top list in its own order, then songs whose language label
// fits the packaged country, then the rest; inside the last two the list order holds. For "zz||c"
// the pieces are zz, an empty id and c; only c names a song, so a, b, c becomes c, a, b. The iOS
// row gives both songs RightsMark4 because that channel would otherwise drop them. The Tez row
// sets a top list, a bundle and a label together to show that none of them moves a song there.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueOrder,
    ::testing::Values(
        OrderCase{"topListFirstInItsOrder", AppChannel::Google, "b|a", {},
                  {Song("a"), Song("b"), Song("c")}, {"b", "a", "c"}},
        OrderCase{"topListNamesUnknownAndEmptyIds", AppChannel::Google, "zz||c", {},
                  {Song("a"), Song("b"), Song("c")}, {"c", "a", "b"}},
        OrderCase{"labelledSongsBeforeTheOthers", AppChannel::Google, "", {"us_clips.bundle"},
                  {Song("a"), Song("b", {{"ex_tag5_language", US}}), Song("c"),
                   Song("d", {{"ex_tag5_language", US}})},
                  {"b", "d", "a", "c"}},
        OrderCase{"topListThenLabelThenRest", AppChannel::PavliGoogle, "c", {"us_clips.bundle"},
                  {Song("a"), Song("b", {{"ex_tag5_language", US}}), Song("c")},
                  {"c", "b", "a"}},
        OrderCase{"iosOverseasSortsToo", AppChannel::IOSOverseas, "b", {},
                  {Song("a", {{"ex_copyright", std::string(Texts::RightsMark4)}}),
                   Song("b", {{"ex_copyright", std::string(Texts::RightsMark4)}})},
                  {"b", "a"}},
        OrderCase{"homeMarketKeepsTheListOrder", AppChannel::Tez, "b|a", {"us_clips.bundle"},
                  {Song("a"), Song("b"), Song("c", {{"ex_tag5_language", US}})},
                  {"a", "b", "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FilterCase {
  const char* name;
  AppChannel channel;
  std::string show;
  std::string copyright;
  bool valid;
};

class CatalogueFilter : public SongCatalogue, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(CatalogueFilter, KeepsOnlyTheSongsTheChannelMayShow) {
  const FilterCase& c = GetParam();
  Channel(c.channel);
  const MusicCenter& center =
      Catalogue({Song("s", {{"ex_show", c.show}, {"ex_copyright", c.copyright}})});
  // HasMusic asks the filtered list, whereas MusicInfos holds the records before filtering, so a
  // hidden song is missing from the first and still counted in the second.
  EXPECT_EQ(center.HasMusic("s"), c.valid);
  EXPECT_EQ(center.MusicInfos->size(), 1u);  // the whole list is kept as read
}

std::string Marks(std::initializer_list<std::string_view> marks) {
  std::string text;
  for (auto m : marks) text += std::string(m) + " ";
  return text;
}

// Any text in ex_show hides a song, even "0" or a single space, and this holds on the home channel
// too. On Google, mark 1 or 2 hides the song, and mark 3 does so unless mark 4 stands beside it.
// The iOS channels turn this round: mark 4 is required, and mark 3 or mark 1 next to it still
// hides the song. Tez does not look at the rights marks.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueFilter,
    ::testing::Values(
        FilterCase{"googlePlain", AppChannel::Google, "", "", true},
        FilterCase{"googleHiddenByZero", AppChannel::Google, "0", "", false},
        FilterCase{"googleHiddenBySpace", AppChannel::Google, " ", "", false},
        FilterCase{"googleMark1", AppChannel::Google, "", Marks({Texts::RightsMark1}), false},
        FilterCase{"googleMark2", AppChannel::Google, "", Marks({Texts::RightsMark2}), false},
        FilterCase{"googleMark3Alone", AppChannel::Google, "", Marks({Texts::RightsMark3}), false},
        FilterCase{"googleMark3With4", AppChannel::Google, "",
                   Marks({Texts::RightsMark3, Texts::RightsMark4}), true},
        FilterCase{"iosNoMarks", AppChannel::IOSOverseas, "", "", false},
        FilterCase{"iosMark4", AppChannel::IOSOverseas, "", Marks({Texts::RightsMark4}), true},
        FilterCase{"iosMark3With4", AppChannel::IOSOverseas, "",
                   Marks({Texts::RightsMark3, Texts::RightsMark4}), false},
        FilterCase{"iosSeaMark1With4", AppChannel::IOS_VOSK_Sea, "",
                   Marks({Texts::RightsMark1, Texts::RightsMark4}), false},
        FilterCase{"homeIgnoresRights", AppChannel::Tez, "", Marks({Texts::RightsMark1}), true},
        FilterCase{"homeHidden", AppChannel::Tez, "x", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Songs with the same musicName compete for one place. An untagged version beats a tagged one
// wherever it stands, and among equals the later one wins. The winner keeps its own position and
// does not take over the loser's: a2 comes after x, at index 1, although a1 opened the list.
TEST_F(SongCatalogue, KeepsOneVersionOfEachTitle) {
  const std::string tag(Texts::VersionLanguageTag);
  const MusicCenter& center = Catalogue({
      Song("a1", {{"musicName", "A"}, {"ex_tag5_language", tag}}),
      Song("x"),
      Song("a2", {{"musicName", "A"}}),                            // the untagged version stays
      Song("b1", {{"musicName", "B"}}),
      Song("b2", {{"musicName", "B"}, {"ex_tag5_language", tag}}),  // gives way to b1
      Song("c1", {{"musicName", "C"}, {"ex_tag5_language", tag}}),
      Song("c2", {{"musicName", "C"}, {"ex_tag5_language", tag}}),  // all tagged: the last
      Song("d1", {{"musicName", "D"}}),
      Song("d2", {{"musicName", "D"}}),                            // several untagged: the last
  });
  EXPECT_EQ(Ids(center), (Strings{"x", "a2", "b1", "c2", "d2"}));
  EXPECT_EQ(center.GetMusicIndex("a2"), 1);
  EXPECT_FALSE(center.HasMusic("a1"));
  // Clip sources are built for the surviving versions only, so a dropped version has neither a
  // song nor a clip entry: nine records leave five of each.
  EXPECT_FALSE(center.HasClipInfo("b2"));
  EXPECT_EQ(center.ClipInfos().size(), 5u);
}

// Song a is hidden, so the fallback is b, the first valid song, and not the first one in the list.
// The lookups differ in how they treat an unknown id: FindMusicInfo gives null, GetMusicInfo gives
// the fallback with a warning, GetMusicIndex gives 0, and GetClipInfo throws.
TEST_F(SongCatalogue, AnIdOutsideTheCatalogueFallsBackToTheFirstSongAndSaysSo) {
  const MusicCenter& center = Catalogue({Song("a", {{"ex_show", "hidden"}}), Song("b"), Song("c")});
  // The capture starts after the catalogue is built, so the warning found below can only come from
  // the lookups.
  engine::ScopedLogCapture log;
  EXPECT_EQ(center.FindMusicInfo("nope"), nullptr);
  EXPECT_EQ(center.GetMusicInfo("nope").musicId, "b");
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Warning, "nope"));
  // Index 0 is also the true index of b, so a caller that must tell the two apart has to ask
  // HasMusic or FindMusicInfo first.
  EXPECT_EQ(center.GetMusicIndex("nope"), 0);
  EXPECT_EQ(center.GetMusicIndex("c"), 1);
  EXPECT_FALSE(center.HasClipInfo("a"));
  EXPECT_THROW(center.GetClipInfo("a"), std::out_of_range);
}

// An empty array is a valid list and leaves the catalogue initialized. With no first song to fall
// back on, GetMusicInfo throws, while the random choice answers with an empty id that callers must
// be ready for.
TEST_F(SongCatalogue, AnEmptyCatalogueHasNoFallback) {
  const MusicCenter& center = Catalogue({});
  EXPECT_TRUE(center.IsInitialized());
  EXPECT_THROW(center.GetMusicInfo("any"), std::out_of_range);
  EXPECT_EQ(center.GetRandomPlayableMusicId(), "");
}

// For ids the first record wins, the reverse of the rule for titles. The two records of a carry
// different titles, so the one-version rule cannot be what removes the second.
TEST_F(SongCatalogue, ADuplicateIdKeepsItsFirstSong) {
  engine::ScopedLogCapture log;
  const MusicCenter& center =
      Catalogue({Song("a", {{"musicName", "first"}}), Song("b"), Song("a", {{"musicName", "second"}})});
  EXPECT_EQ(Ids(center), (Strings{"a", "b"}));
  EXPECT_EQ(center.GetMusicInfo("a").musicName, "first");
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Warning, "occurs twice"));
}

// A song is free unless its unlock type contains the paid mark and its price is above zero. A text
// that is not a number counts as 0, so a paid song priced "lots" is free, and a negative price is
// returned as it stands.
TEST_F(SongCatalogue, PricesAndFreeSongs) {
  struct Case {
    std::string type, cost;
    int32_t price;
    bool free;
  };
  // The mark is put behind a prefix, so it has to be recognised as a part of the unlock type.
  const std::string paid = "unlock_" + std::string(Texts::PaidUnlockMark);
  for (const Case& c : {Case{"free", "500", 500, true}, Case{paid, "500", 500, false},
                        Case{paid, "0", 0, true}, Case{paid, "-5", -5, true},
                        Case{paid, "lots", 0, true}, Case{"", "", 0, true}}) {
    SCOPED_TRACE(c.type + "/" + c.cost);
    Korvane::MusicInfo info;
    info.unlockType = c.type;
    info.unlockCost = c.cost;
    // The price does not depend on the type: "free" with "500" still reports 500, and only IsFree
    // ignores it.
    EXPECT_EQ(info.GetUnlockCost(), c.price);
    EXPECT_EQ(info.IsFree(), c.free);
  }
}

TEST_F(SongCatalogue, ABrokenSongListIsAClearErrorAndChangesNothing) {
  // In turn: text that is no JSON, an object where the array should be, an element that is no
  // object, and two records with an object or an array where a single value belongs.
  const char* broken[] = {
      "not json",
      R"({"musicId": "a"})",
      R"(["a"])",
      R"([{"musicId": "a", "musicName": {"nested": 1}}])",
      R"([{"musicId": "a", "ex_listen": [1, 2]}])",
  };
  // The same instance goes through every failure and then takes a good list, which proves that a
  // failed read leaves nothing behind to block the next one.
  MusicCenter& center = *MusicCenter::Instance();
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    bool completed = false;
    EXPECT_THROW(center.Initialize(text, [&] { completed = true; }), engine::FormatError);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(center.IsInitialized());
  }
  // Numbers and nulls are taken as texts; the catalogue then reads once and only once.
  int completions = 0;
  // The number 1500 is read like the text "1500" and gives 1.5 seconds. The null ex_show counts as
  // empty; otherwise the song would be hidden.
  center.Initialize(R"([{"musicId": "a", "ex_listen": 1500, "ex_show": null}])",
                    [&] { ++completions; });
  // The second list is ignored, yet its callback still runs, so whoever asks for the catalogue
  // late is told that it is ready.
  center.Initialize(List({Song("b")}), [&] { ++completions; });
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(Ids(center), Strings{"a"});
  EXPECT_FLOAT_EQ(center.GetClipInfo("a").PreviewStart, 1.5f);
}

// The brackets put the text two bytes over the limit. It is otherwise a valid empty array, so only
// the size can cause the error.
TEST_F(SongCatalogue, AnOversizedSongListIsRefused) {
  std::string huge = "[" + std::string(Texts::MaxSongListBytes, ' ') + "]";
  EXPECT_THROW(MusicCenter::Instance()->Initialize(huge, nullptr), engine::FormatError);
}

// A song becomes local when the file name at the end of its musicFile matches a clip entry whose
// country is in use. Song a matches the US entry. Song b has a JP entry first, but no JP bundle is
// packaged, so its GB entry is taken. Song c has no entry and stays a download.
TEST_F(SongCatalogue, PackagedCountryBundlesMakeSongsLocal) {
  LocalClips({{"a.ogg", "LocalClips/us/a", "US"},
              {"b.ogg", "LocalClips/jp/b", "JP"},
              {"b.ogg", "LocalClips/gb/b", "GB"}});
  Channel(AppChannel::Google);
  // Only names of the form country code plus "_clips.bundle" count; readme.txt and usa.bundle add
  // nothing to the sets checked below.
  Bundles({"gb_clips.bundle", "readme.txt", "us_clips.bundle", "usa.bundle"});
  const MusicCenter& center =
      Catalogue({Song("a", {{"musicFile", "http://h/x/a.ogg"}}),
                 Song("b", {{"musicFile", "http://h/y/b.ogg"}}), Song("c")});
  // The bindings are tried in their order: US comes before GB.
  EXPECT_EQ(center.CountryCode, "US");
  // All packaged countries stay in use for finding clips, although CountryCode holds just one of
  // them.
  EXPECT_EQ(Korvane::GameConfig::CountryQueue, (Korvane::TextSet{"GB", "US"}));
  EXPECT_EQ(Korvane::GameConfig::LocalMusicClipBundlesState, (Korvane::TextSet{"GB", "US"}));

  const auto& a = center.GetClipInfo("a");
  EXPECT_EQ(a.SourceType, ClipSourceType::Local);
  EXPECT_EQ(a.LoadPath, "LocalClips/us/a");
  EXPECT_EQ(center.GetClipInfo("b").LoadPath, "LocalClips/gb/b");  // the first clip in use
  EXPECT_EQ(center.GetClipInfo("c").SourceType, ClipSourceType::Http);
  // Local songs are entered in the downloaded-songs list at once, and the list is stored in the
  // preferences as a JSON array.
  EXPECT_EQ(center.downloadMusic, (Strings{"a", "b"}));
  EXPECT_EQ(Halden::PlayerPrefTools::GetString(std::string(Texts::DownloadedSongsKey), ""),
            R"(["a","b"])");
  // GB's light-tone timing is not applied: the country is US.
  EXPECT_FLOAT_EQ(Korvane::GameConfig::SAME_LIGHT_TONE_DELAY_MS_DIC.at(Korvane::LevelDifficulty::Easy),
                  700.f);
}

// On this channel the home country stands at the front of CountryBindings, and that order decides
// the country, not the order in which the bundles are listed.
TEST_F(SongCatalogue, HomeMarketBuildsTryTheirHomeCountryFirst) {
  Channel(AppChannel::Tez);
  Bundles({"us_clips.bundle", "hk_clips.bundle"});
  EXPECT_EQ(Catalogue({Song("a")}).CountryCode, Texts::HomeCountryCode);
  EXPECT_EQ(Korvane::GameConfig::CountryBindings.front().AACountryCode, Texts::HomeCountryCode);
}

// With GB as the only bundle, every difficulty gets 800 ms, against the 700 ms that Easy has when
// the country is US.
TEST_F(SongCatalogue, TheCountryChoosesTheLightToneTiming) {
  Channel(AppChannel::Google);
  Bundles({"gb_clips.bundle"});
  EXPECT_EQ(Catalogue({Song("a")}).CountryCode, "GB");
  for (const auto& [difficulty, ms] : Korvane::GameConfig::SAME_LIGHT_TONE_DELAY_MS_DIC)
    EXPECT_FLOAT_EQ(ms, 800.f);
}

// The stored list keeps its order but loses the second "old" and the 7, which is not a text. Song
// a is local and would be added, but it is already there.
TEST_F(SongCatalogue, TheDownloadedSongsListNeitherRepeatsNorBreaks) {
  LocalClips({{"a.ogg", "LocalClips/us/a", "US"}});
  Bundles({"us_clips.bundle"});
  const std::string key(Texts::DownloadedSongsKey);
  Halden::PlayerPrefTools::SetString(key, R"(["old","a","old",7])");
  EXPECT_EQ(Catalogue({Song("a")}).downloadMusic, (Strings{"old", "a"}));

  // A stored text that cannot be parsed counts as an empty list, so only the local song remains.
  // MusicInfos must be cleared next, because Initialize does not read again while it is set.
  Halden::PlayerPrefTools::SetString(key, "{broken");
  MusicCenter::Instance()->MusicInfos.reset();  // as a fresh start would read it
  MusicCenter::Instance()->Initialize(List({Song("a")}), nullptr);
  EXPECT_EQ(MusicCenter::Instance()->downloadMusic, Strings{"a"});
}

// Clip sources are worked out from musicFile, ex_listen and the id while the list is read, which
// is why the sink is attached just for that span.
TEST_F(SongCatalogue, ClipSourcesReadTheSongRecord) {
  Channel(AppChannel::Google);
  auto log = std::make_shared<engine::CaptureSink>();
  engine::Log::AddSink(log);
  const MusicCenter& center = Catalogue({
      Song("a", {{"musicFile", "https://cdn.test/songs/home/A.OGG"}, {"ex_listen", "1500"}}),
      Song("../../evil", {{"musicFile", "https://cdn.test/../../etc/passwd.sh"},
                          {"ex_listen", "soon"}}),
      Song("twice", {{"musicFile", "https://cdn.test/songs/home/mirror/songs/home/T.OGG"}}),
  });
  engine::Log::RemoveSink(log);
  const auto& a = center.GetClipInfo("a");
  // On this channel each "songs/home" in the address becomes "songs/sea", also when it occurs
  // twice; the file name keeps its capitals.
  EXPECT_EQ(a.RemoteFile, "https://cdn.test/songs/sea/A.OGG");
  EXPECT_EQ(center.GetClipInfo("twice").RemoteFile, "https://cdn.test/songs/sea/mirror/songs/sea/T.OGG");
  EXPECT_FLOAT_EQ(a.PreviewStart, 1.5f);
  // A preview time that is not a number starts the preview at 0 and says so.
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "ex_listen 'soon' is not a time in milliseconds"));
  const fs::path cache = engine::Paths::PersistentFolder() / std::string(Texts::CacheFolder);
  // The cache name is made from the song id, with the extension of the remote file in lower case:
  // id a and A.OGG give a.ogg.
  EXPECT_EQ(a.CachePath, cache / "a.ogg");

  const auto& evil = center.GetClipInfo("../../evil");
  EXPECT_FLOAT_EQ(evil.PreviewStart, 0.f);
  // The id contains "../", yet the file has to lie directly in the cache folder. Its name comes
  // from the id and not from the address, and the .sh extension gives way to the default one.
  EXPECT_EQ(evil.CachePath.parent_path(), cache);
  const std::string file = evil.CachePath.filename().string();
  EXPECT_EQ(file.find('/'), std::string::npos);
  EXPECT_NE(file, "passwd.sh");
  EXPECT_EQ(evil.CachePath.extension(), Texts::DefaultCacheExtension);
  // Ids that a safe name would merge keep files of their own.
  EXPECT_NE(Korvane::SongClipSource::CachePathFor("a/b", "x.ogg"),
            Korvane::SongClipSource::CachePathFor("a_b", "x.ogg"));
}

// SourceType is what was settled at reading; GetSourceType also weighs the limit and the load
// queue each time it is asked. With a limit of 1 and a in the queue, b answers Http, and having no
// cached file it also drops out of the playable clips.
TEST_F(SongCatalogue, TheLocalClipLimitTurnsFurtherLocalSongsIntoDownloads) {
  LocalClips({{"a.ogg", "LocalClips/us/a", "US"}, {"b.ogg", "LocalClips/us/b", "US"}});
  Bundles({"us_clips.bundle"});
  const MusicCenter& center = Catalogue({Song("a"), Song("b")});
  const auto& a = center.GetClipInfo("a");
  const auto& b = center.GetClipInfo("b");
  EXPECT_EQ(b.GetSourceType(), ClipSourceType::Local);  // no remote configuration: as stored

  Korvane::ABTest::Instance().rc_local_max_level_num = 1;
  Korvane::GameConfig::TryAddLocalClipLoadQueue(a);
  EXPECT_EQ(a.GetSourceType(), ClipSourceType::Local);  // in the queue
  EXPECT_EQ(b.GetSourceType(), ClipSourceType::Http);   // the queue is full
  EXPECT_EQ(center.GetPlayableClipInfos().size(), 1u);
}

// A song is playable if it is local or if a file exists at its cache path. The file written for c
// is no real audio, so existence alone decides; b has neither.
TEST_F(SongCatalogue, PlayableSongsArePackagedOrCached) {
  LocalClips({{"a.ogg", "LocalClips/us/a", "US"}});
  Bundles({"us_clips.bundle"});
  const MusicCenter& center = Catalogue({Song("a"), Song("b"), Song("c")});
  engine::WriteFile(center.GetClipInfo("c").CachePath, "cached");
  Strings playable;
  for (const auto& s : center.GetPlayableClipInfos()) playable.push_back(s.MusicId);
  EXPECT_EQ(playable, (Strings{"a", "c"}));
  std::set<std::string> drawn;
  // If both songs are equally likely, fifty draws miss one of them about twice in 10^15 runs, so
  // the comparison with the full set is stable.
  for (int i = 0; i < 50; ++i) drawn.insert(center.GetRandomPlayableMusicId());
  EXPECT_EQ(drawn, (std::set<std::string>{"a", "c"}));
}

// The remote code is looked up, not compared with the country code: "GBR" stands for GB while "GB"
// does not, and "XX" against "XX" is false because neither is known. An empty text on either side
// is false.
TEST_F(SongCatalogue, CountryOfARemoteCode) {
  struct Case {
    const char* remote;
    const char* code;
    bool expected;
  };
  for (const Case& c : {Case{"US", "US", true}, Case{"GBR", "GB", true}, Case{"GB", "GB", false},
                        Case{"", "US", false}, Case{"US", "", false}, Case{"XX", "XX", false}}) {
    SCOPED_TRACE(std::string(c.remote) + "/" + c.code);
    EXPECT_EQ(MusicCenter::IsCountryOf(c.remote, c.code), c.expected);
  }
}

// A finish time of 0 means unfinished. Hidden b is passed over, so c follows a; once both are
// finished the choice is drawn at random from the valid songs, and b still never appears.
TEST_F(SongCatalogue, TheNextSongIsTheFirstUnfinishedOne) {
  std::set<std::string> finished;
  // The source refers to the local set, so each assignment to finished changes the next answer
  // without a new catalogue.
  Korvane::SongServices::Current().MusicFinishTimeSource =
      [&](std::string_view id) { return finished.count(std::string(id)) ? 1 : 0; };
  const MusicCenter& center = Catalogue({Song("a"), Song("b", {{"ex_show", "1"}}), Song("c")});
  const Korvane::NextSongSelector& next = *center.NextSongSelector;
  EXPECT_EQ(next.GetNextSong(), "a");
  finished = {"a"};
  EXPECT_EQ(next.GetNextSong(), "c");
  finished = {"a", "c"};
  std::set<std::string> drawn;
  for (int i = 0; i < 50; ++i) drawn.insert(next.GetNextSong());
  EXPECT_EQ(drawn, (std::set<std::string>{"a", "c"}));
}

// The report is made while the catalogue is read, so the sink has to be in place before that. It
// goes out once and carries the configured text unchanged, including b, which is not in this
// catalogue.
TEST_F(SongCatalogue, SortingChannelsReportTheTopListToAnalytics) {
  std::vector<std::pair<int32_t, std::string>> reported;
  Korvane::SongServices::Current().UserPropertySink =
      [&](int32_t id, const std::string& value) { reported.emplace_back(id, value); };
  Channel(AppChannel::Google);
  Korvane::ABTest::Instance().rc_top_song_sort_origin = "b|a";
  Catalogue({Song("a")});
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], std::make_pair(int32_t{11}, std::string("b|a")));
}

}  // namespace
