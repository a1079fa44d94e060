#include "gameplay/cameras/camera_rush.h"

#include "engine/anim/ease.h"
#include "engine/core/engine.h"
#include "engine/render/particle_system.h"
#include "gameplay/cameras/follow_camera.h"

namespace Korvane {

void CameraRush::OnStart() {
  // The one move of the push and the return, made (and held still) before the ride, then aimed
  // anew by each: a rush allocates nothing.
  if (!tween_.Valid()) {
    tween_ = engine::tweens::LocalMove(GetTransform(), engine::vec3::Zero(), RETURN_SECONDS);
    tween_.Kill();
  }
}

void CameraRush::MoveTo(const engine::Vec3& offset, float seconds, engine::Ease ease) {
  // From where the object is now; a move still under way is replaced.
  if (!tween_.Retarget(offset, seconds)) {
    tween_.Kill();
    tween_ = engine::tweens::LocalMove(GetTransform(), offset, seconds);
  }
  tween_.SetEase(ease);
}

void CameraRush::Play() {
  if (ShakeableTransform* shake = Shakeable.Get())
    shake->StartSustainedShake(ShakePosOffset, ShakeAngleOffset, ShakeIntensity);
  MoveTo(engine::vec3::Forward() * OffsetDistance, PUSH_SECONDS, engine::Ease::OutBack);
  IsPlaying = true;
  PlayingTime = 0.f;
}

void CameraRush::Stop() {
  MoveTo(engine::vec3::Zero(), RETURN_SECONDS, engine::Ease::Linear);
  if (ShakeableTransform* shake = Shakeable.Get()) shake->StopSustainedShake();
  IsPlaying = false;
}

void CameraRush::OnUpdate() {
  if (!IsPlaying) return;
  PlayingTime += static_cast<float>(GetEngine().Time().Delta());
  if (PlayingTime > Duration) Stop();
}

void CameraRush::OnDestroyed() { tween_.Kill(); }

void CameraRushFx::Play(float duration) {
  IsPlaying = true;
  Duration = duration;
  PlayingTime = 0.f;
  if (engine::ParticleSystem* fx = Fx.Get()) fx->Play(true);
}

void CameraRushFx::Stop() {
  IsPlaying = false;
  if (engine::ParticleSystem* fx = Fx.Get()) fx->Stop(true);
}

void CameraRushFx::OnUpdate() {
  if (!IsPlaying) return;
  PlayingTime += static_cast<float>(GetEngine().Time().Delta());
  if (PlayingTime > Duration) Stop();
}

}  // namespace Korvane
