/*
 * Keeps its own copy of the catalogue's song ids and picks from it by finish count, so a changed
 * song list takes effect only after another Bind.
 */
#include "gameplay/songs/next_song_selector.h"

#include "engine/math/random.h"
#include "gameplay/songs/song_services.h"

namespace Korvane {

void NextSongSelector::Bind(const std::vector<MusicInfo>& songs) {
  musicIds_.clear();
  musicIds_.reserve(songs.size());
  for (const MusicInfo& m : songs) musicIds_.push_back(m.musicId);
}

std::string NextSongSelector::GetNextSong() const {
  for (const std::string& id : musicIds_)
    if (SongServices::MusicFinishTime(id) < 1) return id;
  // Tested before the draw, which needs at least one id to index.
  if (musicIds_.empty()) return {};
  const int pick = engine::Random::Shared().Range(0, static_cast<int>(musicIds_.size()));
  return musicIds_[static_cast<size_t>(pick)];
}

}  // namespace Korvane
