#pragma once
// Named assets of one kind (the level's templates and materials among them), and the
// text-asset database that holds the note charts.
//
// This is the least the song code needs of the asset databases: a map from asset name to
// asset whose Get logs a miss. The text-asset database reads a folder of text files (each
// bounded in size), named by their file names without extension.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "engine/render/material.h"

namespace Korvane {

template <typename T>
class ObjectDatabase {
 public:
  virtual ~ObjectDatabase() = default;

  void Add(std::string name, T asset) { assets_.insert_or_assign(std::move(name), std::move(asset)); }
  bool Has(std::string_view name) const { return assets_.find(name) != assets_.end(); }
  // The asset of that name, or null (logged).
  const T* Get(std::string_view name) const {
    auto it = assets_.find(name);
    if (it != assets_.end()) return &it->second;
    engine::Log::Warning("asset database: no asset named \"", name, "\"");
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
// Materials by name.
using MaterialDatabase = ObjectDatabase<engine::MaterialRef>;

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
