#pragma once
// The element layout: places every tone of a level in the world. From the level's notes, the
// road's pose table, the motorbike's curves, the difficulty and the kind of scene it makes one
// element data record per note, chooses the lane of each light tone, lifts tones that fall on
// a platform, adds obstacles beside a share of the ground light tones, and returns the element
// nodes sorted by their spawn key.
//
// Randomness. The layout seeds the engine's shared generator with the level seed and draws
// from it in a fixed order (the light lanes first, one per light note; then the neighbour-lane
// draws in note order; then the obstacle lanes), so the same notes and generator give the same
// lanes and heights everywhere. Which ground light tones get an obstacle is a shuffle by fresh
// unique ids (engine::Guid::New), independent of the level seed. At the end the shared
// generator is reseeded with a fresh seed (engine::FreshSeed), so later random use in the level
// is not tied to the level seed. Both are new on every play unless the run is seeded
// (engine/math/seeding.h).

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "data/rules/rule_types.h"
#include "data/tables/all_tables.h"
#include "engine/audio/audio_clip.h"
#include "engine/math/types.h"
#include "gameplay/chart/element_data.h"
#include "gameplay/chart/level_inputs.h"
#include "gameplay/chart/note_json.h"

namespace Korvane {

class RoadSampleData;

// A level that cannot be laid out with the loaded tables (too few lanes for its tones).
class ElementLayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ElementResolver {
 public:
  // Tone table rows the layout keeps (light tones, obstacles).
  static constexpr int32_t kLightToneRow = 1;
  static constexpr int32_t kObstacleToneRow = 6;
  // A platform's influence reaches this far past its end (ms): a tone there gets the full end
  // height.
  static constexpr float kPlatformTailMs = 100.f;

  // The inputs must outlive the resolver. The tone rows 1 to 7 come from the loaded tables (a
  // missing row is a table KeyNotFoundError).
  ElementResolver(const NoteJson& noteJson, engine::ClipPtr songClip, const RoadSampleData& road,
                  const MotoCurveData& curves, LevelDifficulty difficulty,
                  LoadSceneType loadSceneType);
  ElementResolver(const NoteJson& noteJson, engine::ClipPtr songClip, const RoadSampleData& road,
                  const MotoCurveData& curves, LevelDifficulty difficulty,
                  LoadSceneType loadSceneType,
                  const Halden::Excel2Json::Export::AllTables& tables);

  // Lays out the level once. ElementLayoutError when light notes meet a light-lane style of
  // fewer than two lanes, or obstacles are due and the obstacle style has no lane. The shared
  // generator is reseeded at the end in every case.
  std::vector<ElementNode> Resolver();

  // The first platform with p.T < t < p.EndTime() + kPlatformTailMs, or null.
  static const PlatformNote* FindPlatform(float time, const std::vector<PlatformNote>& platforms);
  // 0 off every platform; otherwise 1 + the motorbike's jump curve scaled by the platform's
  // road length (so at least 1: a tone is in the air when this is above 0).
  float PlatformHeight(float time, const std::vector<PlatformNote>& platforms) const;
  // n draws of a lane in [0, laneCount) from the shared generator, in order.
  static std::vector<int> RandomLanes(int laneCount, int n);
  // A light lane beside `lane`: the edge lanes have one neighbour, the others draw which.
  int NeighbourLane(int lane) const;

  const std::vector<float>& LightLanes() const { return lightLanes_; }
  const std::vector<float>& ObstacleLanes() const { return obstacleLanes_; }
  const engine::ClipPtr& SongClip() const { return songClip_; }

 private:
  struct Pose {
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Vec3 up;
    engine::Vec3 right;
  };
  Pose SampleAt(float timeMs) const;
  // One record per note, on the road and lifted by the platform height there.
  template <typename Record, typename Notes>
  std::vector<std::shared_ptr<Record>> Lifted(const Notes& notes) const {
    std::vector<std::shared_ptr<Record>> out;
    out.reserve(notes.size());
    for (const auto& n : notes) {
      const float h = PlatformHeight(n.T, json_.Platform);
      const Pose pose = SampleAt(n.T);
      out.push_back(std::make_shared<Record>(pose.position + pose.up * h, pose.rotation, n.T, h));
    }
    return out;
  }
  // The obstacle share for this difficulty, the player's progress and the remote values.
  float ObstacleFactor() const;
  void PlaceObstacles(const std::vector<std::shared_ptr<ToneLightElementData>>& lights,
                      std::vector<std::shared_ptr<ToneObstacleElementData>>& out) const;

  const NoteJson& json_;
  engine::ClipPtr songClip_;
  const RoadSampleData& road_;
  const MotoCurveData& curves_;
  LevelDifficulty difficulty_;
  LoadSceneType loadSceneType_;
  std::vector<const Halden::Excel2Json::Export::TableTone*> toneRows_;
  std::vector<float> lightLanes_;
  std::vector<float> obstacleLanes_;
};

}  // namespace Korvane
