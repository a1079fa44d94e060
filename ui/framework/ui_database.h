#pragma once
// The UI asset database: the screen templates, the item templates, the icons and the basic set
// (UI camera, event system, loading spinner and the seven canvas templates), each by name.
//
// The bundled database is described in the catalogue (assets/catalog.json): one data entry of
// type "UIDatabase" (its file lists the icons) whose dependencies are the templates labelled
// "ui_basic", "ui_panels" and "ui_components"; a template is named by the last part of its
// address. ReadUIDatabase is the one place that reads it for the game today.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/io/json.h"
#include "engine/ui/sprite.h"

namespace engine {
class AssetCatalog;
class Engine;
class Manifest;
}  // namespace engine

namespace Korvane {

// Named assets of one kind, in name order; Get logs a miss naming the database.
template <typename T>
class UIAssetDatabase {
 public:
  explicit UIAssetDatabase(std::string name = {}) : name_(std::move(name)) {}
  void Add(std::string key, T asset) { assets_.insert_or_assign(std::move(key), std::move(asset)); }
  bool Has(std::string_view key) const { return assets_.find(key) != assets_.end(); }
  // The asset of that name, or null (and a warning naming the database and the key).
  const T* Get(std::string_view key) const;
  size_t Size() const { return assets_.size(); }
  const std::map<std::string, T, std::less<>>& All() const { return assets_; }

 private:
  std::string name_;
  std::map<std::string, T, std::less<>> assets_;
};

void LogMissingUIAsset(const std::string& database, std::string_view key);

template <typename T>
const T* UIAssetDatabase<T>::Get(std::string_view key) const {
  auto it = assets_.find(key);
  if (it != assets_.end()) return &it->second;
  LogMissingUIAsset(name_, key);
  return nullptr;
}

using UITemplateDatabase = UIAssetDatabase<engine::Ref<engine::SceneObject>>;
using UISpriteDatabase = UIAssetDatabase<engine::SpriteRef>;

class UIDatabase {
 public:
  virtual ~UIDatabase() = default;
  UITemplateDatabase Panels{"Panels"};
  UITemplateDatabase Components{"Components"};
  UISpriteDatabase Icons{"Icons"};
  UITemplateDatabase Basic{"Basic"};
  // Refreshes the databases from their content source.
  virtual void UpdateDatabase() {}
  // The template of a set, or null when absent (no log: the manager treats absence as "skip").
  static engine::SceneObject* Find(const UITemplateDatabase& set, std::string_view name);
};

// The catalogue's labels and type of the UI database.
struct UIDatabaseLabels {
  static constexpr const char* Type = "UIDatabase";
  static constexpr const char* Basic = "ui_basic";
  static constexpr const char* Panels = "ui_panels";
  static constexpr const char* Components = "ui_components";
};

// The files of the UI database that the catalogue entry `address` describes, read and parsed:
// the icons' document and each template's layout, in the entry's order. Touches no engine
// state, so any thread may read them. AssetError names the file and the entry at fault.
struct UIDatabaseFiles {
  struct Layout {
    const char* label;  // one of UIDatabaseLabels' sets
    std::string name;   // the template's name: the last part of its address
    std::string source; // its layout file, as the catalogue names it
    engine::Json layout;
  };
  std::string where;  // the entry, as errors name it
  engine::Json icons;
  std::vector<Layout> layouts;
};
UIDatabaseFiles ReadUIDatabaseFiles(const std::filesystem::path& manifest, std::string_view address);

// Builds the database from its files on this engine: the templates are made from their layouts
// into the engine's template store, the icons taken from the engine UI's sprite catalogue.
std::shared_ptr<UIDatabase> BuildUIDatabase(engine::Engine& engine, UIDatabaseFiles files);

// Builds the UI database that the catalogue entry `address` describes, now: its files read
// (or taken from a read started ahead for the same catalogue and entry), then built.
std::shared_ptr<UIDatabase> ReadUIDatabase(engine::Engine& engine, const std::filesystem::path& manifest,
                                           std::string_view address = "UI/UIDatabase");

// Starts reading that database's files on a worker thread, so that the next ReadUIDatabase of
// the same catalogue and entry finds them parsed. A start-up calls it first thing: the files are
// read while the start-up's other steps wait on the disk and the network.
void PrefetchUIDatabase(const std::filesystem::path& manifest, std::string_view address = "UI/UIDatabase");

// Registers the "UIDatabase" data type with a catalogue, so that its asynchronous loads give
// the same database (its dependencies must be the labelled templates).
void RegisterUIDatabaseAsset(engine::AssetCatalog& catalog);

}  // namespace Korvane
