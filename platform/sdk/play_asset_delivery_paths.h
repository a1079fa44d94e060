#pragma once
// The load and build paths that the asset system's settings can name for Play Asset Delivery
// packs. On the PavliGoogle channel the packs are unpacked into the persistent folder, so the
// runtime path points there; everywhere else both are the asset system's own defaults, read by
// name from its settings class through the type registry.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/type_registry.h"

namespace Orvex {

class PlayAssetDeliveryPaths {
 public:
  // The persistent folder followed by the packs' folder; fixed at first use.
  static std::string RuntimePathRoot();
  // Computed on first use and kept (the empty text while nothing can be computed).
  static std::string RuntimePath();
  static std::string BuildPath();

  // The class registered under that full name, or nullptr.
  static const engine::RegisteredType* GetTyp(std::string_view fullName);
  // The asset system's default paths; nothing when its settings class or the property is
  // missing or not a text.
  static std::optional<std::string> GetAssetSystemDefaultRuntimePath();
  static std::optional<std::string> GetAssetSystemDefaultBuildPath();

  // Forgets the computed paths (tests, and a change of data folder before start-up).
  static void Reset();
};

}  // namespace Orvex
