#pragma once
// The asset system's path settings, offered by name through the type registry (class
// "engine.AssetSettings", static properties "RuntimePath" and "BuildPath") so that code that
// only knows the names can read them.

#include <string>
#include <string_view>

#include "engine/core/type_registry.h"

namespace engine {

class AssetSettings {
 public:
  static constexpr std::string_view kFullName = "engine.AssetSettings";
  static constexpr std::string_view kRuntimePathProperty = "RuntimePath";
  static constexpr std::string_view kBuildPathProperty = "BuildPath";

  // Where the catalogue's content is read at run time: the packaged folder.
  static std::string RuntimePath();
  // Where the content is built: our content is authored in place, so the packaged folder too.
  static std::string BuildPath();
  static void Register(TypeRegistry& registry);
};

}  // namespace engine
