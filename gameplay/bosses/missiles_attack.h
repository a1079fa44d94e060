#pragma once
// The boss's missiles. At assembly the attack plans one shot per chosen tone time of the chart
// inside the stage window; during play it fires each shot WarnDuration + FlyDuration (0.8 s)
// before its time: a warning strip on the targeted lane and a missile that flies a bent curve
// from the boss and lands on that lane beside the rider exactly at the tone's time.
//
// The plan (CreateAttackActions, times in ms): tone times k with start ≤ k < end, start being
// the boss's entrance plus one interval and moving to k + interval after each shot. Each shot
// draws a lane triple; the lane of the light tone due at k is dropped, the lane of the obstacle
// due at k goes last. Following the music keeps the rider clear of every light-tone shot.
//
// A missile's curve and its impact point are children of the missile, which rides under the
// carrier: the impact point stays at the lane's offset beside the rider wherever the road goes.
// The motorbike within GameConfig::DAMAGE_RADIUS of it at the explosion is hit (HitPlayer).
//
// Life of a missile: pooled → flying (IsPlaying) → exploded (body hidden, effects playing) →
// back in the pool RecycleTime later. The pools are filled at assembly to the peak the plan
// needs (strips and missiles alive at once), so the level makes no object after its start.

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/bosses/bullets.h"

namespace engine {
class ParticleSystem;
class Renderer;
class SceneObject;
class Transform;
}  // namespace engine

namespace Halden {
class MonoPool;
}

namespace Korvane {

class RoadWarn;

class MissilePoolObject : public BulletPoolObject {
 public:
  static constexpr float CONTROL_OFFSET_MIN = 3.f;
  static constexpr float CONTROL_OFFSET_MAX = 8.f;

  engine::Ref<engine::SceneObject> Bullet;  // the moving body
  std::vector<engine::Ref<engine::Renderer>> BulletRenderers;
  engine::Ref<engine::ParticleSystem> TrailFx;
  engine::Ref<engine::ParticleSystem> HitFx;
  engine::Ref<engine::SceneObject> ControlPoint1, ControlPoint2, ControlPoint3;
  bool IsPlaying = false;
  float PlayingTime = 0.f;
  float TotalTime = 0.f;
  float RecycleTime = 5.f;  // seconds from the explosion to the pool
  // The level the missile flies in (the motorbike it may hit); set by the attack.
  engine::Ref<WorldCache> Level;

  MissilePoolObject() = default;
  MissilePoolObject(const MissilePoolObject& other);

  // Flies from `start` to `target` (a world point, then riding with the missile's parent) in
  // flyTime + delay seconds.
  void Launch(const engine::Transform& start, const engine::Vec3& target, float flyTime, float delay);
  void Explode();
  void ShowBody() { SetBodyVisible(true); }
  void HideBody() { SetBodyVisible(false); }
  // One frame of flight and of the pending return.
  void Advance(float deltaTime) { Advance(deltaTime, deltaTime); }
  // The same with the flight's own share of the frame (see OnUpdate).
  void Advance(float deltaTime, float flightDelta);
  // Seconds until the pending return to the pool; below 0 when none.
  float RecycleIn() const { return recycleIn_; }

  void OnPoolObjectInit() override;  // effects stopped
  void OnBeforeRecycle() override;   // parked, return dropped, effects stopped, body hidden
  void BeforeDispose() override { recycleIn_ = -1.f; }

  // Raised at each explosion with the impact point and whether the motorbike was hit.
  static engine::Event<const MissilePoolObject&, const engine::Vec3&, bool>& Exploded();

 protected:
  void OnUpdate() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  void SetBodyVisible(bool visible);
  float recycleIn_ = -1.f;
  double flightClock_ = 0.0;  // the fixed-step clock the flight was last advanced to
};

class MissilesAttack : public BossAttack {
 public:
  struct AttackActionData {
    float TriggerTime = 0.f;     // seconds: the tone time, when the missile lands
    std::vector<float> XOffsets;  // the shot's lanes in order of preference
  };
  struct XOffsetPriority {
    float Offset = 0.f;
    int32_t Priority = 0;  // 1 when the obstacle due then lies on this lane
    XOffsetPriority() = default;
    XOffsetPriority(float offset, int32_t priority) : Offset(offset), Priority(priority) {}
  };
  static constexpr int kPreloadMissiles = 10;

  engine::Ref<engine::SceneObject> ShootPoint;
  engine::Ref<engine::SceneObject> MissilePrefab;
  engine::Ref<Halden::MonoPool> Pool;
  std::deque<AttackActionData> AttackActions;

  MissilesAttack() = default;
  MissilesAttack(const MissilesAttack& other);

  // Builds the pool, plans the shots, fills the pools to the plan's peak.
  void Initialize() override;
  void Tick(float followTime, WorldCache& cache) override;
  // Fires one shot from the road pose (position, rotation) at the carrier's node.
  virtual void Shoot(const engine::Vec3& position, const engine::Quat& rotation, engine::Transform* carrier,
                     float delay, const AttackActionData& shot);
  // The missiles one shot fires.
  virtual int MissilesPerShot(const AttackActionData& shot) const;

  static std::vector<AttackActionData> CreateAttackActions(float start, float end, float interval,
                                                           std::deque<float> times, const ToneIndex& index);
  // The most strips and missiles alive at once for a plan, missiles returning `recycleTime`
  // after their landing.
  struct Peak {
    int Strips = 0;
    int Missiles = 0;
  };
  Peak PeakOf(const std::deque<AttackActionData>& plan, float recycleTime) const;

  // Raised as a shot leaves, with the follow time.
  static engine::Event<const MissilesAttack&, const AttackActionData&, float>& Fired();

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;
  MissilePoolObject* TakeMissile();
  RoadWarn* TakeWarn(engine::Transform* carrier, float xOffset);

  WorldCache* cache_ = nullptr;  // the level being ticked
};

class MultiplyMissilesAttack : public MissilesAttack {
 public:
  std::vector<engine::Ref<engine::SceneObject>> ShootPoints;  // one per missile of a volley

  MultiplyMissilesAttack() = default;
  MultiplyMissilesAttack(const MultiplyMissilesAttack& other)
      : MissilesAttack(other), ShootPoints(other.ShootPoints) {}

  void Initialize() override;
  void Shoot(const engine::Vec3& position, const engine::Quat& rotation, engine::Transform* carrier, float delay,
             const AttackActionData& shot) override;
  int MissilesPerShot(const AttackActionData& shot) const override;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  std::vector<engine::Vec3> targets_;
  std::vector<engine::Transform*> points_;
};

}  // namespace Korvane
