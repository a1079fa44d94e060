/*
 * Assembles the motorbike from parts on its root object, hands each its data and passes events on
 * to them. Binding fills the references; Initialize relies on them and must come after it. The
 * receiver, itself a part, keeps a reference back to the motorbike and looks the target parts up
 * on it for each event.
 */
#include "gameplay/actors/vehicle/moto.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "framework/events/event_listener.h"
#include "gameplay/actors/vehicle/moto_body.h"
#include "gameplay/actors/vehicle/moto_parts.h"
#include "gameplay/actors/vehicle/moto_steering.h"
#include "gameplay/actors/vehicle/rim_effect.h"

namespace Korvane {

using Halden::EventID;

// ---- MotoEventReceiver ----

MotoEventReceiver::MotoEventReceiver() = default;
MotoEventReceiver::~MotoEventReceiver() = default;

void MotoEventReceiver::Initialize(Korvane::Moto* moto) {
  Moto = moto;
  // Initialising again only swaps the motorbike; a second listener would handle each event twice.
  if (!Listener) Listener = std::make_unique<Halden::EventListener>(this, true);
}

// Safe to repeat: a second call finds no listener. Initialize can register a new one afterwards.
void MotoEventReceiver::Reload() {
  if (Listener) Listener->Dispose();
  Listener.reset();
}

std::vector<EventID> MotoEventReceiver::EventList() {
  return {EventID::OnDragInput, EventID::OnTriggerPlatform, EventID::OnMotoDropDown};
}

void MotoEventReceiver::HandleEvent(EventID eventId, const std::any& data) {
  Korvane::Moto* moto = Moto.Get();
  if (!moto) return;
  switch (eventId) {
    case EventID::OnTriggerPlatform: {
      // The pointer form of any_cast gives nullptr for another payload type instead of throwing,
      // so a mismatched message is ignored.
      const auto* msg = std::any_cast<OnTriggerPlatformMsg>(&data);
      if (!msg) return;
      if (Korvane::MotoJump* jump = moto->MotoJump.Get()) jump->Jump(*msg);
      if (Korvane::MotoEngine* sound = moto->MotoEngine.Get()) sound->Boost();
      if (Korvane::MotoTrail* trail = moto->MotoTrail.Get()) trail->OnJump();
      break;
    }
    case EventID::OnMotoDropDown:
      if (Korvane::MotoEngine* sound = moto->MotoEngine.Get()) sound->Land();
      if (Korvane::MotoTrail* trail = moto->MotoTrail.Get()) trail->Play();
      break;
    case EventID::OnDragInput:
      // The type must match exactly: a drag sent as a double or an int is dropped.
      if (const auto* delta = std::any_cast<float>(&data))
        if (Korvane::MotoMovingX* steering = moto->MotoMovingX.Get()) steering->OnDrag(*delta);
      break;
    default:
      break;
  }
}

// ---- Moto ----

void Moto::OnBuildBindSuccess() {
  engine::SceneObject& root = Owner();
  // Looked up but never added, so the reference is empty on a template without a clip player.
  Animation = root.Get<engine::ClipPlayer>();
  // A template without its engine sound rides silent rather than failing the level.
  MotoEngine = root.GetOrAdd<Korvane::MotoEngine>();
  MotoBody = root.GetOrAdd<Korvane::MotoBody>();
  MotoLean = root.GetOrAdd<Korvane::MotoLean>();
  MotoWheel = root.GetOrAdd<Korvane::MotoWheel>();
  MotoRush = root.GetOrAdd<Korvane::MotoRush>();
  MotoMovingX = root.GetOrAdd<Korvane::MotoMovingX>();
  MotoJump = root.GetOrAdd<Korvane::MotoJump>();
  MotoFinish = root.GetOrAdd<Korvane::MotoFinish>();
  MotoDead = root.GetOrAdd<Korvane::MotoDead>();
  MotoVfx = root.GetOrAdd<Korvane::MotoVfx>();
  RimEffect = root.GetOrAdd<RimEffectPro>();
  MotoTrail = root.GetOrAdd<Korvane::MotoTrail>();
  MotorPowerRush = root.GetOrAdd<Korvane::MotorPowerRush>();
  MotoEventReceiver = root.GetOrAdd<Korvane::MotoEventReceiver>();
}

void Moto::Initialize(const TableMoto& row, const MotoCurveData& curves) {
  MotorId = row.Id;
  // The body goes first because it finds and measures the rig. The rush, the jump and the power
  // rush take its pointer, and the power rush hangs its effect under the body object found here.
  MotoBody->Initialize(row);
  MotoWheel->Initialize(row);
  MotoRush->Initialize(MotoBody.Get());
  MotoLean->Initialize(row);
  MotoMovingX->Initialize(MotoLean.Get());
  Curves = curves;
  MotoJump->Initialize(MotoBody.Get(), Curves);
  MotoFinish->Initialize();
  MotoDead->Initialize();
  MotoVfx->Initialize(row);
  RimEffect->Initialize();
  MotoEventReceiver->Initialize(this);
  MotoTrail->Initialize(row);
  MotorPowerRush->Initialize(MotoBody.Get());
  RenderCenterForwardOffset = MeasureRenderCenterForwardOffset();
}

float Moto::MeasureRenderCenterForwardOffset() const {
  const engine::Vec3 root = GetTransform().Position();
  // The box starts as a point at the root, so the root always counts and no visible mesh gives 0.
  // Meshes reaching from 1 to 3 units ahead make a box from 0 to 3 and an offset of 1.5, not 2.
  engine::Bounds box{root, engine::Vec3(0.f)};
  for (engine::MeshRenderer* r : Owner().GetAllInChildren<engine::MeshRenderer>())
    if (r->IsVisible()) box.Encapsulate(r->WorldBounds());
  return box.center.z - root.z;
}

engine::SceneObject* Moto::RiderSeat() const {
  if (Korvane::MotoBody* rig = MotoBody.Get())
    if (engine::SceneObject* body = rig->Body.Get()) return body;
  return &Owner();
}

// Each part is checked here, so a call before binding does nothing.
void Moto::EnableSteering() {
  if (Korvane::MotoLean* lean = MotoLean.Get()) lean->SwitchOn();
  if (Korvane::MotoMovingX* steering = MotoMovingX.Get()) steering->Enable();
}

void Moto::DisableSteering() {
  if (Korvane::MotoLean* lean = MotoLean.Get()) lean->SwitchOff();
  if (Korvane::MotoMovingX* steering = MotoMovingX.Get()) steering->Disable();
}

}  // namespace Korvane
