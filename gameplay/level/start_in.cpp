/*
 * Gathers what the level build reads into the world cache, then runs the build queue on it. The
 * song, chart and motorbike come from the level request, the pet from the save, and the scene
 * objects from a search by name.
 */
#include "gameplay/level/start_in.h"

#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/services/ab_test.h"
#include "engine/core/engine.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/cameras/follow_camera.h"
#include "gameplay/level/cut_scenes.h"
#include "gameplay/world/level_build_queue.h"
#include "startup/game_manager.h"
#include "startup/world_cache.h"

namespace Korvane {

namespace {

engine::SceneObject* FindMarker(std::string_view name) { return engine::Engine::Current().Find(name); }

template <typename T>
T* FindOn(const char* name) {
  // A marker that is not in the scene gives null rather than an error, so its cache field then
  // reads as absent.
  engine::SceneObject* object = FindMarker(name);
  return object ? object->Get<T>() : nullptr;
}

}  // namespace

LoadSceneType StartIn::ChooseLoadSceneType(bool mapAvailable) {
  // HasInstance comes first, so without a remote configuration the level is a normal scene.
  const bool selected = ABTest::HasInstance() && ABTest::Instance().rc_new_scene_show_type == 1;
  return mapAvailable && Halden::LocalSettings::IsTutorialLevel1Completed() && selected
             ? LoadSceneType::LoopScene
             : LoadSceneType::NormalScene;
}

void StartIn::FillWorldCache(WorldCache& cache, const StartInOptions& options) {
  GameManager& request = *GameManager::Instance();
  request.LevelHp = options.LevelHp;
  // Checked before the first cache write, so a failing request leaves the cache as it was; LevelHp
  // is already set by then.
  if (!request.HasLevelData())
    throw engine::EngineError("the level request has no song clip and chart");
  cache.SongClip = request.LevelClip;
  cache.ChartText = request.MusicJsonTxt;
  cache.MotorId = request.LevelMotoId;
  // A tutorial level overrides the difficulty in the options.
  cache.Difficulty = request.IsTutorialLevel ? LevelDifficulty::Tutorial : options.Difficulty;
  cache.PetId = SaveData::CurrentEquipPet();
  cache.Begin = FindMarker(GameConfig::ENV_BEGIN);
  cache.End = FindMarker(GameConfig::ENV_FINISH);
  cache.ModelStage = FindMarker(kModelStage);
  cache.FollowCamera = FindOn<FollowCamera>(kFollowCamera);
  cache.CameraRush = FindOn<CameraRush>(kCameraRush);
  cache.EntryCg = FindOn<EntryCg>(kEntryCg);
  cache.DriveStartCG = FindOn<DriveStartCG>(kDriveStartCG);
  cache.LoadSceneType = options.LoadSceneType;
}

std::shared_ptr<LoadCommandQueue> StartIn::Start(const StartInOptions& options,
                                                 std::function<void()> completed,
                                                 ILoadCommand::FailAction failed) {
  WorldCache& cache = *WorldCache::Instance();
  FillWorldCache(cache, options);
  std::shared_ptr<LoadCommandQueue> queue = LevelBuildQueue::Create(cache);
  // Set before Execute, because a step may fail inside that call.
  queue->SetFailureHandler(std::move(failed));
  queue->Execute(std::move(completed));
  return queue;
}

}  // namespace Korvane
