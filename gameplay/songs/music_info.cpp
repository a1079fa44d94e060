/*
 * Turns the JSON song list into MusicInfo records and works out prices and file names from their
 * text fields. ParseSongList checks the document's shape and count, then passes the keys of each
 * object to ReadField, which stores the value through ValueText. Fields stay texts, so a malformed
 * price shows up only when GetUnlockCost or IsFree is asked.
 */
#include "gameplay/songs/music_info.h"

#include <string>

#include "engine/io/json.h"
#include "engine/io/log.h"
#include "framework/utils/invariant_number.h"
#include "gameplay/songs/songs_texts.h"

namespace Korvane {

int32_t MusicInfo::GetUnlockCost() const {
  if (auto cost = Halden::InvariantNumber::ParseInt32(unlockCost)) return *cost;
  engine::Log::Warning("song ", musicId, ": unlockCost '", unlockCost,
                       "' is not a whole number; taken as 0");
  return 0;
}

bool MusicInfo::IsFree() const {
  // Without the mark the cost is not parsed, so nothing is logged for it. With the mark, a cost of
  // "300" gives false and "0" gives true.
  if (unlockType.find(SongTexts::PaidUnlockMark) == std::string::npos) return true;
  return GetUnlockCost() <= 0;
}

namespace {

// A song value as text: texts as they are, numbers written out, null as empty.
std::string ValueText(const engine::Json& value, std::string_view where) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  // The number 300 becomes "300", the same text a quoted value gives, so GetUnlockCost reads both
  // alike.
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float() || value.is_boolean()) return value.dump();
  throw engine::FormatError(std::string(where) + " is not a text");
}

void ReadField(MusicInfo& info, const std::string& key, const engine::Json& value,
               const std::string& where) {
#define TONERUN_MUSIC_INFO_READ(name)                       \
  if (key == #name) {                                       \
    info.name = ValueText(value, where + " \"" #name "\""); \
    return;                                                 \
  }
  // Expands to one comparison per field of the list that also declares the struct's members, so a
  // field added there is read here too.
  TONERUN_MUSIC_INFO_FIELDS(TONERUN_MUSIC_INFO_READ)
#undef TONERUN_MUSIC_INFO_READ
}

}  // namespace

std::vector<MusicInfo> ParseSongList(std::string_view json, std::string_view source) {
  const engine::Json doc = engine::json::ParseBounded(json, source, SongTexts::MaxSongListBytes);
  if (!doc.is_array())
    throw engine::FormatError(std::string(source) + ": the song list is not a JSON array");
  // Exactly MaxSongs entries still pass; one more rejects the list before a record is built.
  if (doc.size() > SongTexts::MaxSongs)
    throw engine::FormatError(std::string(source) + ": " + std::to_string(doc.size()) +
                              " songs, more than the " + std::to_string(SongTexts::MaxSongs) +
                              " a list may hold");
  std::vector<MusicInfo> songs;
  songs.reserve(doc.size());
  for (size_t i = 0; i < doc.size(); ++i) {
    // Places count from 0: the first entry is reported as song 0.
    const std::string where = std::string(source) + ": song " + std::to_string(i);
    const engine::Json& item = doc[i];
    if (!item.is_object()) throw engine::FormatError(where + " is not an object");
    MusicInfo info;
    for (const auto& [key, value] : item.items()) ReadField(info, key, value, where);
    songs.push_back(std::move(info));
  }
  return songs;
}

std::string FileNameOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FileNameWithoutExtension(std::string_view path) {
  std::string name = FileNameOf(path);
  const size_t dot = name.rfind('.');
  // A dot in first position stays, so ".json" is not cut down to an empty name.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace Korvane
