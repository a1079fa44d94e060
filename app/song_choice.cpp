/*
 * Decides which catalogue songs can be played on this device and words the answer for command
 * output. PlayableSongs and WhyNotPlayable apply the same chart and clip tests, so a change to one
 * belongs in the other too. NoSongMessage joins the reason to the formatted list. Everything is
 * read afresh from shared singletons on each call, so results follow what is loaded then.
 */
#include "app/song_choice.h"

#include <algorithm>

#include "data/save/save_data.h"
#include "data/save/save_storage.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/note_json_library.h"

namespace tonerun_app {

using namespace Korvane;

namespace {

bool ClipOnDevice(const SongClipSource* source) {
  // A source of another type counts as present without a cache check; a null source does not.
  return source && (source->GetSourceType() != ClipSourceType::Http || source->HasCacheFile());
}

std::string UnlockNote(const MusicInfo& info) {
  if (info.unlockType == "video") return "a video";
  // A cost of 300 gives "300 coins"; at zero or below, the raw unlock type is shown.
  const int32_t cost = info.GetUnlockCost();
  return cost > 0 ? std::to_string(cost) + " coins" : info.unlockType;
}

}  // namespace

std::vector<SongChoice> PlayableSongs() {
  std::vector<SongChoice> out;
  if (!MusicCenter::HasInstance()) return out;
  const MusicCenter& songs = *MusicCenter::Instance();
  const bool saveLoaded = SaveDataTool::HasData();
  for (const MusicInfo& info : songs.ValidMusic) {
    if (!NoteJsonLibrary::Instance()->HasNoteJson(info.musicId) || !ClipOnDevice(songs.FindClipInfo(info.musicId)))
      continue;
    SongChoice choice{info.musicId, info.musicName, false, UnlockNote(info)};
    // Without a save, locked stays false; with one, a song that has no record counts as locked.
    if (saveLoaded)
      choice.locked = !SaveData::HasMusicData(info.musicId) || !SaveData::FindMusicData(info.musicId).IsUnlock;
    out.push_back(std::move(choice));
  }
  return out;
}

std::string SongLines(const std::vector<SongChoice>& songs) {
  size_t width = 0;
  for (const SongChoice& s : songs) width = std::max(width, s.id.size());
  std::string out;
  for (const SongChoice& s : songs) {
    // Pads to the longest id plus two: with width 6, a 4-character id gets 4 spaces.
    out += "  " + s.id + std::string(width - s.id.size() + 2, ' ') + s.name;
    if (s.locked) out += " (locked: " + s.unlockNote + ")";
    out += "\n";
  }
  return out;
}

std::string WhyNotPlayable(const std::string& musicId) {
  if (!MusicCenter::HasInstance()) return "the song list is not loaded";
  const MusicCenter& songs = *MusicCenter::Instance();
  if (!songs.FindMusicInfo(musicId)) {
    auto left = songs.LeftOut.find(musicId);
    if (left != songs.LeftOut.end())
      return "the song \"" + musicId + "\" is in the song list but not offered here: " + left->second;
    return "no song \"" + musicId + "\" in the song list";
  }
  if (!NoteJsonLibrary::Instance()->HasNoteJson(musicId)) return "the song \"" + musicId + "\" has no note chart";
  const SongClipSource* source = songs.FindClipInfo(musicId);
  if (!ClipOnDevice(source))
    return "the clip of \"" + musicId + "\" streams from " + (source ? source->RemoteFile : std::string("nowhere")) +
           " and is not on this device";
  return {};
}

std::string NoSongMessage(const std::string& musicId) {
  std::string message = WhyNotPlayable(musicId);
  const std::vector<SongChoice> playable = PlayableSongs();
  if (playable.empty()) return message + "; no song can be played here";
  std::string lines = SongLines(playable);
  // The list is not empty here, so the last character is SongLines' newline.
  lines.pop_back();  // the caller ends the message's line
  return message + "; the songs to choose from:\n" + lines;
}

}  // namespace tonerun_app
