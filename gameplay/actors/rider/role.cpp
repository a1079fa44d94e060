#include "gameplay/actors/rider/role.h"

#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "gameplay/actors/vehicle/rim_effect.h"

namespace Korvane {

void RoleSkin::Collect() {
  Renderer.clear();
  for (engine::SkinnedMeshRenderer* r : Owner().GetAllInChildren<engine::SkinnedMeshRenderer>())
    Renderer.emplace_back(r);
}

void RoleSkin::SetMaterial(const engine::MaterialRef& material) {
  material_ = material;
  for (auto& ref : Renderer)
    if (engine::SkinnedMeshRenderer* r = ref.Get()) r->SetSharedMaterial(material);
}

void Role::OnBuildBindSuccess() {
  RimEffect = Owner().GetOrAdd<RimEffectPro>();
  RoleSkin = Owner().GetOrAdd<Korvane::RoleSkin>();
}

void Role::Initialize(const TableMoto& /*row*/) {
  RoleSkin->Collect();
  RimEffect->Initialize();
}

void Role::OnMotorChanged(const TableMoto& /*row*/) {
  if (RimEffectPro* rim = RimEffect.Get()) rim->Reload();
}

}  // namespace Korvane
