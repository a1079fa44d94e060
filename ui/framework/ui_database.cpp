#include "ui/framework/ui_database.h"

#include "engine/assets/catalog.h"
#include "engine/assets/manifest.h"
#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "engine/ui/ui_system.h"

namespace Korvane {

namespace fs = std::filesystem;
using engine::AssetError;
using engine::Json;

void LogMissingUIAsset(const std::string& database, std::string_view key) {
  engine::Log::Warning("UI database ", database, ": no asset named \"", key, "\"");
}

engine::SceneObject* UIDatabase::Find(const UITemplateDatabase& set, std::string_view name) {
  auto it = set.All().find(name);
  return it == set.All().end() ? nullptr : it->second.Get();
}

namespace {

std::string LastPart(const std::string& address) {
  const size_t slash = address.find_last_of('/');
  return slash == std::string::npos ? address : address.substr(slash + 1);
}

UITemplateDatabase* SetOf(UIDatabase& db, const std::vector<std::string>& labels) {
  for (const std::string& label : labels) {
    if (label == UIDatabaseLabels::Basic) return &db.Basic;
    if (label == UIDatabaseLabels::Panels) return &db.Panels;
    if (label == UIDatabaseLabels::Components) return &db.Components;
  }
  return nullptr;
}

// The icons of the database's own file: {"icons": ["sprite", ...]}, each a sprite of the
// engine UI's catalogue.
void ReadIcons(engine::Engine& eng, const Json& data, const std::string& where, UIDatabase& db) {
  if (!data.is_object()) throw AssetError(where + ": the document must be an object");
  const Json& icons = engine::json::ListOr(data, "icons");
  if (!icons.is_array() || icons.size() > 4096) throw AssetError(where + ": \"icons\" must be a list of sprite names");
  const engine::SpriteCatalog& sprites = engine::UiSystem::Of(eng).Sprites();
  for (const Json& icon : icons) {
    if (!icon.is_string()) throw AssetError(where + ": \"icons\" must be a list of sprite names");
    const std::string name = icon.get<std::string>();
    engine::SpriteRef sprite = sprites.Find(name);
    if (!sprite) throw AssetError(where + ": no sprite \"" + name + "\" for an icon");
    db.Icons.Add(name, std::move(sprite));
  }
}

}  // namespace

std::shared_ptr<UIDatabase> ReadUIDatabase(engine::Engine& eng, const fs::path& manifestFile,
                                           std::string_view address) {
  const engine::Manifest manifest = engine::Manifest::Load(manifestFile);
  const fs::path root = manifestFile.parent_path();
  const engine::ManifestEntry* entry = manifest.Find(address);
  if (!entry || entry->type != UIDatabaseLabels::Type)
    throw AssetError(manifestFile.string() + ": no " + UIDatabaseLabels::Type + " entry \"" + std::string(address) + "\"");
  auto db = std::make_shared<UIDatabase>();
  const std::string where = manifestFile.filename().string() + ": " + engine::Quote(entry->address);
  ReadIcons(eng, engine::json::Parse(engine::ReadFile(root / entry->file), entry->file), where, *db);
  for (size_t index : entry->dependencies) {
    const engine::ManifestEntry& t = manifest.Entries()[index];
    UITemplateDatabase* set = SetOf(*db, t.labels);
    const std::string at = manifestFile.filename().string() + ": " + engine::Quote(t.address);
    if (!set || t.kind != "template") throw AssetError(at + ": a UI database holds labelled templates only");
    if (!t.params.is_object() || !t.params.contains("source") || !t.params["source"].is_string())
      throw AssetError(at + ": a UI template needs \"params\": {\"source\": FILE}");
    const std::string source = t.params["source"].get<std::string>();
    if (!engine::IsContainedRelativePath(source))
      throw AssetError(at + ": the layout file " + engine::Quote(source) + " must be inside the content");
    Json layout = engine::ObjectLayout::ReadFile((root / source).string(), source);
    if (layout.is_object()) layout.erase("name");  // the entry names the template
    engine::SceneObject* made = eng.CreateTemplate(LastPart(t.address));
    try {
      engine::ObjectLayout::Fill(*made, layout, {source, nullptr});
    } catch (...) {
      eng.DestroyImmediate(made);
      throw;
    }
    engine::json::Free(layout);
    set->Add(LastPart(t.address), engine::Ref<engine::SceneObject>(made));
  }
  return db;
}

void RegisterUIDatabaseAsset(engine::AssetCatalog& catalog) {
  catalog.RegisterDataType<UIDatabase>(UIDatabaseLabels::Type, [](const engine::LoadContext& c) {
    auto db = std::make_shared<UIDatabase>();
    ReadIcons(c.GetEngine(), c.Data(), c.Where(), *db);
    const std::pair<const char*, UITemplateDatabase*> sets[] = {
        {UIDatabaseLabels::Basic, &db->Basic},
        {UIDatabaseLabels::Panels, &db->Panels},
        {UIDatabaseLabels::Components, &db->Components}};
    for (const auto& [label, set] : sets)
      for (const auto& [templateAddress, object] : c.Dependencies<engine::SceneObject>(label))
        set->Add(LastPart(templateAddress), engine::Ref<engine::SceneObject>(object));
    return db;
  });
}

}  // namespace Korvane
