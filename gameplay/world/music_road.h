#pragma once
// The level's road object: the road curve built from the chart's spline points, the row of
// mesh segments drawn over parts of it, the audio source that plays the song and the road's
// pose table by song time. Every segment shows the blue material in the normal state and the
// red one in the high state.
//
// A normal scene binds the road and calls Initialize; a loop scene calls SetSongClip and fills
// Spline and SampleData from its map. The world systems start, pause and resume the song
// through PlaySong, PlaySongFrom and PauseSong.

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/spline/spline_component.h"
#include "engine/spline/spline_mesh.h"
#include "framework/extensions/json_vectors.h"
#include "framework/singleton/interfaces.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/road/road_sample_data.h"

namespace Korvane {

// One drawn segment of the road: a mesh extruded along the road curve between two percents.
class MusicRoadClip final : public engine::Component {
 public:
  // The road section of a segment without a source mesh of its own (world units).
  static constexpr float kDefaultWidth = 6.f;
  static constexpr float kDefaultLength = 10.f;

  // The segment's generator and renderer, on its own object (found when first built).
  engine::Ref<engine::SplineMesh> SplineMesh;
  engine::Ref<engine::MeshRenderer> Renderer;

  // Binds the generator to the spline, sets channel 0 to the percents from..to with an
  // automatic mesh count (a default road section when the channel has no mesh), sets the
  // material and rebuilds the mesh at once.
  void Build(engine::SplineComponent* spline, double clipFrom, double clipTo,
             const engine::MaterialRef& material);
  void SetMaterial(const engine::MaterialRef& material);

 private:
  void FindParts();
};

class MusicRoad final : public engine::Component,
                        public Halden::IBuildBind<> {
 public:
  // How far past a segment's end (world units) it is drawn, never past the road's end.
  static constexpr float kClipEndExtension = 20.f;

  struct InitializeOption {
    std::vector<Halden::JsonSplinePoint> SplinePoints;
    std::vector<Halden::JsonVector2> RoadClips;  // X start, Y end: fractions of the road length
    Korvane::RoadMeshSetting RoadMeshSetting;
    engine::ClipPtr AudioClip;
    engine::Ref<engine::SceneObject> ClipPrefab;  // carries a MusicRoadClip
    float SampleRate = 0.01f;
    InitializeOption(std::vector<Halden::JsonSplinePoint> splinePoints,
                     std::vector<Halden::JsonVector2> roadClips, Korvane::RoadMeshSetting setting,
                     engine::ClipPtr audioClip, engine::Ref<engine::SceneObject> clipPrefab,
                     float sampleRate)
        : SplinePoints(std::move(splinePoints)),
          RoadClips(std::move(roadClips)),
          RoadMeshSetting(std::move(setting)),
          AudioClip(std::move(audioClip)),
          ClipPrefab(clipPrefab),
          SampleRate(sampleRate) {}
  };

  MusicRoad() = default;
  MusicRoad(const MusicRoad&) = delete;

  engine::Ref<engine::SplineComponent> Spline;
  engine::Ref<engine::AudioSource> AudioSource;
  engine::MaterialRef BlueMat;
  engine::MaterialRef RedMat;
  bool IsInHigh = false;
  float SampleRate = 0.f;
  std::shared_ptr<RoadSampleData> SampleData;
  bool HasPlayClip = false;
  float ClipLength = 0.f;
  std::vector<engine::Ref<MusicRoadClip>> Clips;

  // Adds the audio source.
  void OnBuildBindSuccess() override;
  // Builds the curve, the pose table and the segments; ArgumentError (from the table) for a
  // clip without length, engine::EngineError for a segment template without a MusicRoadClip.
  void Initialize(const InitializeOption& option);
  // Loop scene: the song only (curve and table come from the map).
  void SetSongClip(engine::ClipPtr clip);
  // Length of Spline over 0..1 (0 without a spline).
  float GetRoadLength() const;

  void PlaySong();
  // From `time` seconds when time >= 0, else from where the source stands.
  void PlaySongFrom(float time);
  void PauseSong();

  void SubscribeHighState();
  void UnsubscribeHighState();
  void ApplyHighState(bool high);

  // The start and end distances of a road clip on a road of length `length`.
  static void ClipDistances(const Halden::JsonVector2& clip, float length, float& from, float& to);

 protected:
  void OnDestroyed() override { UnsubscribeHighState(); }

 private:
  void TakeClip(engine::ClipPtr clip);
  engine::Subscription highState_;
};

}  // namespace Korvane
