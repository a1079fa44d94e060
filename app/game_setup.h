#pragma once
// The composition of the game: every hook between the subsystems is connected here, once,
// and the core resources are loaded here in the start-up's order (tables, song content, save).

#include <filesystem>
#include <optional>
#include <string>

#include "data/save/save_storage.h"
#include "engine/core/engine.h"

namespace tonerun_app {

// The folder of the content generated at build time (the song clips); TONERUN_GENERATED
// overrides it.
std::filesystem::path GeneratedFolder();

// Registers the classes that are found by full name at run time (the asset system's settings,
// the platform layer's classes). main calls it once at start; calling it again changes nothing.
void RegisterProgramTypes();

// Loads the build configuration (engine::FormatError naming the file and field when it is
// missing or broken, which stops start-up) and connects the hooks of the save, the songs, the
// local settings, the level flow and the global commands, the build's channel among them.
// Safe to call more than once: the first call that succeeds does the work.
void ConnectGameServices();

// The screens' ad requests (Korvane::UIAdServices) go to the facade's placement rules.
void ConnectUIAds();

// The command line's --channel NAME: the run serves that store channel instead of the
// configured one. UsageError naming the channels for an unknown name; nothing for none.
void ApplyChannelOption(const std::optional<std::string>& name);

// The command line's --google-account ID: the PavliGoogle desktop device signs in as that
// player id for this run only (before the stored setting platform.google.desktop_account;
// nothing is written). UsageError for an id that is not 1 to 64 letters, digits, '_' or '-'.
void ApplyGoogleAccountOption(const std::optional<std::string>& id);

// Makes the platform facade for this engine (PlatformSdk::Instance): the channel's SDK bound,
// or none, and the in-process cloud archive started where the channel has no archive of its
// own. The game reaches the platform through it from then on.
void StartPlatform();

struct CoreResources {
  size_t validSongs = 0;           // songs the catalogue shows
  bool freshSave = false;          // the save was made new by this start: a new player
  std::optional<Korvane::SaveRecovery> recovery;  // an unreadable save kept aside
  std::filesystem::path saveFile;  // where the save lives
};

// The start-up's core-resources step (LoadCoreSourcesCommand): loads the tables and the save,
// installs the bundled song content (catalogue, charts, packaged clips) and refreshes the save
// from the catalogue's songs; then the day check of the save runs. Errors of the content (engine::FormatError,
// engine::IoError) and of a save newer than this build (SaveVersionError) reach the caller.
CoreResources LoadCoreResources(const std::filesystem::path& contentDir,
                                const std::filesystem::path& generatedDir);

// For a command that works on the game's data: connects the services, starts the platform and
// loads the core resources. False, with "tonerun COMMAND: WHAT: reason" on stderr, when the
// content cannot be read.
bool StartGameData(const std::string& command, const std::string& what);

// What the start-up's core step left: the catalogue's songs and the save's state.
CoreResources StartedCoreResources();

// Registers the main scene and the game scene on the engine (each an empty scene unless one
// is registered already; the level builds its own world in the game scene). The main scene
// switches the song clips' periodic release on.
void RegisterGameScenes(engine::Engine& eng);

}  // namespace tonerun_app
