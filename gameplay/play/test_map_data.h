#pragma once
// TestMapData: a development component that plays one loop-scene map with a song and its
// chart outside the level flow. On its first frame it builds the map, lays the chart and its
// elements out as a level does, pools and spawns the tones, and then moves the carrier along
// the road at five times real speed, wrapping at the road's end, for ever.
//
// With the DynamicObstacle preference on, the resolver's obstacles are replaced by obstacles
// beside a share (DynamicObstacleCountWeight) of the light tones on the ground: one, or two
// with the chance DynamicObstacleDoubleSideWeight, on lateral offsets of the obstacle row that
// lie more than DynamicObstacleMinGap from the tone's own.

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/handle.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/spline/spline_component.h"
#include "gameplay/chart/element_data.h"
#include "gameplay/chart/level_inputs.h"
#include "gameplay/chart/note_json.h"
#include "gameplay/road/road_sample_data.h"
#include "gameplay/songs/object_database.h"

namespace Korvane {

class LevelCoreSources;

class TestMapData final : public engine::Component {
 public:
  static constexpr float SpeedFactor = 5.f;
  static constexpr float SampleStep = 0.01f;  // seconds between road samples
  static constexpr float DynamicObstacleMinGap = 1.45f;
  static constexpr int ObstacleToneRow = 6;
  static constexpr const char* SeedSongId = "tr_neon_drive";
  static constexpr const char* CoreSourcesAddress = "LevelCoreSources";

  engine::Ref<engine::SceneObject> MapData;  // a template carrying Map
  engine::ClipPtr Clip;
  std::string MusicJson;
  engine::Ref<engine::SplineComponent> finalSpline;
  std::shared_ptr<Korvane::NoteJson> NoteJson;
  std::shared_ptr<RoadSampleData> SampleData;
  Korvane::MotoCurveData MotoCurveData;
  TemplateDatabase ToneDatabase;
  engine::Ref<engine::SceneObject> characterGo;
  engine::Ref<engine::SceneObject> character;

  float FollowTime() const { return followTime_; }
  void SetFollowTime(float seconds) { followTime_ = seconds; }
  bool IsFollowing() const { return _isFollow; }
  const std::vector<ElementNode>& Elements() const { return elements_; }

  void Sample();
  void SyncPositionAndRotation();
  void CalculatePositionRotation(float time, engine::Vec3& position, engine::Quat& rotation) const;
  // Changes the nodes in place (see above); nothing while the preference is off.
  static void TryModifyToDynamicObstacle(std::vector<ElementNode>& elementNodes);
  // Moves the carrier along the given road table from now on (the end of the build; tests).
  void StartFollowing(std::shared_ptr<RoadSampleData> table);

 protected:
  void OnStart() override;
  void OnFixedUpdate() override;

 private:
  void OnCoreSourcesLoaded(const std::shared_ptr<LevelCoreSources>& sources);

  bool _isFollow = false;
  float followTime_ = 0.f;
  std::vector<ElementNode> elements_;
  int32_t sceneStyle_ = 0;
  engine::AssetHandle<LevelCoreSources> coreSources_;
};

}  // namespace Korvane
