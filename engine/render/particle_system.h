#pragma once
// Particle systems as state: playing, paused, emitting, whether particles are alive, and the
// time since the last start. No particles are simulated one by one: a system emits while it
// plays, each particle lives `startLifetime` seconds, and a system that does not loop stops
// emitting after `duration` and stops playing when its last particle has died.
//
// The "with children" forms act on this system and every particle system on the object's
// descendants (active or not), in hierarchy order, without allocating.
// Time advances in the update phase by the scaled frame time (or the unscaled one).

#include <cstdint>

#include "engine/core/component.h"

namespace engine {

enum class ParticleStopBehavior {
  StopEmitting,          // living particles fade out by themselves
  StopEmittingAndClear,  // and are removed at once
};

class ParticleSystem : public Component {
 public:
  // Settings (copied with templates).
  float duration = 5.f;
  bool loop = true;
  bool playOnAwake = true;  // plays whenever the component becomes active and enabled
  float startLifetime = 5.f;
  float simulationSpeed = 1.f;
  bool useUnscaledTime = false;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);

  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return paused_; }
  bool IsEmitting() const { return playing_ && emitting_ && !paused_; }
  bool IsStopped() const { return !playing_ && !paused_; }
  bool HasParticles() const { return time_ < aliveUntil_; }
  // Emitting or with living particles; with children, true when any of them is.
  bool IsAlive(bool withChildren = true) const;
  // Seconds of system time since the last start from stopped.
  double Time() const { return time_; }

  // How often each operation was asked of this system (for tests and tools).
  uint32_t PlayCount() const { return plays_; }
  uint32_t StopCount() const { return stops_; }
  uint32_t ClearCount() const { return clears_; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnUpdate() override;

 private:
  void PlaySelf();
  void StopSelf(ParticleStopBehavior behavior);
  void PauseSelf();
  void ClearSelf();
  void Advance(double dt);

  double time_ = 0.0;
  double aliveUntil_ = 0.0;  // system time at which the last living particle dies
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  uint32_t plays_ = 0, stops_ = 0, clears_ = 0;
};

}  // namespace engine
