/*
 * Builds materials, meshes and textures from JSON, either through loaders registered with the
 * asset catalogue or, for textures alone, straight from the packaged resources folder. Both
 * texture routes end in TextureFromJson, which checks the size and fills in a default name.
 */
#include "engine/render/render_assets.h"

#include <filesystem>
#include <system_error>

#include "engine/assets/catalog.h"
#include "engine/io/files.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

void RegisterRenderAssets(AssetCatalog& catalog) {
  catalog.RegisterDataType<Material>("Material", [](const LoadContext& c) {
    MaterialRef m = Material::FromJson(c.Data(), c.Where());
    // The name in the document wins; the catalogue's name only fills a gap.
    if (m->Name().empty()) m->SetName(c.Name());
    return m;
  });
  catalog.RegisterDataType<Mesh>("Mesh", [](const LoadContext& c) {
    MeshRef m = Mesh::FromJson(c.Data(), c.Where());
    if (m->Name().empty()) m->SetName(c.Name());
    return m;
  });
  catalog.RegisterDataType<Texture>("Texture", [](const LoadContext& c) {
    // Casting const away is sound here: TextureFromJson creates the object as a non-const Texture.
    return std::const_pointer_cast<Texture>(TextureFromJson(c.Data(), c.Where(), c.Name()));
  });
}

TextureRef TextureFromJson(const Json& d, const std::string& where, std::string defaultName) {
  if (!d.is_object()) throw FormatError(where + ": a texture must be a JSON object");
  auto t = std::make_shared<Texture>();
  t->name = json::ValueOr<std::string>(d, "name", std::move(defaultName));
  t->width = json::ValueOr<int>(d, "width", 0);
  t->height = json::ValueOr<int>(d, "height", 0);
  // Zero passes, as it stands for a size the document leaves out.
  if (t->width < 0 || t->height < 0 || t->width > 65536 || t->height > 65536)
    throw FormatError(where + ": texture size out of range");
  return t;
}

TextureRef LoadTextureResource(std::string_view path) {
  constexpr size_t kMaxBytes = 64 * 1024;  // a texture document is a line or two
  // Must come before the join below, where an absolute path would replace the folder and ".."
  // could climb out of it.
  if (!IsContainedRelativePath(path))
    throw FormatError("resource path \"" + std::string(path) +
                      "\" must be a relative path inside the resources folder");
  const std::filesystem::path file = Paths::PackagedFolder() / "resources" / (std::string(path) + ".json");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  const std::string where = file.string();
  // file_size runs before ec is read, so ec tells of this call and not the one above.
  if (std::filesystem::file_size(file, ec) > kMaxBytes || ec)
    throw FormatError(where + ": not a texture document (too large or unreadable)");
  const Json document = json::ParseBounded(ReadFile(file), where, kMaxBytes);
  // Without a "name", "ui/toast" is called "toast".
  return TextureFromJson(document, where, std::filesystem::path(std::string(path)).filename().string());
}

}  // namespace engine
