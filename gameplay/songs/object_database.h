#pragma once
// Named assets of one kind (the level's templates and materials among them), and the
// text-asset database that holds the note charts.
//
// A database maps asset names to assets; Get of a missing name logs the database's name and
// the key and answers null, so callers handle a miss. The text-asset database reads a folder
// of text files (each bounded in size), named by their file names without extension.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "engine/render/material.h"
#include "engine/ui/sprite.h"

namespace Korvane {

// How an editor scan would key a database's entries.
enum class KeyType : int32_t { Name = 0, FullPath = 1 };

// A database that an authoring tool refreshes from its folder; the running game leaves it be.
class IUpdateDatabase {
 public:
  virtual ~IUpdateDatabase() = default;
  virtual void UpdateDatabase() = 0;
};

// What a database miss logs between the database's name and the key.
inline constexpr std::string_view kDatabaseMissSeparator = " has no entry named ";
// The file pattern an editor scan uses unless a database says otherwise.
inline constexpr std::string_view kDefaultSearchPattern = "*.*";

template <typename T>
class ObjectDatabase : public IUpdateDatabase {
 public:
  // The database asset's name, which a miss names.
  std::string Name;
  // Where an authoring scan reads its assets from; the running game does not scan.
  std::string Folder;
  std::string SearchPattern{kDefaultSearchPattern};
  bool IncludeChildFolder = false;
  KeyType UseKeyType = KeyType::Name;

  ObjectDatabase() = default;
  explicit ObjectDatabase(std::string name) : Name(std::move(name)) {}

  void UpdateDatabase() override {}

  void Add(std::string name, T asset) { assets_.insert_or_assign(std::move(name), std::move(asset)); }
  bool Has(std::string_view name) const { return assets_.find(name) != assets_.end(); }
  // The asset of that name, or null with one log line naming the database and the key.
  const T* Get(std::string_view name) const {
    auto it = assets_.find(name);
    if (it != assets_.end()) return &it->second;
    engine::Log::Warning(Name.empty() ? std::string_view("(unnamed database)") : std::string_view(Name),
                         kDatabaseMissSeparator, "\"", name, "\"");
    return nullptr;
  }
  size_t Size() const { return assets_.size(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [name, asset] : assets_) names.push_back(name);
    return names;
  }

 private:
  std::map<std::string, T, std::less<>> assets_;
};

// Object templates by name.
using TemplateDatabase = ObjectDatabase<engine::Ref<engine::SceneObject>>;
using GameObjectDatabase = TemplateDatabase;
// Materials by name.
using MaterialDatabase = ObjectDatabase<engine::MaterialRef>;
// Textures by name.
using TextureDatabase = ObjectDatabase<engine::TextureRef>;
// Audio clips by name.
using AudioClipDatabase = ObjectDatabase<engine::ClipPtr>;
// Pictures by name (song covers, motor icons).
using SpriteDatabase = ObjectDatabase<engine::SpriteRef>;

struct TextAsset {
  std::string name;
  std::string text;
};

class TextAssetDatabase : public ObjectDatabase<TextAsset> {
 public:
  // Every file with the extension in the folder (not its sub-folders). A file over
  // `maxBytes` or one that cannot be read is left out with an error logged; a missing
  // folder gives an empty database (logged).
  static std::shared_ptr<TextAssetDatabase> FromFolder(const std::filesystem::path& folder,
                                                       std::string_view extension,
                                                       size_t maxBytes);
};

}  // namespace Korvane
