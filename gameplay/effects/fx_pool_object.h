#pragma once
// Pooled particle effects, taken by the id of their effect table row.
//
// An effect is never deactivated by its pool: a free effect is parked far out of sight
// (kFarawayPoint) and may still be fading out there. PlayAt places and plays it and, when
// asked, returns it to its pool after the row's RecycleTime (scaled time); returning it early
// cancels that pending return, so an effect is never returned twice.
//
// ToneFxPoolObject is the kind the pools of tone effect rows hold: it adds the play id that the
// tone-effect system uses to end effects of older plays.

#include <cstdint>
#include <memory>
#include <vector>

#include "data/tables/table_rows.h"
#include "engine/math/types.h"
#include "engine/render/particle_system.h"
#include "framework/pools/mono_pool.h"

namespace Korvane {

// Where free pooled effects wait.
inline constexpr engine::Vec3 kFarawayPoint{-10000.f, -10000.f, -10000.f};

class FxPoolObject : public Halden::MonoPoolObject {
 public:
  std::vector<engine::ParticleSystem*> ParticleSystems;  // this object's and its children's
  int32_t TableId = 0;
  float RecycleTime = 0.f;  // seconds

  // Collects the particle systems, takes the row's id and recycle time, and stops them all.
  void Setup(const Halden::Excel2Json::Export::TableVfx& row);

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  void Clear(bool withChildren);
  // Sets the world pose, plays, drops a pending return and, with autoRecycle, schedules one
  // after RecycleTime seconds of scaled time.
  void PlayAt(const engine::Vec3& position, const engine::Quat& rotation, bool autoRecycle);

  void OnPoolObjectInit() override;   // stays active
  void OnPreload() override {}        // stays active
  void OnPoolObjectReset() override;  // parked until its user places it
  void OnBeforeRecycle() override;    // detached, parked, pending return dropped
  void BeforeDispose() override;

 protected:
  // Counts the pending return down in scaled time (no timer entry per play: effects play
  // every few frames during a level).
  void OnUpdate() override;

 private:
  void CancelRecycle() { recycleIn_ = -1.f; }
  float recycleIn_ = -1.f;  // seconds to the pending return; below 0: none
  uint64_t startFrame_ = 0;  // the frame of the play
};

class ToneFxPoolObject : public FxPoolObject {
 public:
  int32_t PlayId = 0;

  // Stores the play id, then plays as any pooled effect at that pose.
  void Play(const engine::Vec3& position, const engine::Quat& rotation, bool autoRecycle,
            int32_t playId);
  using FxPoolObject::Play;
  // Only while in use: stops its particle systems (with their children) and returns it.
  void StopAndRecycle();
};

// A pooled object that its pool never deactivates: while free it is parked at FarawayPoint
// and keeps running its per-frame work, which subclasses guard with their own flags.
class UniPoolObject : public Halden::MonoPoolObject {
 public:
  virtual engine::Vec3 FarawayPoint() const { return kFarawayPoint; }
  void MoveFarAway();

  void OnPreload() override { MoveFarAway(); }
  void OnPoolObjectReset() override {}  // stays active where it was parked
  void OnBeforeRecycle() override { MoveFarAway(); }
};

// A one-shot effect with a lifetime: played, it returns to its pool once LiftTime seconds of
// scaled time have passed.
class SimpleFXObject : public Halden::MonoPoolObject {
 public:
  engine::Ref<engine::ParticleSystem> ParticleSystem;
  float LiftTime = 5.f;  // seconds
  float PlayTime = 0.f;
  bool IsPlaying = false;

  // Stores both; stops and clears the particle system.
  void Setup(float lifetime, engine::ParticleSystem* particleSystem);
  void Play(bool clearFirst);

  void OnBeforeRecycle() override;

 protected:
  void OnUpdate() override;
};

}  // namespace Korvane
