#pragma once
// One song of the song list, and the reader of the list.
//
// The list is a JSON array of objects whose values are texts (numbers written as texts).
// Keys are matched to fields by name and unknown keys are ignored. The reader is bounded
// (size and count) and tolerant where a song can still be used: a number value is taken as
// its text, a null as empty text. A list that is not an array of objects fails as a whole
// with an error naming the source and the song's place.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Korvane {

#define TONERUN_MUSIC_INFO_FIELDS(X)                                                 \
  X(musicId) X(orderNumber) X(musicName) X(singerName) X(coverFile) X(style)          \
  X(musicFile) X(unlockType) X(unlockCost) X(ex_show) X(ex_listen) X(ex_tag1_genre)  \
  X(ex_tag2_speed) X(ex_tag3_scene) X(ex_tag4_mood) X(ex_tag5_language) X(ex_ItemId) \
  X(ex_copyright) X(json_wmpt) X(ex_festival)

struct MusicInfo {
#define TONERUN_MUSIC_INFO_FIELD(name) std::string name;
  TONERUN_MUSIC_INFO_FIELDS(TONERUN_MUSIC_INFO_FIELD)
#undef TONERUN_MUSIC_INFO_FIELD

  // The price in coins; 0 when `unlockCost` is not a whole number (logged).
  int32_t GetUnlockCost() const;
  // False only for a paid song: the paid-unlock mark in `unlockType` and a cost above 0.
  bool IsFree() const;
};

// Hashes song ids for maps looked up by a view, so a lookup builds no std::string.
struct SongIdHash {
  using is_transparent = void;
  size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
};
template <typename T>
using SongIdMap = std::unordered_map<std::string, T, SongIdHash, std::equal_to<>>;

// Reads the song list. engine::FormatError names `source` and what is wrong.
std::vector<MusicInfo> ParseSongList(std::string_view json, std::string_view source);

// The last path component without its last extension: "a/b/c.x.json" -> "c.x". Both '/'
// and '\' separate folders.
std::string FileNameWithoutExtension(std::string_view path);
// The last path component: "a/b/c.ogg" -> "c.ogg".
std::string FileNameOf(std::string_view path);

}  // namespace Korvane
