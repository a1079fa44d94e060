/*
 * Moves a camera rig after its target in the late update, while shaking is applied to a child's
 * local pose so that it adds to the following. A ShakeCamera event goes through the receiver
 * component to that child, which turns a stored trauma value into noise offsets each frame. The
 * rig looks up its shake child and camera by name when added and again at start; Initialize has to
 * be called for shake events to arrive. CameraController is a separate follower that places itself
 * in world space.
 */
#include "gameplay/cameras/follow_camera.h"

#include <cmath>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "engine/math/mathf.h"
#include "engine/math/noise.h"
#include "engine/math/random.h"
#include "engine/math/rotation.h"
#include "engine/render/camera.h"
#include "framework/tools/tools_util.h"
#include "gameplay/cameras/camera_texts.h"

namespace Korvane {

namespace {

// The first object named `name` below `root` (not `root` itself), depth first.
engine::SceneObject* FindDescendant(const engine::SceneObject& root, std::string_view name) {
  for (engine::Transform* child : root.GetTransform().Children()) {
    engine::SceneObject& object = child->Owner();
    if (object.Name() == name) return &object;
    if (engine::SceneObject* found = FindDescendant(object, name)) return found;
  }
  return nullptr;
}

}  // namespace

// --- ShakeableTransform ---

void ShakeableTransform::OnAdded() { seed_ = engine::Random::Shared().Value(); }

void ShakeableTransform::AddShake(const ShakeCameraData& data) {
  // The limits of the latest shake replace the earlier ones, while the trauma adds up to at most
  // 1: shakes of 0.6 and 0.7 together give 1.
  maximumTranslationShake = data.MaxPositionOffset;
  maximumAngularShake = data.MaxAngleOffset;
  trauma_ = engine::mathf::Clamp01(trauma_ + data.Intensity);
}

void ShakeableTransform::StartSustainedShake(const engine::Vec3& translation,
                                             const engine::Vec3& angles, float intensity) {
  maximumTranslationShake = translation;
  maximumAngularShake = angles;
  // Without recovery OnUpdate subtracts nothing, so the trauma holds until StopSustainedShake.
  recoverySpeed = 0.f;
  trauma_ = engine::mathf::Clamp01(intensity);
}

void ShakeableTransform::StopSustainedShake() {
  // Recovery returns to 1 per second, whatever it was before the sustained shake.
  recoverySpeed = 1.f;
  trauma_ = 0.f;
}

void ShakeableTransform::OnUpdate() {
  const engine::FrameTime& time = GetEngine().Time();
  // The exponent shapes the response: with 2, a trauma of 0.5 shakes at a quarter of the limits.
  const float s = std::pow(trauma_, traumaExponent);
  const float at = static_cast<float>(time.Now()) * frequency;
  // Three channels for position and three for angles. Shifting the seed by the index gives each
  // its own noise track, and doubling less 1 turns the range 0 to 1 into -1 to 1, so the shake
  // swings both ways.
  float n[6];
  for (int i = 0; i < 6; ++i)
    n[i] = 2.f * engine::PerlinNoise(seed_ + static_cast<float>(i), at) - 1.f;
  engine::Transform& t = GetTransform();
  // Written on every update, even at zero trauma, which is what brings the child back to its zero
  // local pose.
  t.SetLocalPosition(s * engine::Vec3(maximumTranslationShake.x * n[0],
                                      maximumTranslationShake.y * n[1],
                                      maximumTranslationShake.z * n[2]));
  t.SetLocalRotation(engine::rotation::Euler(s * engine::Vec3(maximumAngularShake.x * n[3],
                                                    maximumAngularShake.y * n[4],
                                                    maximumAngularShake.z * n[5])));
  // Reduced after use, so a new shake shows at full strength first. At a recovery of 1, a trauma
  // of 0.5 fades out in half a second.
  trauma_ = engine::mathf::Clamp01(trauma_ - recoverySpeed * static_cast<float>(time.Delta()));
}

// --- FollowCameraEventReceiver ---

void FollowCameraEventReceiver::Initialize(FollowCamera* camera) {
  // Refreshed on each call, while the listener is created just once.
  camera_ = camera;
  if (!listener_) listener_ = std::make_unique<Halden::EventListener>(this, true);
}

std::vector<Halden::EventID> FollowCameraEventReceiver::EventList() {
  return {Halden::EventID::ShakeCamera};
}

void FollowCameraEventReceiver::HandleEvent(Halden::EventID eventId, const std::any& data) {
  if (eventId != Halden::EventID::ShakeCamera) return;
  const auto* shake = std::any_cast<ShakeCameraData>(&data);
  if (!shake) {
    engine::Log::Warning("ShakeCamera without a ShakeCameraData: ignored");
    return;
  }
  FollowCamera* camera = camera_.Get();
  if (!camera) return;
  if (ShakeableTransform* shakeable = camera->ShakeableTransform.Get()) shakeable->AddShake(*shake);
}

void FollowCameraEventReceiver::OnDestroyed() {
  if (listener_) listener_->Dispose();
  listener_.reset();
}

// --- FollowCamera ---

std::function<engine::Camera*()>& FollowCamera::UICameraSource() {
  // A function-local static is built on first use, so the source can be assigned through the
  // returned reference before a rig exists. The same source serves all rigs.
  static std::function<engine::Camera*()> source;
  return source;
}

void FollowCamera::OnAdded() { FindParts(); }

// A rig assembled after the component was added finds its parts on its first frame.
void FollowCamera::OnStart() { FindParts(); }

void FollowCamera::FindParts() {
  engine::SceneObject& root = Owner();
  // Only empty references are filled, so the second pass at start leaves found parts alone and
  // does not stack the interface camera again.
  if (!ShakeableTransform) {
    if (engine::SceneObject* child = FindDescendant(root, CameraTexts::SHAKE_CHILD))
      ShakeableTransform = child->Get<Korvane::ShakeableTransform>();
  }
  if (!Camera) {
    engine::SceneObject* child = FindDescendant(root, CameraTexts::CAMERA_CHILD);
    if (engine::Camera* camera = child ? child->Get<engine::Camera>() : nullptr) {
      Camera = camera;
      // Only a rig that found its own camera puts the interface camera on its stack.
      const auto& source = UICameraSource();
      if (engine::Camera* ui = source ? source() : nullptr) {
        Halden::ToolsUtil::AddCameraStak(camera, ui, MAX_CAMERA_STACK);
        stackedUICamera_ = ui;
      }
    }
  }
}

void FollowCamera::Initialize() {
  // The reference doubles as the mark that set-up is done. OnRemapAfterClone clears it, so a clone
  // can go through this with its own receiver.
  if (EventReceiver) return;
  FollowCameraEventReceiver* receiver = Owner().Get<FollowCameraEventReceiver>();
  if (!receiver) receiver = Owner().Add<FollowCameraEventReceiver>();
  receiver->Initialize(this);
  EventReceiver = receiver;
}

void FollowCamera::FollowWithSpeedTween(engine::SceneObject* target, float startSpeed,
                                        float endSpeed, float duration) {
  // Set before the tween is created, so that the tween starts from startSpeed.
  LerpSpeed = startSpeed;
  Moto = target;
  IsFollowing = true;
  // An earlier tween would go on writing LerpSpeed against the new one.
  speedTween_.Kill();
  speedTween_ = engine::Tween::To([this] { return LerpSpeed; }, [this](float v) { LerpSpeed = v; },
                                  endSpeed, duration)
                    .SetLink(this);
}

void FollowCamera::OnDisabled() {
  speedTween_.Kill();
  // stackedUICamera_ is set only by a rig that did the stacking, so a rig that was handed its
  // camera removes nothing.
  if (engine::Camera* ui = stackedUICamera_.Get())
    if (engine::Camera* camera = Camera.Get()) Halden::ToolsUtil::RemoveCameraStak(camera, ui);
}

void FollowCamera::OnDestroyed() { speedTween_.Kill(); }

void FollowCamera::OnRemapAfterClone(const engine::CloneMap& map) {
  // The copied references still name the source rig's parts; the map exchanges them for the
  // clone's counterparts.
  ShakeableTransform = map.Map(ShakeableTransform);
  Camera = map.Map(Camera);
  Moto = map.Map(Moto);
  EventReceiver.Reset();
}

void FollowCamera::OnLateUpdate() {
  engine::SceneObject* moto = Moto.Get();
  if (!moto || !IsFollowing) return;
  const float dt = static_cast<float>(GetEngine().Time().Delta());
  const engine::Vec3 motoLocal = moto->GetTransform().LocalPosition();
  // The target's sideways place between the lane edges is scaled to the rig's narrower or wider
  // range: x 0 gives t 0.5 and rig x 0, and a lane edge gives the matching rig edge. Both
  // positions are local, so target and rig need a common frame of reference.
  const float t = engine::mathf::InverseLerp(-LANE_HALF_WIDTH, LANE_HALF_WIDTH, motoLocal.x);
  const engine::Vec3 target(engine::mathf::Lerp(-RIG_HALF_WIDTH, RIG_HALF_WIDTH, t), motoLocal.y,
                            RIG_DEPTH);
  engine::Transform& rig = GetTransform();
  // The clamp stops a long frame or a high speed from overshooting the target.
  const float k = engine::mathf::Clamp01(LerpSpeed * dt);
  rig.SetLocalPosition(rig.LocalPosition() + (target - rig.LocalPosition()) * k);
  rig.SetLocalRotation(
      engine::rotation::Slerp(rig.LocalRotation(), engine::IdentityQuat(), LerpSpeed * dt));
}

// --- CameraController ---

void CameraController::OnLateUpdate() {
  engine::SceneObject* target = FollowTarget.Get();
  if (!target) return;
  const engine::Vec3 up = engine::vec3::Up();
  engine::Vec3 f = target->GetTransform().Forward();
  // Height is dropped so that a target pitching up or down does not swing the camera over or under
  // it.
  f.y = 0.f;
  // A target looking straight up or down has no horizontal heading: keep the world's.
  f = glm::length(f) > engine::kEpsilon ? glm::normalize(f) : engine::vec3::Forward();
  // OffsetDir is turned to the target's heading and then reduced to a direction, so OffsetDistance
  // alone sets how far away the camera stands. Facing +z, (0, 3, -4) becomes (0, 0.6, -0.8), and a
  // distance of 10 puts the camera 6 above and 8 behind. A zero OffsetDir leaves it on the target.
  const engine::Vec3 offset = engine::rotation::LookRotation(f, up) * OffsetDir;
  const engine::Vec3 d =
      glm::length(offset) > engine::kEpsilon ? glm::normalize(offset) : engine::vec3::Zero();
  engine::Transform& t = GetTransform();
  t.SetPosition(target->GetTransform().Position() + d * OffsetDistance);
  t.SetRotation(engine::rotation::LookRotation(LookDir * f, up));
  // Comes last, since it replaces the rotation just set and depends on the new position.
  if (engine::SceneObject* lookAt = LookAt.Get()) t.LookAt(lookAt->GetTransform().Position());
}

}  // namespace Korvane
