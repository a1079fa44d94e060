/*
 * Plans missile shots from the chart's tone times and fires each one early enough to warn the
 * player and still land on its tone. Initialize builds the plan and sizes the missile pool and the
 * stock of warning strips. Tick then pops a due shot and passes it to the virtual Shoot, which
 * launches one missile, or several in the volley class. After Launch a missile runs by itself:
 * OnUpdate advances it, it explodes at its target, and a countdown returns it to the pool.
 */
#include "gameplay/bosses/missiles_attack.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/rules/game_config.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/io/log.h"
#include "engine/math/random.h"
#include "engine/math/rotation.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "framework/events/event_center.h"
#include "framework/extensions/math_extension.h"
#include "framework/pools/mono_pool.h"
#include "gameplay/bosses/boss_stage.h"
#include "gameplay/bosses/boss_texts.h"
#include "gameplay/bosses/projectile_pool.h"
#include "gameplay/bosses/road_warn.h"
#include "gameplay/chart/element_data.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/road/road_sample_data.h"

namespace Korvane {

namespace {

using Halden::EventCenter;
using Halden::EventID;

// Below any step (0.01 s) and above a float sum's rounding over a flight.
constexpr float kLandTolerance = 1e-4f;

// Launch receives this whole sum as its flying time, so a missile is in the air during the warning
// as well as after it.
float LeadTime() {
  return GameConfig::BossMissileAttackConfig::WarnDuration + GameConfig::BossMissileAttackConfig::FlyDuration;
}

}  // namespace

// --- MissilePoolObject -------------------------------------------------------------------------

MissilePoolObject::MissilePoolObject(const MissilePoolObject& other)
    : BulletPoolObject(other),
      Bullet(other.Bullet),
      BulletRenderers(other.BulletRenderers),
      TrailFx(other.TrailFx),
      HitFx(other.HitFx),
      ControlPoint1(other.ControlPoint1),
      ControlPoint2(other.ControlPoint2),
      ControlPoint3(other.ControlPoint3),
      RecycleTime(other.RecycleTime) {}

// Swaps the template's nodes for the clone's own; otherwise several clones would steer the same
// body and control points.
void MissilePoolObject::OnRemapAfterClone(const engine::CloneMap& map) {
  Bullet = map.Map(Bullet);
  for (auto& r : BulletRenderers) r = map.Map(r);
  TrailFx = map.Map(TrailFx);
  HitFx = map.Map(HitFx);
  ControlPoint1 = map.Map(ControlPoint1);
  ControlPoint2 = map.Map(ControlPoint2);
  ControlPoint3 = map.Map(ControlPoint3);
}

engine::Event<const MissilePoolObject&, const engine::Vec3&, bool>& MissilePoolObject::Exploded() {
  static engine::Event<const MissilePoolObject&, const engine::Vec3&, bool> event;
  return event;
}

// Switches renderers and not the object, so the missile keeps updating and can still count down to
// its return.
void MissilePoolObject::SetBodyVisible(bool visible) {
  for (const auto& ref : BulletRenderers)
    if (engine::Renderer* r = ref.Get()) r->SetEnabled(visible);
}

// Sets up a curve through three points: the start, a middle pushed sideways, and the target. The
// delay is added to the flying time, so a negative one makes the flight shorter.
void MissilePoolObject::Launch(const engine::Transform& start, const engine::Vec3& target, float flyTime,
                               float delay) {
  // A countdown left from an earlier explosion would send the missile back to the pool in
  // mid-flight.
  recycleIn_ = -1.f;
  if (engine::ParticleSystem* fx = HitFx.Get()) fx->Stop(true);
  if (engine::ParticleSystem* fx = TrailFx.Get()) fx->Stop(true);
  const engine::Vec3 from = start.Position();
  const engine::Quat facing = start.Rotation();
  if (engine::SceneObject* body = Bullet.Get()) body->GetTransform().SetPositionAndRotation(from, facing);
  ShowBody();
  engine::SceneObject* p1 = ControlPoint1.Get();
  engine::SceneObject* p2 = ControlPoint2.Get();
  engine::SceneObject* p3 = ControlPoint3.Get();
  if (p1) p1->GetTransform().SetPositionAndRotation(from, facing);
  if (p3) p3->GetTransform().SetPosition(target);
  const engine::Vec3 middle = (from + target) * 0.5f;
  const engine::Vec3 line = target - from;
  engine::Vec3 side = engine::vec3::Right();
  // The offset is taken at right angles to the line of flight. When start and target coincide
  // there is no line to turn from, and the world's right is kept.
  if (glm::length(line) > 1e-6f) side = glm::normalize(engine::rotation::LookRotation(line, engine::vec3::Up()) * engine::vec3::Right());
  engine::Random& random = engine::Random::Shared();
  // The sign is drawn before the magnitude, and either side is equally likely, so missiles from
  // the same point do not share one path.
  const float sign = random.Value() < 0.5f ? -1.f : 1.f;
  const float magnitude = random.Range(CONTROL_OFFSET_MIN, CONTROL_OFFSET_MAX);
  if (p2) p2->GetTransform().SetPosition(middle + side * (sign * magnitude));
  // Tick passes a delay just below zero to make up for firing late. With a lead of 2 and a tone at
  // 10, firing at 8.01 gives a delay of −0.01 and a flight of 1.99, which ends at 10.
  TotalTime = flyTime + delay;
  PlayingTime = 0.f;
  // The starting mark for OnUpdate, which measures flight time as the fixed time gone by since the
  // last mark.
  flightClock_ = GetEngine().Time().FixedTime();
  IsPlaying = true;
  if (engine::ParticleSystem* fx = TrailFx.Get()) fx->Play(true);
}

// Uses two clocks: deltaTime runs the return countdown in frame time, flightDelta moves the
// missile in fixed-step time.
void MissilePoolObject::Advance(float deltaTime, float flightDelta) {
  if (recycleIn_ >= 0.f) {
    recycleIn_ -= deltaTime;
    if (recycleIn_ < 0.f) {
      recycleIn_ = -1.f;
      RecycleToPool();
      // The missile belongs to the pool after the line above and may not be moved or exploded in
      // this call.
      return;
    }
  }
  if (!IsPlaying) return;
  PlayingTime += flightDelta;
  // A total time of zero or less, as when the shot was fired later than its whole lead, puts the
  // missile at its target at once.
  const float u = TotalTime > 0.f ? std::clamp(PlayingTime / TotalTime, 0.f, 1.f) : 1.f;
  // Half the time covers a quarter of the curve parameter: u of 0.5 gives t of 0.25.
  const float t = u * u;  // the missile speeds up toward its target
  engine::SceneObject* p1 = ControlPoint1.Get();
  engine::SceneObject* p2 = ControlPoint2.Get();
  engine::SceneObject* p3 = ControlPoint3.Get();
  engine::SceneObject* body = Bullet.Get();
  if (p1 && p2 && p3 && body) {
    engine::Vec3 point, direction;
    Halden::BezierUtils::MissileBezierCurve(p1->GetTransform().Position(), p2->GetTransform().Position(),
                                            p3->GetTransform().Position(), t, point, direction);
    body->GetTransform().SetPosition(point);
    // A direction near zero gives no heading, so the last rotation is kept.
    if (glm::length(direction) > 1e-6f)
      body->GetTransform().SetRotation(engine::rotation::LookRotation(direction, engine::vec3::Up()));
  }
  // The tolerance absorbs the rounding of a sum of steps: a tone time on the step grid lands
  // in the frame that reaches it, not the one after.
  if (PlayingTime > TotalTime - kLandTolerance) {
    // Cleared before the explosion, so later frames run only the countdown and the missile
    // explodes once per launch.
    IsPlaying = false;
    Explode();
  }
}

void MissilePoolObject::Explode() {
  const engine::SceneObject* p3 = ControlPoint3.Get();
  // The target point is used rather than the body's position, because the landing tolerance can
  // end the flight slightly short of it.
  const engine::Vec3 at = p3 ? p3->GetTransform().Position() : GetTransform().Position();
  if (engine::ParticleSystem* fx = HitFx.Get()) {
    fx->GetTransform().SetPosition(at);
    fx->Play(true);
  }
  if (engine::ParticleSystem* fx = TrailFx.Get()) fx->Stop(true);
  HideBody();
  Sounds::Instance()->Play(SoundNames::sfx_exlpo_gas, 0.f);
  // The missile stays out of the pool for this long, leaving the hit effect time to play;
  // OnBeforeRecycle stops that effect.
  recycleIn_ = RecycleTime;
  bool hit = false;
  WorldCache* cache = Level.Get();
  if (!cache && WorldCache::HasInstance()) cache = WorldCache::Instance();
  // Without a level or a motorbike the explosion counts as a miss.
  if (const engine::Transform* moto = cache ? BossStage::MotoNode(*cache) : nullptr)
    hit = glm::distance(moto->Position(), at) < GameConfig::DAMAGE_RADIUS;
  // Raised for misses too, and ahead of the hit's own notices.
  Exploded().Raise(*this, at, hit);
  if (hit) {
    auto* center = EventCenter::Instance();
    center->Notice(EventID::ShakeCamera,
                   std::any(ShakeCameraData(engine::Vec3(0.1f), engine::Vec3(1.f), 3.f)));
    center->Notice(EventID::HitPlayer, std::any(BossProjectileHit{}));
  }
}

void MissilePoolObject::OnPoolObjectInit() {
  BulletPoolObject::OnPoolObjectInit();
  if (engine::ParticleSystem* fx = HitFx.Get()) fx->Stop(true);
  if (engine::ParticleSystem* fx = TrailFx.Get()) fx->Stop(true);
  HideBody();
}

// Covers a missile taken back at any stage, not just after its countdown: flight, effects and
// pending return are all ended, so it lies idle until the next Launch.
void MissilePoolObject::OnBeforeRecycle() {
  BulletPoolObject::OnBeforeRecycle();
  recycleIn_ = -1.f;
  IsPlaying = false;
  if (engine::ParticleSystem* fx = HitFx.Get()) fx->Stop(true);
  if (engine::ParticleSystem* fx = TrailFx.Get()) fx->Stop(true);
  HideBody();
}

// The flight is timed by the fixed steps since the launch, the clock of the follow time its
// tone time is measured in: the missile lands in the frame whose steps carry the follow time to
// the tone time. The launch frame's time before the launch (the launch comes in one of its
// fixed steps) does not count toward the flight.
void MissilePoolObject::OnUpdate() {
  const double now = GetEngine().Time().FixedTime();
  // The subtraction is done in double and only the small difference narrowed, so a large clock
  // value costs no precision.
  const float flown = static_cast<float>(now - flightClock_);
  flightClock_ = now;
  Advance(static_cast<float>(GetEngine().Time().Delta()), flown);
}

// --- MissilesAttack ----------------------------------------------------------------------------

MissilesAttack::MissilesAttack(const MissilesAttack& other)
    : BossAttack(other), ShootPoint(other.ShootPoint), MissilePrefab(other.MissilePrefab) {}

void MissilesAttack::OnRemapAfterClone(const engine::CloneMap& map) {
  ShootPoint = map.Map(ShootPoint);
  MissilePrefab = map.Map(MissilePrefab);
}

engine::Event<const MissilesAttack&, const MissilesAttack::AttackActionData&, float>& MissilesAttack::Fired() {
  static engine::Event<const MissilesAttack&, const AttackActionData&, float> event;
  return event;
}

// Picks shots at least one interval apart and ranks the lanes of each. A lane with a light tone is
// removed; one with an obstacle is kept but goes last. Lanes −2, 0 and 2 with a light tone on 0
// and an obstacle on −2 become 2, −2. A single missile takes the first, a volley works down the
// list.
std::vector<MissilesAttack::AttackActionData> MissilesAttack::CreateAttackActions(float start, float end,
                                                                                  float interval,
                                                                                  std::deque<float> times,
                                                                                  const ToneIndex& index) {
  std::vector<AttackActionData> shots;
  std::vector<XOffsetPriority> kept;
  while (!times.empty()) {
    const float k = times.front();
    times.pop_front();
    // The start is included and the end is not. Times are expected in ascending order, because
    // start only moves forward.
    if (!(start <= k && k < end)) continue;
    const BossAttackXOffsets triple = GameConfig::RandomBossAttackXOffsets();
    const auto light = index.Lights.find(k);
    const auto obstacle = index.Obstacles.find(k);
    kept.clear();
    for (float x : triple) {
      if (light != index.Lights.end() && SameLane(x, light->second->XOffset)) continue;
      const bool blocked = obstacle != index.Obstacles.end() && SameLane(x, obstacle->second->XOffset);
      kept.emplace_back(x, blocked ? 1 : 0);
    }
    // A stable sort keeps the drawn order among lanes of equal priority, so the random choice
    // survives the ranking.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const XOffsetPriority& a, const XOffsetPriority& b) { return a.Priority < b.Priority; });
    // No lane means no shot, and start is left alone, so the next tone time can fire without
    // waiting an interval.
    if (kept.empty()) continue;
    AttackActionData shot;
    shot.TriggerTime = k * 0.001f;
    for (const XOffsetPriority& lane : kept) shot.XOffsets.push_back(lane.Offset);
    shots.push_back(std::move(shot));
    // With an interval of 1500, a shot at 10000 rules out 11000 but allows 11500.
    start = k + interval;
  }
  return shots;
}

// Counts missiles, not lanes: this class uses the front lane only. PeakOf asks through this
// method, so an override has to agree with what its own Shoot launches.
int MissilesAttack::MissilesPerShot(const AttackActionData& shot) const { return shot.XOffsets.empty() ? 0 : 1; }

// Turns the plan into life spans and counts the most that overlap. With a lead of 2 and a recycle
// time of 3, a shot at 10 starts at 7.9; its strip ends at 10.6 and its missile at 13.1.
MissilesAttack::Peak MissilesAttack::PeakOf(const std::deque<AttackActionData>& plan, float recycleTime) const {
  const float lead = LeadTime();
  // A strip lives its warning and its fade-out; a missile its flight and its explosion's wait.
  // A frame's slack on each end keeps a late launch or return from needing one more.
  constexpr float kSlack = 0.1f;
  const float stripLife = lead + 0.5f;
  std::vector<std::pair<float, float>> strips, missiles;
  for (const AttackActionData& shot : plan) {
    const float launch = shot.TriggerTime - lead - kSlack;
    for (int i = 0; i < MissilesPerShot(shot); ++i) {
      strips.emplace_back(launch, launch + stripLife + 2.f * kSlack);
      missiles.emplace_back(launch, shot.TriggerTime + recycleTime + kSlack);
    }
  }
  return {PeakAlive(std::move(strips)), PeakAlive(std::move(missiles))};
}

void MissilesAttack::Initialize() {
  engine::SceneObject* prefab = MissilePrefab.Get();
  // Comes first because the pool and the recycle time below both dereference the template.
  CheckProjectileTemplate<MissilePoolObject>(prefab, *Boss, "missile attack", "missile", "MissilePoolObject");
  if (!Pool) Pool = BuildProjectilePool<MissilePoolObject>(*prefab, "missile", std::string(BossTexts::MissilePoolName));
  PlanInput in = PlanInputOf(Level());
  AttackActions.clear();
  for (AttackActionData& shot : CreateAttackActions((in.Appear + in.Interval) * 1000.f, in.Disappear * 1000.f,
                                                    in.Interval * 1000.f, std::move(in.Times), in.Index))
    AttackActions.push_back(std::move(shot));
  engine::Log::Info("boss ", Boss->Owner().Name(), ": ", AttackActions.size(), " missile shots planned");

  // Read from the template, whose value each clone copies, so the estimate matches the missiles
  // that will fly.
  const float recycle = prefab->Get<MissilePoolObject>()->RecycleTime;
  const Peak peak = PeakOf(AttackActions, recycle);
  // The planned peak can raise the preload but never lower it below kPreloadMissiles.
  Pool->PreLoad(std::max(kPreloadMissiles, peak.Missiles));
  // Strips come from the shared warning manager, not from this attack's pool, and are requested
  // separately.
  WarnManger::Instance()->Preload(peak.Strips);
}

// Fires at most one shot per call, and only the front of the plan is looked at. The test is
// strict, so the delay passed on below is always under zero.
void MissilesAttack::Tick(float t, WorldCache& cache) {
  if (AttackActions.empty()) return;
  cache_ = &cache;
  const float lead = LeadTime();
  if (!(AttackActions.front().TriggerTime < t + lead)) return;
  const AttackActionData shot = std::move(AttackActions.front());
  AttackActions.pop_front();
  engine::Vec3 p(0.f);
  engine::Quat r(1.f, 0.f, 0.f, 0.f);
  // The road is sampled at the current time, not the tone time, since strip and missile are then
  // attached to the carrier.
  if (const RoadSampleData* road = BossStage::Road(cache)) road->Sample(t, p, r);
  Fired().Raise(*this, shot, t);
  Shoot(p, r, BossStage::CarrierNode(cache), shot.TriggerTime - (t + lead), shot);
}

// Returns null when there is no pool or it hands out nothing, so callers must check. The level is
// set here so that the explosion tests against the right motorbike.
MissilePoolObject* MissilesAttack::TakeMissile() {
  Halden::MonoPool* pool = Pool.Get();
  MissilePoolObject* missile = pool ? pool->GetObjectFromPool<MissilePoolObject>() : nullptr;
  if (missile) missile->Level = cache_;
  return missile;
}

RoadWarn* MissilesAttack::TakeWarn(engine::Transform* carrier, float xOffset) {
  RoadWarn* warn = WarnManger::Instance()->GetRoadWarn();
  if (!warn) return nullptr;
  warn->GetTransform().SetParent(carrier, false);
  // Puts the strip exactly on the carrier, clearing any pose left from an earlier use; the lane is
  // given to Play instead.
  warn->GetTransform().SetLocalPositionAndRotation(engine::Vec3(0.f), engine::Quat(1.f, 0.f, 0.f, 0.f));
  warn->WarnDuration = LeadTime();
  warn->Level = cache_;
  // Called last, after the strip has its parent, duration and level.
  warn->Play(xOffset);
  return warn;
}

void MissilesAttack::Shoot(const engine::Vec3& p, const engine::Quat& r, engine::Transform* carrier, float delay,
                           const AttackActionData& shot) {
  // Guards the front() below, which is undefined on an empty list.
  if (shot.XOffsets.empty()) return;
  const float x = shot.XOffsets.front();
  const engine::Vec3 right = r * engine::vec3::Right();
  TakeWarn(carrier, x);
  Sounds::Instance()->Play(SoundNames::missile_shoot, 0.f);
  MissilePoolObject* missile = TakeMissile();
  if (!missile) return;
  // Attached before Launch, which sets world positions; these then already hold under the final
  // parent.
  missile->GetTransform().SetParent(carrier, true);
  const engine::SceneObject* point = ShootPoint.Get();
  // Without a shoot point the missile leaves from the attack's own object.
  const engine::Transform& start = point ? point->GetTransform() : GetTransform();
  missile->Launch(start, p + right * x, LeadTime(), delay);
}

// --- MultiplyMissilesAttack --------------------------------------------------------------------

void MultiplyMissilesAttack::OnRemapAfterClone(const engine::CloneMap& map) {
  MissilesAttack::OnRemapAfterClone(map);
  for (auto& point : ShootPoints) point = map.Map(point);
}

void MultiplyMissilesAttack::Initialize() {
  // Checked before the base class plans anything, because with no shoot points each volley would
  // count zero missiles.
  if (ShootPoints.empty()) throw BossTemplateError("the volley attack of " + Boss->Owner().Name() + " has no shoot points");
  // A volley has at most three lanes: the sorting space is made once here.
  targets_.reserve(ShootPoints.size() + 3);
  // Together with the line above this covers the largest volley, so Shoot can refill both lists
  // without allocating.
  points_.reserve(ShootPoints.size() + 3);
  MissilesAttack::Initialize();
}

// Two shoot points and three lanes give two missiles. Lanes are ranked, so the one left out is the
// last, which is an obstacle's lane if any was kept.
int MultiplyMissilesAttack::MissilesPerShot(const AttackActionData& shot) const {
  return static_cast<int>(std::min(ShootPoints.size(), shot.XOffsets.size()));
}

// Works in two passes: the first shows a strip per lane and gathers targets and shoot points, the
// second launches once both lists are sorted and can be paired by index.
void MultiplyMissilesAttack::Shoot(const engine::Vec3& p, const engine::Quat& r, engine::Transform* carrier,
                                   float delay, const AttackActionData& shot) {
  const size_t count = static_cast<size_t>(MissilesPerShot(shot));
  Sounds::Instance()->Play(SoundNames::missile_shoot, 0.f);
  const engine::Vec3 right = r * engine::vec3::Right();
  targets_.clear();
  points_.clear();
  for (size_t i = 0; i < count; ++i) {
    const float x = shot.XOffsets[i];
    TakeWarn(carrier, x);
    targets_.push_back(p + right * x);
    engine::SceneObject* point = ShootPoints[i].Get();
    points_.push_back(point ? &point->GetTransform() : &GetTransform());
  }
  // Left to right on both sides: the leftmost shoot point fires at the leftmost lane, so the
  // missiles' paths do not cross.
  std::sort(targets_.begin(), targets_.end(), [](const engine::Vec3& a, const engine::Vec3& b) { return a.x < b.x; });
  // Positions are compared as they are now, so the pairing follows the boss's current pose. Points
  // at 1 and −1 with targets at 2 and −2 pair as −1 to −2 and 1 to 2.
  std::sort(points_.begin(), points_.end(),
            [](const engine::Transform* a, const engine::Transform* b) { return a->Position().x < b->Position().x; });
  for (size_t i = 0; i < count; ++i) {
    MissilePoolObject* missile = TakeMissile();
    if (!missile) return;
    missile->GetTransform().SetParent(carrier, true);
    // The same flying time and delay for the whole volley make its missiles land together.
    missile->Launch(*points_[i], targets_[i], LeadTime(), delay);
  }
}

}  // namespace Korvane
