/*
 * Reworks the laid-out element nodes in place before play. Apply drives it: dynamic obstacles
 * first, for every scene, then for a loop scene the light windows, special platforms, clearing of
 * tones inside the jumps and clearing around scenery. Trigger fractions become times through
 * LapTiming and TriggerTime, and flat lists of start and end pairs carry those windows between
 * steps. SpecialPlatformWindows is the state that links TryAddPlatform to the clearing step after
 * it, so their order matters.
 */
#include "gameplay/tones/elements_build.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/rules/game_config.h"
#include "data/tables/table_helper.h"
#include "engine/math/guid.h"
#include "engine/math/random.h"
#include "framework/prefs/local_settings.h"
#include "framework/prefs/pref_keys.h"

namespace Korvane {

namespace {

// Laps and the lap duration of a loop ride; false when there is no loop to ride.
bool LapTiming(const engine::Spline& spline, float travel, float clipLength, size_t& laps,
               float& lapsPerMs) {
  const float length = static_cast<float>(spline.Length());
  // Written as negated comparisons so that NaN is rejected along with zero and negative values.
  if (!(length > 0.f) || !(travel > 0.f) || !(clipLength > 0.f)) return false;
  // A partial last lap counts as a whole one: travel 2500 on a loop of 1000 gives 3 laps. Trigger
  // times can therefore fall after the song's end.
  const double lapCount = std::ceil(static_cast<double>(travel) / static_cast<double>(length));
  // The cap comes before the cast, keeping the conversion in range and bounding the lists sized by
  // lap count.
  if (!(lapCount >= 1.0) || lapCount > 1e6) return false;
  laps = static_cast<size_t>(lapCount);
  // Travel 2500 in 100 s on a loop of 1000 gives 0.000025 laps per ms, which is 40000 ms a lap.
  lapsPerMs = travel / clipLength / 1000.f / length;
  return lapsPerMs > 0.f && std::isfinite(lapsPerMs);
}

// At 0.000025 laps per ms, fraction 0.25 in lap 1 falls at 40000 + 10000 = 50000 ms.
float TriggerTime(size_t lap, double position, float lapsPerMs) {
  return static_cast<float>(lap) / lapsPerMs + static_cast<float>(position) / lapsPerMs;
}

// Reads the list as consecutive start and end pairs, both ends included; an unpaired last entry is
// ignored.
bool InsideAny(float time, const std::vector<float>& windows, float margin = 0.f) {
  for (size_t i = 0; i + 1 < windows.size(); i += 2)
    if (time >= windows[i] - margin && time <= windows[i + 1] + margin) return true;
  return false;
}

// The data's own height over a platform, to be taken off its position; cleared once taken so
// that a tone near two windows comes down once.
void BringDown(ElementNode& node) {
  float* yOffset = nullptr;
  ElementData* data = nullptr;
  switch (node.ElementType) {
    case ElementType::ToneLight:
      if (node.Light) yOffset = &node.Light->YOffset, data = node.Light.get();
      break;
    case ElementType::ToneHeavy:
      if (node.Heavy) yOffset = &node.Heavy->YOffset, data = node.Heavy.get();
      break;
    case ElementType::ToneHigh:
      if (node.High) yOffset = &node.High->YOffset, data = node.High.get();
      break;
    case ElementType::Rush:
      if (node.Rush) yOffset = &node.Rush->YOffset, data = node.Rush.get();
      break;
    default:
      return;  // platforms have no height of their own; obstacles stay where they are
  }
  if (!data || *yOffset == 0.f) return;
  // Position already contains the offset, so a tone at Y 3 with an offset of 1.2 drops to 1.8.
  data->Position.Y -= *yOffset;
  *yOffset = 0.f;
}

// A random order by fresh unique ids.
template <typename T>
std::vector<T> Shuffled(const std::vector<T>& items) {
  // Each item gets a fresh id as its key and only the ids are compared, so T needs no ordering.
  // Works on copies; the input keeps its order.
  std::vector<std::pair<engine::Guid, T>> keyed;
  keyed.reserve(items.size());
  for (const T& item : items) keyed.emplace_back(engine::Guid::New(), item);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<T> out;
  out.reserve(keyed.size());
  for (auto& [id, item] : keyed) out.push_back(std::move(item));
  return out;
}

}  // namespace

void ElementsBuildSteps::Apply(std::vector<ElementNode>& nodes, LoadSceneType sceneType,
                               const LoopSceneMap* loop) {
  // Runs before the loop fitting, so the obstacles it adds pass through the later removal steps
  // too.
  TryModifyToDynamicObstacle(nodes);
  // A loop scene without a map or spline is treated as a normal one. The width is a global, so
  // both paths set it and none is carried over from the scene before.
  if (sceneType != LoadSceneType::LoopScene || !loop || !loop->Spline) {
    GameConfig::ROAD_FOLLOW_PLANE_WIDTH = kNormalPlaneWidth;
    return;
  }
  const std::vector<float> lightWindows =
      GetTriggerTimes(*loop->Spline, loop->Travel, loop->ClipLength, loop->LightTriggers);
  // Must precede TryAddPlatform: a special platform starting inside a light window would otherwise
  // be turned into a light as well.
  TryPlatformToLigh(nodes, lightWindows);
  TryAddPlatform(*loop->Spline, loop->PlatformTriggers, loop->Travel, loop->ClipLength, nodes);
  // Reads the windows that the call above has just filled.
  AmendToneSpecialPlatformElement(nodes, SpecialPlatformWindows);
  RemoveSceneObstacleElement(loop->SceneObstaclePos, nodes);
  GameConfig::ROAD_FOLLOW_PLANE_WIDTH = kLoopPlaneWidth;
}

std::vector<float> ElementsBuildSteps::GetTriggerTimes(const engine::Spline& spline, float travel,
                                                       float clipLength,
                                                       std::span<const engine::SplineTrigger> triggers) {
  std::vector<float> times;
  size_t laps = 0;
  float lapsPerMs = 0.f;
  if (triggers.empty() || !LapTiming(spline, travel, clipLength, laps, lapsPerMs)) return times;
  times.reserve(laps * triggers.size());
  // Lap by lap, in trigger order. Readers take the result two entries at a time, so pairs stay
  // within one lap when the trigger count is even.
  for (size_t m = 0; m < laps; ++m)
    for (const engine::SplineTrigger& trigger : triggers)
      times.push_back(TriggerTime(m, trigger.position, lapsPerMs));
  return times;
}

void ElementsBuildSteps::TryPlatformToLigh(std::vector<ElementNode>& nodes,
                                          const std::vector<float>& windows) {
  if (windows.size() < 2) return;
  // Walks backwards: erasing at i shifts only nodes already visited, and lights appended at the
  // end are not visited again.
  for (size_t i = nodes.size(); i-- > 0;) {
    if (nodes[i].ElementType != ElementType::TonePlatform || !nodes[i].Platform) continue;
    for (size_t w = 0; w + 1 < windows.size(); w += 2) {
      const float start = windows[w], end = windows[w + 1];
      if (!(nodes[i].Time >= start && nodes[i].Time <= end)) continue;
      // Refers to data held through the node, so the fields are copied out before the node is
      // erased.
      const TonePlatformElementData& platform = *nodes[i].Platform;
      auto light = std::make_shared<ToneLightElementData>();
      light->Position = platform.Position;
      light->Rotation = platform.Rotation;
      light->ToneTime = platform.ToneTime;
      light->InAir = false;
      nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
      nodes.emplace_back(light, light->ToneTime, 0.f);
      // Only a window that converted a platform lowers its surroundings. A window of 10000 to
      // 12000 ms reaches nodes from 8000 to 14000 ms.
      for (ElementNode& node : nodes)
        if (node.Time >= start - kLightWindowMarginMs && node.Time <= end + kLightWindowMarginMs)
          BringDown(node);
      // Index i now holds another node, so testing further windows against it would be wrong.
      break;
    }
  }
  SortByTime(nodes);
}

void ElementsBuildSteps::TryAddPlatform(const engine::Spline& spline,
                                        std::span<const engine::SplineTrigger> triggers,
                                        float travel, float clipLength,
                                        std::vector<ElementNode>& nodes) {
  size_t laps = 0;
  float lapsPerMs = 0.f;
  if (triggers.empty() || !LapTiming(spline, travel, clipLength, laps, lapsPerMs)) return;
  const size_t count = triggers.size();
  // Sized for all laps up front because the loop below writes by index.
  SpecialPlatformWindows.assign(laps * count, 0.f);
  // The loop's pose at each trigger is the same every lap.
  std::vector<engine::SplineSample> at(count);
  for (size_t k = 0; k + 1 < count; k += 2) {
    spline.Evaluate(triggers[k].position, at[k]);
    spline.Evaluate(triggers[k + 1].position, at[k + 1]);
  }
  for (size_t m = 0; m < laps; ++m) {
    for (size_t k = 0; k + 1 < count; k += 2) {
      const float start = TriggerTime(m, triggers[k].position, lapsPerMs);
      const float end = TriggerTime(m, triggers[k + 1].position, lapsPerMs);
      // Erased before the new platform is added, since that one starts inside the same range and
      // would be removed too. A jump from 10000 to 12000 ms clears platforms from 9000 to 13000
      // ms.
      std::erase_if(nodes, [&](const ElementNode& n) {
        return n.ElementType == ElementType::TonePlatform && n.Time >= start - kPlatformWindowMarginMs &&
               n.Time <= end + kPlatformWindowMarginMs;
      });
      const engine::Vec3 p1 = at[k].position, p2 = at[k + 1].position;
      // Leaves p1 at the start time and reaches p2 after end - start ms; the length is the
      // straight line between them, not the distance along the loop.
      auto platform = std::make_shared<TonePlatformElementData>(
          p1, at[k].rotation, start, end - start, glm::distance(p1, p2), true, true, p2, end - start);
      nodes.emplace_back(platform, platform->ToneTime, 0.f);
      // With 4 triggers, the second pair of lap 1 (m = 1, k = 2) fills slots 6 and 7.
      SpecialPlatformWindows[m * count + k] = start;
      SpecialPlatformWindows[m * count + k + 1] = end;
    }
  }
  SortByTime(nodes);
}

void ElementsBuildSteps::AmendToneSpecialPlatformElement(std::vector<ElementNode>& nodes,
                                                         const std::vector<float>& windows) {
  if (windows.size() < 2) return;
  // Obstacles go as well as tones. Both ends count, so a tone exactly at the landing time is
  // dropped.
  std::erase_if(nodes, [&](const ElementNode& n) {
    return n.ElementType != ElementType::TonePlatform && InsideAny(n.Time, windows);
  });
  SortByTime(nodes);
}

void ElementsBuildSteps::RemoveSceneObstacleElement(std::span<const engine::Vec3> obstacles,
                                                    std::vector<ElementNode>& nodes) {
  if (obstacles.empty()) return;
  std::erase_if(nodes, [&](const ElementNode& n) {
    const ElementData* data = n.Data();
    // A node without data has no position to test and is kept.
    if (!data) return false;
    // Every kind is tested where it really stands, high and rush tones included.
    const engine::Vec3 ground{data->Position.X, 0.f, data->Position.Z};
    // Only the tone is flattened; the obstacle's own height still counts. One 12 up and 16 away
    // sideways is exactly 20 off, and the tone is removed.
    for (const engine::Vec3& obstacle : obstacles)
      if (glm::distance(ground, obstacle) <= kSceneObstacleReach) return true;
    return false;
  });
  SortByTime(nodes);
}

void ElementsBuildSteps::TryModifyToDynamicObstacle(std::vector<ElementNode>& nodes) {
  using Halden::BoolPrefKey;
  using Halden::FloatPrefKey;
  using Halden::LocalSettings;
  // With the switch off nothing changes, neither the layout's obstacles nor the node order.
  if (!LocalSettings::GetBool(BoolPrefKey::DynamicObstacle)) return;

  std::vector<std::shared_ptr<ToneLightElementData>> lights;
  // Backwards so that erasing does not skip a node. Lights in the air are left out and get no
  // obstacle.
  for (size_t i = nodes.size(); i-- > 0;) {
    if (nodes[i].ElementType == ElementType::ToneLight && nodes[i].Light && !nodes[i].Light->InAir)
      lights.push_back(nodes[i].Light);
    else if (nodes[i].ElementType == ElementType::Obstacle)
      nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
  }
  const float countWeight = LocalSettings::GetFloat(FloatPrefKey::DynamicObstacleCountWeight);
  const float doubleWeight = LocalSettings::GetFloat(FloatPrefKey::DynamicObstacleDoubleSideWeight);
  // Rounds down: a weight of 0.3 over 25 lights gives 7. A weight above 1 is held to the number of
  // lights, and a negative one gives none.
  const float share = std::trunc(countWeight * static_cast<float>(lights.size()));
  const size_t count =
      share > 0.f ? std::min(static_cast<size_t>(share), lights.size()) : size_t{0};

  const auto& lanes = Halden::Excel2Json::Export::TableHelper::AllTables()
                          .FindTableToneById(6)
                          .XOffsetStyle.XValue;
  // Taking the first count entries of a shuffled list picks lights at random without repeating
  // one.
  const auto chosen = Shuffled(lights);
  for (size_t i = 0; i < count; ++i) {
    // The shuffled list shares ownership of the light, so the reference stays valid when nodes
    // grows below.
    const ToneLightElementData& light = *chosen[i];
    const std::vector<float> offsets = Shuffled(lanes);
    // An upper limit, not a promise: a light with too few lanes far enough away gets fewer
    // obstacles, or none.
    const int limit = engine::Random::Shared().Value() < doubleWeight ? 2 : 1;
    int made = 0;
    for (float x : offsets) {
      if (made >= limit) break;
      // Strictly farther: with a size of 1.45 and the light at 0, a lane at 1.5 qualifies and one
      // at 1 does not.
      if (!(std::fabs(x - light.XOffset) > GameConfig::TONE_OBSTACLE_TRIGGER_SIZE)) continue;
      auto obstacle = std::make_shared<ToneObstacleElementData>();
      obstacle->Position = light.Position;
      obstacle->Rotation = light.Rotation;
      obstacle->ToneTime = light.ToneTime;
      obstacle->XOffset = x;
      nodes.emplace_back(obstacle, light.ToneTime, 0.f);
      ++made;
    }
  }
  SortByDepth(nodes);
}

// Stable, so nodes with equal times keep their relative order. The steps append new nodes at the
// end and rely on this to put them in place.
void ElementsBuildSteps::SortByTime(std::vector<ElementNode>& nodes) {
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const ElementNode& a, const ElementNode& b) { return a.Time < b.Time; });
}

// Also stable, here by ZValue. On a loop scene, later steps that sort put the nodes back in time
// order.
void ElementsBuildSteps::SortByDepth(std::vector<ElementNode>& nodes) {
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const ElementNode& a, const ElementNode& b) { return a.ZValue < b.ZValue; });
}

}  // namespace Korvane
