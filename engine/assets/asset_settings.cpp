/*
 * Publishes the packaged folder as both path settings in the type registry. Register hands over
 * getters instead of strings, so the folder is looked up when a getter is called.
 */
#include "engine/assets/asset_settings.h"

#include <any>

#include "engine/io/files.h"

namespace engine {

std::string AssetSettings::RuntimePath() { return Paths::PackagedFolder().string(); }
std::string AssetSettings::BuildPath() { return Paths::PackagedFolder().string(); }

void AssetSettings::Register(TypeRegistry& registry) {
  registry.Register<AssetSettings>(std::string(kFullName))
      .StaticProperty(std::string(kRuntimePathProperty), [] { return std::any(RuntimePath()); })
      .StaticProperty(std::string(kBuildPathProperty), [] { return std::any(BuildPath()); });
}

}  // namespace engine
