// `tonerun save dump`: prints the version file and the decoded save of the data folder as
// JSON, changing nothing. `tonerun save new`: starts over as a new player: keeps any stored
// save aside, writes a fresh one (the defaults of a new player, from the bundled tables) and
// forgets the progress the settings hold, keeping the player's own settings.
#include <iostream>

#include "app/cli.h"
#include "data/save/save_format.h"
#include "data/save/save_storage.h"
#include "data/tables/table_helper.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "framework/prefs/local_settings.h"

namespace tonerun_app {
namespace {

using Korvane::SaveDataConfig;
using Korvane::SaveDataTool;

int Dump() {
  const std::string folder = engine::Paths::PersistentFolder().string();
  const std::string dataName(SaveDataConfig::SAVE_DATA_FILE_NAME);
  const std::string versionName(SaveDataConfig::SAVE_DATA_VERSION_FILE);
  Korvane::SaveInspection found;
  try {
    found = SaveDataTool::Inspect();
  } catch (const std::exception& e) {
    std::cerr << "tonerun save dump: the save in " << folder << " cannot be read: " << e.what()
              << "\n";
    return 1;
  }
  if (!found.data) {
    std::cerr << "tonerun save dump: there is no " << dataName << " in " << folder << "\n";
    return 1;
  }
  engine::OrderedJson out = engine::OrderedJson::object();
  out["folder"] = folder;
  if (found.versionText) {
    try {
      out[versionName] = engine::json::ParseOrdered(*found.versionText, versionName);
    } catch (const engine::FormatError& e) {
      std::cerr << "tonerun save dump: " << e.what() << "\n";
      return 1;
    }
  } else {
    std::cerr << "tonerun save dump: there is no " << versionName << " in " << folder
              << "; the game reads the version from " << dataName << "\n";
    out[versionName] = nullptr;
  }
  out[dataName] = Korvane::SaveToJson(*found.data);
  std::cout << out.dump(2) << "\n";
  return 0;
}

int New() {
  Halden::Excel2Json::Export::TableHelper::Build();
  const Korvane::SaveRecovery kept = SaveDataTool::ReplaceWithNew("replaced by tonerun save new");
  for (const auto& path : {kept.keptDataFile, kept.keptVersionFile}) {
    if (!path.empty()) std::cout << "Kept the previous file as " << path.string() << "\n";
  }
  // The settings hold progress too (the tutorial, the counters): a new player starts without it.
  Halden::LocalSettings::ResetPlayerProgress();
  std::cout << "Wrote a new player's save (version " << static_cast<int>(SaveDataConfig::TargetVersion)
            << ") in " << engine::Paths::PersistentFolder().string() << "\n"
            << "The tutorial comes first again; the settings (music and sound volume, sensitivity,\n"
            << "vibration, language) are kept.\n";
  return 0;
}

int RunSave(const Args& args) {
  const std::string& action = args.Positional()[0];
  if (action == "dump") return Dump();
  if (action == "new") return New();
  throw UsageError("unknown action \"" + action + "\" (dump or new)");
}

const CommandRegistrar registrar{Command{
    "save",
    "show the stored save, or start a new one",
    "dump|new",
    "dump  prints VERSION.DAT and the decoded SAVE_DATA.DAT of the data folder as JSON,\n"
    "      changing nothing; exits 1 with the reason when a file cannot be read.\n"
    "new   starts over as a new player: keeps the stored save files aside as\n"
    "      SAVE_DATA.DAT.replaced-<stamp> and VERSION.DAT.replaced-<stamp> (never deleted),\n"
    "      writes a fresh save with the defaults of a new player and forgets the progress the\n"
    "      settings hold (the tutorial, the counters), so the next run starts with the\n"
    "      tutorial. The settings the player chose (music and sound volume, sensitivity,\n"
    "      vibration, language) are kept.",
    {},
    1,
    1,
    RunSave}};

}  // namespace
}  // namespace tonerun_app
