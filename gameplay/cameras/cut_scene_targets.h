#pragma once
// What the cameras and cut-scenes ask of the riding actors, and of the screens, sounds and level
// request around them.
//
// The cut-scenes do not own the carrier or the motorbike: they drive them through these two
// small contracts, which the riding actors (or an adapter over them) implement. A target that
// is also an engine object is held through a liveness check, so a destroyed carrier or
// motorbike reads as absent instead of dangling.

#include <functional>
#include <string_view>

#include "engine/core/object.h"
#include "gameplay/effects/sound_names.h"

namespace engine {
class SceneObject;
}

namespace Korvane {

// The player's motorbike, as the cut-scenes drive it.
class CutSceneMoto {
 public:
  virtual ~CutSceneMoto() = default;
  // The motorbike's scene object (the follow camera follows it).
  virtual engine::SceneObject* MotoObject() = 0;
  // The engine sound: throttle 0..1 reached over `duration` seconds; Stop silences it.
  virtual void SetThrottle(float throttle, float duration) = 0;
  virtual void StopEngine() = 0;
  // Travel speed of the wheels, world units per second.
  virtual void SetWheelSpeed(float speed) = 0;
  virtual void PlayDriveVfx() = 0;
  virtual void PlayRushVfx() = 0;
  // The short wheelie of the run-up.
  virtual void StartRush() = 0;
  virtual void PlayTrail() = 0;
  virtual void EnableSteering() = 0;
  virtual void DisableSteering() = 0;
  // The finish animation at the road's end.
  virtual void PlayFinish() = 0;
};

// The road carrier with the motorbike and the rider on it.
class CutSceneCarrier {
 public:
  virtual ~CutSceneCarrier() = default;
  virtual engine::SceneObject* CarrierObject() = 0;
  // The motorbike it carries; nullptr when there is none.
  virtual CutSceneMoto* RideMoto() = 0;
  virtual void StopMoving() = 0;
  // Places the carrier at the road pose of its current follow time.
  virtual void PoseOnRoad() = 0;
  // The rider's ride animation.
  virtual void TriggerRide() = 0;
};

// A pointer to a target that reads as absent once the target, when it is an engine object, has
// been destroyed.
template <typename T>
class TargetRef {
 public:
  TargetRef() = default;
  TargetRef(T* target) : target_(target), live_(dynamic_cast<engine::Object*>(target)) {
    checked_ = live_.Get() != nullptr;
  }
  T* Get() const {
    if (!target_) return nullptr;
    if (checked_ && !live_.Get()) return nullptr;
    return target_;
  }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }

 private:
  T* target_ = nullptr;
  engine::Ref<engine::Object> live_;
  bool checked_ = false;
};

// The level services the end cut-scene calls. Each is optional: an unset one does nothing
// (a headless run without screens, a test).
struct CutSceneServices {
  // A one-shot sound.
  std::function<void(SoundNames sound)> PlaySound;
  // Hides the in-game panel.
  std::function<void()> CloseGamePanel;
  // Whether the level being played is the tutorial level.
  std::function<bool()> IsTutorialLevel;
  // A guide tip by language key, shown for `seconds` (-1: no limit).
  std::function<void(int key, float seconds)> ShowNpcTip;

  // The services of this process.
  static CutSceneServices& Current();
};

}  // namespace Korvane
