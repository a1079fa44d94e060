#pragma once
// The application's core resource sets, loaded once per process by address, and its settings.
//
//   AppCoreSources         the song lists (overseas and the rest), the note charts by name, the
//                          interface database, the loading view's template and the sounds
//   FirstLevelCoreSources  the same for a first start into the tutorial level: the level-load
//                          interface database in place of the full one
//   AppSettings            built-in flags of the application ("settings/AppSettings")
// Whoever completes a set's load makes it the instance (SetInstance, or LoadAsync which does it
// on success); everything else reads it through Instance(), which throws CoreSourcesError
// while none is loaded. The level's own set, LevelCoreSources, is in level_assets.h.
//
// In the catalogue each set is a "data" entry whose members name its dependencies:
//   { "tables": ADDRESS, "seaSongs": ADDRESS, "cnSongs": ADDRESS, "charts": LABEL,
//     "loadingView": ADDRESS, "sounds": ADDRESS, "ui": { "panels": LABEL, "components": LABEL,
//     "basic": LABEL } }
// A sound database entry lists its clips by name and file; the files are read from the sound
// folder given at registration (the build generates them):
//   { "folder": "sounds", "clips": [ { "name": "explode", "file": "explode.wav" }, ... ] }
// A clip file that is missing or cannot be decoded is left out with a content error; the sound
// player then logs the member as missing.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/services/app_channel.h"
#include "engine/assets/asset_types.h"
#include "engine/assets/handle.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "gameplay/effects/sound_database.h"
#include "gameplay/songs/level_ui_data.h"
#include "gameplay/songs/object_database.h"

namespace engine {
class AssetCatalog;
}

namespace Korvane {

// A resource set read before it is loaded.
class CoreSourcesError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The fields the two application sets share; SongListJson picks the channel's list.
class CoreSourcesBase {
 public:
  std::string Name;
  std::shared_ptr<const engine::TextAsset> TableAsset;  // not read: tables load through TableHelper
  std::shared_ptr<const engine::TextAsset> SeaSongJson;
  std::shared_ptr<const engine::TextAsset> CNSongJson;
  std::shared_ptr<TextAssetDatabase> MusicJsonDatabase;
  engine::Ref<engine::SceneObject> LoadingView;
  std::shared_ptr<Korvane::SoundDatabase> SoundDatabase;

  // The song list of the channel: SeaSongJson on Google, IOSOverseas and PavliGoogle, else
  // CNSongJson ("" when that list is missing).
  std::string GetSongListJson(AppChannel channel) const;
  // The same for the build's channel.
  std::string GetSongListJson() const;

  static bool UsesSeaSongs(AppChannel channel);
};

class AppCoreSources : public CoreSourcesBase {
 public:
  std::shared_ptr<UIDatabase> UiDatabase;

  static bool IsLoaded() { return static_cast<bool>(instance_); }
  static AppCoreSources& Instance();
  static void SetInstance(std::shared_ptr<AppCoreSources> sources) { instance_ = std::move(sources); }
  // Loads the set at `address`; on success it becomes the instance before `done` is called.
  // The handle is the caller's to release.
  static engine::AssetHandle<AppCoreSources> LoadAsync(engine::AssetCatalog& catalog,
                                                       std::string_view address = kAddress);
  static constexpr std::string_view kAddress = "AppCoreSources";

 private:
  static inline std::shared_ptr<AppCoreSources> instance_;
};

class FirstLevelCoreSources : public CoreSourcesBase {
 public:
  std::shared_ptr<LoadLevelUIData> loadLevelUIData;

  static bool IsLoaded() { return static_cast<bool>(instance_); }
  static FirstLevelCoreSources& Instance();
  static void SetInstance(std::shared_ptr<FirstLevelCoreSources> sources) { instance_ = std::move(sources); }
  static engine::AssetHandle<FirstLevelCoreSources> LoadAsync(engine::AssetCatalog& catalog,
                                                              std::string_view address = kAddress);
  static constexpr std::string_view kAddress = "FirstLevelCoreSources";

 private:
  static inline std::shared_ptr<FirstLevelCoreSources> instance_;
};

class AppSettings {
 public:
  bool IsAmazonApp = false;

  static constexpr std::string_view kResourcePath = "settings/AppSettings";
  // Loaded from the built-in resources of the current catalogue on first use and kept; a
  // missing resource (or no catalogue) gives the defaults, a broken one logs and does too.
  static const AppSettings& GetSettings();
  // Forgets the loaded settings (tests).
  static void Reset();
};

struct CoreSourceOptions {
  // Where sound database entries find their clip files.
  std::filesystem::path soundFolder;
};

// Registers the data types AppCoreSources, FirstLevelCoreSources, SoundDatabase and
// AppSettings with the catalogue.
void RegisterCoreSourceAssets(engine::AssetCatalog& catalog, CoreSourceOptions options);

}  // namespace Korvane
