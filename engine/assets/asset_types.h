#pragma once
// What the catalogue hands out besides the game's own registered types: text files, raw JSON
// documents, plain files whose kind has no loader, and the records of locations, downloads
// and loaded scenes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/json.h"

namespace engine {

class Engine;
class Scene;

// A text file of the content ("text" entries, and built-in text resources).
struct TextAsset {
  std::string name;
  std::string address;
  std::string text;
};

// A JSON document of the content ("data" entries without a registered type).
struct DataAsset {
  std::string name;
  std::string address;
  Json data;
};

// A file whose kind has no registered loader: its place on disk, for code that reads it.
struct FileAsset {
  std::string name;
  std::string address;
  std::string kind;
  std::filesystem::path path;
};

// Where an asset comes from, as the catalogue describes it before loading anything.
struct ResourceLocation {
  std::string address;
  std::string kind;
  std::string name;
  std::string group;
  std::vector<std::string> labels;
  std::vector<std::string> dependencies;  // addresses, recursively, each before its users
};

// Progress of a dependency download, in bytes.
struct DownloadStatus {
  int64_t totalBytes = 0;
  int64_t downloadedBytes = 0;
  bool isDone = false;
  float Percent() const {
    return totalBytes > 0 ? static_cast<float>(static_cast<double>(downloadedBytes) /
                                               static_cast<double>(totalBytes))
                          : (isDone ? 1.f : 0.f);
  }
};

// A scene loaded by address. The engine keeps one normal scene at a time: the instance stays
// loaded until a later single-mode load replaces it.
struct SceneInstance {
  std::string address;
  std::string sceneName;
  int sceneHandle = 0;
  // The loaded scene while it is still the engine's active scene, else nullptr.
  Scene* Get(Engine& engine) const;
};

}  // namespace engine
