/*
 * Turns one catalogue entry and the templates it depends on into a UIDatabase in two stages:
 * ReadUIDatabaseFiles parses the files without an engine, then BuildUIDatabase makes the
 * templates. ReadUIDatabase joins the stages and takes the first from PrefetchUIDatabase when that
 * was started under the same key. RegisterUIDatabaseAsset is a second way in, where the templates
 * come from the load context and are only sorted into the sets. Both ways share ReadIcons and
 * LastPart, so names come out alike.
 */
#include "ui/framework/ui_database.h"

#include <optional>
#include <utility>

#include "engine/assets/catalog.h"
#include "engine/assets/manifest.h"
#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "engine/io/read_ahead.h"
#include "engine/ui/ui_system.h"

namespace Korvane {

namespace fs = std::filesystem;
using engine::AssetError;
using engine::Json;

void LogMissingUIAsset(const std::string& database, std::string_view key) {
  engine::Log::Warning("UI database ", database, ": no asset named \"", key, "\"");
}

// Searches All() because Get would log a warning on a miss. The map's std::less<> lets a
// string_view search it without making a std::string.
engine::SceneObject* UIDatabase::Find(const UITemplateDatabase& set, std::string_view name) {
  auto it = set.All().find(name);
  return it == set.All().end() ? nullptr : it->second.Get();
}

namespace {

// "UI/Panels/Shop" gives "Shop"; an address with no slash is returned whole. If two addresses in
// one set end alike, the template added later replaces the earlier one.
std::string LastPart(const std::string& address) {
  const size_t slash = address.find_last_of('/');
  return slash == std::string::npos ? address : address.substr(slash + 1);
}

// The set a template's labels put it in: the first of its labels that names one.
const char* LabelOf(const std::vector<std::string>& labels) {
  // Returns the UIDatabaseLabels constant and not the entry's string, so the pointer outlives the
  // manifest and SetOf can compare it by address.
  for (const std::string& label : labels)
    for (const char* set : {UIDatabaseLabels::Basic, UIDatabaseLabels::Panels, UIDatabaseLabels::Components})
      if (label == set) return set;
  return nullptr;
}

// Compares pointers, not text, so the label must be one that LabelOf returned; one that is neither
// Basic nor Panels is taken as Components.
UITemplateDatabase* SetOf(UIDatabase& db, const char* label) {
  if (label == UIDatabaseLabels::Basic) return &db.Basic;
  if (label == UIDatabaseLabels::Panels) return &db.Panels;
  return &db.Components;
}

// The database's files read ahead, keyed by the catalogue and the entry.
engine::ReadAhead<UIDatabaseFiles>& FilesAhead() {
  static engine::ReadAhead<UIDatabaseFiles> ahead;
  return ahead;
}
// Without the line break, path "ab" with address "c" and path "a" with address "bc" would give the
// same key.
std::string AheadKey(const fs::path& manifestFile, std::string_view address) {
  return manifestFile.string() + '\n' + std::string(address);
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
    // One unknown sprite fails the whole load. A name listed twice just replaces its own entry.
    if (!sprite) throw AssetError(where + ": no sprite \"" + name + "\" for an icon");
    db.Icons.Add(name, std::move(sprite));
  }
}

}  // namespace

UIDatabaseFiles ReadUIDatabaseFiles(const fs::path& manifestFile, std::string_view address) {
  UIDatabaseFiles files;
  const engine::Manifest manifest = engine::Manifest::Load(manifestFile);
  const fs::path root = manifestFile.parent_path();
  // Points into the manifest, which therefore has to live until the function returns.
  const engine::ManifestEntry* entry = manifest.Find(address);
  if (!entry || entry->type != UIDatabaseLabels::Type)
    throw AssetError(manifestFile.string() + ": no " + UIDatabaseLabels::Type + " entry \"" + std::string(address) + "\"");
  files.where = manifestFile.filename().string() + ": " + engine::Quote(entry->address);
  files.icons = engine::json::Parse(engine::ReadFile(root / entry->file), entry->file);
  for (size_t index : entry->dependencies) {
    const engine::ManifestEntry& t = manifest.Entries()[index];
    const char* label = LabelOf(t.labels);
    const std::string at = manifestFile.filename().string() + ": " + engine::Quote(t.address);
    if (!label || t.kind != "template") throw AssetError(at + ": a UI database holds labelled templates only");
    if (!t.params.is_object() || !t.params.contains("source") || !t.params["source"].is_string())
      throw AssetError(at + ": a UI template needs \"params\": {\"source\": FILE}");
    std::string source = t.params["source"].get<std::string>();
    // Checked before the path is joined to the root: an absolute path would replace the root in
    // the join, and one with ".." could leave it.
    if (!engine::IsContainedRelativePath(source))
      throw AssetError(at + ": the layout file " + engine::Quote(source) + " must be inside the content");
    Json layout = engine::ObjectLayout::ReadFile((root / source).string(), source);
    if (layout.is_object()) layout.erase("name");  // the entry names the template
    files.layouts.push_back({label, LastPart(t.address), std::move(source), std::move(layout)});
  }
  return files;
}

std::shared_ptr<UIDatabase> BuildUIDatabase(engine::Engine& eng, UIDatabaseFiles files) {
  auto db = std::make_shared<UIDatabase>();
  // Icons come first, so a bad icon list throws before any template has been made.
  ReadIcons(eng, files.icons, files.where, *db);
  // The parsed documents are freed on a worker thread once the templates are filled: tearing
  // down a few hundred kilobytes of small nodes is a good part of the read.
  std::vector<Json> documents;
  // One place for the icons and one for each layout, so the pushes below do not reallocate.
  documents.reserve(files.layouts.size() + 1);
  documents.push_back(std::move(files.icons));
  for (UIDatabaseFiles::Layout& t : files.layouts) {
    engine::SceneObject* made = eng.CreateTemplate(t.name);
    try {
      engine::ObjectLayout::Fill(*made, t.layout, {t.source, nullptr});
    } catch (...) {
      // The database does not hold this template yet, so it is destroyed here. The documents
      // already used still go to the worker, and the error goes on to the caller.
      eng.DestroyImmediate(made);
      engine::json::FreeInTheBackground(std::move(documents));
      throw;
    }
    documents.push_back(std::move(t.layout));
    SetOf(*db, t.label)->Add(std::move(t.name), engine::Ref<engine::SceneObject>(made));
  }
  engine::json::FreeInTheBackground(std::move(documents));
  return db;
}

void PrefetchUIDatabase(const fs::path& manifestFile, std::string_view address) {
  // The worker may run after the caller's string is gone, so the lambda copies the path and turns
  // the address view into its own string.
  FilesAhead().Start(AheadKey(manifestFile, address),
                     [manifestFile, at = std::string(address)] { return ReadUIDatabaseFiles(manifestFile, at); });
}

std::shared_ptr<UIDatabase> ReadUIDatabase(engine::Engine& eng, const fs::path& manifestFile,
                                           std::string_view address) {
  // The files read ahead are taken once; their errors are the read's own.
  std::optional<UIDatabaseFiles> ahead = FilesAhead().Take(AheadKey(manifestFile, address));
  return BuildUIDatabase(eng, ahead ? std::move(*ahead) : ReadUIDatabaseFiles(manifestFile, address));
}

void RegisterUIDatabaseAsset(engine::AssetCatalog& catalog) {
  catalog.RegisterDataType<UIDatabase>(UIDatabaseLabels::Type, [](const engine::LoadContext& c) {
    auto db = std::make_shared<UIDatabase>();
    ReadIcons(c.GetEngine(), c.Data(), c.Where(), *db);
    const std::pair<const char*, UITemplateDatabase*> sets[] = {
        {UIDatabaseLabels::Basic, &db->Basic},
        {UIDatabaseLabels::Panels, &db->Panels},
        {UIDatabaseLabels::Components, &db->Components}};
    // Each set gets the dependencies found under its label, named as in BuildUIDatabase.
    for (const auto& [label, set] : sets)
      for (const auto& [templateAddress, object] : c.Dependencies<engine::SceneObject>(label))
        set->Add(LastPart(templateAddress), engine::Ref<engine::SceneObject>(object));
    return db;
  });
}

}  // namespace Korvane
