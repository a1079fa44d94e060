#pragma once
// The level request: what the screens decided before the game scene is loaded (song, motorbike,
// hit points, a scene-style override, where the request came from, the tutorial flags, timing
// stamps). A singleton that survives scene loads; the game scene's start-up reads it.

#include <cstdint>
#include <memory>
#include <string>

#include "data/tables/table_rows.h"
#include "engine/audio/audio_clip.h"
#include "framework/singleton/singletons.h"

namespace Korvane {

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

class ILoadingTask;

class GameManager final : public Halden::MonoSingleton<GameManager> {
 public:
  // Engine time when the splash scene came up.
  static inline float AppStartLoadingTime = 0.f;

  float LevelStartLoadTime = 0.f;
  Korvane::StartFromType StartFromType = Korvane::StartFromType::Unknown;
  engine::ClipPtr LevelClip;
  std::string MusicJsonTxt;
  std::string LevelMusicId;
  int32_t LevelMotoId = 0;
  int32_t LevelHp = 0;
  bool IsOverrideSceneStyle = false;
  Halden::Excel2Json::Export::EnumSceneStyle OverrideSceneStyle =
      Halden::Excel2Json::Export::EnumSceneStyle::R5;
  std::string CurPreviewMusic;
  bool HasRecommendSong = false;
  std::string RecommendSongId;
  bool HasShowRecommendSong = false;
  bool IsTutorialLevel = false;
  int32_t TutorialLevelId = 0;
  bool IsSplashRecommendLevel = false;
  int32_t contineSongNum = 0;
  bool firstBackMainPanel = true;
  // The level has ended: a death of the rider is ignored while it is set.
  bool LevelDone = false;
  // The task loading this level (not owned: it reads as none once the task is gone).
  std::weak_ptr<ILoadingTask> LoadingTask;

  // Clears the song, the override, the tutorial and recommendation flags and the level-done
  // flag; the motorbike becomes the one the save drives.
  void ResetLevelData();
  // A clip and a chart text that is not only white space.
  bool HasLevelData() const;
  // The catalogue's next song becomes the recommended one.
  void PickRecommendSong();
  void MarkRecommendSongShown() { HasShowRecommendSong = true; }
  void ClearRecommendSong() { HasRecommendSong = HasShowRecommendSong = false; }

 protected:
  void Init() override;
};

}  // namespace Korvane
