#pragma once
// The per-level registry of everything the level build made: the road, its spline, the
// carrier, rider and motorbike, the cameras and cut-scenes, the style database, the elements,
// the boss, the pet, the judge and the counters. Every build step, world system and most
// actors read their collaborators from it. It lives in the game scene and dies with it; on its
// death it releases, in order, every asset handle registered with it that is still valid.
//
// Scene components are held as references that read as absent once destroyed; data records
// as shared pointers. Everything starts empty except SceneStyle (R5).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/rules/rule_types.h"
#include "data/tables/table_rows.h"
#include "engine/assets/handle.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/types.h"
#include "engine/spline/spline_component.h"
#include "engine/spline/spline_trigger.h"
#include "framework/singleton/singletons.h"
#include "gameplay/chart/element_data.h"
#include "gameplay/chart/level_inputs.h"
#include "gameplay/chart/note_json.h"
#include "gameplay/chart/score_blackboard.h"

namespace Korvane {

class Boss;
class Character;
class CameraRush;
class DriveStartCG;
class ElementResolver;
class EntryCg;
class FollowCamera;
class LevelCoreSources;
class LevelStyleDatabase;
class MapData;
class Moto;
class MusicRoad;
class Pet;
class PlayerBoard;
class Role;
class RoleDatabase;
class SceneScript;
class ToneTrigger;
struct SongResultEventReportData;

class WorldCache final : public Halden::MonoSingleton<WorldCache> {
 public:
  WorldCache() = default;
  WorldCache(const WorldCache&) = delete;

  Halden::Excel2Json::Export::EnumSceneStyle SceneStyle =
      Halden::Excel2Json::Export::EnumSceneStyle::R5;
  std::shared_ptr<SongResultEventReportData> SongResultReportData;
  engine::Ref<engine::SceneObject> ModelStage;
  engine::Ref<engine::SceneObject> Begin;
  engine::Ref<engine::SceneObject> End;
  int32_t MotorId = 0;
  LevelDifficulty Difficulty = LevelDifficulty::Easy;
  engine::ClipPtr SongClip;
  std::shared_ptr<Korvane::NoteJson> NoteJson;
  std::string ChartText;
  engine::Ref<engine::SplineComponent> RoadSpline;
  engine::Ref<Korvane::MusicRoad> MusicRoad;
  engine::Ref<Korvane::Character> Character;
  engine::Ref<Korvane::Role> Role;
  std::shared_ptr<Korvane::RoleDatabase> RoleDatabase;
  engine::Ref<Korvane::Moto> Moto;
  engine::Ref<Korvane::FollowCamera> FollowCamera;
  engine::Ref<Korvane::CameraRush> CameraRush;
  std::shared_ptr<Korvane::ScoreBlackboard> ScoreBlackboard;
  engine::Ref<Korvane::EntryCg> EntryCg;
  engine::Ref<Korvane::DriveStartCG> DriveStartCG;
  std::shared_ptr<Korvane::LevelStyleDatabase> LevelStyleDatabase;
  engine::Ref<Korvane::SceneScript> SceneScript;  // reserved: never set
  std::shared_ptr<Korvane::ElementResolver> ElementResolver;
  std::vector<ElementNode> ElementNodes;
  // Road units per second of song: the road spline's length over the song's length.
  float FollowSpeed = 0.f;
  engine::Ref<Korvane::Boss> Boss;
  int32_t BossId = 0;
  engine::Ref<Korvane::PlayerBoard> PlayerBoard;
  int32_t PetId = -1;
  engine::Ref<Korvane::Pet> Pet;
  std::shared_ptr<Korvane::ToneTrigger> ToneTrigger;
  std::shared_ptr<Korvane::MapData> MapData;
  // The level's core resources, as their build step loaded them.
  std::shared_ptr<Korvane::LevelCoreSources> LevelCoreSources;
  // Loop scene: the trigger groups of the map's spline named for light and platform tones.
  std::vector<engine::SplineTrigger> LightTriggers;
  std::vector<engine::SplineTrigger> PlatformTriggers;
  Korvane::LoadSceneType LoadSceneType = Korvane::LoadSceneType::NormalScene;
  // Loop scene: (x, 0, z) of each active scene obstacle.
  std::vector<engine::Vec3> SceneObstaclePos;

  // The level owns the handle's asset: released when the cache is destroyed.
  void AddHandle(engine::AsyncHandle handle) { _handles.push_back(std::move(handle)); }
  const std::vector<engine::AsyncHandle>& Handles() const { return _handles; }
  // The level's core resources (LevelAssetError when none are loaded).
  const Korvane::LevelCoreSources& GetLevelCoreSources() const;
  // The motorbike curves of the level's core resources (LevelAssetError when none).
  const MotoCurveData& GetMotoCurveData() const;

 protected:
  void OnDestroyed() override;

 private:
  std::vector<engine::AsyncHandle> _handles;
};

}  // namespace Korvane
