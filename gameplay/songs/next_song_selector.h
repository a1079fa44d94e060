#pragma once
// The next-song chooser: the first song of the catalogue's list that the player has not
// finished yet, or a song drawn at random once every song has been finished.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "gameplay/songs/music_info.h"

namespace Korvane {

class NextSongSelector final : public engine::Component {
 public:
  void Bind(const std::vector<MusicInfo>& songs);
  // Empty when the list is empty.
  std::string GetNextSong() const;
  const std::vector<std::string>& MusicIds() const { return musicIds_; }

 private:
  std::vector<std::string> musicIds_;
};

}  // namespace Korvane
