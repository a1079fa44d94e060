/*
 * Turns a song's typed notes into elements posed on the road. Resolver() seeds the shared random
 * generator, places the tones and platforms, puts obstacles beside the lights already placed, and
 * merges everything into one node list ordered for the scene type. Poses come from the road table
 * by song time, and heights over platforms from the jump curve. Lane choices share one generator,
 * so changing the number or order of draws changes the layout a seed gives.
 */
#include "gameplay/chart/element_resolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "data/rules/game_config.h"
#include "data/services/ab_test.h"
#include "data/services/game_services.h"
#include "data/tables/table_helper.h"
#include "engine/math/guid.h"
#include "engine/math/mathf.h"
#include "engine/math/random.h"
#include "engine/math/rotation.h"
#include "engine/math/seeding.h"
#include "gameplay/road/road_sample_data.h"

namespace Korvane {
namespace {

using Halden::Excel2Json::Export::AllTables;
using Halden::Excel2Json::Export::TableColumns::Id;

// A difficulty absent from the table is an error, not a default; the name only serves the message.
float ValueOf(const DifficultyValues& values, LevelDifficulty difficulty, const char* name) {
  auto it = values.find(difficulty);
  if (it == values.end())
    throw ElementLayoutError(std::string("element layout: ") + name + " has no value for difficulty " +
                             std::to_string(static_cast<int32_t>(difficulty)));
  return it->second;
}

// Drawn after the layout whatever happens, so an error never leaves the shared generator
// tied to the level seed.
struct ReseedAtExit {
  ~ReseedAtExit() {
    uint32_t seed = 0;
    try {
      seed = engine::FreshSeed();
    } catch (...) {
      seed = engine::EntropySeed();  // a failing source must not end the program during unwinding
    }
    engine::Random::Shared().InitState(static_cast<int32_t>(seed));
  }
};

// Appends one node per record, sharing the record instead of copying it. The requires test lets
// records without a YOffset member compile here; their nodes get 0.
template <typename Record>
void AddNodes(std::vector<ElementNode>& nodes, const std::vector<std::shared_ptr<Record>>& records,
              bool withYOffset) {
  for (const auto& r : records) {
    float y = 0.f;
    if constexpr (requires { r->YOffset; }) y = withYOffset ? r->YOffset : 0.f;
    nodes.emplace_back(r, r->ToneTime, y);
  }
}

}  // namespace

ElementResolver::ElementResolver(const NoteJson& noteJson, engine::ClipPtr songClip,
                                 const RoadSampleData& road, const MotoCurveData& curves,
                                 LevelDifficulty difficulty, LoadSceneType loadSceneType)
    : ElementResolver(noteJson, std::move(songClip), road, curves, difficulty, loadSceneType,
                      Halden::Excel2Json::Export::TableHelper::AllTables()) {}

ElementResolver::ElementResolver(const NoteJson& noteJson, engine::ClipPtr songClip,
                                 const RoadSampleData& road, const MotoCurveData& curves,
                                 LevelDifficulty difficulty, LoadSceneType loadSceneType,
                                 const AllTables& tables)
    : json_(noteJson),
      songClip_(std::move(songClip)),
      road_(road),
      curves_(curves),
      difficulty_(difficulty),
      loadSceneType_(loadSceneType) {
  // Row ids start at 1 and the vector at 0, hence the "- 1" in the lookups below. The rows are
  // held by pointer, so the tables must stay in place while these are used.
  for (int32_t id = 1; id <= 7; ++id) toneRows_.push_back(&tables.tone(Id, id));
  lightLanes_ = toneRows_[kLightToneRow - 1]->XOffsetStyle.XValue;
  obstacleLanes_ = toneRows_[kObstacleToneRow - 1]->XOffsetStyle.XValue;
}

// Note times are in milliseconds and the road table takes seconds: 2500 becomes 2.5. Up and right
// are the road's own axes there, so offsets along them follow its slope and bends.
ElementResolver::Pose ElementResolver::SampleAt(float timeMs) const {
  Pose pose;
  road_.Sample(timeMs * 0.001f, pose.position, pose.rotation);
  pose.up = pose.rotation * engine::Vec3(0.f, 1.f, 0.f);
  pose.right = pose.rotation * engine::Vec3(1.f, 0.f, 0.f);
  return pose;
}

// Both ends are exclusive, so a tone at exactly the platform's start is not on it. The first match
// in list order wins, and the pointer refers into the given vector.
const PlatformNote* ElementResolver::FindPlatform(float time,
                                                  const std::vector<PlatformNote>& platforms) {
  for (const PlatformNote& p : platforms)
    if (p.T < time && time < p.T + p.D + kPlatformTailMs) return &p;
  return nullptr;
}

// Returns 0 off every platform, and callers take a height above 0 to mean in the air. For a
// platform at 1000 ms lasting 400 ms, a tone at 1100 ms has u = 0.25; if the curve gives 0.6 there
// and top is 5, the height is 3 plus the tone offset.
float ElementResolver::PlatformHeight(float time,
                                      const std::vector<PlatformNote>& platforms) const {
  const PlatformNote* p = FindPlatform(time, platforms);
  if (!p) return 0.f;
  // Past the platform's end (its tail, or a platform of no length) the fraction is 1.
  const float u = p->D > 0.f ? engine::mathf::Clamp01((time - p->T) / p->D) : 1.f;
  const float c = curves_.JumpHighCurve.Evaluate(u);
  const float top = p->RoadDistance(road_) * GameConfig::PLATFORM_JUMP_HIGH_FACTOR;
  return engine::mathf::Lerp(0.f, top, engine::mathf::Clamp01(c)) + GameConfig::PLATFORM_TONE_OFFSET;
}

std::vector<int> ElementResolver::RandomLanes(int laneCount, int n) {
  engine::Random& random = engine::Random::Shared();
  std::vector<int> lanes;
  lanes.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) lanes.push_back(random.Range(0, laneCount));
  return lanes;
}

// Needs at least two lanes, which Resolver() checks first. With three lanes, 0 and 2 both give 1
// without a draw, while 1 draws once to pick 0 or 2.
int ElementResolver::NeighbourLane(int lane) const {
  const int count = static_cast<int>(lightLanes_.size());
  if (lane == 0) return 1;
  if (lane == count - 1) return count - 2;
  return engine::Random::Shared().Value() < 0.5f ? lane + 1 : lane - 1;
}

float ElementResolver::ObstacleFactor() const {
  float factor = ValueOf(GameConfig::DifficultyDictionary, difficulty_, "DifficultyDictionary");
  // The tutorial keeps its own share (none) and leaves the reported one alone.
  if (difficulty_ == LevelDifficulty::Tutorial) return factor;
  const ABTest& remote = ABTest::Instance();
  // A remote value of -1 means no override, so the table's factor stands.
  if (remote.rc_splash_hard_obstacle_factor != -1.0)
    factor = static_cast<float>(remote.rc_splash_hard_obstacle_factor);
  const int finished = std::max(0, DataServices::TotalFinishLevelTimes());
  // Growth is added before the clamp: 0.3 with 0.01 per finish and 20 finishes makes 0.5, which a
  // maximum of 0.4 cuts to 0.4.
  factor = engine::mathf::Clamp(
      static_cast<float>(factor + remote.rc_difficulty_add_factor * finished), 0.f,
      static_cast<float>(remote.rc_normal_level_max_hard_factor));
  // Tests the level after the finished ones; the limit check keeps the + 1 from overflowing. A
  // boss level's factor replaces the result after the clamp, so the maximum does not apply to it.
  const int32_t current = GameConfig::GetCurrentFinishTimes();
  int32_t bossId = 0;
  if (current < std::numeric_limits<int32_t>::max() &&
      GameConfig::IsBossLevel(current + 1, bossId))
    factor = static_cast<float>(remote.rc_boss_level_hard_factor);
  LayoutReport::SetObstacleFactor(factor);
  return factor;
}

void ElementResolver::PlaceObstacles(
    const std::vector<std::shared_ptr<ToneLightElementData>>& lights,
    std::vector<std::shared_ptr<ToneObstacleElementData>>& out) const {
  const float factor = ObstacleFactor();
  // Written as a negation so that NaN also means no obstacles.
  if (!(factor > 0.f)) return;

  std::vector<std::shared_ptr<ToneLightElementData>> candidates;
  // Obstacles are placed at road height, so lights over a platform are left out.
  for (const auto& light : lights)
    if (!light->InAir) candidates.push_back(light);
  const size_t count = candidates.size();

  const double perShow = ABTest::Instance().rc_per_obs_show;
  size_t skip = 0;
  // The leading share of ground lights never gets an obstacle: 0.25 of 40 exempts the first 10. A
  // share above 1 exempts them all, a negative one none.
  if (perShow >= 0.0)
    skip = static_cast<size_t>(std::min(std::trunc(perShow * static_cast<double>(count)),
                                        static_cast<double>(count)));

  // The rest in an order of fresh unique ids: which lights get obstacles is not the level
  // seed's (a seeded run fixes the ids too).
  std::vector<std::pair<engine::Guid, std::shared_ptr<ToneLightElementData>>> shuffled;
  shuffled.reserve(count - skip);
  for (size_t i = skip; i < count; ++i) shuffled.emplace_back(engine::Guid::New(), candidates[i]);
  std::stable_sort(shuffled.begin(), shuffled.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  // The share is taken of all ground lights, exempt ones included. With 40 lights and 10 exempt, a
  // factor of 0.5 asks for 20 of the remaining 30, and a factor of 1 asks for 40 but gets 30.
  const float share = std::trunc(factor * static_cast<float>(count));
  const size_t wanted = share > 0.f ? static_cast<size_t>(share) : 0;
  const size_t chosenCount = std::min(wanted, shuffled.size());
  if (chosenCount == 0) return;
  const int laneCount = static_cast<int>(obstacleLanes_.size());
  if (laneCount == 0)
    throw ElementLayoutError("element layout: the obstacle tone (tone row " +
                             std::to_string(kObstacleToneRow) + ") has no lane offsets");

  std::vector<std::shared_ptr<ToneLightElementData>> chosen;
  chosen.reserve(chosenCount);
  for (size_t i = 0; i < chosenCount; ++i) chosen.push_back(shuffled[i].second);
  // The lanes are drawn before the sort, one per chosen light.
  const std::vector<int> starts = RandomLanes(laneCount, static_cast<int>(chosenCount));
  // After this sort starts[k] belongs to the k-th chosen light in time, whatever order the ids
  // gave.
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const auto& a, const auto& b) { return a->ToneTime < b->ToneTime; });

  for (size_t k = 0; k < chosen.size(); ++k) {
    const ToneLightElementData& light = *chosen[k];
    // The first lane, from the drawn one round, that clears the light tone.
    for (int turn = 0; turn < laneCount; ++turn) {
      // With lanes -2, 0 and 2, a start at index 2, a light at 2 and a trigger size of 1, lane 2
      // is too close and the search wraps to -2. A light that no lane clears gets no obstacle.
      const float x = obstacleLanes_[static_cast<size_t>((starts[k] + turn) % laneCount)];
      if (!(std::fabs(x - light.XOffset) > GameConfig::TONE_OBSTACLE_TRIGGER_SIZE)) continue;
      const Pose pose = SampleAt(light.ToneTime);
      out.push_back(std::make_shared<ToneObstacleElementData>(
          pose.position + pose.right * x, pose.rotation, light.ToneTime, x));
      break;
    }
  }
}

std::vector<ElementNode> ElementResolver::Resolver() {
  ReseedAtExit reseed;
  // Lane draws follow in a fixed sequence: one per light, then the neighbour picks, then the
  // obstacle lanes.
  engine::Random::Shared().InitState(json_.Seed);
  const std::vector<PlatformNote>& platforms = json_.Platform;

  std::vector<std::shared_ptr<ToneHighElementData>> highs;
  highs.reserve(json_.High.size());
  for (const HighNote& n : json_.High) {
    const float h = PlatformHeight(n.T, platforms);
    const Pose pose = SampleAt(n.T);
    // Raised along the road's up axis rather than world up; the same height is stored as the
    // record's YOffset.
    const engine::Vec3 position = h > 0.f ? pose.position + pose.up * h : pose.position;
    highs.push_back(std::make_shared<ToneHighElementData>(position, pose.rotation, n.T, n.IsOn, h));
  }

  std::vector<std::shared_ptr<TonePlatformElementData>> platformRecords;
  platformRecords.reserve(platforms.size());
  for (const PlatformNote& n : platforms) {
    const Pose pose = SampleAt(n.T);
    platformRecords.push_back(std::make_shared<TonePlatformElementData>(
        pose.position, pose.rotation, n.T, n.D, n.RoadDistance(road_), n.IsHigh(), false,
        engine::Vec3(0.f), 0.f));
  }

  const auto rushes = Lifted<ToneRushElementData>(json_.Rush);

  std::vector<std::shared_ptr<ToneLightElementData>> lights;
  lights.reserve(json_.Light.size());
  if (!json_.Light.empty()) {
    // Checked only when there are lights, so a chart without them accepts any lane table.
    const int laneCount = static_cast<int>(lightLanes_.size());
    if (laneCount < 2)
      throw ElementLayoutError("element layout: the light tone (tone row " +
                               std::to_string(kLightToneRow) + ") needs at least two lanes, it has " +
                               std::to_string(laneCount));
    // Every light's own lane is drawn first, before any neighbour draw.
    const std::vector<int> lanes = RandomLanes(laneCount, static_cast<int>(json_.Light.size()));
    const float same = ValueOf(GameConfig::SAME_LIGHT_TONE_DELAY_MS_DIC, difficulty_,
                               "SAME_LIGHT_TONE_DELAY_MS_DIC");
    const float nearMs =
        ValueOf(GameConfig::NEAR_LIGHT_TONE_MS_DIC, difficulty_, "NEAR_LIGHT_TONE_MS_DIC");
    const int maxRun = GameConfig::ContinuousLightToneMax;
    // Gives a first light at 0 ms a gap of twice the same-lane window, so it does not count as a
    // close follower.
    float previousTime = -2.f * same;
    int previousLane = 0;
    int run = 0;
    for (size_t i = 0; i < json_.Light.size(); ++i) {
      const float t = json_.Light[i].T;
      const float gap = t - previousTime;
      int candidate = 0;
      // With same = 200 and nearMs = 400, a gap of 150 ms stays in the lane until the run is used
      // up, 300 moves to a neighbour and 500 takes the light's own drawn lane.
      if (gap < same)
        candidate = run < maxRun ? previousLane : NeighbourLane(previousLane);
      else if (gap < nearMs)
        candidate = NeighbourLane(previousLane);
      else
        candidate = lanes[i];
      // Looked up after the candidate is chosen, so a neighbour draw is spent even when an
      // airborne light then ignores it.
      const float h = PlatformHeight(t, platforms);
      // A tone in the air keeps the lane of the tone before it.
      const int lane = h > 0.f ? previousLane : candidate;
      const float x = lightLanes_[static_cast<size_t>(lane)];
      const Pose pose = SampleAt(t);
      lights.push_back(std::make_shared<ToneLightElementData>(
          pose.position + pose.right * x + pose.up * h, pose.rotation, t, x, h > 0.f, h));
      // Counts repeats, not lights: with maxRun 3, a lane entered by a move holds four close
      // lights before the fifth must leave. Airborne lights count too.
      run = lane == previousLane ? run + 1 : 0;
      previousTime = t;
      previousLane = lane;
    }
  }

  const auto heavies = Lifted<ToneHeavyElementData>(json_.Heavy);

  std::vector<std::shared_ptr<ToneObstacleElementData>> obstacles;
  // Must follow the light loop, since obstacles are chosen from the finished lights and kept clear
  // of their lanes.
  PlaceObstacles(lights, obstacles);

  std::vector<ElementNode> nodes;
  nodes.reserve(lights.size() + highs.size() + heavies.size() + platformRecords.size() +
                rushes.size() + obstacles.size());
  // This order settles ties: an obstacle has its light's time, so in a loop scene the light comes
  // first.
  AddNodes(nodes, lights, true);
  AddNodes(nodes, highs, true);
  AddNodes(nodes, heavies, true);
  AddNodes(nodes, platformRecords, false);
  AddNodes(nodes, rushes, true);
  AddNodes(nodes, obstacles, false);

  // Stable, so equal keys keep the order above on every platform.
  if (loadSceneType_ == LoadSceneType::NormalScene)
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const ElementNode& a, const ElementNode& b) { return a.ZValue < b.ZValue; });
  else if (loadSceneType_ == LoadSceneType::LoopScene)
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const ElementNode& a, const ElementNode& b) { return a.Time < b.Time; });
  // For any other scene type the nodes stay unsorted, grouped by kind as appended.
  return nodes;
}

}  // namespace Korvane
