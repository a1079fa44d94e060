#pragma once
// Projectiles: pooled scene objects that their pool never deactivates (parked far away while
// free). BulletPoolObject numbers shots across all bullets of the process (1, 2, 3 …; −1 on a
// bullet that never fired). The boss's missile and land mine derive from it and keep −1.
//
// StandardBulletPoolObject is the pets' bullet: Shoot flies its effect from one point to
// another on a bent quadratic curve in a given time, linear in time, and calls the shot's
// callback on arrival: when the time is up, or earlier once the effect is within TriggerRange
// of the target measured across x and y only. It goes back to its pool RecycleTime after the
// hit; taken again before that, the old return is dropped, so a reused bullet is never recycled
// by an earlier shot's countdown.

#include <cstdint>
#include <functional>

#include "engine/core/object.h"
#include "engine/math/types.h"
#include "gameplay/effects/fx_pool_object.h"

namespace engine {
class ParticleSystem;
class SceneObject;
class Transform;
}  // namespace engine

namespace Korvane {

class BulletPoolObject : public UniPoolObject {
 public:
  int64_t ShootId() const { return shootId_; }
  // Hands out the next shot number and keeps it as this bullet's.
  int64_t NextShootId();
  // The last number handed out (process-wide).
  static int64_t LastShootId() { return _shootId; }

 private:
  static inline int64_t _shootId = 0;
  int64_t shootId_ = -1;
};

struct OnBulletTriggerHitData {
  BulletPoolObject* Bullet = nullptr;
  engine::Vec3 HitPoint{0.f};
};

class StandardBulletPoolObject : public BulletPoolObject {
 public:
  enum class ControlPointDirType : int32_t { R360 = 0, UpR90 = 1 };
  using HitCallback = std::function<void(const OnBulletTriggerHitData&)>;

  float ControlPointOffsetFactor = 0.4f;
  float MaxControlPointOffset = 50.f;
  engine::Ref<engine::ParticleSystem> BulletFx;  // the part that flies
  engine::Ref<engine::ParticleSystem> HitFx;
  engine::Ref<engine::ParticleSystem> MuzzleFx;  // optional
  float DamageRange = 2.5f;                      // for the shooter; the bullet does not read it
  float TriggerRange = 1.5f;
  float RecycleTime = 5.f;  // seconds
  float Duration = 0.f;
  float PlayingTime = 0.f;
  bool IsPlaying = false;
  engine::Ref<engine::SceneObject> From, To, ControlPoint;
  ControlPointDirType DirType = ControlPointDirType::R360;
  HitCallback OnHit;

  StandardBulletPoolObject() = default;
  StandardBulletPoolObject(const StandardBulletPoolObject& other);

  void Configure(float offsetFactor, float maxOffset, float recycleTime, ControlPointDirType dirType);
  // Fires from `from` to `to` (positions taken now) over `duration` seconds; returns the shot
  // number.
  int64_t Shoot(const engine::Transform& from, const engine::Transform& to, float duration, HitCallback callback);
  // A uniform value in [0, 1], negative unless a first draw exceeds 0.5.
  static float RandomSigned();
  // The bend direction of a shot of this bullet (drawn from the shared generator).
  engine::Vec3 DrawBendDirection() const;
  // One frame of flight.
  void Advance(float deltaTime);
  // Seconds until the pending return to the pool; below 0 when none.
  float RecycleIn() const { return recycleIn_; }

  void OnPoolObjectInit() override;   // the effects stopped and cleared
  void OnPoolObjectReset() override;  // callback and pending return dropped
  void BeforeDispose() override;

 protected:
  void OnUpdate() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  void Hit();
  void ScheduleRecycle() { recycleIn_ = RecycleTime; }
  float recycleIn_ = -1.f;
};

}  // namespace Korvane
