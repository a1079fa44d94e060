#include "gameplay/actors/rider/role.h"

#include "engine/core/scene_object.h"

namespace Korvane {

void RoleSkin::SetMaterial(const engine::MaterialRef& material) {
  material_ = material;
  for (const auto& renderer : Renderers)
    if (auto* r = renderer.Get()) r->SetSharedMaterial(material);
}

void Role::Initialize(const Halden::Excel2Json::Export::TableMoto& row) {
  MotorId = row.Id;
  RoleSkin.Renderers.clear();
  for (auto* r : Owner().GetAllInChildren<engine::SkinnedMeshRenderer>(true))
    RoleSkin.Renderers.emplace_back(r);
}

}  // namespace Korvane
