/*
 * Builds a playable map in two stages, then drives a carrier along it. OnStart goes from the
 * template and the clip to the spline, the notes, the road samples and the element list, and
 * leaves that list, the scene style and the world cache for the second stage. OnCoreSourcesLoaded
 * runs once the core sources have arrived: it builds the tone pools, spawns the first elements and
 * raises _isFollow, which OnFixedUpdate waits for. The table in SampleData serves both stages,
 * first to place the elements and then to give the carrier its pose.
 */
#include "gameplay/play/test_map_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "data/rules/game_config.h"
#include "data/tables/table_helper.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/io/log.h"
#include "engine/math/guid.h"
#include "engine/math/random.h"
#include "framework/assets/addressable_helper.h"
#include "framework/prefs/local_settings.h"
#include "framework/prefs/player_prefs.h"
#include "framework/singleton/component_builder.h"
#include "gameplay/chart/chart_layout.h"
#include "gameplay/chart/score_chart_parser.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/scenery/map.h"
#include "gameplay/tones/tone_element_workshop.h"
#include "gameplay/world/element_generator.h"
#include "gameplay/world/music_road.h"

namespace Korvane {

using Halden::Excel2Json::Export::EnumToneStyle;
using Halden::Excel2Json::Export::TableHelper;

namespace {

// Orders by a fresh random identifier per element, as the map authors' tool did.
template <typename T>
void ShuffleByFreshIds(std::vector<T>& items) {
  std::vector<std::pair<std::string, T>> keyed;
  keyed.reserve(items.size());
  for (T& item : items) keyed.emplace_back(engine::Guid::New().ToString(), std::move(item));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  items.clear();
  for (auto& [key, item] : keyed) items.push_back(std::move(item));
}

}  // namespace

// A missing template or clip is only logged, but a template without a Map or a spline throws, and
// by then the clone already exists.
void TestMapData::OnStart() {
  engine::Engine& eng = GetEngine();
  engine::SceneObject* mapTemplate = MapData.Get();
  if (!mapTemplate || !Clip) {
    engine::Log::Error("TestMapData: a map template and a song clip are needed; nothing is built");
    return;
  }
  engine::SceneObject* map = eng.Clone(*mapTemplate);
  // The model is optional: without it, or without a carrier to hold it, the map is still built.
  if (engine::SceneObject* model = characterGo.Get(); model && character) {
    engine::SceneObject* made = eng.Clone(*model);
    made->GetTransform().SetLocalScale(engine::Vec3(1.f));
    made->GetTransform().SetParent(&character->GetTransform(), false);
    made->GetTransform().SetLocalPosition(engine::Vec3(0.f));
  }
  Map* mapComponent = map->Get<Map>();
  if (!mapComponent) throw engine::EngineError("TestMapData: the template has no Map");
  mapComponent->Decompress();
  TableHelper::Build();
  map->GetTransform().SetLocalScale(engine::Vec3(1.f));
  finalSpline = engine::Ref<engine::SplineComponent>(map->GetInChildren<engine::SplineComponent>(true));
  if (!finalSpline) throw engine::EngineError("TestMapData: the map has no spline");

  // The seed comes from the constant SeedSongId and not from Clip, so swapping the clip leaves it
  // unchanged.
  const int32_t seed = std::abs(ScoreChartParser::SeedOf(SeedSongId));
  const float length = static_cast<float>(Clip->Length());
  const auto style = GameConfig::GetSceneStyle(seed);
  sceneStyle_ = static_cast<int32_t>(style);
  NoteJson = LayOutNotes(MusicJson, "the test map's chart", length, finalSpline->Curve(), style, seed).Notes;
  // Has to run before LayOutElements, which dereferences SampleData, and after finalSpline is set.
  Sample();
  ChartElements laid = LayOutElements(*NoteJson, Clip, *SampleData, MotoCurveData, LevelDifficulty::Hard,
                                      LoadSceneType::NormalScene);
  elements_ = std::move(laid.Elements);
  TryModifyToDynamicObstacle(elements_);

  // The cache is filled before the load starts because the completion handler passes it to the
  // generator.
  WorldCache& cache = *WorldCache::Instance();
  cache.SongClip = Clip;
  MusicRoad* road = Halden::ComponentBuilder::BuildBind<MusicRoad>(map);
  road->Spline = finalSpline;
  road->SampleData = SampleData;
  road->SetSongClip(Clip);
  cache.MusicRoad = engine::Ref<MusicRoad>(road);

  // The load may outlive this component; the handler then finds the reference empty and does
  // nothing.
  engine::Ref<TestMapData> self(this);
  coreSources_ = Halden::AddressableHelper::LoadAssetAsync<LevelCoreSources>(CoreSourcesAddress);
  coreSources_.OnCompleted([self](const engine::AssetHandle<LevelCoreSources>& h) {
    if (TestMapData* test = self.Get()) test->OnCoreSourcesLoaded(h.Shared());
  });
}

// On a failed load _isFollow stays false, so the carrier stays where it is.
void TestMapData::OnCoreSourcesLoaded(const std::shared_ptr<LevelCoreSources>& sources) {
  if (!sources) {
    engine::Log::Error("TestMapData: ", CoreSourcesAddress, " did not load");
    return;
  }
  LevelCoreSources::SetInstance(sources);
  const auto* toneStyle = TableHelper::AllTables().FindTableSceneStyleById(sceneStyle_).__ToneStyle();
  // A scene style without a tone style row falls back to enum value 0.
  ToneElementWorkShop::Instance()->BuildPools(ToneDatabase, toneStyle ? static_cast<EnumToneStyle>(toneStyle->Id)
                                                                      : static_cast<EnumToneStyle>(0));
  ElementGenerator* generator = ElementGenerator::Instance();
  generator->SetLevel(*WorldCache::Instance());
  generator->Initialize(elements_);
  generator->SpawnAhead(0.f);
  _isFollow = true;
}

// A null table stops the motion. followTime_ is kept, so a new table is entered at the current
// time.
void TestMapData::StartFollowing(std::shared_ptr<RoadSampleData> table) {
  SampleData = std::move(table);
  _isFollow = SampleData != nullptr;
}

void TestMapData::Sample() {
  // A sample every SampleStep seconds of song time over the clip.
  SampleData = std::make_shared<RoadSampleData>(*finalSpline, static_cast<float>(Clip->Length()), SampleStep);
}

void TestMapData::OnFixedUpdate() {
  if (!_isFollow || !SampleData) return;
  followTime_ += static_cast<float>(engine::time::FixedDelta()) * SpeedFactor;
  // Subtracting the length instead of resetting to 0 keeps the overshoot: on a 10 s table, 9.95
  // plus a step of 0.1 gives 10.05 and wraps to 0.05.
  if (followTime_ >= SampleData->SampleTime) followTime_ -= SampleData->SampleTime;
  SyncPositionAndRotation();
}

void TestMapData::SyncPositionAndRotation() {
  engine::SceneObject* carrier = character.Get();
  if (!carrier || !SampleData) return;
  engine::Vec3 position;
  engine::Quat rotation;
  CalculatePositionRotation(followTime_, position, rotation);
  carrier->GetTransform().SetPosition(position);
  carrier->GetTransform().SetRotation(rotation);
}

// SampleData must be set before the call; SyncPositionAndRotation checks it first.
void TestMapData::CalculatePositionRotation(float time, engine::Vec3& position, engine::Quat& rotation) const {
  SampleData->Sample(time, position, rotation);
}

void TestMapData::TryModifyToDynamicObstacle(std::vector<ElementNode>& elementNodes) {
  if (!Halden::LocalSettings::GetBool(Halden::BoolPrefKey::DynamicObstacle)) return;
  std::vector<std::shared_ptr<ToneLightElementData>> candidates;
  size_t removed = 0;
  // Walking from the back lets erase shift only nodes already visited, and the test ends cleanly
  // at index 0 or on an empty list.
  for (size_t i = elementNodes.size(); i-- > 0;) {
    const ElementNode& node = elementNodes[i];
    if (node.ElementType == ElementType::ToneLight && node.Light && !node.Light->InAir) {
      // The shared pointer keeps the light's data valid when later erasing and appending move the
      // nodes.
      candidates.push_back(node.Light);
    } else if (node.ElementType == ElementType::Obstacle) {
      elementNodes.erase(elementNodes.begin() + static_cast<std::ptrdiff_t>(i));
      ++removed;
    }
  }
  engine::Log::Info("TestMapData: ", removed, " obstacles removed, ", candidates.size(), " light tones may get one");
  std::vector<float> offsets;
  // If the row is missing, offsets stays empty and no obstacle is added, although the old ones are
  // already gone.
  for (const auto& row : TableHelper::AllTables().tone.Data)
    if (row.Id == ObstacleToneRow) offsets = row.XOffsetStyle.XValue;
  const float countWeight = Halden::FloatPlayerPref::Get(Halden::FloatPrefKey::DynamicObstacleCountWeight);
  const float doubleWeight = Halden::FloatPlayerPref::Get(Halden::FloatPrefKey::DynamicObstacleDoubleSideWeight);
  ShuffleByFreshIds(candidates);
  // The product is truncated: a weight of 0.3 with 25 candidates gives 7. A negative weight gives
  // 0, and the loop bound caps a weight above 1.
  const auto n = static_cast<size_t>(std::max(0.f, countWeight * static_cast<float>(candidates.size())));
  for (size_t c = 0; c < std::min(n, candidates.size()); ++c) {
    const ToneLightElementData& light = *candidates[c];
    std::vector<float> shuffled = offsets;
    ShuffleByFreshIds(shuffled);
    // This is an upper limit: fewer are added when too few offsets pass the gap test.
    const int wanted = engine::Random::Shared().Value() < doubleWeight ? 2 : 1;
    int added = 0;
    for (float x : shuffled) {
      // The comparison is strict. For a tone at 0, an offset of 1.5 passes the 1.45 gap while 1.45
      // itself does not.
      if (std::fabs(x - light.XOffset) > DynamicObstacleMinGap) {
        auto data = std::make_shared<ToneObstacleElementData>(light.PositionVector(), light.RotationQuaternion(),
                                                              light.ToneTime, x);
        elementNodes.emplace_back(data, 0.f, 0.f);
        ++added;
      }
      if (added >= wanted) break;
    }
  }
  // New obstacles were appended at the end, so the list is put back into ascending ZValue; equal
  // values keep their order.
  std::stable_sort(elementNodes.begin(), elementNodes.end(),
                   [](const ElementNode& a, const ElementNode& b) { return a.ZValue < b.ZValue; });
}

}  // namespace Korvane
