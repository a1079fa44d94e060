/*
 * Makes the road of a level and lays its notes on it, handing results on through WorldCache. On
 * the normal path one command grows a raw spline from the song's length, resamples it and lays out
 * the notes; the next needs those notes to build the MusicRoad. The loop path does the whole job
 * in one command once its map has loaded. Each command calls NoticeComplete last, after its cache
 * fields are set, and missing input throws before that point.
 */
#include "gameplay/world/road_commands.h"

#include <algorithm>
#include <cmath>

#include "data/rules/game_config.h"
#include "data/services/game_services.h"
#include "engine/core/engine.h"
#include "framework/assets/addressable_helper.h"
#include "framework/singleton/component_builder.h"
#include "framework/singleton/errors.h"
#include "framework/spline/spline_extension.h"
#include "gameplay/actors/vehicle/obstacle_trigger.h"
#include "gameplay/chart/chart_layout.h"
#include "gameplay/chart/note_json.h"
#include "gameplay/chart/score_chart_parser.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/road/road_sample_data.h"
#include "gameplay/road/road_spline_builder.h"
#include "gameplay/scenery/map.h"
#include "gameplay/world/music_road.h"
#include "gameplay/world/object_chores.h"
#include "gameplay/world/world_texts.h"

namespace Korvane {

using Halden::Excel2Json::Export::EnumSceneStyle;

namespace {

// The song's length in seconds; the step cannot go on without it.
float ClipLengthOf(const WorldCache& cache) {
  if (!cache.SongClip) throw engine::EngineError("the level has no song clip");
  const float len = static_cast<float>(cache.SongClip->Length());
  // Written as a negated comparison so that a NaN length is refused along with zero and negative
  // ones.
  if (!(len > 0.f)) throw engine::EngineError("the song clip " + cache.SongClip->Name() + " is empty");
  return len;
}

int32_t LevelSeed() { return ScoreChartParser::LevelSeed(GameManager::Instance()->LevelMusicId); }

// The map of the last loop scene, held until the next one replaces it: maps are shared by the
// levels of a session rather than owned by one level.
engine::AssetHandle<MapData>& LoopMapHandle() {
  static engine::AssetHandle<MapData> handle;
  return handle;
}

void CollectTagged(engine::SceneObject& object, std::string_view tag,
                   std::vector<engine::SceneObject*>& out) {
  // An inactive object ends the walk for its whole subtree, so whatever should be found must be
  // switched on beforehand.
  if (!object.ActiveInHierarchy()) return;
  if (object.CompareTag(tag)) out.push_back(&object);
  for (engine::Transform* child : object.GetTransform().Children())
    CollectTagged(child->Owner(), tag, out);
}

}  // namespace

EnumSceneStyle ChooseSceneStyle(int32_t seed) {
  const GameManager* request = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
  // The override wins over the seed. Without a GameManager the seed alone decides.
  if (request && request->IsOverrideSceneStyle) return request->OverrideSceneStyle;
  return GameConfig::GetSceneStyle(seed);
}

std::vector<engine::SplinePoint> BuildRoadSplineCommand::Resample(const engine::Spline& raw,
                                                                  float gap) {
  // A gap of zero would never advance the loop below; the negated test also stops NaN.
  if (!(gap > 0.f)) throw Halden::ArgumentError("the road resampling gap must be above 0");
  const float length = static_cast<float>(raw.Length());
  std::vector<engine::SplinePoint> points;
  points.reserve(static_cast<size_t>(length / gap) + 2);
  float d = 0.f;
  while (true) {
    // With a length of 10 and a gap of 4 the points lie at 0, 4, 8 and 10: the fourth distance,
    // 12, is clamped to the end and stops the loop. A length of 8 gives 0, 4 and 8, without a
    // doubled end point. A length of 0 gives a single point.
    const float p = std::clamp(d, 0.f, length);
    const engine::SplineSample sample = Halden::SplineExtension::EvaluateByDistance(raw, p);
    points.emplace_back(sample.position, sample.up, 1.f, engine::Color::White());
    if (p >= length) break;
    d = p + gap;
  }
  return points;
}

void BuildRoadSplineCommand::OnExecute(WorldCache& cache) {
  const int32_t seed = LevelSeed();
  const float len = ClipLengthOf(cache);

  engine::SceneObject* object = engine::CreateObject(std::string(WorldTexts::RoadSplineObject));
  auto* builder = object->Add<RoadSplineBuilder>();
  // The road is as long as the ride: song seconds times SpeedRate, so a 100 s song at a rate of 30
  // would need 3000 units.
  builder->SetLength(len * static_cast<float>(GameConfig::SpeedRate));
  builder->Build();
  engine::SplineComponent* raw = builder->Spline.Get();

  std::vector<engine::SplinePoint> points = Resample(raw->Curve(), GameConfig::RoadSplineSampleGap);
  // Sorting by z leaves a road that does not turn back along z; points with equal z keep their
  // order along the raw road.
  std::stable_sort(points.begin(), points.end(),
                   [](const engine::SplinePoint& a, const engine::SplinePoint& b) {
                     return a.position.z < b.position.z;
                   });
  auto* resampled = object->Add<engine::SplineComponent>();
  resampled->SetType(engine::SplineType::BSpline);
  resampled->SetSpace(engine::SplineSpace::Local);
  resampled->SetSampleMode(engine::SplineSampleMode::Uniform);
  // The samples are passed as world positions, although the spline itself is set to local space.
  resampled->SetPoints(std::move(points), engine::SplineSpace::World);
  resampled->Rebuild();

  // The raw spline goes into the cache, while the notes are laid out on the resampled one.
  // BuildMusicRoadCommand later takes the begin and end positions from the raw spline.
  cache.RoadSpline = raw;
  const EnumSceneStyle style = ChooseSceneStyle(seed);
  cache.SceneStyle = style;
  cache.NoteJson = LayOutNotes(cache.ChartText, "the level's chart", len, resampled->Curve(), style, seed).Notes;
  NoticeComplete();
}

const std::map<EnumSceneStyle, float>& BuildMusicRoadCommand::SampleRateByStyle() {
  static const std::map<EnumSceneStyle, float> rates{{EnumSceneStyle::R5, 0.001f}};
  return rates;
}

// A style without an entry uses the default. For a 180 s song, R5's 0.001 means about 180,000
// samples, against about 18,000 at 0.01.
float BuildMusicRoadCommand::SampleRateOf(EnumSceneStyle style) {
  auto it = SampleRateByStyle().find(style);
  return it == SampleRateByStyle().end() ? DefaultSampleRate : it->second;
}

void BuildMusicRoadCommand::OnExecute(WorldCache& cache) {
  // Both checks come before the object is created, so a failure here leaves no road object in the
  // scene.
  if (!cache.NoteJson) throw engine::EngineError("the road's notes are not built");
  if (!cache.LevelStyleDatabase) throw engine::EngineError("no level style database is loaded");
  const float rate = SampleRateOf(cache.SceneStyle);

  engine::SceneObject* object = engine::CreateObject(std::string(WorldTexts::MusicRoadObject));
  ObjectChores::Reset(object->GetTransform());
  // Binding must come first: it adds the audio source to which Initialize gives the song and the
  // volume.
  MusicRoad* road = Halden::ComponentBuilder::BuildBind<MusicRoad>(object);
  road->Initialize(MusicRoad::InitializeOption(
      cache.NoteJson->SplinePoints, cache.NoteJson->RoadClips, cache.LevelStyleDatabase->RoadStyle,
      cache.SongClip, cache.GetLevelCoreSources().MusicRoadClipPrefab, rate));

  // The raw road from the cache is preferred, with the MusicRoad's own curve as the fallback. Its
  // first and last points place the begin and end objects, where those exist.
  const engine::SplineComponent* spline = cache.RoadSpline ? cache.RoadSpline.Get() : road->Spline.Get();
  const std::vector<engine::SplinePoint> points = spline->GetPoints(engine::SplineSpace::World);
  if (!points.empty()) {
    if (auto* begin = cache.Begin.Get()) begin->GetTransform().SetPosition(points.front().position);
    if (auto* end = cache.End.Get()) end->GetTransform().SetPosition(points.back().position);
  }
  cache.MusicRoad = road;
  NoticeComplete();
}

std::string LoadLoopSceneCommand::MapAddress(int32_t index) {
  return std::string(WorldTexts::LoopMapAddressPrefix) + std::to_string(index);
}

int LoadLoopSceneCommand::ObstacleGroupCount(int32_t finishedLevels) {
  // With an ObstacleLimit of 5, 3 finished levels give 0.8 and so no group, 13 give 2.8 and so 2,
  // and 30 give 6.2, capped at 3.
  const float groups = static_cast<float>(finishedLevels + 1) / GameConfig::ObstacleLimit;
  // Tested before the cast, because converting an infinite or NaN float to int is undefined.
  if (!std::isfinite(groups) || groups < 0.f) return 0;
  return std::min(static_cast<int>(groups), 3);
}

void LoadLoopSceneCommand::OnExecute(WorldCache& cache) {
  const std::string address = MapAddress(GameConfig::LoopSceneIndex);
  engine::AssetHandle<MapData> handle = Halden::AddressableHelper::LoadAssetAsync<MapData>(address);
  // The new load is requested before the old map is released, so the held handle is replaced only
  // once its successor exists.
  if (LoopMapHandle().IsValid()) Halden::AddressableHelper::Release(LoopMapHandle());
  LoopMapHandle() = handle;
  // The callback captures this command and the cache by reference; both must live until the map's
  // load has been answered.
  Answer(handle, address, [this, &cache](const engine::AssetHandle<MapData>& h) {
    OnMapDataLoaded(h.Shared(), cache);
  });
}

void LoadLoopSceneCommand::OnMapDataLoaded(std::shared_ptr<MapData> map, WorldCache& cache) {
  if (!map) throw engine::EngineError("the loop map did not load");
  map->WriteRenderSettings();
  engine::SceneObject* prefab = map->mapPrefab.Get();
  if (!prefab) throw engine::EngineError("the loop map " + map->Name + " has no template");
  engine::SceneObject* instance = engine::Engine::Current().Clone(*prefab);
  instance->GetTransform().SetLocalScale(engine::Vec3(1.f));
  instance->GetTransform().SetLocalPosition(engine::Vec3(0.f));
  Map* mapComponent = instance->Get<Map>();
  if (!mapComponent) throw engine::EngineError("the loop map " + map->Name + " has no Map component");
  // The map is decompressed before its spline, obstacle groups and tagged objects are read below.
  mapComponent->Decompress();

  const int32_t seed = LevelSeed();
  const EnumSceneStyle style = ChooseSceneStyle(seed);
  cache.SceneStyle = style;

  engine::SplineComponent* loop = instance->GetInChildren<engine::SplineComponent>(true);
  if (!loop) throw engine::EngineError("the loop map " + map->Name + " has no spline");
  // Groups are matched by name and others are ignored; if a name occurs twice, the later group's
  // triggers replace the earlier ones.
  for (const engine::SplineTriggerGroup& group : loop->TriggerGroups()) {
    if (group.name == WorldTexts::LightTriggerGroup) cache.LightTriggers = group.triggers;
    else if (group.name == WorldTexts::PlatformTriggerGroup) cache.PlatformTriggers = group.triggers;
  }

  const int groups = ObstacleGroupCount(DataServices::TotalFinishLevelTimes());
  // Bounded by both the earned count and the groups the map has, so a map with fewer groups is
  // fine.
  for (int i = 0; i < groups && i < static_cast<int>(mapComponent->ObstacleGroup.size()); ++i)
    if (auto* group = mapComponent->ObstacleGroup[static_cast<size_t>(i)].Get()) group->SetActive(true);

  std::vector<engine::SceneObject*> obstacles;
  // This search must follow the activation above, because CollectTagged passes over inactive
  // groups. It covers the roots of the active scene, not just the map instance.
  for (engine::SceneObject* root : engine::Engine::Current().ActiveScene().Roots())
    CollectTagged(*root, WorldTexts::SceneObstacleTag, obstacles);
  for (engine::SceneObject* obstacle : obstacles) {
    obstacle->GetOrAdd<ObstacleTrigger>();
    const engine::Vec3 p = obstacle->GetTransform().Position();
    // Height is dropped: the cache holds obstacle positions on the ground plane, with y at 0.
    cache.SceneObstaclePos.emplace_back(p.x, 0.f, p.z);
  }

  const float len = ClipLengthOf(cache);
  auto table = std::make_shared<RoadSampleData>(*loop, len, DefaultSampleRate, 1);
  // Binding adds the audio source that SetSongClip fills on the next line, so the two cannot be
  // swapped.
  MusicRoad* road = Halden::ComponentBuilder::BuildBind<MusicRoad>(instance);
  road->SetSongClip(cache.SongClip);
  road->Spline = loop;
  road->SampleData = table;
  road->SampleRate = DefaultSampleRate;
  cache.MusicRoad = road;
  cache.MapData = map;

  // Here the notes are laid out on the map's own spline, without the resampling and sorting of the
  // normal path.
  cache.NoteJson = LayOutNotes(cache.ChartText, "the level's chart", len, loop->Curve(), style, seed).Notes;
  NoticeComplete();
}

}  // namespace Korvane
