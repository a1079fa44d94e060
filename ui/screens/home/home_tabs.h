#pragma once
// The home screen's Music and Room tabs as far as the home screen needs them: each shows and
// hides its view with the tab switching. Their lists (the song rows, the shop items and the
// model stage) fill them in later work; until then the Music tab counts the catalogue's songs
// as the list of all songs does.

#include "ui/framework/ui_panel.h"
#include "ui/views/home_views.h"

namespace Korvane {

class MusicSubPanelMediator : public UISubPanel {
 public:
  // The songs of the shown list (all songs: the catalogue's valid ones).
  int SongCount() const;
};

class RoomSubPanelMediator : public UISubPanel {};

}  // namespace Korvane
