/*
 * Scrolls a material's texture by the time since start, and fills a mesh holder from the object's
 * mesh filter.
 */
#include "framework/components/uv_scroll.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace Halden {

void UVscroll::OnStart() {
  rend = Owner().Get<engine::Renderer>();
  startTime_ = GetEngine().Time().Now();
}

void UVscroll::OnUpdate() {
  if (!rend || materialId < 0 ||
      static_cast<size_t>(materialId) >= rend->SharedMaterials().size())
    return;
  const auto material = rend->GetMaterial(static_cast<size_t>(materialId));
  if (!material) return;
  const float t = static_cast<float>(GetEngine().Time().Now() - startTime_);
  // Read first so the scale in x and y survives; only the offset is replaced.
  engine::Vec4 st = material->GetVector(TextureProperty, engine::Vec4(1.f, 1.f, 0.f, 0.f));
  // Computed from total time, not added up: speed 0.5 after 4 s gives offset 2.
  st.z = t * scrollSpeedX;
  st.w = t * scrollSpeedY;
  material->SetVector(TextureProperty, st);
}

void ExportMeshes::Reset() {
  const auto* filter = Owner().Get<engine::MeshFilter>();
  Mesh = filter ? filter->SharedMesh() : nullptr;
  Name = Mesh ? Mesh->Name() : std::string();
}

}  // namespace Halden
