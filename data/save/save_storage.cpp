/*
 * Loads, upgrades, creates and writes the player's save, which lives in a data file and a small
 * version file. Load decodes the data file, trusts the version of the decoded object over the
 * version file, runs older objects through SaveDataUpgrade one version at a time, and publishes
 * the result through SetData. The loaded object, the recovery record and the replaceable writer
 * and mover share one ToolState. Writes go through DatFileTools::SaveToDat, data file before
 * version file. Files that can't be used are moved aside before CreateNew writes to their paths.
 */
#include "data/save/save_storage.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "data/save/save_services.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/log.h"

namespace Korvane {

namespace fs = std::filesystem;

namespace {

// The target as a plain number, because the version file may hold a number that no enumerator has.
constexpr int32_t kTarget = static_cast<int32_t>(SaveDataConfig::TargetVersion);

// Gives every save class a creator of the same signature, so that a plain function pointer in
// SaveDataBinder can hold it.
template <typename T>
std::unique_ptr<BaseSaveData> Make() {
  return std::make_unique<T>();
}

// The lock covers loading, forgetting and replacing the save. Load, CreateNew and SetData don't
// take it themselves: Data, Build and ReplaceWithNew call them with it held, and since std::mutex
// isn't recursive, locking again inside them would deadlock.
struct ToolState {
  std::mutex lock;
  std::unique_ptr<SaveDataV16> owner;
  // The same object as owner, published for readers that don't take the lock. It is set and
  // cleared together with owner.
  std::atomic<SaveDataV16*> data{nullptr};
  engine::Event<> beforeSave;
  std::optional<SaveRecovery> recovery;
  bool createdNew = false;  // the loaded save was made new rather than read
  SaveDataTool::FileWriter writer;
  SaveDataTool::FileMover mover;
};

ToolState& State() {
  // Built on the first call, so it is ready even when another static initializer asks for the
  // save.
  static ToolState state;
  return state;
}

std::string VersionText(int32_t version) { return std::to_string(version); }

fs::path KeepFileAside(const fs::path& path, std::string_view reason, std::string_view kind = "corrupt") {
  // An installed mover gets only the path and the reason; kind shapes the name only in the default
  // move.
  if (const auto& mover = State().mover) return mover(path, reason);
  return engine::MoveAside(path, reason, kind);
}

// The version file's text, bounded: it is a few dozen bytes. engine::FileAccessError when it
// is there but may not be read.
std::optional<std::string> ReadVersionFile() {
  const fs::path path = SaveDataConfig::VersionFilePath();
  try {
    return engine::TryReadFile(path, SaveTexts::MaxVersionFileBytes);
  } catch (const engine::FileTooLargeError&) {
    // Turned into a FormatError so that Load treats an oversized version file like any other
    // unusable record and takes the version from the data file.
    throw engine::FormatError(std::string(SaveDataConfig::SAVE_DATA_VERSION_FILE) + " holds more than " +
                              std::to_string(SaveTexts::MaxVersionFileBytes) + " bytes, more than a version record");
  }
}

// A save file that may not be opened (permission denied, another user's, not a regular file)
// holds progress that is not known to be lost: the start stops, naming it, and nothing is
// kept aside or written over.
[[noreturn]] void StopOnInaccessible(const engine::FileAccessError& e) {
  throw engine::FileAccessError("the save cannot be opened, and is left as it is: " + std::string(e.what()));
}

// A stored value outside what the game makes is read as the nearest one it does make, with one
// warning naming the field; the file keeps it until the next save.
template <typename T>
void ClampField(const char* field, T& value, T low, T high) {
  // Both bounds are allowed values. A Coin of -5 fails the test, becomes 0 and is logged with both
  // numbers.
  if (value >= low && value <= high) return;
  const T was = value;
  value = std::clamp(value, low, high);
  engine::Log::Warning(SaveDataConfig::SAVE_DATA_FILE_NAME, ": \"", field, "\" holds ", was, ", outside ", low, " to ",
                       high, ": read as ", value);
}

// The latest day stamp taken: the end of the year 9999 (UTC), far past any real login.
constexpr int64_t kLastDayStamp = 253402300799;

void ClampStoredValues(SaveDataV16& save) {
  // The int32_t fields already end at this value, so only negative numbers are changed in them.
  // ClampField deduces one type from all its value arguments, hence the int64_t{0} for the day
  // stamp.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  ClampField("Coin", save.Coin, 0, kMax);
  ClampField("Exp", save.Exp, 0, kMax);
  ClampField("LastLoginDayStamp", save.LastLoginDayStamp, int64_t{0}, kLastDayStamp);
  ClampField("CurrentLevelReward", save.CurrentLevelReward, 0, kMax);
}

}  // namespace

// ---- SaveDataConfig ----

const std::map<SaveDataVersion, SaveDataBinder>& SaveDataConfig::VersionDictionary() {
  // Ordered by version number, which SaveDataUpgrade relies on to queue its steps. A new version
  // needs an entry here, or CheckConfig refuses it as the target and no upgrade can pass through
  // it.
  static const std::map<SaveDataVersion, SaveDataBinder> versions = {
      {SaveDataVersion::Version10, {&Make<SaveDataV10>}},
      {SaveDataVersion::Version11, {&Make<SaveDataV11>}},
      {SaveDataVersion::Version12, {&Make<SaveDataV12>}},
      {SaveDataVersion::Version13, {&Make<SaveDataV13>}},
      {SaveDataVersion::Version14, {&Make<SaveDataV14>}},
      {SaveDataVersion::Version15, {&Make<SaveDataV15>}},
      {SaveDataVersion::Version16, {&Make<SaveDataV16>}},
  };
  return versions;
}

fs::path SaveDataConfig::VersionFilePath() {
  return engine::Paths::PersistentFolder() / std::string(SAVE_DATA_VERSION_FILE);
}

fs::path SaveDataConfig::SaveDataFilePath() {
  return engine::Paths::PersistentFolder() / std::string(SAVE_DATA_FILE_NAME);
}

// ---- VersionInfo ----

VersionInfo::VersionInfo(SaveDataVersion version)
    : Version(version), BuildTimeStamp(SaveServices::Now()) {}

std::string VersionInfo::ToJson() const {
  engine::OrderedJson j = engine::OrderedJson::object();
  j["Version"] = static_cast<int32_t>(Version);
  j["BuildTimeStamp"] = BuildTimeStamp;
  return j.dump();
}

// Returns the raw number without judging whether this build knows it; Load compares it with the
// target.
int32_t VersionInfo::ReadVersion(std::string_view text) {
  const std::string source(SaveDataConfig::SAVE_DATA_VERSION_FILE);
  const engine::Json j = engine::json::ParseBounded(text, source, SaveTexts::MaxVersionFileBytes);
  if (!j.is_object()) throw engine::FormatError(source + " does not hold a JSON object");
  auto it = j.find("Version");
  // In Load, 0 is below the target and so passes the check for newer saves. It then differs from
  // the data file's version, which wins.
  if (it == j.end()) return 0;
  // The range is tested before the conversion because get<int32_t> would narrow silently:
  // 4294967312 is 2^32 + 16 and would come out as 16. The type test stands first, so only integers
  // reach the comparisons.
  if (!it->is_number_integer() || *it < std::numeric_limits<int32_t>::min() ||
      *it > std::numeric_limits<int32_t>::max()) {
    throw engine::FormatError(source + ": \"Version\" is not a version number");
  }
  return it->get<int32_t>();
}

// ---- DatFileTools ----

std::string DatFileTools::ReadFormDat(const fs::path& path) {
  std::optional<std::string> bytes;
  try {
    // The read stops past the cap whatever the file's size looked like.
    bytes = engine::TryReadFile(path, SaveTexts::MaxDataFileBytes);
  } catch (const engine::FileTooLargeError&) {
    // Load handles SaveFormatError as a damaged save, so an oversized file is moved aside and not
    // decoded.
    throw SaveFormatError("\"" + path.string() + "\" holds more than " +
                          std::to_string(SaveTexts::MaxDataFileBytes) + " bytes, more than any save");
  }
  if (!bytes) throw engine::IoError("the save file \"" + path.string() + "\" does not exist");
  return std::move(*bytes);
}

void DatFileTools::SaveToDat(const fs::path& path, std::string_view bytes) {
  // Both files pass through here, so an installed writer sees every write of the save; an empty
  // one selects the atomic default.
  if (const auto& writer = State().writer) {
    writer(path, bytes);
  } else {
    engine::WriteFileAtomic(path, bytes);
  }
}

std::string DatFileTools::Object2Bytes(const BaseSaveData& obj) { return WriteSaveBytes(obj); }

std::unique_ptr<BaseSaveData> DatFileTools::Bytes2Object(std::string_view bytes) {
  return ReadSaveBytes(bytes);
}

// ---- SaveDataUpgrade ----

SaveDataUpgrade::SaveDataUpgrade(SaveDataVersion curVersion,
                                 std::unique_ptr<BaseSaveData> curCurVersionData,
                                 SaveDataVersion targetVersion)
    : _curVersionData(std::move(curCurVersionData)) {
  // Fills the queue with the versions after the current one, up to and including the target.
  // Nothing is converted until Upgrade runs.
  SaveDataTool::Log("upgrading the save from version " +
                    VersionText(static_cast<int32_t>(curVersion)) + " to version " +
                    VersionText(static_cast<int32_t>(targetVersion)));
  const auto& versions = SaveDataConfig::VersionDictionary();  // ascending
  std::ptrdiff_t start = -1, end = -1, index = 0;
  for (const auto& [version, binder] : versions) {
    if (version == curVersion) start = index;
    if (version == targetVersion) end = index;
    ++index;
  }
  index = 0;
  for (const auto& [version, binder] : versions) {
    // From version 13 to 16, start is 3 and end is 6, so indexes 4, 5 and 6 queue versions 14, 15
    // and 16. With equal versions nothing is queued and Upgrade hands the object back unchanged.
    if (index > start && index <= end) _upgradeQueue.push(version);
    ++index;
  }
}

std::unique_ptr<BaseSaveData> SaveDataUpgrade::Upgrade() {
  // Moves the object out and drains the queue, so one SaveDataUpgrade serves one run.
  std::unique_ptr<BaseSaveData> data = std::move(_curVersionData);
  while (!_upgradeQueue.empty()) {
    const SaveDataVersion next = _upgradeQueue.front();
    _upgradeQueue.pop();
    data = Upgrade(std::move(data), next);
  }
  return data;
}

std::unique_ptr<BaseSaveData> SaveDataUpgrade::Upgrade(std::unique_ptr<BaseSaveData> data,
                                                       SaveDataVersion nexVersion) {
  const SaveDataBinder& binder = SaveDataConfig::VersionDictionary().at(nexVersion);
  const std::string version = VersionText(static_cast<int32_t>(nexVersion));
  SaveDataTool::Log("upgrading the save to version " + version);
  std::unique_ptr<BaseSaveData> next = binder.SaveDataClass();
  // The new object copies what it needs from the old one, which this function still owns and which
  // is destroyed only after the step. A step handed the wrong version throws SaveUpgradeError, and
  // that ends the whole upgrade.
  next->OnUpgradeFrom(data.get());
  SaveDataTool::Log("the save is now of version " + version);
  return next;
}

// ---- SaveDataTool ----

SaveDataV16& SaveDataTool::Data() {
  ToolState& s = State();
  // Once a save is loaded, this is the whole cost of an access. The acquire pairs with the release
  // in SetData, so a reader that sees the pointer also sees the finished object.
  if (SaveDataV16* data = s.data.load(std::memory_order_acquire)) return *data;
  std::lock_guard guard(s.lock);
  // Another thread may have loaded the save while this one waited for the lock; without the second
  // look it would be loaded twice.
  if (SaveDataV16* data = s.data.load(std::memory_order_acquire)) return *data;
  Load();
  return *s.data.load(std::memory_order_acquire);
}

void SaveDataTool::Build() {
  ToolState& s = State();
  std::lock_guard guard(s.lock);
  if (!HasInstance()) Load();
}

void SaveDataTool::Load() {
  ToolState& s = State();
  // Comes before any file is touched, so a version table without the target leaves the disk as it
  // was.
  CheckConfig();
  s.recovery.reset();
  s.createdNew = false;
  const fs::path dataPath = SaveDataConfig::SaveDataFilePath();
  const std::string dataName(SaveDataConfig::SAVE_DATA_FILE_NAME);
  const std::string versionName(SaveDataConfig::SAVE_DATA_VERSION_FILE);
  // What writes of these two files cut short by a kill left behind; nothing else is touched.
  engine::RemoveLeftoverTemporariesOf(dataPath);
  engine::RemoveLeftoverTemporariesOf(SaveDataConfig::VersionFilePath());
  std::error_code ec;
  if (!fs::exists(dataPath, ec)) {
    // A version file alone holds no progress.
    CreateNew();
    return;
  }

  std::optional<int32_t> stored;
  bool versionUnreadable = false;
  if (fs::exists(SaveDataConfig::VersionFilePath(), ec)) {
    // Not a version record, or a file that cannot be read at all (a folder in its place).
    const auto unusable = [&](const std::exception& e) {
      versionUnreadable = true;
      engine::Log::Warning(versionName, " cannot be read (", e.what(),
                           "); the version is taken from ", dataName);
    };
    try {
      // An access failure is caught first and ends the load; the other failures only cost the
      // version file its say.
      stored = GetVersion();
    } catch (const engine::FileAccessError& e) {
      StopOnInaccessible(e);
    } catch (const engine::FormatError& e) {
      unusable(e);
    } catch (const engine::IoError& e) {
      unusable(e);
    }
    // Checked before the data file is read: with 17 stored and a target of 16 the load ends here
    // with nothing moved or written.
    if (stored && *stored > kTarget) {
      throw SaveVersionError("the stored save is of version " + VersionText(*stored) +
                             ", newer than version " + VersionText(kTarget) +
                             " of this game: it is left as it is");
    }
  }

  std::unique_ptr<BaseSaveData> obj;
  // A save of a newer build (SaveVersionError) passes through: both files stay as they are.
  std::string unreadable;
  try {
    obj = Read();
  } catch (const engine::FileAccessError& e) {
    StopOnInaccessible(e);
  } catch (const SaveFormatError& e) {
    unreadable = e.what();
  } catch (const engine::IoError& e) {
    unreadable = e.what();
  }
  // The order matters: CreateNew writes to the same two paths, so the old files have to be moved
  // first. If moving the data file throws, the load ends before anything is written over it.
  if (!obj) {
    const std::string problem = dataName + " cannot be read: " + unreadable;
    engine::Log::Error(problem);
    s.recovery = KeepAside(problem);
    engine::Log::Error("the unreadable save was kept as \"", s.recovery->keptDataFile.string(),
                       "\"; starting a new save");
    CreateNew();
    return;
  }
  // Moved only once the data file has been decoded. stored is still empty in this case, so a fresh
  // version file is written further down.
  if (versionUnreadable) KeepFileAside(SaveDataConfig::VersionFilePath(), "not a version record");

  const int32_t version = static_cast<int32_t>(obj->GetSaveVersion());
  if (!stored) {
    Log(dataName + " holds version " + VersionText(version) + " and has no usable " + versionName);
  } else if (*stored != version) {
    // The data file is written first: a version file behind it is an upgrade cut short.
    engine::Log::Warning(versionName, " names version ", *stored, " but ", dataName,
                         " holds version ", version, ": it is read as version ", version);
  }

  // The save is already current, so the data file isn't rewritten and clamped values stay in
  // memory until the next save. The version file is written only when it is missing, unusable or
  // names another version; an empty stored also compares unequal to kTarget.
  if (version == kTarget) {
    ClampStoredValues(*static_cast<SaveDataV16*>(obj.get()));
    SetData(std::unique_ptr<SaveDataV16>(static_cast<SaveDataV16*>(obj.release())));
    if (stored != kTarget) WriteVersion();
    return;
  }
  // Taken before obj is moved from, because the order in which call arguments are evaluated isn't
  // fixed.
  const SaveDataVersion from = obj->GetSaveVersion();
  SaveDataUpgrade upgrade(from, std::move(obj), SaveDataConfig::TargetVersion);
  std::unique_ptr<BaseSaveData> result = upgrade.Upgrade();
  auto* current = dynamic_cast<SaveDataV16*>(result.get());
  // Ownership is released only after this check, so result still frees the object if it throws.
  if (!current) throw SaveUpgradeError("the upgrade chain did not end at the current version");
  result.release();
  ClampStoredValues(*current);
  SetData(std::unique_ptr<SaveDataV16>(current));
  // The upgraded data reaches the disk before the version file names the target. If the run stops
  // between the two writes, the next load finds current data with an old version file and only
  // rewrites the latter.
  SaveWithVersion();
}

void SaveDataTool::CreateNew() {
  Log("creating a new save of version " + VersionText(kTarget));
  auto data = std::make_unique<SaveDataV16>();
  data->OnCreate();
  // Has to come before SaveWithVersion, because Write takes the object from State().data and
  // writes nothing while it is null.
  SetData(std::move(data));
  State().createdNew = true;
  SaveWithVersion();
  Log("created a new save of version " + VersionText(kTarget));
}

void SaveDataTool::SetData(std::unique_ptr<SaveDataV16> data) {
  ToolState& s = State();
  // The new pointer is published before the assignment to owner destroys the previous object.
  // References handed out earlier by Data() end with that object.
  s.data.store(data.get(), std::memory_order_release);
  s.owner = std::move(data);
}

void SaveDataTool::Save() {
  // Raised before the object is turned into bytes, so changes made by subscribers are part of this
  // write. The event is raised even when no save is loaded; Write then does nothing.
  State().beforeSave.Raise();
  Write();
}

void SaveDataTool::SaveWithVersion() {
  // No version file is written without a data file. This path doesn't raise BeforeSaveEvent.
  if (Write()) WriteVersion();
}

bool SaveDataTool::Write() {
  SaveDataV16* data = State().data.load(std::memory_order_acquire);
  if (!data) return false;
  DatFileTools::SaveToDat(SaveDataConfig::SaveDataFilePath(), DatFileTools::Object2Bytes(*data));
  return true;
}

void SaveDataTool::WriteVersion() {
  DatFileTools::SaveToDat(SaveDataConfig::VersionFilePath(),
                          VersionInfo(SaveDataConfig::TargetVersion).ToJson());
}

std::unique_ptr<BaseSaveData> SaveDataTool::Read() {
  const fs::path path = SaveDataConfig::SaveDataFilePath();
  return DatFileTools::Bytes2Object(DatFileTools::ReadFormDat(path));
}

int32_t SaveDataTool::GetVersion() {
  const auto text = ReadVersionFile();
  if (!text) {
    throw engine::IoError("the version file \"" + SaveDataConfig::VersionFilePath().string() +
                          "\" does not exist");
  }
  return VersionInfo::ReadVersion(*text);
}

// Stricter than what Load needs: a data file without a version file gives false here but still
// loads.
bool SaveDataTool::HasData() {
  std::error_code ec;
  return fs::exists(SaveDataConfig::SaveDataFilePath(), ec) &&
         fs::exists(SaveDataConfig::VersionFilePath(), ec);
}

void SaveDataTool::CheckConfig() {
  if (!SaveDataConfig::VersionDictionary().count(SaveDataConfig::TargetVersion)) {
    throw SaveUpgradeError("the version table has no entry for version " + VersionText(kTarget));
  }
}

void SaveDataTool::Log(std::string_view text) {
  if (SaveDataConfig::SHOW_LOG) engine::Log::Info(text);
}

bool SaveDataTool::HasInstance() { return State().data.load(std::memory_order_acquire) != nullptr; }

// Drops the object without writing it, so unsaved changes are lost and references from Data()
// become invalid. Event subscribers, writer and mover stay in place.
void SaveDataTool::DataSetNull() {
  ToolState& s = State();
  std::lock_guard guard(s.lock);
  s.data.store(nullptr, std::memory_order_release);
  s.owner.reset();
  s.recovery.reset();
  s.createdNew = false;
}

engine::Event<>& SaveDataTool::BeforeSaveEvent() { return State().beforeSave; }

// Applies from the next write on. The first load may already write, so a writer meant to catch
// that has to be set before it.
void SaveDataTool::SetFileWriter(FileWriter writer) { State().writer = std::move(writer); }

void SaveDataTool::SetFileMover(FileMover mover) { State().mover = std::move(mover); }

// Refers to the live record, which the next Load or DataSetNull clears; copy it to keep it.
const std::optional<SaveRecovery>& SaveDataTool::LastRecovery() { return State().recovery; }

bool SaveDataTool::CreatedNew() { return HasInstance() && State().createdNew; }

// Works from the disk alone: the loaded save is neither used nor replaced, and the decoded object
// keeps its stored version without upgrade or clamping.
SaveInspection SaveDataTool::Inspect() {
  SaveInspection out;
  out.versionText = ReadVersionFile();
  std::error_code ec;
  const fs::path dataPath = SaveDataConfig::SaveDataFilePath();
  if (fs::exists(dataPath, ec)) out.data = DatFileTools::Bytes2Object(DatFileTools::ReadFormDat(dataPath));
  return out;
}

// A file that isn't there is skipped and its path in the result stays empty.
SaveRecovery SaveDataTool::KeepAside(std::string_view reason, std::string_view kind) {
  SaveRecovery kept;
  kept.problem = std::string(reason);
  std::error_code ec;
  const fs::path dataPath = SaveDataConfig::SaveDataFilePath();
  const fs::path versionPath = SaveDataConfig::VersionFilePath();
  // IoError when a file cannot be kept: then nothing may be written over it.
  if (fs::exists(dataPath, ec)) kept.keptDataFile = KeepFileAside(dataPath, reason, kind);
  if (fs::exists(versionPath, ec)) kept.keptVersionFile = KeepFileAside(versionPath, reason, kind);
  return kept;
}

SaveRecovery SaveDataTool::ReplaceWithNew(std::string_view reason) {
  ToolState& s = State();
  std::lock_guard guard(s.lock);
  // Checked before the files are moved, so a bad version table can't leave the player without
  // files in place.
  CheckConfig();
  // Healthy files replaced on purpose: named for what they are, not as damaged ones.
  SaveRecovery kept = KeepAside(reason, "replaced");
  CreateNew();
  // Set last, so LastRecovery() reports the replacement in place of whatever the previous load
  // left there.
  s.recovery = kept;
  return kept;
}

}  // namespace Korvane
