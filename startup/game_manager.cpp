/*
 * Holds the request for the next level: ResetLevelData empties it, other code fills in the public
 * fields, and HasLevelData tells whether a level can be built from it.
 */
#include "startup/game_manager.h"

#include <algorithm>
#include <cctype>

#include "data/save/save_data.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/next_song_selector.h"

namespace Korvane {

const char* StartFromTypeName(StartFromType type) {
  // Indexed by the enum's value, so the order must match StartFromType: 9 gives "Tutorial", while
  // -1 and 11 give "?".
  static constexpr const char* kNames[] = {"Unknown",  "SplashRecommend", "Main",     "MusicList",
                                           "PauseRetry", "FailRetry",     "WinNext",  "FailNext",
                                           "Test",     "Tutorial",        "RandomOldLevel"};
  const auto index = static_cast<int32_t>(type);
  return index >= 0 && index < static_cast<int32_t>(std::size(kNames)) ? kNames[index] : "?";
}

void GameManager::Init() {
  MonoSingleton::Init();
  Owner().KeepAcrossScenes();
}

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
  // An empty text counts as blank, since all_of is true for an empty range. The unsigned char
  // parameter keeps isspace defined for bytes above 127.
  const bool blank = std::all_of(MusicJsonTxt.begin(), MusicJsonTxt.end(),
                                 [](unsigned char c) { return std::isspace(c) != 0; });
  return LevelClip != nullptr && !blank;
}

void GameManager::PickRecommendSong() {
  HasRecommendSong = true;
  const NextSongSelector* selector = MusicCenter::Instance()->NextSongSelector;
  RecommendSongId = selector ? selector->GetNextSong() : std::string();
}

}  // namespace Korvane
