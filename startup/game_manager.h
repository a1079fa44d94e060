#pragma once
// GameManager: the level request. It survives scene loads and carries what the screens and
// the level flow decided before the game scene loads (the song, the motorbike, the scene
// style override, where the request came from, the tutorial flags, timing stamps) into the
// level, and keeps the last request afterwards (a retry reuses it).

#include <cstdint>
#include <memory>
#include <string>

#include "data/tables/table_rows.h"
#include "engine/audio/audio_clip.h"
#include "framework/singleton/singletons.h"

namespace Korvane {

class ILoadingTask;

// How the current level was entered (read by the level and by analytics).
enum class StartFromType : int32_t {
  Unknown = 0,
  SplashRecommend = 1,
  Main = 2,
  MusicList = 3,
  PauseRetry = 4,
  FailRetry = 5,
  WinNext = 6,
  FailNext = 7,
  Test = 8,
  Tutorial = 9,
  RandomOldLevel = 10,
};

// The member's name ("Tutorial"), or "?" for a value outside the enumeration.
const char* StartFromTypeName(StartFromType type);

class GameManager final : public Halden::MonoSingleton<GameManager> {
 public:
  // Engine time (seconds) when the start-up screen came up.
  static inline float AppStartLoadingTime = 0.f;

  float LevelStartLoadTime = 0.f;  // engine time when the current level was requested
  Korvane::StartFromType StartFromType = Korvane::StartFromType::Unknown;
  engine::ClipPtr LevelClip;
  std::string MusicJsonTxt;
  std::string LevelMusicId;
  int32_t LevelMotoId = 0;
  int32_t LevelHp = 0;
  bool IsOverrideSceneStyle = false;
  Halden::Excel2Json::Export::EnumSceneStyle OverrideSceneStyle =
      Halden::Excel2Json::Export::EnumSceneStyle::R5;
  std::string CurPreviewMusic;  // preview song to resume when a level load is cancelled
  bool HasRecommendSong = false;
  std::string RecommendSongId;
  bool HasShowRecommendSong = false;
  bool IsTutorialLevel = false;
  int32_t TutorialLevelId = 0;
  bool IsSplashRecommendLevel = false;
  int32_t contineSongNum = 0;
  bool firstBackMainPanel = true;
  bool LevelDone = false;
  // The task loading this level; set just before the game scene loads, cleared by the
  // bootstrap when the game starts.
  std::shared_ptr<ILoadingTask> LoadingTask;

  // Clears the song, the scene-style override, the tutorial and recommendation flags and the
  // level-done flag; the motorbike becomes the driven one of the save.
  void ResetLevelData();
  // A clip and a chart text that is not blank.
  bool HasLevelData() const;
  void PickRecommendSong();
  void MarkRecommendSongShown() { HasShowRecommendSong = true; }
  void ClearRecommendSong() {
    HasRecommendSong = false;
    HasShowRecommendSong = false;
  }

 protected:
  void Init() override;
};

}  // namespace Korvane
