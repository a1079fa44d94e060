/*
 * Flies a pooled bullet effect along a bent curve and reports its arrival through the callback
 * given with the shot. Shoot places the start, end and control nodes and starts the clock;
 * OnUpdate then feeds frame time to Advance, which moves the effect and calls Hit on arrival. Hit
 * swaps the flying effect for the hit effect, runs the callback and starts the countdown that
 * Advance later turns into a return to the pool. That countdown lives in recycleIn_, where a
 * negative value means nothing is pending.
 */
#include "gameplay/bosses/bullets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"
#include "engine/math/rotation.h"
#include "engine/render/particle_system.h"
#include "framework/extensions/math_extension.h"

namespace Korvane {

// The counter is raised before it is read, so the first shot gets 1 and a bullet keeps −1 until
// its own first shot.
int64_t BulletPoolObject::NextShootId() {
  _shootId += 1;
  shootId_ = _shootId;
  return shootId_;
}

// Copies settings and node references but leaves the callback, flight clock, IsPlaying and
// countdown at their defaults, so a clone of a bullet in flight starts idle. A new setting has to
// be added here too, or clones fall back to its default.
StandardBulletPoolObject::StandardBulletPoolObject(const StandardBulletPoolObject& other)
    : BulletPoolObject(other),
      ControlPointOffsetFactor(other.ControlPointOffsetFactor),
      MaxControlPointOffset(other.MaxControlPointOffset),
      BulletFx(other.BulletFx),
      HitFx(other.HitFx),
      MuzzleFx(other.MuzzleFx),
      DamageRange(other.DamageRange),
      TriggerRange(other.TriggerRange),
      RecycleTime(other.RecycleTime),
      From(other.From),
      To(other.To),
      ControlPoint(other.ControlPoint),
      DirType(other.DirType) {}

// The copied references still name the template's nodes. Each is swapped for the clone's own
// counterpart, otherwise firing the clone would move the template's effects.
void StandardBulletPoolObject::OnRemapAfterClone(const engine::CloneMap& map) {
  BulletFx = map.Map(BulletFx);
  HitFx = map.Map(HitFx);
  MuzzleFx = map.Map(MuzzleFx);
  From = map.Map(From);
  To = map.Map(To);
  ControlPoint = map.Map(ControlPoint);
}

void StandardBulletPoolObject::Configure(float offsetFactor, float maxOffset, float recycleTime,
                                         ControlPointDirType dirType) {
  ControlPointOffsetFactor = offsetFactor;
  MaxControlPointOffset = maxOffset;
  RecycleTime = recycleTime;
  DirType = dirType;
}

float StandardBulletPoolObject::RandomSigned() {
  engine::Random& random = engine::Random::Shared();
  // Sign and size are drawn in separate statements, which fixes their order; in one expression C++
  // would leave the order open.
  const float sign = random.Value() > 0.5f ? 1.f : -1.f;
  return sign * random.Value();
}

engine::Vec3 StandardBulletPoolObject::DrawBendDirection() const {
  const float x = RandomSigned();
  const float y = RandomSigned();
  const float z = RandomSigned();
  engine::Vec3 dir(x, y, z);
  const float length = glm::length(dir);
  // A zero vector has no direction and dividing by its length would give NaN, so straight up
  // stands in.
  dir = length > 0.f ? dir / length : engine::vec3::Up();
  // This mode replaces the direction drawn above, though those draws are still spent. The tilt
  // from up stays within 45 degrees either way and, as a product of two factors, gathers near
  // zero: −0.8 and 0.5 give −18 degrees.
  if (DirType == ControlPointDirType::UpR90) {
    // Two draws, in a fixed order: the signed factor first, then the uniform one.
    const float signedFactor = RandomSigned();
    const float factor = engine::Random::Shared().Value();
    const float angle = signedFactor * factor * 45.f;
    dir = glm::normalize(glm::angleAxis(glm::radians(angle), engine::vec3::Forward()) * engine::vec3::Up());
  }
  return dir;
}

int64_t StandardBulletPoolObject::Shoot(const engine::Transform& from, const engine::Transform& to,
                                        float duration, HitCallback callback) {
  recycleIn_ = -1.f;
  OnHit = std::move(callback);
  engine::SceneObject* fromNode = From.Get();
  engine::SceneObject* toNode = To.Get();
  engine::SceneObject* control = ControlPoint.Get();
  const engine::Vec3 a = from.Position();
  const engine::Vec3 b = to.Position();
  if (fromNode) fromNode->GetTransform().SetPosition(a);
  // Advance reads the target from this node, not from the transform passed in, so later moves of
  // that transform do not steer the bullet.
  if (toNode) toNode->GetTransform().SetPosition(b);
  const engine::Vec3 dir = DrawBendDirection();
  // With the default settings a 20 unit shot bends its control point by 8, while a 200 unit shot
  // would give 80 and is held at 50.
  const float offset = std::clamp(glm::distance(a, b) * ControlPointOffsetFactor, 0.f, MaxControlPointOffset);
  if (control) control->GetTransform().SetPosition((a + b) * 0.5f + dir * offset);
  PlayingTime = 0.f;
  IsPlaying = true;
  Duration = duration;
  if (engine::ParticleSystem* fx = BulletFx.Get()) {
    fx->GetTransform().SetPosition(a);
    fx->Play(true);
  }
  if (engine::ParticleSystem* muzzle = MuzzleFx.Get()) {
    muzzle->GetTransform().SetPositionAndRotation(a, from.Rotation());
    muzzle->Play(true);
  }
  return NextShootId();
}

void StandardBulletPoolObject::Advance(float deltaTime) {
  // A RecycleTime of 0 returns the bullet on the next step with a positive delta; a negative one
  // leaves no countdown at all.
  if (recycleIn_ >= 0.f) {
    recycleIn_ -= deltaTime;
    if (recycleIn_ < 0.f) {
      recycleIn_ = -1.f;
      RecycleToPool();
    }
  }
  if (!IsPlaying) return;
  PlayingTime += deltaTime;
  // A duration of zero or less puts the effect at the target in the first step, which then also
  // counts as arrival.
  const float u = Duration > 0.f ? std::clamp(PlayingTime / Duration, 0.f, 1.f) : 1.f;
  engine::SceneObject* fromNode = From.Get();
  engine::SceneObject* toNode = To.Get();
  engine::SceneObject* control = ControlPoint.Get();
  engine::ParticleSystem* fx = BulletFx.Get();
  if (fromNode && toNode && control && fx) {
    engine::Vec3 point, direction;
    Halden::BezierUtils::MissileBezierCurve(fromNode->GetTransform().Position(), control->GetTransform().Position(),
                                            toNode->GetTransform().Position(), u, point, direction);
    fx->GetTransform().SetPosition(point);
    if (glm::length(direction) > 1e-6f)
      fx->GetTransform().SetRotation(engine::rotation::LookRotation(direction, engine::vec3::Up()));
  }
  bool arrived = Duration <= PlayingTime;
  // The early hit needs both the target node and the effect; without either, the flight ends on
  // time alone.
  if (!arrived && toNode && fx) {
    const engine::Vec3 d = toNode->GetTransform().Position() - fx->GetTransform().Position();
    arrived = std::sqrt(d.x * d.x + d.y * d.y) < TriggerRange;
  }
  if (arrived) Hit();
}

void StandardBulletPoolObject::Hit() {
  engine::ParticleSystem* fx = BulletFx.Get();
  // The hit point is where the effect is now, so a hit through TriggerRange reports a spot short
  // of the target.
  const engine::Vec3 at = fx ? fx->GetTransform().Position() : GetTransform().Position();
  if (fx) {
    fx->Stop(true);
    fx->Clear(true);
  }
  if (engine::ParticleSystem* hit = HitFx.Get()) {
    hit->GetTransform().SetPosition(at);
    hit->Play(true);
  }
  IsPlaying = false;
  if (OnHit) OnHit(OnBulletTriggerHitData{this, at});
  ScheduleRecycle();
}

void StandardBulletPoolObject::OnPoolObjectInit() {
  UniPoolObject::OnPoolObjectInit();
  for (engine::ParticleSystem* fx : {BulletFx.Get(), HitFx.Get(), MuzzleFx.Get()})
    if (fx) {
      fx->Stop(true);
      fx->Clear(true);
    }
}

void StandardBulletPoolObject::OnPoolObjectReset() {
  UniPoolObject::OnPoolObjectReset();
  // Dropping the callback also frees whatever the shooter captured in it, so a free bullet does
  // not keep that alive.
  OnHit = nullptr;
  recycleIn_ = -1.f;
}

void StandardBulletPoolObject::BeforeDispose() {
  OnHit = nullptr;
  recycleIn_ = -1.f;
}

void StandardBulletPoolObject::OnUpdate() { Advance(static_cast<float>(GetEngine().Time().Delta())); }

}  // namespace Korvane
