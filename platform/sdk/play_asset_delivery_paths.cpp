/*
 * Works out the pack paths once and keeps them in one mutex-guarded state shared by all callers.
 * Defaults are read by name through the type registry, and the runtime path is replaced on the
 * PavliGoogle channel. Reset empties the state, so the next call computes again.
 */
#include "platform/sdk/play_asset_delivery_paths.h"

#include <any>
#include <mutex>

#include "engine/io/files.h"
#include "platform/sdk/app_config.h"
#include "platform/sdk/sdk_texts.h"

namespace Orvex {
namespace {

struct State {
  std::mutex mutex;
  std::optional<std::string> runtimePathRoot;
  std::optional<std::string> _runtimePath;
  std::optional<std::string> _buildPath;
};
State& TheState() {
  static State state;
  return state;
}

std::optional<std::string> ReadSetting(std::string_view property) {
  const engine::RegisteredType* type = PlayAssetDeliveryPaths::GetTyp(SdkTexts::AssetSettingsClass);
  if (!type) return std::nullopt;
  const std::any value = type->GetStaticProperty(property);
  // The pointer form of any_cast yields null for an empty or differently typed value instead of
  // throwing.
  if (const auto* text = std::any_cast<std::string>(&value)) return *text;
  return std::nullopt;
}

}  // namespace

std::string PlayAssetDeliveryPaths::RuntimePathRoot() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  if (!s.runtimePathRoot)
    s.runtimePathRoot =
        engine::Paths::PersistentFolder().string() + std::string(SdkTexts::PadRuntimeRootSuffix);
  return *s.runtimePathRoot;
}

std::string PlayAssetDeliveryPaths::RuntimePath() {
  {
    // The lock must end with this block: RuntimePathRoot takes the same non-recursive mutex, and
    // still holding it there would deadlock.
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    if (s._runtimePath) return *s._runtimePath;
  }
  std::optional<std::string> path = GetAssetSystemDefaultRuntimePath();
  if (AppConfig::CHANNEL() == AppChannel::PavliGoogle)
    path = RuntimePathRoot() + std::string(SdkTexts::PadRuntimePathSuffix);
  // An empty result is not stored, so a settings class registered later is still found.
  if (!path) return {};
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  // Two threads may both compute the path, since the lock was released meanwhile; the later store
  // stays.
  s._runtimePath = path;
  return *path;
}

std::string PlayAssetDeliveryPaths::BuildPath() {
  {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    if (s._buildPath) return *s._buildPath;
  }
  std::optional<std::string> path = GetAssetSystemDefaultBuildPath();
  if (!path) return {};
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s._buildPath = path;
  return *path;
}

const engine::RegisteredType* PlayAssetDeliveryPaths::GetTyp(std::string_view fullName) {
  return engine::TypeRegistry::Current().GetTypeByFullName(fullName);
}

std::optional<std::string> PlayAssetDeliveryPaths::GetAssetSystemDefaultRuntimePath() {
  return ReadSetting(SdkTexts::AssetRuntimePathProperty);
}

std::optional<std::string> PlayAssetDeliveryPaths::GetAssetSystemDefaultBuildPath() {
  return ReadSetting(SdkTexts::AssetBuildPathProperty);
}

void PlayAssetDeliveryPaths::Reset() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.runtimePathRoot.reset();
  s._runtimePath.reset();
  s._buildPath.reset();
}

}  // namespace Orvex
