#pragma once
// Scrolling texture and mesh-export components for scenery: the scroll moves a material's
// texture offset with scaled game time; the export holder remembers a mesh for authoring.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/render/renderer.h"

namespace Halden {

class UVscroll : public engine::Component {
 public:
  // The vector property the scroll writes: (scale x, scale y, offset x, offset y).
  static constexpr std::string_view TextureProperty = "_MainTex_ST";

  int materialId = 0;
  float scrollSpeedX = 0.5f;
  float scrollSpeedY = 0.5f;
  engine::Renderer* rend = nullptr;

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  double startTime_ = 0.0;
};

class ExportMeshes : public engine::Component {
 public:
  static constexpr std::string_view EXPORT_FOLDER = "Assets/_Temp/ExportMesh";

  std::string Name;
  engine::MeshRef Mesh;

  // Takes the shared mesh of the object's mesh filter and its name (the authoring reset).
  void Reset();
  // Exporting is an authoring step; at run time it does nothing.
  void Export() {}
};

}  // namespace Halden
