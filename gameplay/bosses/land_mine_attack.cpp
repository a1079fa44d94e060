/*
 * Plans groups of land mines from the chart's tone times, lays them on the road ahead of time and
 * runs each mine until it blows up or times out. Initialize builds the plan and fills the pool,
 * and must come before Tick, which takes due groups off the front of the plan and plants their
 * mines. From then on a mine steps itself on follow-time events: contact makes it explode, and
 * passing its dead time sends it back to the pool. Tick looks at the front group alone, so the
 * plan has to stay in time order.
 */
#include "gameplay/bosses/land_mine_attack.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/rules/game_config.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/io/log.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "framework/events/event_center.h"
#include "framework/pools/mono_pool.h"
#include "gameplay/bosses/boss_ai.h"
#include "gameplay/bosses/boss_stage.h"
#include "gameplay/bosses/boss_texts.h"
#include "gameplay/bosses/projectile_pool.h"
#include "gameplay/chart/element_data.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/road/road_sample_data.h"

namespace Korvane {

namespace {

using Halden::EventCenter;
using Halden::EventID;
using Config = GameConfig::BossLandMineAttackConfig;

}  // namespace

// --- LandMinePoolObject ------------------------------------------------------------------------

LandMinePoolObject::LandMinePoolObject(const LandMinePoolObject& other)
    : BulletPoolObject(other),
      Renderers(other.Renderers),
      LandMineFx(other.LandMineFx),
      DeployFx(other.DeployFx),
      ExploFx(other.ExploFx),
      DeadTime(other.DeadTime) {}

// Before this runs a clone's references name the template's parts, and planting it would switch
// the template's renderers instead of its own.
void LandMinePoolObject::OnRemapAfterClone(const engine::CloneMap& map) {
  for (auto& r : Renderers) r = map.Map(r);
  LandMineFx = map.Map(LandMineFx);
  DeployFx = map.Map(DeployFx);
  ExploFx = map.Map(ExploFx);
}

// One event serves all mines and is created on first use; the mine passes itself along so that a
// listener can tell which one exploded.
engine::Event<const LandMinePoolObject&, bool>& LandMinePoolObject::Exploded() {
  static engine::Event<const LandMinePoolObject&, bool> event;
  return event;
}

void LandMinePoolObject::Plant(const engine::Vec3& position, const engine::Quat& rotation, float deadTime,
                               engine::Transform* carrier) {
  for (const auto& ref : Renderers)
    if (engine::Renderer* r = ref.Get()) r->SetEnabled(true);
  // The carrier is only remembered here, not made the parent: the mine stays put on the road until
  // Explode attaches it. With no carrier the explosion stays where the mine lay.
  FXParent = carrier ? &carrier->Owner() : nullptr;
  GetTransform().SetPositionAndRotation(position, rotation);
  if (engine::ParticleSystem* fx = LandMineFx.Get()) fx->Play(true);
  if (engine::ParticleSystem* fx = DeployFx.Get()) fx->Play(true);
  DeadTime = deadTime;
  if (listener_.value) listener_.value->EnableAll();
  IsPlaying = true;
  IsExplo = false;
  // OnBeforeRecycle sends the disappear notice only when this is set, which pairs it with the
  // appear notice below.
  planted_ = true;
  // Sent last, so handlers find the mine already placed, armed and marked as playing.
  EventCenter::Instance()->Notice(EventID::OnLandMineAppear, std::any(OnLandMineAppearMessage{this}));
}

// The event only says that time moved; its payload is ignored and the time is read from the mine's
// own level, or from the shared instance if none was set. With neither, the mine takes no step and
// does not age.
void LandMinePoolObject::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::OnFollowTimeChanged) return;
  WorldCache* cache = Level.Get();
  if (!cache && WorldCache::HasInstance()) cache = WorldCache::Instance();
  if (cache) Step(BossStage::FollowTime(*cache));
}

// An exploded mine skips the contact test but still reaches the removal test, so it waits out its
// dead time. With a DeadTime of 12 it is still there at 12 exactly and goes at the first step
// beyond.
void LandMinePoolObject::Step(float t) {
  if (!IsExplo) {
    WorldCache* cache = Level.Get();
    if (!cache && WorldCache::HasInstance()) cache = WorldCache::Instance();
    const engine::Transform* moto = cache ? BossStage::MotoNode(*cache) : nullptr;
    if (moto && glm::distance(moto->Position(), GetTransform().Position()) < GameConfig::DAMAGE_RADIUS) {
      // This sets IsExplo before the player is told of the hit; without that flag the next step
      // within the radius would hit again.
      ExplodeWithShake(CameraShakeType::Heavy);
      Exploded().Raise(*this, true);
      EventCenter::Instance()->Notice(EventID::HitPlayer, std::any(BossProjectileHit{}));
    }
  }
  if (t > DeadTime) Remove();
}

void LandMinePoolObject::ExplodeWithShake(CameraShakeType type) {
  Explode();
  EventCenter::Instance()->Notice(EventID::ShakeCamera, std::any(GameConfig::GetCameraShakeData(type)));
}

// Leaves the mine out of the pool and its listener active, because Step must still run to bring it
// to Remove.
void LandMinePoolObject::Explode() {
  for (const auto& ref : Renderers)
    if (engine::Renderer* r = ref.Get()) r->SetEnabled(false);
  Sounds::Instance()->Play(SoundNames::explosion_lightning, 0.f);
  // The explosion travels with the rider from here on.
  if (engine::SceneObject* parent = FXParent.Get()) GetTransform().SetParent(&parent->GetTransform(), true);
  IsPlaying = false;
  if (engine::ParticleSystem* fx = LandMineFx.Get()) fx->Stop(true);
  if (engine::ParticleSystem* fx = ExploFx.Get()) fx->Play(true);
  IsExplo = true;
}

void LandMinePoolObject::Remove() {
  // Muted before anything else, so no further follow-time event steps a mine that is on its way
  // back.
  if (listener_.value) listener_.value->DisableAll();
  IsPlaying = false;
  if (engine::ParticleSystem* fx = LandMineFx.Get()) fx->Stop(true);
  RecycleToPool();
}

void LandMinePoolObject::OnPoolObjectInit() {
  BulletPoolObject::OnPoolObjectInit();
  // Init may run again on the same mine; the check keeps the one listener it already has. It
  // starts muted, since a free mine must not test for contact.
  if (!listener_.value) {
    listener_.value = std::make_unique<Halden::EventListener>(this, true);
    listener_.value->DisableAll();
  }
  // Free mines are not deactivated by their pool, so hiding them falls to the renderers.
  for (const auto& ref : Renderers)
    if (engine::Renderer* r = ref.Get()) r->SetEnabled(false);
}

void LandMinePoolObject::OnPoolObjectReset() {
  BulletPoolObject::OnPoolObjectReset();
  for (engine::ParticleSystem* fx : {ExploFx.Get(), LandMineFx.Get(), DeployFx.Get()})
    if (fx) fx->Stop(true);
}

void LandMinePoolObject::OnBeforeRecycle() {
  BulletPoolObject::OnBeforeRecycle();
  // An exploded mine hangs under the carrier and would otherwise stay in its hierarchy while free.
  GetTransform().SetParent(nullptr, true);
  FXParent.Reset();
  if (listener_.value) listener_.value->DisableAll();
  IsPlaying = false;
  IsExplo = false;
  for (const auto& ref : Renderers)
    if (engine::Renderer* r = ref.Get()) r->SetEnabled(false);
  // A mine returned by the pool's own preload never appeared: it has nothing to answer.
  if (planted_)
    EventCenter::Instance()->Notice(EventID::OnLandMineDisappear, std::any(OnLandMineDisappearMessage{this}));
  // Cleared after the notice, so returning the mine again without a new planting announces
  // nothing.
  planted_ = false;
}

void LandMinePoolObject::OnDestroyed() {
  // The listener was built with a pointer to this mine, so it is disposed of and freed before the
  // base class is torn down.
  if (listener_.value) listener_.value->Dispose();
  listener_.value.reset();
  BulletPoolObject::OnDestroyed();
}

// --- LandMineAttack ----------------------------------------------------------------------------

void LandMineAttack::OnRemapAfterClone(const engine::CloneMap& map) {
  Bullet = map.Map(Bullet);
  SpellFx = map.Map(SpellFx);
}

engine::Event<const LandMineAttack&, const LandMineAttack::AttackActionData&, float>& LandMineAttack::Planted() {
  static engine::Event<const LandMineAttack&, const AttackActionData&, float> event;
  return event;
}

// Tries the lanes in the order drawn and takes the first free one; lane is written only on
// success. With lanes −2, 0 and 2, a light tone on −2 and an obstacle on 0, the result is 2.
bool LandMineAttack::PickXOffset(float k, const ToneIndex& index, float& lane) {
  const BossAttackXOffsets triple = GameConfig::RandomBossAttackXOffsets();
  // The lookup is by exact time, so k must be the unscaled millisecond value the index was keyed
  // with; a rounded one would find nothing and every lane would look free.
  const auto light = index.Lights.find(k);
  const auto obstacle = index.Obstacles.find(k);
  for (float x : triple) {
    if (light != index.Lights.end() && SameLane(x, light->second->XOffset)) continue;
    if (obstacle == index.Obstacles.end() || !SameLane(x, obstacle->second->XOffset)) {
      lane = x;
      return true;
    }
  }
  return false;
}

// Takes ascending times in milliseconds and returns seconds. With a start of 10000, an interval of
// 3000, a one second group and free lanes throughout, times 10000, 10400, 11200 and 13500 give two
// groups: 10000 with 10400, then 13500. The 11200 is dropped because start has moved to 13000.
std::vector<LandMineAttack::AttackActionData> LandMineAttack::CreateAttackActions(float start, float end,
                                                                                  float interval,
                                                                                  std::deque<float> times,
                                                                                  const ToneIndex& index) {
  std::vector<AttackActionData> groups;
  while (!times.empty()) {
    const float k = times.front();
    times.pop_front();
    float x = 0.f;
    // The window test comes first, so a time outside it costs no random draw. A time without a
    // free lane opens no group and leaves start alone, so the next time may open one.
    if (!(start <= k && k < end) || !PickXOffset(k, index, x)) continue;
    AttackActionData group;
    group.TriggerTime = k * 0.001f;
    group.ClipTimes.push_back(k * 0.001f);
    group.XOffsets.push_back(x);
    while (!times.empty() && times.front() < k + Config::PlantTimeLength * 1000.f) {
      const float k2 = times.front();
      times.pop_front();
      float x2 = 0.f;
      // This time is already off the queue, so it is skipped for good and cannot open a later
      // group.
      if (!PickXOffset(k2, index, x2)) continue;
      group.ClipTimes.push_back(k2 * 0.001f);
      group.XOffsets.push_back(x2);
    }
    // Counted from the group's first time, not its last.
    start = k + interval;
    groups.push_back(std::move(group));
  }
  return groups;
}

int LandMineAttack::PeakOf(const std::deque<AttackActionData>& plan) {
  // A mine lies from its group's planting to its removal, a step after its dead time.
  constexpr float kSlack = 0.1f;
  std::vector<std::pair<float, float>> spans;
  // Mines of one group share their start, since Tick lays them together, but each ends by its own
  // time. With a PlantEarly of 1.2, a group triggering at 10 s counts from 8.7 s.
  for (const AttackActionData& group : plan)
    for (float time : group.ClipTimes)
      spans.emplace_back(group.TriggerTime - Config::PlantEarly - kSlack, time + Config::LiftTime + kSlack);
  return PeakAlive(std::move(spans));
}

void LandMineAttack::Initialize() {
  (void)Boss->GetAbility<BossAI>();
  engine::SceneObject* prefab = Bullet.Get();
  CheckProjectileTemplate<LandMinePoolObject>(prefab, *Boss, "land-mine attack", "mine", "LandMinePoolObject");
  // The pool is built once; running Initialize again makes a new plan but keeps the pool.
  if (!Pool) Pool = BuildProjectilePool<LandMinePoolObject>(*prefab, "mine", std::string(BossTexts::LandMinePoolName));
  PlanInput in = PlanInputOf(Level());
  AttackActions.clear();
  // The window is converted to milliseconds to match the tone times and opens one interval after
  // the boss appears: appearing at 5 s with a 2 s interval gives 7000.
  for (AttackActionData& group : CreateAttackActions(in.Appear * 1000.f + in.Interval * 1000.f, in.Disappear * 1000.f,
                                                     in.Interval * 1000.f, std::move(in.Times), in.Index))
    AttackActions.push_back(std::move(group));
  engine::Log::Info("boss ", Boss->Owner().Name(), ": ", AttackActions.size(), " mine groups planned");
  Pool->PreLoad(PeakOf(AttackActions));
}

// Plants at most one group per call. The comparison is strict: with a PlantEarly of 1.2, a group
// at 10 s goes out on the first call with t above 8.8.
void LandMineAttack::Tick(float t, WorldCache& cache) {
  if (AttackActions.empty()) return;
  cache_ = &cache;
  if (!(AttackActions.front().TriggerTime < t + Config::PlantEarly)) return;
  // Moved out before the pop, which destroys the queue's front element.
  const AttackActionData group = std::move(AttackActions.front());
  AttackActions.pop_front();
  if (engine::ParticleSystem* fx = SpellFx.Get()) fx->Play(true);
  Sounds::Instance()->Play(SoundNames::spell, 0.f);
  Planted().Raise(*this, group, t);
  const RoadSampleData* road = BossStage::Road(cache);
  engine::Transform* carrier = BossStage::CarrierNode(cache);
  for (size_t i = 0; i < group.ClipTimes.size() && i < group.XOffsets.size(); ++i) {
    engine::Vec3 p(0.f);
    engine::Quat r(1.f, 0.f, 0.f, 0.f);
    // Sampled at the mine's own tone time rather than at t, so the mines of a group spread out
    // along the road ahead.
    if (road) road->Sample(group.ClipTimes[i], p, r);
    // The lane is measured along the road's right direction at that point, which keeps it on its
    // lane through curves.
    Plant(p + (r * engine::vec3::Right()) * group.XOffsets[i], r, carrier, group.ClipTimes[i] + Config::LiftTime);
  }
}

LandMinePoolObject* LandMineAttack::Plant(const engine::Vec3& position, const engine::Quat& rotation,
                                          engine::Transform* carrier, float deadTime) {
  Halden::MonoPool* pool = Pool.Get();
  LandMinePoolObject* mine = pool ? pool->GetObjectFromPool<LandMinePoolObject>() : nullptr;
  if (!mine) return nullptr;
  // Set before planting, so the mine reads follow time and motorbike from this level and not from
  // the shared instance.
  mine->Level = cache_;
  mine->Plant(position, rotation, deadTime, carrier);
  return mine;
}

}  // namespace Korvane
