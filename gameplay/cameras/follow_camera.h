#pragma once
// The gameplay camera rig: three nested objects.
//
//   rig root      FollowCamera: eases towards the motorbike's lateral position and height
//     "Shake"     ShakeableTransform: a trauma-driven noise shake of its own local pose
//       "Camera"  the camera
//
// During a level the rig hangs under the carrier, so the carrier moves it along the road and
// the rig only adds the lateral follow and the shake. Anything may shake the camera by noticing
// ShakeCamera with a ShakeCameraData; the rig's FollowCameraEventReceiver passes it on.

#include <functional>
#include <memory>
#include <vector>

#include "data/rules/rule_types.h"
#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/singleton/interfaces.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace Korvane {

// Adds a Perlin-noise shake to its object's local position and rotation. Trauma (0..1) sets the
// strength: requests add to it, and it falls by recoverySpeed per second. With the defaults a
// trauma of 1 is gone after one second and the shake fades linearly with it.
class ShakeableTransform : public engine::Component {
 public:
  engine::Vec3 maximumTranslationShake{1.f, 1.f, 1.f};  // world units per axis
  engine::Vec3 maximumAngularShake{15.f, 15.f, 15.f};   // degrees per axis
  float frequency = 25.f;  // noise samples per second
  float traumaExponent = 1.f;
  float recoverySpeed = 1.f;  // trauma lost per second

  // The last request's limits win; intensities add up (saturating at 1).
  void AddShake(const ShakeCameraData& data);
  // Holds the shake at `intensity` until StopSustainedShake (no recovery meanwhile).
  void StartSustainedShake(const engine::Vec3& translation, const engine::Vec3& angles,
                           float intensity);
  void StopSustainedShake();

  float Trauma() const { return trauma_; }
  float Seed() const { return seed_; }

 protected:
  void OnAdded() override;
  void OnUpdate() override;

 private:
  float trauma_ = 0.f;
  float seed_ = 0.f;  // drawn from the shared generator on creation
};

class FollowCamera;

// Passes ShakeCamera notices on to the rig's shake.
class FollowCameraEventReceiver : public engine::Component,
                                  public Halden::IInitialize<FollowCamera*>,
                                  public Halden::IHandleEvent {
 public:
  // Remembers the rig and subscribes; a second call only changes the rig.
  void Initialize(FollowCamera* camera) override;
  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

  FollowCamera* Camera() const { return camera_.Get(); }

 protected:
  void OnDestroyed() override;

 private:
  engine::Ref<FollowCamera> camera_;
  std::unique_ptr<Halden::EventListener> listener_;
};

class FollowCamera : public engine::Component, public Halden::IInitialize<> {
 public:
  // Half-width of the lanes, and the rig's lateral reach at either edge.
  static constexpr float LANE_HALF_WIDTH = 2.9f;
  static constexpr float RIG_HALF_WIDTH = 1.f;
  static constexpr float RIG_DEPTH = -0.5f;
  // The interface camera is stacked only while the stack holds fewer cameras than this.
  static constexpr int MAX_CAMERA_STACK = 999;

  float LerpSpeed = 5.f;  // follow rate per second (also the rotation's return rate)
  engine::Ref<engine::SceneObject> Moto;  // the followed motorbike
  bool IsFollowing = false;
  engine::Ref<Korvane::ShakeableTransform> ShakeableTransform;
  engine::Ref<engine::Camera> Camera;
  engine::Ref<FollowCameraEventReceiver> EventReceiver;

  // Where the interface camera comes from (the UI manager's, once it is composed); none when
  // unset. It is stacked on the rig's camera when the rig finds that camera by name.
  static std::function<engine::Camera*()>& UICameraSource();

  // Adds the shake receiver to the rig's object, once.
  void Initialize() override;
  // Follows `target` from now on; the follow rate runs from startSpeed to endSpeed over
  // `duration` seconds (the tween engine's default easing).
  void FollowWithSpeedTween(engine::SceneObject* target, float startSpeed, float endSpeed,
                            float duration);
  const engine::Tween& SpeedTween() const { return speedTween_; }

 protected:
  void OnAdded() override;
  void OnStart() override;
  void OnDisabled() override;
  void OnLateUpdate() override;
  void OnDestroyed() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  // Finds the shake child and the camera by name when they are not set.
  void FindParts();

  engine::Tween speedTween_;
  engine::Ref<engine::Camera> stackedUICamera_;  // the interface camera this rig stacked
};

// Follows a target from behind at a fixed direction and distance. No level part drives it.
class CameraController : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> FollowTarget;
  engine::Vec3 OffsetDir{0.f, 0.5f, -1.f};
  float OffsetDistance = 10.f;
  engine::Quat LookDir{1.f, 0.f, 0.f, 0.f};
  engine::Ref<engine::SceneObject> LookAt;

 protected:
  void OnLateUpdate() override;
};

}  // namespace Korvane
