/*
 * Builds the song catalogue once from the song list, then answers lookups by music id. The country
 * code is settled first, because the display order may depend on its language label. The songs are
 * then sorted and checked for rights on some channels, filtered, and cut to one version per title;
 * only after that are they numbered and given clip sources. The index maps hold positions in
 * ValidMusic and clipInfos_, so reordering either list means rebuilding its index. Lookups that
 * return pointers or references point into those lists and last only as long as the lists stay
 * unchanged.
 */
#include "gameplay/songs/music_center.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>
#include <tuple>

#include "data/rules/game_config.h"
#include "data/services/ab_test.h"
#include "data/services/game_services.h"
#include "data/tables/table_helper.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "engine/math/random.h"
#include "framework/prefs/player_prefs.h"
#include "gameplay/songs/music_player.h"
#include "gameplay/songs/next_song_selector.h"
#include "gameplay/songs/song_services.h"
#include "gameplay/songs/songs_texts.h"

namespace Korvane {

using Halden::Excel2Json::Export::TableHelper;

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char above 127 can become.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

bool Contains(const std::string& text, std::string_view mark) {
  return text.find(mark) != std::string::npos;
}

// Empty pieces are dropped: "a||b" gives a and b, and an empty text gives no ids. The last piece
// has no bar after it, so the end of the text stands in for one, and start then moves past the
// size and ends the loop.
std::vector<std::string> SplitTopList(const std::string& text) {
  std::vector<std::string> ids;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t bar = std::min(text.find('|', start), text.size());
    if (bar > start) ids.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  return ids;
}

// Sorts the list into display order: songs of the top list first, in its order; then, with
// a language label, songs tagged with it; each group in list order (by the last position of
// an id that occurs twice). A lexicographic key, so the order is strict and stable.
void SortForDisplay(std::vector<MusicInfo>& songs, const std::vector<std::string>& top,
                    const std::optional<std::string>& label) {
  std::unordered_map<std::string, size_t> listPos;
  for (size_t i = 0; i < songs.size(); ++i) listPos[songs[i].musicId] = i;
  std::unordered_map<std::string, size_t> topPos;
  // emplace keeps the first position of an id that the top list repeats.
  for (size_t i = 0; i < top.size(); ++i) topPos.emplace(top[i], i);

  using Key = std::tuple<int, size_t, int, size_t>;
  // With the top list "s7|s2" and a label, s2 gets {0,1,0,0}, a song with that label at list
  // position 4 gets {1,0,0,4}, and one without it at position 1 gets {1,0,1,1}, so they appear in
  // that order. Without a label the third part is 0 for all and the rest keep their list order.
  auto key = [&](const MusicInfo& m) -> Key {
    if (auto it = topPos.find(m.musicId); it != topPos.end()) return {0, it->second, 0, 0};
    const int untagged = label && m.ex_tag5_language != *label ? 1 : 0;
    return {1, 0, untagged, listPos[m.musicId]};
  };
  std::vector<std::pair<Key, size_t>> keyed;
  keyed.reserve(songs.size());
  for (size_t i = 0; i < songs.size(); ++i) keyed.emplace_back(key(songs[i]), i);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<MusicInfo> sorted;
  sorted.reserve(songs.size());
  // Songs are moved only now, since the keys are computed from their ids and tags.
  for (const auto& [k, i] : keyed) sorted.push_back(std::move(songs[i]));
  songs = std::move(sorted);
}

// Only sets the preference; BuildClipInfos calls Save afterwards.
void StoreDownloaded(const std::vector<std::string>& ids) {
  Halden::PlayerPrefTools::SetString(std::string(SongTexts::DownloadedSongsKey),
                                     engine::Json(ids).dump());
}

// The stored list of downloaded songs; a stored text that is not a JSON array of texts
// counts as an empty list (logged), the same texts once each.
std::vector<std::string> ReadDownloaded() {
  std::vector<std::string> ids;
  const std::string key(SongTexts::DownloadedSongsKey);
  const std::string stored = Halden::PlayerPrefTools::GetString(key, "");
  if (stored.empty()) return ids;
  try {
    const engine::Json parsed = engine::json::ParseBounded(stored, key, SongTexts::MaxSongListBytes);
    if (!parsed.is_array()) throw engine::FormatError(key + ": not a JSON array");
    for (const auto& id : parsed)
      if (id.is_string() && std::find(ids.begin(), ids.end(), id.get<std::string>()) == ids.end())
        ids.push_back(id.get<std::string>());
  } catch (const engine::FormatError& e) {
    engine::Log::Warning("song catalogue: the downloaded-songs list is unreadable and starts "
                         "empty: ",
                         e.what());
    ids.clear();
  }
  return ids;
}

}  // namespace

void MusicCenter::Init() {
  MonoSingleton::Init();
  Owner().KeepAcrossScenes();
}

void MusicCenter::Initialize(std::string_view songListJson, const std::function<void()>& completed) {
  engine::Log::Info(SongTexts::LogInitialize);
  // BuildData sets MusicInfos, so it doubles as the mark that the catalogue is built. A later call
  // ignores its song list but still runs the callback.
  if (!MusicInfos) {
    // Read first: a list that cannot be read changes nothing.
    std::vector<MusicInfo> songs = ParseSongList(songListJson, GameConfig::SongListLoadPath());
    // Sets CountryCode, which the binding lookup below and the one in BuildData both read.
    InitializeCountryCode();
    const CountryBinding* binding = nullptr;
    // A factor of zero or less leaves the tone setting as it is.
    if (GameConfig::TryGetCountryBinding(CountryCode, binding) && binding->ToneNearGenerateMsFactor > 0) {
      GameConfig::OverrideNearLightToneMsFactor(static_cast<float>(binding->ToneNearGenerateMsFactor));
      engine::Log::Info(SongTexts::LogToneOverride, binding->ToneNearGenerateMsFactor);
    }
    BuildData(std::move(songs));
  }
  if (completed) completed();
}

void MusicCenter::InitializeCountryCode() {
  if (GameConfig::IsAmazonApp() || !GameConfig::IsGoogleChannel()) {
    // Moves the home country's bindings to the front of the shared list itself, keeping the order
    // within both groups. The order matters because ResolveLocalClipCountries returns the first
    // code that has a bundle.
    auto& bindings = GameConfig::CountryBindings;
    std::stable_partition(bindings.begin(), bindings.end(), [](const CountryBinding& b) {
      return b.AACountryCode == SongTexts::HomeCountryCode;
    });
  }
  std::vector<std::string> codes;
  for (const CountryBinding& b : GameConfig::CountryBindings) codes.push_back(b.AACountryCode);
  // Stays empty when no bound country has a packaged bundle.
  CountryCode = Upper(ResolveLocalClipCountries(codes));
}

// Lists the packaged bundles, keeps the codes that have at least one, publishes them in GameConfig
// and returns the first in the order given, or an empty text.
std::string MusicCenter::ResolveLocalClipCountries(const std::vector<std::string>& codes) {
  engine::Log::Info(SongTexts::LogCountryQueue, codes.size());
  std::vector<std::string> bundles;
  for (const std::string& file : SongServices::ListPackagedFiles(SongTexts::PackagedBundleFolder)) {
    const std::string name = FileNameOf(file);
    // The size test comes first because the subtraction is unsigned and would wrap for a name
    // shorter than the suffix.
    if (name.size() >= SongTexts::BundleSuffix.size() &&
        name.compare(name.size() - SongTexts::BundleSuffix.size(), std::string::npos,
                     SongTexts::BundleSuffix) == 0) {
      engine::Log::Info(SongTexts::LogBundle, name);
      bundles.push_back(name);
    }
  }
  engine::Log::Info(SongTexts::LogCountryQueueEnd, " (", bundles.size(), " bundles)");

  std::vector<std::string> found;  // in the order found
  for (const std::string& code : codes) {
    // The separator is part of the prefix so that a code does not match a longer one: if it were
    // "_", code US would look for "us_" and pass over "usb_x". Only the code is lowered, so a
    // bundle name in upper case does not match.
    const std::string prefix = Lower(code) + std::string(SongTexts::CountrySeparator);
    const bool counts = std::any_of(bundles.begin(), bundles.end(), [&](const std::string& b) {
      return b.compare(0, prefix.size(), prefix) == 0;
    });
    if (counts && std::find(found.begin(), found.end(), code) == found.end()) found.push_back(code);
  }
  GameConfig::CountryQueue = TextSet(found.begin(), found.end());
  // When the tables are not loaded, the folder marks are skipped but the country is still
  // resolved. insert().second is true only for a folder not yet marked, so each is logged once.
  if (TableHelper::IsLoaded()) {
    for (const auto& row : TableHelper::AllTables().localClip.Data) {
      if (GameConfig::CountryQueue.count(row.Folder) &&
          GameConfig::LocalMusicClipBundlesState.insert(row.Folder).second)
        engine::Log::Info(SongTexts::LogBundleFolder, row.Folder);
    }
  }
  // Taken from the vector, because the set above need not keep the order of the codes.
  return found.empty() ? std::string() : found.front();
}

// The order of steps matters: sorting comes before selection, since ValidMusic copies the songs in
// list order, and the title filter comes before the index, since it shifts positions.
void MusicCenter::BuildData(std::vector<MusicInfo> songs) {
  engine::Log::Info(SongTexts::LogBuildData);
  ValidMusic.clear();
  MusicIndex.clear();
  LeftOut.clear();

  std::vector<std::string> top;
  std::string topText;
  // Without an AB test instance the top list is empty and only the language label affects the
  // order.
  if (ABTest::HasInstance()) {
    topText = ABTest::Instance().rc_top_song_sort_origin;
    top = SplitTopList(topText);
  }
  std::optional<std::string> label;
  const CountryBinding* binding = nullptr;
  if (GameConfig::TryGetCountryBinding(CountryCode, binding)) label = binding->LanguageLabel;
  engine::Log::Info(SongTexts::LogLanguageLabel, label ? *label : std::string("(none)"));

  const AppChannel channel = DataServices::BuildChannel();
  // A channel in neither group keeps the order of the song list and skips the rights test.
  const bool googleRules = channel == AppChannel::Google || channel == AppChannel::PavliGoogle;
  const bool iosRules = channel == AppChannel::IOSOverseas || channel == AppChannel::IOS_VOSK_Sea;
  if (googleRules || iosRules) {
    SortForDisplay(songs, top, label);
    SongServices::SetUserProperty(SongServices::UserPropertyTopSongSort, topText);
  }
  SelectValidMusic(songs, googleRules || iosRules, iosRules, Halden::EnumToString(channel));
  // Keeps the whole list, hidden and uncleared songs included; SelectValidMusic has already copied
  // what it needs.
  MusicInfos = std::move(songs);
  KeepOneVersionPerTitle();
  for (size_t i = 0; i < ValidMusic.size(); ++i)
    MusicIndex.emplace(ValidMusic[i].musicId, static_cast<int>(i));
  BuildClipInfos();

  // The members share their types' names, so the types are written with the namespace.
  MusicPlayer = Owner().GetOrAdd<Korvane::MusicPlayer>();
  MusicPlayer->Setup();
  NextSongSelector = Owner().GetOrAdd<Korvane::NextSongSelector>();
  // Done last, so that the selector is given ValidMusic in its final order.
  NextSongSelector->Bind(ValidMusic);
}

void MusicCenter::SelectValidMusic(const std::vector<MusicInfo>& songs, bool sorting,
                                   bool iosRules, const std::string& channelName) {
  using namespace SongTexts;
  // Holds only ids of songs that passed the tests for hiding and rights, so a hidden first copy
  // does not block a shown second one.
  std::set<std::string> ids;
  for (size_t i = 0; i < songs.size(); ++i) {
    const MusicInfo& m = songs[i];
    // Whatever the text in ex_show, a non-empty one hides the song.
    if (!m.ex_show.empty()) {
      LeftOut.emplace(m.musicId, "the song list hides it");
      continue;
    }
    if (sorting) {
      const std::string& c = m.ex_copyright;
      // Marks 1 and 2 bar a song under both rule sets. The iOS rules also bar mark 3 and demand
      // mark 4, while the Google rules accept mark 3 if mark 4 is there too. So a text with only
      // marks 3 and 4 passes on Google but not on iOS, and so does a text with no mark at all.
      const bool cleared =
          iosRules ? !Contains(c, RightsMark1) && !Contains(c, RightsMark2) &&
                         !Contains(c, RightsMark3) && Contains(c, RightsMark4)
                   : !Contains(c, RightsMark1) && !Contains(c, RightsMark2) &&
                         (!Contains(c, RightsMark3) || Contains(c, RightsMark4));
      if (!cleared) {
        LeftOut.emplace(m.musicId, "its rights (\"" + c + "\") do not clear it for the " + channelName + " channel");
        continue;
      }
    }
    if (m.musicId.empty()) {
      engine::Log::Warning("song catalogue: song ", i, " (", m.musicName, ") has no musicId; left out");
      continue;
    }
    // Every lookup is by id: a second song with the same id would be unreachable.
    if (!ids.insert(m.musicId).second) {
      engine::Log::Warning("song catalogue: music id ", m.musicId, " occurs twice; the first is kept");
      continue;
    }
    ValidMusic.push_back(m);
  }
}

void MusicCenter::KeepOneVersionPerTitle() {
  // Of the versions of one title the last one not tagged with the version language stays,
  // or the last one when all carry it.
  std::unordered_map<std::string, size_t> keep;  // title -> index in ValidMusic
  for (size_t i = 0; i < ValidMusic.size(); ++i) {
    const MusicInfo& m = ValidMusic[i];
    auto [it, fresh] = keep.emplace(m.musicName, i);
    if (fresh) continue;
    const bool tagged = m.ex_tag5_language == SongTexts::VersionLanguageTag;
    const bool keptTagged = ValidMusic[it->second].ex_tag5_language == SongTexts::VersionLanguageTag;
    // The choice moves to the later song unless that would replace an untagged version with a
    // tagged one. Untagged A then tagged B keeps A; tagged A then tagged B moves to B; tagged A
    // then untagged B moves to B.
    if (!tagged || keptTagged) it->second = i;
  }
  std::vector<MusicInfo> kept;
  kept.reserve(keep.size());
  // The reasons are recorded in a pass of their own because they read the id of the version shown,
  // which the next loop moves away.
  for (size_t i = 0; i < ValidMusic.size(); ++i) {
    const size_t shown = keep.at(ValidMusic[i].musicName);
    if (shown != i)
      LeftOut.emplace(ValidMusic[i].musicId, "another version of \"" + ValidMusic[i].musicName +
                                                 "\" is shown: " + ValidMusic[shown].musicId);
  }
  // The chosen version stays at its own place in the order, not at that of the title's first
  // version.
  for (size_t i = 0; i < ValidMusic.size(); ++i)
    if (keep.at(ValidMusic[i].musicName) == i) kept.push_back(std::move(ValidMusic[i]));
  ValidMusic = std::move(kept);
}

void MusicCenter::BuildClipInfos() {
  // Starts from the stored list, so ids that are no longer in the catalogue stay in it.
  downloadMusic = ReadDownloaded();
  clipInfos_.clear();
  clipIndex_.clear();
  for (const MusicInfo& m : ValidMusic) {
    SongClipSource source(m);
    // A song with a local source counts as downloaded; the search keeps its id from being added
    // again on each start.
    if (source.SourceType == ClipSourceType::Local &&
        std::find(downloadMusic.begin(), downloadMusic.end(), m.musicId) == downloadMusic.end())
      downloadMusic.push_back(m.musicId);
    // The size before push_back is the position the source is about to take.
    clipIndex_.emplace(m.musicId, clipInfos_.size());
    clipInfos_.push_back(std::move(source));
  }
  StoreDownloaded(downloadMusic);
  Halden::PlayerPrefTools::Save();
}

bool MusicCenter::HasMusic(std::string_view musicId) const {
  return MusicIndex.count(musicId) > 0;
}

// Returns null for an unknown id, without logging or falling back.
const MusicInfo* MusicCenter::FindMusicInfo(std::string_view musicId) const {
  auto it = MusicIndex.find(musicId);
  return it == MusicIndex.end() ? nullptr : &ValidMusic[static_cast<size_t>(it->second)];
}

// An unknown id is answered with the first song and a warning, so it throws only when the
// catalogue is empty. Callers that must tell the cases apart use FindMusicInfo or HasMusic.
const MusicInfo& MusicCenter::GetMusicInfo(std::string_view musicId) const {
  if (const MusicInfo* info = FindMusicInfo(musicId)) return *info;
  if (ValidMusic.empty())
    throw std::out_of_range("song catalogue: no song " + std::string(musicId) +
                            ", and the catalogue holds no song");
  engine::Log::Warning("song catalogue: no song ", musicId, "; answering the first song, ",
                       ValidMusic.front().musicId);
  return ValidMusic.front();
}

int MusicCenter::GetMusicIndex(std::string_view musicId) const {
  auto it = MusicIndex.find(musicId);
  // An unknown id gives 0, which is also the first song's index, in line with the fallback of
  // GetMusicInfo.
  return it == MusicIndex.end() ? 0 : it->second;
}

bool MusicCenter::HasClipInfo(std::string_view musicId) const {
  return clipIndex_.count(std::string(musicId)) > 0;
}

const SongClipSource* MusicCenter::FindClipInfo(std::string_view musicId) const {
  auto it = clipIndex_.find(std::string(musicId));
  return it == clipIndex_.end() ? nullptr : &clipInfos_[it->second];
}

const SongClipSource& MusicCenter::GetClipInfo(std::string_view musicId) const {
  if (const SongClipSource* source = FindClipInfo(musicId)) return *source;
  // There is no fallback here, unlike GetMusicInfo: an unknown id throws.
  throw std::out_of_range("song catalogue: no clip source for the song " + std::string(musicId));
}

// Returns copies, so a caller may filter the result freely. Local sources always count, Http ones
// only once their cache file exists, and other types are left out. If a check throws, the songs
// gathered so far are still returned.
std::vector<SongClipSource> MusicCenter::GetPlayableClipInfos() const {
  std::vector<SongClipSource> playable;
  try {
    for (const SongClipSource& source : clipInfos_) {
      const ClipSourceType type = source.GetSourceType();
      if (type == ClipSourceType::Local || (type == ClipSourceType::Http && source.HasCacheFile()))
        playable.push_back(source);
    }
  } catch (const std::exception& e) {
    engine::Log::Error("song catalogue: listing the playable songs stopped: ", e.what());
  }
  return playable;
}

std::string MusicCenter::GetRandomPlayableMusicId() const { return GetRandomPlayableMusicId(std::string_view()); }

std::string MusicCenter::GetRandomPlayableMusicId(std::string_view except) const {
  std::vector<SongClipSource> playable = GetPlayableClipInfos();
  if (!except.empty())
    std::erase_if(playable, [except](const SongClipSource& s) { return s.MusicId == except; });
  // Empty when nothing is playable or the excluded song was the only one; callers must expect an
  // empty id.
  if (playable.empty()) return {};
  // Relies on Range leaving out its upper bound: with three songs the valid picks are 0 to 2.
  const int pick = engine::Random::Shared().Range(0, static_cast<int>(playable.size()));
  return playable[static_cast<size_t>(pick)].MusicId;
}

bool MusicCenter::IsCountryOf(std::string_view remoteCountryCode, std::string_view countryCode) {
  // Rejecting empty codes first keeps a binding with an empty FireBaseCountryCode from matching an
  // empty remote code.
  if (remoteCountryCode.empty() || countryCode.empty()) return false;
  const CountryBinding* binding = nullptr;
  if (!GameConfig::TryGetCountryBinding(countryCode, binding)) return false;
  return binding->FireBaseCountryCode == remoteCountryCode;
}

}  // namespace Korvane
