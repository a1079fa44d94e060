#pragma once
// Songs by music id on the command line: which ids a command can play here, and, for an id it
// cannot, why not, with the ids that can. Reads the song catalogue, the chart library and
// (when loaded) the save.

#include <string>
#include <vector>

namespace tonerun_app {

struct SongChoice {
  std::string id;
  std::string name;
  bool locked = false;      // the player has not unlocked it (only when the save is loaded)
  std::string unlockNote;   // how it unlocks: "300 coins", "a video"
};

// The songs of the catalogue a level can be built from on this device (a note chart, and a
// clip packaged or already downloaded), in display order.
std::vector<SongChoice> PlayableSongs();

// The songs as lines of "  ID  NAME[ (locked: ...)]".
std::string SongLines(const std::vector<SongChoice>& songs);

// Why `musicId` is not one of them, in one line: not in the song list at all, in the list but
// left out for this channel (and why), without a chart, or with a clip that is not on this
// device. Empty when it can be played.
std::string WhyNotPlayable(const std::string& musicId);

// WhyNotPlayable followed by the songs that can be played.
std::string NoSongMessage(const std::string& musicId);

}  // namespace tonerun_app
