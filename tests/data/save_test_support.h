#pragma once
// Shared set-up of the save tests: the bundled tables, a fixed clock in UTC, recorded
// analytics, a clean save state, and saves of older versions written by our own writer in
// their class shapes (as an earlier build of another library would have stored them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/save/save_data.h"
#include "data/save/save_format.h"
#include "data/save/save_services.h"
#include "data/save/save_storage.h"
#include "engine/io/files.h"
#include "tests/data/data_test_support.h"

namespace save_test {

namespace fs = std::filesystem;
using namespace Korvane;

// 2024-06-15 12:00:00 UTC.
inline constexpr int64_t kNoon = 1718452800;
inline constexpr int64_t kDay = 86400;

// The library an earlier build recorded for its classes.
inline constexpr std::string_view kOldLibrary =
    "OldGame, Version=0.9.3.0, Culture=neutral, PublicKeyToken=null";

struct Call {
  std::string what;   // "obtain", "consume", "motor", "pet", "skin", "property"
  std::string text;   // reason, or property key
  int64_t amount = 0; // amount, id or property value
  std::optional<int32_t> levelReward;
};

class RecordingAnalytics : public ISaveAnalytics {
 public:
  void BuildObtain(std::string_view, int32_t amount, std::string_view reason) override {
    calls.push_back({"obtain", std::string(reason), amount, {}});
  }
  void ReportConsume(std::string_view, int32_t amount, std::string_view reason) override {
    calls.push_back({"consume", std::string(reason), amount, {}});
  }
  void BuildUnlockMotor(int32_t id, MotorUnlockReason reason, std::optional<int32_t> lr) override {
    calls.push_back({"motor", Halden::EnumToString(reason), id, lr});
  }
  void BuildUnlockPet(int32_t id, PetUnlockReason reason, std::optional<int32_t> lr) override {
    calls.push_back({"pet", Halden::EnumToString(reason), id, lr});
  }
  void BuildUnlockSkin(int32_t id, SkinUnlockReason reason, std::optional<int32_t> lr) override {
    calls.push_back({"skin", Halden::EnumToString(reason), id, lr});
  }
  void SetUserProperties(const std::vector<std::pair<std::string, int64_t>>& items) override {
    for (const auto& [key, value] : items) calls.push_back({"property", key, value, {}});
  }
  std::vector<Call> Of(std::string_view what) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.what == what) out.push_back(c);
    return out;
  }
  std::vector<Call> calls;
};

class SaveTest : public data_test::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
    LoadBundledTables();
    SaveServices::Current() = {};
    SaveServices::Current().Clock = [this] { return now_; };
    analytics_ = std::make_shared<RecordingAnalytics>();
    SaveServices::Current().AnalyticsSink = analytics_;
    SaveDataTool::DataSetNull();
    SaveDataTool::SetFileWriter(nullptr);
    SaveDataTool::SetFileMover(nullptr);
  }
  void TearDown() override {
    SaveDataTool::DataSetNull();
    SaveDataTool::SetFileWriter(nullptr);
    SaveDataTool::SetFileMover(nullptr);
    SaveServices::Current() = {};
    DataTest::TearDown();
  }

 public:
  static fs::path DataPath() { return SaveDataConfig::SaveDataFilePath(); }
  static fs::path VersionPath() { return SaveDataConfig::VersionFilePath(); }
  static std::string Bytes(const fs::path& p) { return engine::ReadFile(p); }
  static void WriteVersionFile(int32_t version) {
    engine::WriteFile(VersionPath(), "{\"Version\":" + std::to_string(version) +
                                         ",\"BuildTimeStamp\":1700000000}");
  }
  // Stores a save object of any version as an earlier build would have: its data file and
  // its version file.
  static void Store(const BaseSaveData& save, std::string_view library = kOldLibrary) {
    engine::WriteFile(DataPath(), WriteSaveBytes(save, library));
    WriteVersionFile(static_cast<int32_t>(save.GetSaveVersion()));
  }
  // The bundled tables after an edit of their document (rows added or removed).
  static void LoadEditedTables(const std::function<void(engine::OrderedJson&)>& edit) {
    engine::OrderedJson doc =
        engine::json::ParseOrdered(engine::ReadFile(data_test::BundledTablesPath()), "tables");
    edit(doc);
    const auto problems = Halden::Excel2Json::Export::TableDocument::RewriteKeyIndexes(doc);
    ASSERT_TRUE(problems.empty()) << problems.front();
    Halden::Excel2Json::Export::TableExtension::ClearCaches();
    Halden::Excel2Json::Export::TableHelper::CreateAllTable(doc.dump(), false);
  }
  // Files in the data folder whose names start with the prefix (kept-aside copies).
  static std::vector<fs::path> FilesStartingWith(std::string_view prefix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(engine::Paths::PersistentFolder()))
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
  }

 protected:
  int64_t now_ = kNoon;
  std::shared_ptr<RecordingAnalytics> analytics_;
};

// Progress a player of an older build had: coins, experience, two songs, three of the
// motors (motor 3 unlocked and ridden), and per version what it added.
template <typename Save>
std::unique_ptr<Save> OldProgress() {
  auto save = std::make_unique<Save>();
  save->Coin = 1234;
  save->Exp = 567;
  save->DriveMotoId = 3;
  save->LastLoginDayStamp = kNoon - 10 * kDay;
  MusicData a{"song_a", true, 900, true, 0.75f, 4};
  MusicData b{"song_b", false, 0, false, 0.f, 0};
  save->MusicData.Set(a.MusicId, a);
  save->MusicData.Set(b.MusicId, b);
  for (int32_t id : {1, 2, 3}) save->MotoData.Set(id, {id, id != 1});
  save->AwardData.Set(2, {2, true});
  if constexpr (std::is_base_of_v<SaveDataV12, Save>) save->LevelEnterTimes.Set("song_a", 6);
  if constexpr (std::is_base_of_v<SaveDataV13, Save>) {
    save->RoleData.Set(1, {1, true});
    save->RoleData.Set(2, {2, true});
    save->CurrentSelectRole = 2;
  }
  if constexpr (std::is_base_of_v<SaveDataV14, Save>) {
    // The step into version 14 merged the roles and made the skins; a player then bought one.
    save->MergeToRoleDataV2();
    save->InitializeSkinData();
    save->RoleSkins.At(102, "skins").IsUnlocked = true;
    save->RolesV2.At(1, "roles").SkinId = 102;
  }
  if constexpr (std::is_base_of_v<SaveDataV15, Save>) {
    save->InitializePets();
    save->Pets.At(1002, "pets").IsUnlocked = true;
    save->EquipPet = 1002;
  }
  return save;
}

}  // namespace save_test
