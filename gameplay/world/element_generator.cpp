#include "gameplay/world/element_generator.h"

#include <algorithm>
#include <string>

#include "data/rules/game_config.h"
#include "data/tables/table_helper.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/errors.h"
#include "engine/core/scene_object.h"
#include "framework/events/event_center.h"
#include "framework/prefs/local_settings.h"
#include "framework/pools/pool_sizing.h"
#include "gameplay/actors/tutorial/tutorial_workshop.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/actors/vehicle/moto_parts.h"
#include "gameplay/chart/element_resolver.h"
#include "gameplay/effects/effect_messages.h"
#include "gameplay/effects/fx_manager.h"
#include "gameplay/effects/scenery_messages.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/pets/pet_messages.h"
#include "gameplay/tones/tone_element_workshop.h"
#include "gameplay/tones/tone_interfaces.h"
#include "gameplay/tones/tone_messages.h"
#include "gameplay/tones/tone_pool_object.h"
#include "gameplay/tones/tone_texts.h"
#include "gameplay/world/music_road.h"
#include "gameplay/world/tone_trigger.h"

namespace Korvane {

using Halden::EventCenter;
using Halden::EventID;
using Halden::Excel2Json::Export::TableHelper;
namespace TableColumns = Halden::Excel2Json::Export::TableColumns;

namespace {

// The running level as the tones' reactions see it: the carrier, its jump and the road.
class LevelToneStage final : public IToneStage {
 public:
  explicit LevelToneStage(engine::Ref<WorldCache> level) : level_(std::move(level)) {}

  engine::Transform* CarrierTransform() const override {
    Character* c = Carrier();
    return c ? &c->GetTransform() : nullptr;
  }
  float CarrierFollowTime() const override {
    Character* c = Carrier();
    return c ? c->FollowTime : 0.f;
  }
  bool IsPlatformJumping() const override {
    Character* c = Carrier();
    Moto* moto = c ? c->Moto.Get() : nullptr;
    MotoJump* jump = moto ? moto->MotoJump.Get() : nullptr;
    return jump && jump->IsActive;
  }
  const RoadSampleData* Road() const override {
    WorldCache* cache = level_.Get();
    MusicRoad* road = cache ? cache->MusicRoad.Get() : nullptr;
    return road ? road->SampleData.get() : nullptr;
  }

 private:
  Character* Carrier() const {
    WorldCache* cache = level_.Get();
    return cache ? cache->Character.Get() : nullptr;
  }
  engine::Ref<WorldCache> level_;
};

// World units per second: the road's length (a loop scene: the distance travelled over the
// song) over the song's length.
float RideSpeed(const WorldCache& cache) {
  const MusicRoad* road = cache.MusicRoad.Get();
  const float clip = cache.SongClip ? static_cast<float>(cache.SongClip->Length()) : 0.f;
  if (!road || !(clip > 0.f)) return 0.f;
  switch (cache.LoadSceneType) {
    case LoadSceneType::NormalScene: return road->GetRoadLength() / clip;
    case LoadSceneType::LoopScene: return road->SampleData ? road->SampleData->sceneDance / clip : 0.f;
  }
  return 0.f;
}

}  // namespace

namespace {

// The most tones of one row alive at once: those within the spawn horizon ahead and the
// retiring reach behind, by depth in a normal scene and by time in a loop scene. Spawning and
// retiring follow the carrier's once-a-second notice, so a second of travel is added.
int PeakLiveTones(const std::vector<ElementNode>& nodes, int32_t rowId, LoadSceneType scene,
                  float rideSpeed) {
  const bool loop = scene == LoadSceneType::LoopScene;
  std::vector<float> keys;
  for (const ElementNode& node : nodes)
    if (ToneElementWorkShop::ToneRowOf(node) == rowId) keys.push_back(loop ? node.Time : node.ZValue);
  std::sort(keys.begin(), keys.end());
  const float window =
      loop ? ElementGenerator::LOOP_SPAWN_AHEAD_MS + 500.f + 1000.f
           : GameConfig::ELEMENT_GENERATE_RANGE - GameConfig::ELEMENT_DISAPPEAR_RANGE + rideSpeed;
  return Halden::MostWithinSpan(keys, window);
}

// The ride's notices whose messages are too large to travel inside their std::any: their kept
// boxes are made at the build, so that the first of each in the ride allocates nothing.
void PrepareRideMessages() {
  EventCenter::PrepareMessage<PlayToneFxMsg>();
  EventCenter::PrepareMessage<PlayRoadFollowPlaneEffectMsg>();
  EventCenter::PrepareMessage<BrokenPoint>();
  EventCenter::PrepareMessage<OnTriggerPlatformMsg>();
  EventCenter::PrepareMessage<ShakeCameraData>();
  EventCenter::PrepareMessage<AskChangeColorMessage>();
  EventCenter::PrepareMessage<ReceiveChangeColorMessage>();
  EventCenter::PrepareMessage<OnEnergyPickFullMessage>();
  EventCenter::PrepareMessage<PickEnergyCubeMessage>();
}

}  // namespace

void ElementGenerator::PreloadTonePools(const WorldCache& cache) {
  static engine::Ref<engine::SceneObject> plainTone;
  auto& workshop = *ToneElementWorkShop::Instance();
  for (const auto& row : TableHelper::AllTables().tone.Data) {
    // A tone or two more than the peak: one may retire a frame after the next one spawns.
    const int wanted =
        std::max(row.PreloadCount,
                 PeakLiveTones(cache.ElementNodes, row.Id, cache.LoadSceneType, cache.FollowSpeed) + 2);
    if (workshop.Pools.HasPool(row.Id)) {
      workshop.Pools.GetPool(row.Id)->PreLoad(wanted);
      continue;
    }
    if (!plainTone) plainTone = engine::Engine::Current().CreateTemplate("Tone");
    workshop.BuildPool(plainTone.Get(), row)->PreLoad(wanted);
  }
}

void ElementGenerator::PreloadHitEffects(const WorldCache& cache) {
  if (!FxManager::HasInstance()) return;
  FxManager& effects = *FxManager::Instance();
  // Every tone but an obstacle can be hit; each hit takes at most one effect of an id.
  std::vector<float> times;
  for (const ElementNode& node : cache.ElementNodes)
    if (!node.Obstacle) times.push_back(node.Time);
  std::sort(times.begin(), times.end());
  const auto& rows = TableHelper::AllTables().vfx;
  namespace Fx = ToneTexts::FxIds;
  for (int32_t id : {Fx::LightHit, Fx::LightHitHigh, Fx::CarrierHit, Fx::CarrierHitHigh, Fx::HeavyHit,
                     Fx::HeavyHitHigh, Fx::RushHit, Fx::HighHit, Fx::HighHitHigh, Fx::Trail, Fx::TrailHigh}) {
    if (!effects.FxPools.HasPool(id) || !rows.Has(TableColumns::Id, id)) continue;
    // An effect returns a frame or so after its recycle time.
    const float life = rows(TableColumns::Id, id).RecycleTime * 1000.f + 100.f;
    effects.FxPools.PreLoad(id, Halden::MostWithinSpan(times, life) + 1);
  }
}

void ElementGenerator::StartLevel(WorldCache& cache) {
  PreloadTonePools(cache);
  PreloadHitEffects(cache);
  PrepareRideMessages();
  // The heavy tones' effects follow the device class: asked here, where its one log line
  // belongs, not at the ride's first heavy hit.
  (void)GameConfig::IsLowDevice();
  // An obstacle's break asks whether to vibrate; the first ask stores the setting's default.
  (void)Halden::LocalSettings::GetVibration();
  ElementGenerator* generator = Instance();
  generator->SetLevel(cache);
  generator->Initialize(cache.ElementNodes);
  if (cache.LoadSceneType == LoadSceneType::LoopScene) generator->SpawnAheadByTime(0.f);
  else generator->SpawnAhead(0.f);
}

ElementGenerator::ElementGenerator() = default;
ElementGenerator::~ElementGenerator() = default;

void ElementGenerator::Init() {
  listener_ = std::make_unique<Halden::EventListener>(this, true);
}

void ElementGenerator::OnDestroyed() {
  if (listener_) listener_->Dispose();
  listener_.reset();
  ToneStage::Clear();
}

void ElementGenerator::SetLevel(WorldCache& level) { level_ = &level; }

void ElementGenerator::Initialize(const std::vector<ElementNode>& nodes) {
  WorldCache* cache = level_.Get();
  if (!cache) throw engine::EngineError("the element generator was given no level");
  queue_ = nodes;
  head_ = 0;
  ToneTrigger = std::make_shared<Korvane::ToneTrigger>(RideSpeed(*cache), cache->ScoreBlackboard);
  cache->ToneTrigger = ToneTrigger;
  ToneStage::Install(std::make_shared<LevelToneStage>(level_));
}

std::vector<EventID> ElementGenerator::EventList() {
  return {EventID::ZValueChanged, EventID::OnFollowTimeChanged};
}

void ElementGenerator::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId == EventID::OnFollowTimeChanged) {
    Judge();
    return;
  }
  if (eventId != EventID::ZValueChanged) return;
  const float* value = std::any_cast<float>(&data);
  WorldCache* cache = level_.Get();
  if (!value || !cache) return;
  switch (cache->LoadSceneType) {
    case LoadSceneType::NormalScene: SpawnAhead(*value); break;
    case LoadSceneType::LoopScene: SpawnAheadByTime(*value); break;
  }
}

void ElementGenerator::SpawnAhead(float z) {
  while (const ElementNode* node = Head()) {
    if (!(node->ZValue < z + GameConfig::ELEMENT_GENERATE_RANGE)) break;
    ++head_;
    Spawn(*node);
  }
  if (ToneTrigger) ToneTrigger->RecycleBehind(z);
}

void ElementGenerator::SpawnAheadByTime(float tMs) {
  while (const ElementNode* node = Head()) {
    if (!(node->Time < tMs + LOOP_SPAWN_AHEAD_MS)) break;
    ++head_;
    Spawn(*node);
  }
  if (ToneTrigger) ToneTrigger->RecycleBefore(tMs);
}

void ElementGenerator::Spawn(const ElementNode& node) {
  const int32_t rowId = ToneElementWorkShop::ToneRowOf(node);
  if (rowId < 0)
    throw ToneError("element generator: element kind " +
                    std::to_string(static_cast<int>(node.ElementType)) + " is none of the six");
  const auto& row = TableHelper::AllTables().FindTableToneById(rowId);
  auto* tone = dynamic_cast<TonePoolObject*>(
      ToneElementWorkShop::Instance()->Pools.GetPoolObjectFromPool(row.Id));
  if (!tone) throw ToneError("element generator: the pool of tone row " + std::to_string(row.Id) +
                             " holds no tones");
  tone->Bind(node);
  if (const ElementData* data = node.Data())
    tone->GetTransform().SetPositionAndRotation(data->PositionVector(), data->RotationQuaternion());
  if (node.ElementType == ElementType::TonePlatform && node.Platform)
    tone->IsSpecialJump = node.Platform->IsSpecialJump;
  if (node.ElementType == ElementType::ToneLight && GameManager::HasInstance() &&
      GameManager::Instance()->IsTutorialLevel)
    if (auto* light = dynamic_cast<ToneLightPoolObject*>(tone))
      light->SetPickTips(TutorialWorkShop::Instance()->GetPickTips());
  if (ToneTrigger) ToneTrigger->Add(tone);
  if (node.ElementType == ElementType::Obstacle)
    EventCenter::Instance()->Notice(
        EventID::OnObstacleAppear,
        std::any(OnObstacleAppearMessage{dynamic_cast<ToneObstaclePoolObject*>(tone)}));
}

void ElementGenerator::Judge() {
  WorldCache* cache = level_.Get();
  Character* carrier = cache ? cache->Character.Get() : nullptr;
  if (!carrier || !ToneTrigger) return;
  Moto* moto = carrier->Moto.Get();
  const engine::Vec3 rider = moto ? moto->GetTransform().LocalPosition() : engine::Vec3(0.f);
  ToneTrigger->Judge(carrier->FollowTime * 1000.f, rider);
}

}  // namespace Korvane
