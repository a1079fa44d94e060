#include "engine/render/render_assets.h"

#include "engine/assets/catalog.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

void RegisterRenderAssets(AssetCatalog& catalog) {
  catalog.RegisterDataType<Material>("Material", [](const LoadContext& c) {
    MaterialRef m = Material::FromJson(c.Data(), c.Where());
    if (m->Name().empty()) m->SetName(c.Name());
    return m;
  });
  catalog.RegisterDataType<Mesh>("Mesh", [](const LoadContext& c) {
    MeshRef m = Mesh::FromJson(c.Data(), c.Where());
    if (m->Name().empty()) m->SetName(c.Name());
    return m;
  });
  catalog.RegisterDataType<Texture>("Texture", [](const LoadContext& c) {
    const Json& d = c.Data();
    if (!d.is_object()) throw FormatError(c.Where() + ": a texture must be a JSON object");
    auto t = std::make_shared<Texture>();
    t->name = json::ValueOr<std::string>(d, "name", c.Name());
    t->width = json::ValueOr<int>(d, "width", 0);
    t->height = json::ValueOr<int>(d, "height", 0);
    if (t->width < 0 || t->height < 0 || t->width > 65536 || t->height > 65536)
      throw FormatError(c.Where() + ": texture size out of range");
    return t;
  });
}

}  // namespace engine
