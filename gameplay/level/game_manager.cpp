/*
 * Clears and checks the level request, which counts as loadable only with both a clip and a chart
 * text, and picks the recommended song.
 */
#include "gameplay/level/game_manager.h"

#include <algorithm>
#include <cctype>

#include "data/save/save_data.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/next_song_selector.h"

namespace Korvane {

void GameManager::Init() {
  MonoSingleton::Init();
  Owner().KeepAcrossScenes();
}

// LevelHp, StartFromType and the recommended song keep their values.
void GameManager::ResetLevelData() {
  LevelClip.reset();
  MusicJsonTxt.clear();
  LevelMusicId.clear();
  IsOverrideSceneStyle = false;
  IsTutorialLevel = false;
  IsSplashRecommendLevel = false;
  LevelDone = false;
  LevelMotoId = SaveData::DriveMotoId();
}

bool GameManager::HasLevelData() const {
  if (!LevelClip) return false;
  // The unsigned char parameter matters: isspace is undefined for negative char values.
  return std::any_of(MusicJsonTxt.begin(), MusicJsonTxt.end(),
                     [](unsigned char c) { return !std::isspace(c); });
}

void GameManager::PickRecommendSong() {
  HasRecommendSong = true;
  MusicCenter* center = MusicCenter::Instance();
  RecommendSongId = center->NextSongSelector ? center->NextSongSelector->GetNextSong() : "";
}

}  // namespace Korvane
