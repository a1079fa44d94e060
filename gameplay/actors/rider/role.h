#pragma once
// The rider on the motorbike's body, bound as Role. It assembles its parts: the animator driver,
// the actions, the rim flash, the skin and the event receiver, and reacts to the motorbike:
//
//   OnMotoLean (drag delta)            the turn action: a turn animation
//   OnTriggerPlatform (the platform)   the jump action: a jump clip by the platform's length
//   OnMotoDropDown                     the landing action (RoleAnimController::LAND_JUMP_ID)
//   the death system                   the dead action
//
// On a motor swap the rider moves onto the new motorbike and OnMotorChanged rebuilds its
// jump-show events and takes the new motorbike's target points.

#include <any>
#include <memory>
#include <vector>

#include "data/tables/table_rows.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "framework/events/event_interfaces.h"
#include "framework/singleton/interfaces.h"
#include "gameplay/actors/actor_interfaces.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace Halden {
class EventListener;
}

namespace Korvane {

using Halden::Excel2Json::Export::TableMoto;
class RimEffectPro;
class RoleAnimController;
class RoleTurnAction;
class RoleJumpAction;
class RoleDeadAction;
class Role;

// The rider's skinned renderers and the skin material they share.
class RoleSkin : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> Renderer;

  // Gathers the active skinned renderers on and below the rider.
  void Collect();
  // Gives every gathered renderer the material.
  void SetMaterial(const engine::MaterialRef& material);
  // The material last set (none before).
  const engine::MaterialRef& Material() const { return material_; }

 private:
  engine::MaterialRef material_;
};

// Holds the rider's three actions for the rider's life.
class RoleActions : public engine::Component,
                    public Halden::IInitialize<Korvane::Role*>,
                    public IMotorChanged<Korvane::Role*> {
 public:
  RoleActions();
  ~RoleActions() override;
  RoleActions(const RoleActions& other);

  std::unique_ptr<RoleTurnAction> RoleTurn;
  std::unique_ptr<RoleJumpAction> RoleJump;
  std::unique_ptr<RoleDeadAction> RoleDead;

  void Initialize(Korvane::Role* role) override;
  void OnMotorChanged(Korvane::Role* role) override;

 protected:
  void OnDestroyed() override { DisposeAll(); }

 private:
  void DisposeAll();
};

class RoleEventReceiver : public engine::Component,
                          public Halden::IHandleEvent,
                          public Halden::IInitialize<Korvane::Role*>,
                          public IReload {
 public:
  RoleEventReceiver();
  ~RoleEventReceiver() override;
  RoleEventReceiver(const RoleEventReceiver& other);

  engine::Ref<Korvane::Role> Role;
  std::unique_ptr<Halden::EventListener> _listener;

  // Keeps the rider; makes the listener once, registered at once.
  void Initialize(Korvane::Role* role) override;
  void Reload() override {}
  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnDestroyed() override;
};

class Role : public engine::Component,
             public Halden::IBuildBind<>,
             public Halden::IInitialize<const TableMoto&>,
             public IMotorChanged<const TableMoto&> {
 public:
  engine::Ref<RoleAnimController> AnimController;
  engine::Ref<Korvane::RoleActions> RoleActions;
  engine::Ref<RimEffectPro> RimEffect;
  engine::Ref<Korvane::RoleSkin> RoleSkin;
  engine::Ref<Korvane::RoleEventReceiver> RoleEventReceiver;

  // Adds the parts the rider object does not carry yet.
  void OnBuildBindSuccess() override;
  // Sets up the animator driver, the skin, the actions, the rim and the receiver. An error of
  // the rider's animation content (two clips of one name, a jump clip it lacks) is thrown here,
  // failing the rider's build.
  void Initialize(const TableMoto& row) override;
  void OnMotorChanged(const TableMoto& row) override;

 private:
  void AttachIK();
};

}  // namespace Korvane
