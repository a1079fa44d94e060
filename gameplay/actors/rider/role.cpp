/*
 * Ties the rider's components together. Binding finds or adds the parts, Initialize fills them in
 * a fixed order, and from then on the receiver's listener passes events to the actions or the
 * animator driver. Initialize uses the parts without looking whether they exist, so binding has to
 * come first. A motor swap keeps the action objects and renews only their clip events, the rim and
 * the target points.
 */
#include "gameplay/actors/rider/role.h"

#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "framework/events/event_listener.h"
#include "gameplay/actors/rider/role_actions.h"
#include "gameplay/actors/rider/role_anim_controller.h"
#include "gameplay/actors/vehicle/rim_effect.h"

namespace Korvane {

using Halden::EventID;

void RoleSkin::Collect() {
  // Emptied first, so collecting again does not list a renderer twice.
  Renderer.clear();
  for (engine::SkinnedMeshRenderer* r : Owner().GetAllInChildren<engine::SkinnedMeshRenderer>())
    Renderer.emplace_back(r);
}

void RoleSkin::SetMaterial(const engine::MaterialRef& material) {
  // Reaches only renderers already gathered, so Collect comes first.
  material_ = material;
  for (auto& ref : Renderer)
    if (engine::SkinnedMeshRenderer* r = ref.Get()) r->SetSharedMaterial(material);
}

// ---- RoleActions ----

RoleActions::RoleActions() = default;
RoleActions::~RoleActions() { DisposeAll(); }
// Copies the component base alone: a cloned rider has no actions until its own Initialize, as they
// refer to one particular rider.
RoleActions::RoleActions(const RoleActions& other) : engine::Component(other) {}

void RoleActions::Initialize(Korvane::Role* role) {
  // A second Initialize disposes the earlier actions before making new ones.
  DisposeAll();
  RoleTurn = std::make_unique<RoleTurnAction>(role);
  RoleJump = std::make_unique<RoleJumpAction>(role);
  RoleDead = std::make_unique<RoleDeadAction>(role);
}

void RoleActions::OnMotorChanged(Korvane::Role* /*role*/) {
  if (RoleJump) RoleJump->Reload();
}

void RoleActions::DisposeAll() {
  if (RoleTurn) RoleTurn->Dispose();
  if (RoleJump) RoleJump->Dispose();
  if (RoleDead) RoleDead->Dispose();
  RoleTurn.reset();
  RoleJump.reset();
  RoleDead.reset();
}

// ---- RoleEventReceiver ----

RoleEventReceiver::RoleEventReceiver() = default;
RoleEventReceiver::~RoleEventReceiver() = default;
// The copy starts without rider or listener and hears nothing until it is initialized.
RoleEventReceiver::RoleEventReceiver(const RoleEventReceiver& other) : engine::Component(other) {}

void RoleEventReceiver::Initialize(Korvane::Role* role) {
  Role = role;
  // Initializing again only changes the rider; a second listener would handle each event twice.
  if (!_listener) _listener = std::make_unique<Halden::EventListener>(this, true);
}

void RoleEventReceiver::OnDestroyed() {
  if (_listener) _listener->Dispose();
  _listener.reset();
}

std::vector<EventID> RoleEventReceiver::EventList() {
  return {EventID::OnMotoLean, EventID::OnTriggerPlatform, EventID::OnMotoDropDown};
}

void RoleEventReceiver::HandleEvent(EventID eventId, const std::any& data) {
  Korvane::Role* role = Role.Get();
  // The rider may be gone while the listener still lives; the event is then dropped.
  if (!role) return;
  Korvane::RoleActions* actions = role->RoleActions.Get();
  switch (eventId) {
    case EventID::OnMotoDropDown:
      if (RoleAnimController* anim = role->AnimController.Get()) anim->TriggerAction(RoleAnimController::LAND_JUMP_ID);
      break;
    case EventID::OnTriggerPlatform:
      // The notice's own box is the message's copy: handed on as it is.
      if (actions && actions->RoleJump) actions->RoleJump->Execute(data);
      break;
    case EventID::OnMotoLean:
      if (actions && actions->RoleTurn) actions->RoleTurn->Execute(data);
      break;
    default:
      break;
  }
}

// ---- Role ----

void Role::OnBuildBindSuccess() {
  engine::SceneObject& o = Owner();
  AnimController = o.GetOrAdd<RoleAnimController>();
  RoleActions = o.GetOrAdd<Korvane::RoleActions>();
  RimEffect = o.GetOrAdd<RimEffectPro>();
  RoleSkin = o.GetOrAdd<Korvane::RoleSkin>();
  RoleEventReceiver = o.GetOrAdd<Korvane::RoleEventReceiver>();
}

void Role::Initialize(const TableMoto& row) {
  // Setup comes before the actions: the jump action's constructor reads the clips and the event
  // loader it prepares.
  AnimController->Setup(row);
  RoleSkin->Collect();
  RoleActions->Initialize(this);
  RimEffect->Initialize();
  RoleEventReceiver->Initialize(this);
  AttachIK();
}

void Role::OnMotorChanged(const TableMoto& row) {
  // The driver goes first because it removes all clip events, and the jump action then adds its
  // own again. In the other order the swap would wipe the new ones.
  if (RoleAnimController* anim = AnimController.Get()) anim->OnMotorChanged(row);
  if (Korvane::RoleActions* actions = RoleActions.Get())
    if (actions->RoleJump) actions->RoleJump->Reload();
  if (RimEffectPro* rim = RimEffect.Get()) rim->Reload();
  AttachIK();
}

void Role::AttachIK() {
  if (BikeAnimation* ik = Owner().Get<BikeAnimation>()) ik->AttachTo(Owner());
}

}  // namespace Korvane
