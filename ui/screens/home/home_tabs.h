#pragma once
// The home screen's Music and Room tabs.

#include "ui/screens/home/music_tab.h"
#include "ui/screens/home/room_tab.h"
