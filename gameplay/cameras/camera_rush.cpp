#include "gameplay/cameras/camera_rush.h"

#include "engine/anim/ease.h"
#include "engine/core/engine.h"
#include "engine/render/particle_system.h"
#include "gameplay/cameras/follow_camera.h"

namespace Korvane {

void CameraRush::Play() {
  if (ShakeableTransform* shake = Shakeable.Get())
    shake->StartSustainedShake(ShakePosOffset, ShakeAngleOffset, ShakeIntensity);
  tween_.Kill();
  tween_ = engine::tweens::LocalMove(GetTransform(), engine::vec3::Forward() * OffsetDistance,
                                     PUSH_SECONDS)
               .SetEase(engine::Ease::OutBack);
  IsPlaying = true;
  PlayingTime = 0.f;
}

void CameraRush::Stop() {
  tween_.Kill();
  tween_ = engine::tweens::LocalMove(GetTransform(), engine::vec3::Zero(), RETURN_SECONDS)
               .SetEase(engine::Ease::Linear);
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
