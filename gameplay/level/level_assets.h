#pragma once
// The data assets a level is built from, as the addressable catalogue loads them:
//   LevelCoreSources     the level's core resources: effect and tone templates, the tone
//                        materials, the template of one road segment, the player's trigger
//                        volume, the road-following plane (template, grid, textures), the road
//                        warning, the break-apart obstacle, the motorbike curves
//   LevelStyleDatabase   the assets of one scene style: two sky materials (either may be
//                        absent), the road's blue and red materials, building templates and the
//                        style's scene-script template (or none)
//   RoleDatabase         a rider's template and its skin materials by name
//   MapData              a loop-scene map: its template and the render settings it brings
//   BrokenMovingAsset    the baked break of a debris template: every chunk's pose per frame
// Each is a JSON file of kind "data" whose members name catalogue dependencies of the entry
// (addresses, or labels for the databases). Templates are held as references that read as
// absent once the catalogue lets them go, so a slot kept past its level never dangles.

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "gameplay/chart/level_inputs.h"
#include "gameplay/effects/road_follow_plane.h"
#include "gameplay/songs/object_database.h"

namespace engine {
class AssetCatalog;
class Engine;
}  // namespace engine

namespace Korvane {

// A level asset that is missing or cannot be used.
class LevelAssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LevelCoreSources {
 public:
  std::string Name;
  // Effect templates by address (the effect table's LoadPath).
  TemplateDatabase FxDatabase;
  // Tone templates by name (the tone table's style names).
  TemplateDatabase ToneDatabase;
  // Tone materials by name.
  MaterialDatabase ToneMaterialDatabase;
  // The plane textures by RoadFollowPlaneTexture name, the plane template and its grid.
  TextureDatabase RoadFollowPlaneTextureDatabase;
  engine::Ref<engine::SceneObject> RoadFollowPlane;
  std::shared_ptr<const Korvane::RoadFollowPlaneAsset> RoadFollowPlaneAsset;
  engine::Ref<engine::SceneObject> MusicRoadClipPrefab;
  engine::Ref<engine::SceneObject> PlayerTrigger;
  // A road warning's template (may be absent).
  engine::Ref<engine::SceneObject> RoadWarn;
  // The break-apart obstacle: chunks with their recorded motion (may be absent: no debris).
  engine::Ref<engine::SceneObject> BrokenObstacle;
  // The tutorial's pick tip shown over a light tone (optional: no tips without it).
  engine::Ref<engine::SceneObject> TutorialPickTips;
  MotoCurveData MotoCurve;

  // The loaded instance; LevelAssetError when none is loaded.
  static LevelCoreSources& Instance();
  static bool HasInstance() { return static_cast<bool>(instance_); }
  // Kept until the next level load replaces it (null forgets it).
  static void SetInstance(std::shared_ptr<LevelCoreSources> sources) { instance_ = std::move(sources); }

 private:
  static inline std::shared_ptr<LevelCoreSources> instance_;
};

// A break recorded frame by frame: entry i of every list belongs to chunk i. A document is
// refused unless all four lists have one entry per chunk and each chunk has as many angles as
// positions.
class BrokenMovingAsset {
 public:
  static constexpr size_t kMaxChunks = 1024;
  static constexpr size_t kMaxFrames = 100000;

  std::string Name;
  float FrameTime = 1.f / 30.f;  // seconds between recorded frames
  float Time = 0.f;              // recorded length (not read at play time)
  std::vector<std::vector<engine::Vec3>> Positions;  // local positions
  std::vector<std::vector<engine::Vec3>> Angles;     // local Euler degrees
  std::vector<engine::Vec3> OriginalPosition;
  std::vector<engine::Vec3> OriginalAngles;

  size_t ChunkCount() const { return Positions.size(); }
};

struct RoadMeshSetting {
  engine::MaterialRef RoadMatBlue;
  engine::MaterialRef RoadMatRed;
};

class LevelStyleDatabase {
 public:
  std::string Name;  // the asset's name
  engine::MaterialRef SkyBoxA;
  engine::MaterialRef SkyBoxB;
  RoadMeshSetting RoadStyle;
  TemplateDatabase Buildings;
  engine::Ref<engine::SceneObject> SceneScript;  // may be absent
};

class RoleDatabase {
 public:
  std::string Name;
  engine::Ref<engine::SceneObject> Prefab;
  Korvane::MaterialDatabase MaterialDatabase;
};

// A loop-scene map: its template and the scene-wide render settings that belong to it. The
// settings not given in its file keep the engine's defaults.
class MapData {
 public:
  std::string Name;
  std::string mapName;
  float startPercent = 0.f;
  engine::Vec3 cameraLocalPosition{0.f};
  engine::Vec3 cameraLocalEulerAngles{0.f};
  engine::Ref<engine::SceneObject> mapPrefab;
  engine::MaterialRef skybox;
  engine::Color subtractiveShadowColor{0.42f, 0.48f, 0.63f, 1.f};
  float ambientIntensity = 1.f;
  float reflectionIntensity = 1.f;
  engine::Color ambientSkyColor{0.21f, 0.23f, 0.26f, 1.f};
  engine::Color ambientLight{0.21f, 0.23f, 0.26f, 1.f};
  engine::AmbientMode ambientMode = engine::AmbientMode::Skybox;
  std::array<float, 27> ambientProbe{};
  engine::Color ambientEquatorColor{0.11f, 0.13f, 0.13f, 1.f};
  engine::Color ambientGroundColor{0.05f, 0.04f, 0.03f, 1.f};
  bool fog = false;
  engine::Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
  engine::FogMode fogMode = engine::FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  float fogStartDistance = 0.f;
  float fogEndDistance = 300.f;

  // Writes the map's render settings into the active scene's (all but the reflection
  // intensity) and has the environment lighting recomputed.
  void WriteRenderSettings() const;
  // Copies the scene's current render settings into the record (authoring).
  void ReadRenderSettings();
};

// Registers the data types above and the "layout" template builder (engine/assets/
// object_layout.h) with the catalogue, and the game scene with its engine (scenes/game.json
// under the content root). The components the layouts name are registered apart
// (gameplay/play/level_components.h).
void RegisterLevelAssets(engine::AssetCatalog& catalog);

}  // namespace Korvane
