#pragma once
// The rider on the motorbike's body. For now the rider has its skin and its rim flash; its
// animator driver, its actions and its event receiver come with the rider's own work.

#include <vector>

#include "data/tables/table_rows.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "framework/singleton/interfaces.h"
#include "gameplay/actors/actor_interfaces.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace Korvane {

using Halden::Excel2Json::Export::TableMoto;
class RimEffectPro;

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

class Role : public engine::Component,
             public Halden::IBuildBind<>,
             public Halden::IInitialize<const TableMoto&>,
             public IMotorChanged<const TableMoto&> {
 public:
  engine::Ref<RimEffectPro> RimEffect;
  engine::Ref<Korvane::RoleSkin> RoleSkin;

  // Adds the parts the rider object does not carry yet.
  void OnBuildBindSuccess() override;
  void Initialize(const TableMoto& row) override;
  void OnMotorChanged(const TableMoto& row) override;
};

}  // namespace Korvane
