#pragma once
// Effects of the interface layer.
//
// UITrailParticle: a pooled trail that flies from a start point to a target along a randomly
// bent quadratic Bezier curve in a given time, plays its hit effect at the target, calls back
// and returns to its pool 3 s later (scaled time).
//   free (parked far away, listener muted) → flying (Play) → landed (hit effect plays, return
//   pending) → free; a new flight on a landed particle drops the pending return.
// The curve's control point is the midpoint moved along a random direction by 0.35 of the
// distance; the start follows From and the end follows To while they live, else the stored
// points. Play ids are shared by all trail particles, grow by one per flight and start at 1.
// A landed particle whose hit effect is cut short (ClearHitFX) shows nothing any more and
// returns at its next update instead of 3 s later, so a dense run keeps few particles out.
//
// ScreenClickVFX: a small burst wherever the screen is pressed, for the whole run. Its pool of
// ClickFXObject bursts (5 made at start, more when more are alive) survives scene loads, and a
// burst in play stays under the effect's object, so a scene load never cuts it off.
//
// Both count their pending return down themselves, without a timer entry per play.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/pools/mono_pool.h"
#include "gameplay/effects/fx_pool_object.h"
#include "ui/framework/ui_open_data.h"

namespace Korvane {

// Data of ClearUITrailParticleHitFx: the flight whose hit effect is cut short.
class ClearUITrailParticleHitFxMessage {
 public:
  ClearUITrailParticleHitFxMessage() = default;
  explicit ClearUITrailParticleHitFxMessage(uint64_t playId) : playId_(playId) {}
  uint64_t PlayId() const { return playId_; }
  void SetPlayId(uint64_t id) { playId_ = id; }

 private:
  uint64_t playId_ = 0;
};

class UITrailParticle : public UniPoolObject, public Halden::IHandleEvent {
 public:
  using HitCallback = std::function<void(UITrailParticle&)>;
  static constexpr float RECYCLE_TIME = 3.f;

  uint64_t PlayId = 0;  // 0 while free
  engine::Ref<engine::ParticleSystem> TrailFx;
  engine::Ref<engine::ParticleSystem> HitFx;  // may be absent
  bool IsPlaying = false;
  float PlayingTime = 0.f;
  float Duration = 0.f;
  // The objects whose positions the start and end follow, or none.
  engine::Ref<engine::SceneObject> From;
  engine::Ref<engine::SceneObject> To;
  float BezierRandomFactor = 0.35f;
  engine::Vec3 StartPoint{0.f};
  engine::Vec3 ControlPoint{0.f};
  engine::Vec3 EndPoint{0.f};

  UITrailParticle() = default;
  // A copy (from a template) keeps its effects, remapped onto the copy's own, and its bend;
  // nothing of a flight.
  UITrailParticle(const UITrailParticle& other)
      : UniPoolObject(other), TrailFx(other.TrailFx), HitFx(other.HitFx), BezierRandomFactor(other.BezierRandomFactor) {}

  // Stops and clears both effects; makes (and registers) the listener once.
  void Initialize();
  uint64_t Play(const engine::Vec3& from, engine::Transform* to, float duration, HitCallback onHit);
  uint64_t Play(engine::Transform* from, engine::Transform* to, float duration, HitCallback onHit);
  // Told of every landing before the flight's own callback, for as long as it is set (the
  // pool's owner sets it when it takes the particle): a flight adds no callback of its own.
  void SetLandingObserver(HitCallback observer) { observer_ = std::move(observer); }
  // Stops the hit effect of that flight, if it is this particle's.
  void ClearHitFX(uint64_t playId);
  void StartRecycle();
  void ClearRecycle() { recycleIn_ = -1.f; }
  bool IsRecyclePending() const { return recycleIn_ >= 0.f; }

  static uint64_t NewPlayId();
  // r2 when r1 > 0.5, else −r2, both drawn from [0, 1] (the shared generator).
  static float RandomPlusOrMinusOne();
  // Restarts the shared play ids at 0 (tests).
  static void ResetPlayIds();

  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::ClearUITrailParticleHitFx}; }
  void HandleEvent(Halden::EventID id, const std::any& data) override;

  void OnPoolObjectReset() override;
  void OnBeforeRecycle() override;

 protected:
  void OnUpdate() override;
  void OnDestroyed() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override {
    TrailFx = map.Map(TrailFx);
    HitFx = map.Map(HitFx);
  }

 private:
  uint64_t Begin(const engine::Vec3& start, engine::Transform* to, float duration, HitCallback onHit);
  HitCallback onHit_;
  HitCallback observer_;
  std::unique_ptr<Halden::EventListener> listener_;
  float recycleIn_ = -1.f;  // seconds to the pending return; below 0: none
};

class ClickFXObject : public UniPoolObject {
 public:
  engine::Ref<engine::ParticleSystem> ParticleSystem;
  float LiftTime = 5.f;
  float PlayTime = 0.f;
  bool IsPlaying = false;

  void Setup(float lifetime, engine::ParticleSystem* particleSystem);
  void Play(bool clearFirst);
  void Stop(bool clear);

  void OnBeforeRecycle() override;

 protected:
  void OnUpdate() override;
};

class ScreenClickVFX : public engine::Component {
 public:
  static constexpr int kPreload = 5;
  static constexpr float kLifetime = 3.f;
  static constexpr float kScale = 0.32f;
  static constexpr int kLayer = 31;

  engine::Ref<engine::SceneObject> Prefab;
  engine::Ref<Halden::MonoPool> Pool;
  engine::Ref<engine::Camera> Camera;
  engine::Vec3 TopLeft{0.f};
  engine::Vec3 BottomRight{0.f};
  bool IsInitialized = false;
  // How far ahead of a perspective camera the bursts stand (an orthographic one takes them
  // at depth 0).
  static constexpr float kPerspectiveDepth = 10.f;

  // Keeps the object across scenes, builds the burst pool under it (5 preloaded) and reads
  // the camera's corners; the camera is made to see the bursts' layer. Without a camera the
  // corners are the screen's pixel corners.
  void Initialize();
  // Shows the bursts through `camera` from now on (the interface's camera, which may be made
  // after the effect): it is made to see their layer and its corners are read again.
  void SeeThrough(engine::Camera* camera);
  // The click burst's template: a short one-shot particle burst in a light colour.
  static engine::SceneObject* MakeBurstTemplate(engine::Engine& eng);
  // The world point of a screen point (pixels from the bottom left), at depth 0.
  engine::Vec3 WorldPointOf(const engine::Vec2& screen) const;

 protected:
  void OnUpdate() override;

 private:
  float depth_ = 0.f;  // the z of the bursts
};

}  // namespace Korvane
