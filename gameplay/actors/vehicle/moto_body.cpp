/*
 * Measures the distances and directions between root, wheels and body once, then rebuilds the pose
 * from them for any pitch instead of turning the parts a little further each time, so no error
 * builds up. Angle is the wanted pitch and PosedAngle the one last applied; the update compares
 * them to catch direct writes. The wheel spin is separate and turns the wheels about their own
 * axes.
 */
#include "gameplay/actors/vehicle/moto_body.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"

namespace Korvane {

namespace rot = engine::rotation;

engine::SceneObject* FindBelow(engine::SceneObject& root, const std::string& name) {
  if (root.Name() == name) return &root;
  for (engine::Transform* child : root.GetTransform().Children())
    if (engine::SceneObject* found = FindBelow(child->Owner(), name)) return found;
  return nullptr;
}

namespace {

engine::Vec3 SafeNormalize(const engine::Vec3& v) {
  const float len = glm::length(v);
  // Coincident points give a zero vector here, where a plain division would give NaN.
  return len > 1e-12f ? v / len : engine::Vec3(0.f);
}

// Finds one named part of the motorbike, warning when the template lacks it.
engine::SceneObject* FindPart(engine::SceneObject& root, const TableMoto& row,
                              const std::string& name, const char* what) {
  engine::SceneObject* part = FindBelow(root, name);
  if (!part)
    engine::Log::Warning("motor ", row.Id, " (", row.Prefab, "): no ", what, " named \"", name,
                         "\"; the rig stays unposed");
  return part;
}

}  // namespace

void MotoBody::Initialize(const TableMoto& row) {
  Body = FindPart(Owner(), row, row.Body, "body");
  WheelF = FindPart(Owner(), row, row.FrontWheel, "front wheel");
  WheelR = FindPart(Owner(), row, row.RearWheel, "rear wheel");
  Calibrate();
}

void MotoBody::Calibrate() {
  // Cleared first, so a failed new measurement leaves ApplyPitch doing nothing instead of using
  // old measures.
  rigged_ = false;
  engine::SceneObject* body = Body.Get();
  engine::SceneObject* front = WheelF.Get();
  engine::SceneObject* rear = WheelR.Get();
  if (!body || !front || !rear) return;

  const engine::Vec3 root = GetTransform().Position();
  const engine::Vec3 f = front->GetTransform().Position();
  const engine::Vec3 r = rear->GetTransform().Position();
  const engine::Vec3 b = body->GetTransform().Position();
  WheelBase = glm::distance(f, r);
  // These are world differences that ApplyPitch later writes as local positions. The two agree
  // only while the parts' parent shares the root's position and has no rotation or scale.
  WheelFOffset = f - root;
  WheelROffset = r - root;
  const engine::Vec3 axis = SafeNormalize(f - r);
  // Both rotations are relative to the line from rear to front wheel: one leads to the direction
  // of the body, the other to its heading. Applied to the turned line, they carry the body along.
  BodyDirAxis = rot::FromToRotation(axis, SafeNormalize(b - r));
  ForwardAxis = rot::FromToRotation(axis, body->GetTransform().Forward());
  BodyOffset = glm::distance(b, r);
  Angle = 0.f;
  PosedAngle = 0.f;
  rigged_ = true;
}

void MotoBody::OnAdded() {
  if (Body && WheelF && WheelR) Calibrate();
}

void MotoBody::OnRemapAfterClone(const engine::CloneMap& map) {
  // The references are mapped to the copied objects first, so that the copy measures and poses its
  // own parts.
  Body = map.Map(Body);
  WheelF = map.Map(WheelF);
  WheelR = map.Map(WheelR);
  if (Body && WheelF && WheelR) Calibrate();
}

void MotoBody::SetPitch(float angle) {
  Angle = engine::mathf::Clamp(angle, PITCH_RANGE.x, PITCH_RANGE.y);
  ApplyPitch();
}

void MotoBody::OnUpdate() {
  // SetPitch has already made the two equal, so only an Angle written directly is posed here.
  if (PosedAngle != Angle) ApplyPitch();
}

void MotoBody::ApplyPitch() {
  const float a = Angle;
  // Recorded before the rig check, so an unposed rig does not try again every frame.
  PosedAngle = a;
  engine::SceneObject* body = Body.Get();
  engine::SceneObject* front = WheelF.Get();
  engine::SceneObject* rear = WheelR.Get();
  if (!rigged_ || !body || !front || !rear) return;

  // A degrees about the local right axis: a positive angle turns +z toward -y.
  const engine::Quat turn = rot::AngleAxis(a, engine::vec3::Right());
  engine::Vec3 f = WheelFOffset;
  engine::Vec3 r = WheelROffset;
  // One axle keeps its measured place and the other swings around it at WheelBase. With level
  // wheels 2 units apart, -30 degrees puts the front wheel 1 up and about 1.73 ahead of the rear
  // one; +30 raises the rear wheel likewise.
  if (a < 0.f) {
    f = r + turn * SafeNormalize(WheelFOffset - WheelROffset) * WheelBase;
  } else if (a > 0.f) {
    r = f + turn * SafeNormalize(WheelROffset - WheelFOffset) * WheelBase;
  }
  const engine::Vec3 axis = SafeNormalize(f - r);
  front->GetTransform().SetLocalPosition(f);
  rear->GetTransform().SetLocalPosition(r);
  body->GetTransform().SetLocalPosition(r + SafeNormalize(BodyDirAxis * axis) * BodyOffset);
  // This sets a world rotation, so the root's own rotation is multiplied in front of the local
  // heading.
  body->GetTransform().SetRotation(GetTransform().Rotation() *
                                   rot::LookRotation(ForwardAxis * axis, engine::vec3::Up()));
}

void MotoWheel::Initialize(const TableMoto& row) {
  // Looked up without a warning, since MotoBody already reports a missing wheel.
  WheelFront = FindBelow(Owner(), row.FrontWheel);
  WheelRear = FindBelow(Owner(), row.RearWheel);
}

void MotoWheel::OnUpdate() {
  if (Speed == 0.f) return;
  // At 10 units per second a frame of 0.02 s covers 0.2 units and turns the wheels 10 / 2 * 360 *
  // 0.02 = 36 degrees.
  const float degrees =
      Speed / SPEED_FACTOR * 360.f * static_cast<float>(GetEngine().Time().Delta());
  for (engine::SceneObject* wheel : {WheelFront.Get(), WheelRear.Get()})
    if (wheel) wheel->GetTransform().Rotate(engine::Vec3(degrees, 0.f, 0.f), engine::Space::Self);
}

}  // namespace Korvane
