// `tonerun songs [--channel NAME]`: the songs of the bundled song list by music id, as this
// player and this channel see them: whether each plays here (a note chart and a clip on the
// device), whether the player has unlocked it or what unlocking costs, and, for the songs the
// channel does not offer, why. The ids are what `play`, `level`, `chart` and `flow` take.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/cli.h"
#include "app/game_setup.h"
#include "app/song_choice.h"
#include "data/save/save_data.h"
#include "data/services/game_services.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "gameplay/songs/music_center.h"

namespace tonerun_app {
namespace {

using namespace Korvane;

int RunSongs(const Args& args) {
  ApplyChannelOption(args.Get("--channel"));
  engine::Engine eng;
  if (!StartGameData("songs", "the songs cannot be read")) return 1;
  const MusicCenter& center = *MusicCenter::Instance();
  const std::vector<MusicInfo>& all = center.MusicInfos ? *center.MusicInfos : std::vector<MusicInfo>{};
  size_t width = 0;
  for (const MusicInfo& m : all) width = std::max(width, m.musicId.size());
  auto column = [width](const std::string& id) { return "  " + id + std::string(width - id.size() + 2, ' '); };

  std::printf("Songs offered on the %s channel (%zu of the song list's %zu):\n",
              Halden::EnumToString(DataServices::BuildChannel()).c_str(), center.ValidMusic.size(), all.size());
  for (const MusicInfo& m : center.ValidMusic) {
    std::string state;
    if (const std::string why = WhyNotPlayable(m.musicId); !why.empty())
      state = "cannot play here: " + why;
    else if (SaveData::HasMusicData(m.musicId) && SaveData::FindMusicData(m.musicId).IsUnlock)
      state = "unlocked";
    else
      state = "locked (" + std::string(m.unlockType == "video" ? "a video" : std::to_string(m.GetUnlockCost()) + " coins") +
              "; play plays it as a try-out)";
    std::printf("%s%-20s %s\n", column(m.musicId).c_str(), ("\"" + m.musicName + "\"").c_str(), state.c_str());
  }
  if (!center.LeftOut.empty()) {
    std::printf("Not offered here:\n");
    for (const MusicInfo& m : all) {
      auto left = center.LeftOut.find(m.musicId);
      if (left != center.LeftOut.end())
        std::printf("%s%-20s %s\n", column(m.musicId).c_str(), ("\"" + m.musicName + "\"").c_str(),
                    left->second.c_str());
    }
  }
  return 0;
}

const CommandRegistrar registrar{Command{
    "songs",
    "list the songs by music id: which play here, which are unlocked",
    "",
    "Reads the bundled song list, the note charts and the save of the data folder, and prints\n"
    "every song the channel offers with its music id and name: whether it plays here (its note\n"
    "chart and its clip on this device), and whether this player has unlocked it or what it\n"
    "costs. Then the songs of the list the channel does not offer, with the reason. The music\n"
    "ids are what `tonerun play --song`, `level --song`, `chart --song` and `flow --song` take.",
    {{"--channel", "NAME", "list as this store channel sees the songs instead of the configured one"}},
    0,
    0,
    RunSongs}};

}  // namespace
}  // namespace tonerun_app
