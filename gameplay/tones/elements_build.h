#pragma once
// What the elements build step does to the layout's nodes after the layout: the optional
// dynamic obstacles (a developer switch), and on a loop scene the fitting of the nodes to the
// prepared map, lap after lap:
//   - light windows (pairs of the map's light triggers): platforms inside become ground lights,
//     and the tones around them come down to the road;
//   - special platforms (pairs of the map's platform triggers): a point-to-point jump replaces
//     the platforms near each pair, and the other tones inside the jump are dropped;
//   - tones whose ground point lies within 20 units of a scene obstacle are removed.
// Then the road-following planes get the scene's width (4.5 normal, 7.5 loop).
//
// Lap timing: with the loop's length L, the travel over the song D and the clip length len,
// there are ceil(D / L) laps of T = len × 1000 × L / D ms; a trigger at fraction p of the loop
// falls at (m + p) × T ms in lap m.

#include <span>
#include <vector>

#include "engine/math/types.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_trigger.h"
#include "gameplay/chart/element_data.h"
#include "gameplay/chart/level_inputs.h"

namespace Korvane {

// The map a loop scene rides, as the step reads it.
struct LoopSceneMap {
  const engine::Spline* Spline = nullptr;  // the loop road
  float Travel = 0.f;                      // road units covered over the whole song
  float ClipLength = 0.f;                  // seconds
  std::span<const engine::SplineTrigger> LightTriggers;
  std::span<const engine::SplineTrigger> PlatformTriggers;
  std::span<const engine::Vec3> SceneObstaclePos;
};

class ElementsBuildSteps {
 public:
  static constexpr float kNormalPlaneWidth = 4.5f;
  static constexpr float kLoopPlaneWidth = 7.5f;
  static constexpr float kLightWindowMarginMs = 2000.f;     // tones brought down around a window
  static constexpr float kPlatformWindowMarginMs = 1000.f;  // platforms replaced around a jump
  static constexpr float kSceneObstacleReach = 20.f;

  // Start and end times (ms) of the special platforms added, two entries per trigger pair and
  // lap; empty until TryAddPlatform runs.
  std::vector<float> SpecialPlatformWindows;

  // Everything after the layout: dynamic obstacles, the loop fitting when `loop` is given and
  // the scene is a loop scene, and the plane width of the scene.
  void Apply(std::vector<ElementNode>& nodes, LoadSceneType sceneType, const LoopSceneMap* loop);

  // Laps × trigger count times, entry m × count + k for trigger k in lap m; none without
  // triggers or without a loop to ride.
  static std::vector<float> GetTriggerTimes(const engine::Spline& spline, float travel,
                                            float clipLength,
                                            std::span<const engine::SplineTrigger> triggers);
  // Platforms inside the light windows become ground lights; the tones within 2 s of such a
  // window lose their height over the platform (obstacles excepted). Sorted by time after.
  static void TryPlatformToLigh(std::vector<ElementNode>& nodes, const std::vector<float>& windows);
  // A special platform per platform trigger pair and lap, replacing the platforms within 1 s
  // of it; fills SpecialPlatformWindows. Sorted by time after.
  void TryAddPlatform(const engine::Spline& spline, std::span<const engine::SplineTrigger> triggers,
                      float travel, float clipLength, std::vector<ElementNode>& nodes);
  // Drops every tone but the platforms inside the windows. Sorted by time after.
  static void AmendToneSpecialPlatformElement(std::vector<ElementNode>& nodes,
                                              const std::vector<float>& windows);
  // Drops the tones whose ground point lies within kSceneObstacleReach of an obstacle point.
  // Sorted by time after.
  static void RemoveSceneObstacleElement(std::span<const engine::Vec3> obstacles,
                                         std::vector<ElementNode>& nodes);
  // With the DynamicObstacle switch on: the layout's obstacles go, and a share
  // (DynamicObstacleCountWeight) of the ground lights, chosen at random, get one obstacle
  // beside them — two with the chance DynamicObstacleDoubleSideWeight — on a lane more than
  // 1.45 away from the light. The obstacles keep their light's time. Sorted by depth after.
  static void TryModifyToDynamicObstacle(std::vector<ElementNode>& nodes);

  static void SortByTime(std::vector<ElementNode>& nodes);
  static void SortByDepth(std::vector<ElementNode>& nodes);
};

}  // namespace Korvane
