#pragma once
// Trail flights over the HUD: from a point of the 3-D level (a picked energy cube, say) to a
// fixed target of the HUD (the energy gauge). The world point is seen through the level's
// camera; where it lies across the camera's view (clamped to it) is where the flight starts in
// the rectangle between ViewMinEdge and ViewMaxEdge. A flight starts at that interpolated point,
// where the cube is seen, and flies to EndPoint.
//
// Each arrival plays its particle's hit effect; at most MaxHitFx stay alive: the arrival that
// makes one too many ends the oldest one's (ClearUITrailParticleHitFx with its play id).

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/types.h"
#include "engine/render/camera.h"
#include "framework/pools/mono_pool.h"
#include "gameplay/effects/ui_trail_particle.h"

namespace Korvane {

class UITrailParticleView : public engine::Component {
 public:
  static constexpr const char* POOL_NAME = "UITrailParticlePool";
  static constexpr int PRELOAD = 10;

  // Set in the view (the four places are objects whose world positions count).
  engine::Ref<UITrailParticle> Prefab;
  int32_t MaxHitFx = 3;
  float Duration = 0.35f;
  engine::Ref<engine::SceneObject> Container;
  engine::Ref<engine::SceneObject> ViewMinEdge;
  engine::Ref<engine::SceneObject> ViewMaxEdge;
  engine::Ref<engine::SceneObject> EndPoint;

  // Built by Init; kept across scene loads, so it outlives the view.
  engine::Ref<Halden::MonoPool> Pool;
  // Play ids of particles whose hit effect may still be alive, oldest first.
  std::vector<uint64_t> _hitQueue;

  UITrailParticleView() = default;
  UITrailParticleView(const UITrailParticleView& other);

  // Parks the template far away and builds the pool (10 made at once) under Container.
  void Init();
  // Starts one flight from `worldPoint` as `camera` sees it (the middle of the view without a
  // camera); `onHit` (may be empty) receives the particle when it arrives.
  void Play(const engine::Vec3& worldPoint, const engine::Camera* camera, float duration,
            UITrailParticle::HitCallback onHit);
  // Where a flight from `worldPoint` starts.
  engine::Vec3 StartPointOf(const engine::Vec3& worldPoint, const engine::Camera* camera) const;

  UITrailParticle* GetParticle();
  UITrailParticle* CreateParticle();
  void OnParticleHit(UITrailParticle& particle);

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;
};

// The object-layout makers "UITrailParticleView" ("prefab", "container", "viewMinEdge",
// "viewMaxEdge", "endPoint" are paths; "maxHitFx", "duration") and "UITrailParticle" ("trailFx",
// "hitFx" are paths to particle systems).
void RegisterTrailParticleViewComponents();

}  // namespace Korvane
