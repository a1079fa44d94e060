#pragma once
// Keeping the save on the device: "SAVE_DATA.DAT" (the save object in the record format of
// save_format.h) and "VERSION.DAT" (JSON naming the version it holds), both in the
// persistent data folder.
//
// Player data is never lost to a crash, a full disk or a bad file:
// - both files are replaced atomically (temporary file, flush, rename), the data file first
//   and the version file last, so an interruption at any moment leaves a loadable pair;
// - the data file names its own version (its root class), so a missing, unreadable or stale
//   version file never replaces the progress with a fresh save: the save is loaded, or
//   upgraded, from the version its data says;
// - a data file that was read and found damaged is kept aside under a new name (with its
//   version file), the problem is logged as an error and kept in LastRecovery(), and only then
//   is a fresh save started;
// - a data or version file that may not be opened (permission denied, another user's, a
//   folder, pipe or device in its place) fails the load with engine::FileAccessError naming
//   the file and the reason: nothing is kept aside or written over;
// - a save newer than this build (its data file's root class, or the version file, names a
//   later version) fails the load with SaveVersionError and leaves both files untouched;
// - the temporaries of both files that killed writes left behind are removed on load.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/save/save_format.h"
#include "data/save/save_versions.h"
#include "engine/core/event.h"

namespace Korvane {

// The class that holds a save of one version.
struct SaveDataBinder {
  std::unique_ptr<BaseSaveData> (*SaveDataClass)() = nullptr;
};

class SaveDataConfig {
 public:
  static constexpr std::string_view SAVE_DATA_VERSION_FILE = "VERSION.DAT";
  static constexpr std::string_view SAVE_DATA_FILE_NAME = "SAVE_DATA.DAT";
  static constexpr SaveDataVersion TargetVersion = SaveDataVersion::Version16;
  static constexpr bool SHOW_LOG = true;
  // The save files are stored in the clear; no cipher key is kept in the program.
  static constexpr bool UseAesEncrypt = false;

  // Version 10 to 16, ascending.
  static const std::map<SaveDataVersion, SaveDataBinder>& VersionDictionary();
  static std::filesystem::path VersionFilePath();
  static std::filesystem::path SaveDataFilePath();
};

// The content of the version file.
struct VersionInfo {
  SaveDataVersion Version = SaveDataConfig::TargetVersion;
  int64_t BuildTimeStamp = 0;  // Unix seconds (UTC) when the record was made

  VersionInfo() = default;
  // Stamps the current time.
  explicit VersionInfo(SaveDataVersion version);
  // {"Version":16,"BuildTimeStamp":...}
  std::string ToJson() const;
  // The stored version (a member the text lacks reads as 0); engine::FormatError when the
  // text is not a JSON object or Version is not an integer.
  static int32_t ReadVersion(std::string_view text);
};

class DatFileTools {
 public:
  // The file's bytes; engine::IoError when it is missing or cannot be read, SaveFormatError
  // when it is larger than any save.
  static std::string ReadFormDat(const std::filesystem::path& path);
  // Replaces the file atomically.
  static void SaveToDat(const std::filesystem::path& path, std::string_view bytes);
  static std::string Object2Bytes(const BaseSaveData& obj);
  static std::unique_ptr<BaseSaveData> Bytes2Object(std::string_view bytes);
};

// One upgrade run: from the stored version to the target, one version at a time.
class SaveDataUpgrade {
 public:
  SaveDataUpgrade(SaveDataVersion curVersion, std::unique_ptr<BaseSaveData> curCurVersionData,
                  SaveDataVersion targetVersion);
  std::unique_ptr<BaseSaveData> Upgrade();
  static std::unique_ptr<BaseSaveData> Upgrade(std::unique_ptr<BaseSaveData> data,
                                               SaveDataVersion nexVersion);

 private:
  std::queue<SaveDataVersion> _upgradeQueue;
  std::unique_ptr<BaseSaveData> _curVersionData;
};

// What a load had to do about files it could not use.
struct SaveRecovery {
  std::string problem;                      // why the files were not used
  std::filesystem::path keptDataFile;       // where the data file went (empty: not moved)
  std::filesystem::path keptVersionFile;    // where the version file went (empty: not moved)
};

// The stored files as they are, for inspection: nothing is changed.
struct SaveInspection {
  std::optional<std::string> versionText;   // the version file's text, when present
  std::unique_ptr<BaseSaveData> data;       // the decoded data file, when present
};

class SaveDataTool {
 public:
  // The loaded save; loads it on first use (one thread loads, the others wait).
  static SaveDataV16& Data();
  // Loads the save when none is loaded.
  static void Build();
  // Loads, upgrades or creates the save.
  static void Load();
  // Writes the data file (subscribers of BeforeSaveEvent first). Not the version file.
  static void Save();
  // The data file, then the version file.
  static void SaveWithVersion();
  // False when no save is loaded.
  static bool Write();
  static void WriteVersion();
  static std::unique_ptr<BaseSaveData> Read();
  static int32_t GetVersion();
  // Both files exist.
  static bool HasData();
  static void CheckConfig();
  static void Log(std::string_view text);
  static bool HasInstance();
  // Forgets the loaded save: the next access loads the files again.
  static void DataSetNull();

  // Invoked by every Save before it writes.
  static engine::Event<>& BeforeSaveEvent();

  // What the last load did about unusable files, if anything.
  static const std::optional<SaveRecovery>& LastRecovery();
  // The loaded save was made new (nothing stored, or what was stored could not be used)
  // rather than read from the data file, whatever the version file said.
  [[nodiscard]] static bool CreatedNew();
  // Reads both files without changing anything: SaveFormatError, engine::FormatError or
  // engine::IoError when one of them cannot be read.
  static SaveInspection Inspect();
  // Keeps any stored files aside as "<name>.replaced-<stamp>" (giving the reason) and starts a
  // fresh save.
  static SaveRecovery ReplaceWithNew(std::string_view reason);

  // How both files reach the disk; the default replaces them atomically
  // (engine::WriteFileAtomic). Another medium, or a test that fails or stops a write, puts
  // its own here; null restores the default.
  using FileWriter = std::function<void(const std::filesystem::path&, std::string_view)>;
  static void SetFileWriter(FileWriter writer);
  // How a file that cannot be used is kept aside before a fresh save replaces it; the default
  // is engine::MoveAside. It returns the new path, or throws engine::IoError when the file
  // cannot be kept: then the load fails and nothing is written over it. Null restores the
  // default.
  using FileMover =
      std::function<std::filesystem::path(const std::filesystem::path&, std::string_view reason)>;
  static void SetFileMover(FileMover mover);

 private:
  static void CreateNew();
  // `kind` names the kept files ("name.<kind>-<stamp>"): "corrupt" for files that cannot be used.
  static SaveRecovery KeepAside(std::string_view reason, std::string_view kind = "corrupt");
  static void SetData(std::unique_ptr<SaveDataV16> data);
};

}  // namespace Korvane
