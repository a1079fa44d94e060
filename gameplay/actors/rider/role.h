#pragma once
// The rider, as far as the level build needs it: the skin (the materials of its skinned
// renderers) and the motorbike row it rides. Actions, animation and pose come with the rider's
// own code.

#include <cstdint>
#include <vector>

#include "data/tables/table_rows.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "framework/singleton/interfaces.h"

namespace Korvane {

class RoleSkin {
 public:
  // Sets the material on every skinned renderer of the rider.
  void SetMaterial(const engine::MaterialRef& material);
  engine::MaterialRef Material() const { return material_; }

  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> Renderers;

 private:
  engine::MaterialRef material_;
};

class Role final : public engine::Component, public Halden::IBuildBind<> {
 public:
  Korvane::RoleSkin RoleSkin;
  int32_t MotorId = 0;  // the motorbike row it rides

  void OnBuildBindSuccess() override {}
  // Collects the skinned renderers and takes the row.
  void Initialize(const Halden::Excel2Json::Export::TableMoto& row);
  void OnMotorChanged(const Halden::Excel2Json::Export::TableMoto& row) { MotorId = row.Id; }
};

}  // namespace Korvane
