#pragma once
// The rush camera push: while the rider is in a rush the camera pulls back with an overshoot and
// trembles continuously, and a full-screen speed effect plays in front of it. Both parts end by
// themselves after their Duration; an early Stop ends them at once.

#include "engine/anim/ease.h"
#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"

namespace engine {
class ParticleSystem;
}

namespace Korvane {

class ShakeableTransform;

// Moves its object along its local depth axis and drives the rig's shake in sustained mode.
class CameraRush : public engine::Component {
 public:
  static constexpr float PUSH_SECONDS = 0.5f;
  static constexpr float RETURN_SECONDS = 1.f;

  float OffsetDistance = -3.f;  // along local forward; negative pulls back
  float Duration = 2.f;         // seconds
  bool IsPlaying = false;
  float PlayingTime = 0.f;
  engine::Ref<ShakeableTransform> Shakeable;
  engine::Vec3 ShakePosOffset{0.02f, 0.02f, 0.02f};
  engine::Vec3 ShakeAngleOffset{0.2f, 0.2f, 0.2f};
  float ShakeIntensity = 0.3f;

  // Starts (or restarts, from where the object is) the push and the sustained shake.
  void Play();
  // Returns the object to zero over a second and clears the shake, playing or not.
  void Stop();
  const engine::Tween& PushTween() const { return tween_; }

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroyed() override;

 private:
  void MoveTo(const engine::Vec3& offset, float seconds, engine::Ease ease);

  engine::Tween tween_;
};

// Plays a particle effect (with its children) for a set time.
class CameraRushFx : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> Fx;
  bool IsPlaying = false;
  float PlayingTime = 0.f;
  float Duration = 0.f;

  void Play(float duration);
  void Stop();

 protected:
  void OnUpdate() override;
};

}  // namespace Korvane
