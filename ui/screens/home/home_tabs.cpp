/*
 * Gives the number of songs in the music centre's valid list, or 0 while no centre exists.
 */
#include "ui/screens/home/home_tabs.h"

#include "gameplay/songs/music_center.h"

namespace Korvane {

int MusicSubPanelMediator::SongCount() const {
  return MusicCenter::HasInstance() ? static_cast<int>(MusicCenter::Instance()->ValidMusic.size()) : 0;
}

}  // namespace Korvane
