#pragma once
// The song catalogue: reads the song list once, decides which songs the player may see and in
// which order, answers lookups by music id, keeps where each song's audio comes from and the
// ids of the songs whose audio is on the device. It owns the preview player and the next-song
// chooser, which live on its object.
//
// Lookups of an id outside the catalogue: FindMusicInfo answers null; GetMusicInfo answers
// the first valid song (the catalogue's documented fallback) and logs a warning, and fails
// only when the catalogue holds no song at all.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/singleton/singletons.h"
#include "gameplay/songs/music_info.h"
#include "gameplay/songs/song_clip_source.h"

namespace Korvane {

class MusicPlayer;
class NextSongSelector;

class MusicCenter final : public Halden::MonoSingleton<MusicCenter> {
 public:
  // The whole list as read (re-ordered on the sorting channels); empty until the first
  // Initialize, which sets it.
  std::optional<std::vector<MusicInfo>> MusicInfos;
  // The songs the player may see, in display order.
  std::vector<MusicInfo> ValidMusic;
  // Position of each valid song in ValidMusic.
  SongIdMap<int> MusicIndex;
  // The songs of the list the player does not see, by id, with the reason in words (hidden
  // by the list, not cleared for this channel, another version of the title shown).
  std::unordered_map<std::string, std::string> LeftOut;
  // Ids of the songs whose audio is on the device (stored under the downloaded-songs key).
  std::vector<std::string> downloadMusic;
  Korvane::MusicPlayer* MusicPlayer = nullptr;
  Korvane::NextSongSelector* NextSongSelector = nullptr;
  // Upper-case code of the country whose clip bundles are packaged; empty when none.
  std::string CountryCode;

  // The first call reads the list (engine::FormatError when it cannot be read, leaving the
  // catalogue empty so that a later call may try again) and then runs `completed`; later
  // calls run `completed` at once.
  void Initialize(std::string_view songListJson, const std::function<void()>& completed);
  bool IsInitialized() const { return MusicInfos.has_value(); }

  bool HasMusic(std::string_view musicId) const;
  const MusicInfo* FindMusicInfo(std::string_view musicId) const;
  const MusicInfo& GetMusicInfo(std::string_view musicId) const;
  // Position in ValidMusic; 0 for an id outside the catalogue.
  int GetMusicIndex(std::string_view musicId) const;

  bool HasClipInfo(std::string_view musicId) const;
  // KeyNotFound (std::out_of_range) for an id without a clip source.
  const SongClipSource& GetClipInfo(std::string_view musicId) const;
  const SongClipSource* FindClipInfo(std::string_view musicId) const;
  // Every clip source, in ValidMusic order.
  const std::vector<SongClipSource>& ClipInfos() const { return clipInfos_; }
  // Sources that can play now: Local ones, and Http ones whose cache file is present.
  std::vector<SongClipSource> GetPlayableClipInfos() const;
  // A music id drawn uniformly among the playable sources; empty when none can play.
  std::string GetRandomPlayableMusicId() const;
  // The same among the songs other than `except` (a substitute for a song that cannot play).
  std::string GetRandomPlayableMusicId(std::string_view except) const;

  // Whether the remote configuration's country code names the country of `countryCode`.
  static bool IsCountryOf(std::string_view remoteCountryCode, std::string_view countryCode);

 protected:
  void Init() override;

 private:
  void InitializeCountryCode();
  std::string ResolveLocalClipCountries(const std::vector<std::string>& codes);
  void BuildData(std::vector<MusicInfo> songs);
  void SelectValidMusic(const std::vector<MusicInfo>& songs, bool sorting, bool iosRules,
                        const std::string& channelName);
  void KeepOneVersionPerTitle();
  void BuildClipInfos();

  std::vector<SongClipSource> clipInfos_;
  std::unordered_map<std::string, size_t> clipIndex_;
};

}  // namespace Korvane
