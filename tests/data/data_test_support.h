#pragma once
// Shared set-up of the game-data tests: a scratch persistent and packaged folder, every static
// of the game data back at its start, and small table documents built row by row (their key
// indexes written by the same code as the table_keys tool).

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/rules/game_config.h"
#include "data/services/ab_test.h"
#include "data/services/device_facts.h"
#include "data/services/game_services.h"
#include "data/tables/table_document.h"
#include "data/tables/table_extension.h"
#include "data/tables/table_helper.h"
#include "engine/io/files.h"
#include "engine/settings/settings.h"

namespace data_test {

namespace fs = std::filesystem;
using engine::OrderedJson;
using namespace Halden::Excel2Json::Export;

// A document with all 36 tables, empty until rows are added.
class DocBuilder {
 public:
  DocBuilder() {
    for (std::string_view name : TableNames::All)
      doc_[std::string(name)] = OrderedJson{{"Data", OrderedJson::array()}};
  }
  DocBuilder& Add(std::string_view table, OrderedJson row) {
    doc_[std::string(table)]["Data"].push_back(std::move(row));
    return *this;
  }
  // The document with generated key indexes.
  std::string Text() const {
    OrderedJson doc = doc_;
    auto problems = TableDocument::RewriteKeyIndexes(doc);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
    return doc.dump();
  }
  // Makes it the loaded tables.
  const AllTables& Load() const {
    TableExtension::ClearCaches();
    TableHelper::CreateAllTable(Text(), false);
    return TableHelper::AllTables();
  }
  OrderedJson& Raw() { return doc_; }

 private:
  OrderedJson doc_ = OrderedJson::object();
};

inline std::string BundledTablesPath() {
  return std::string(TONERUN_CONTENT_DIR) + "/" + std::string(TableTexts::ResourcePath);
}

// Scratch folders and a clean slate for every static the game data keeps.
class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    root_ = fs::temp_directory_path() /
            ("tonerun-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(root_ / "persistent");
    fs::create_directories(root_ / "packaged");
    engine::Paths::SetPersistentFolder(root_ / "persistent");
    engine::Paths::SetPackagedFolder(root_ / "packaged");
    engine::Settings::ResetStored();
    Reset();
  }
  void TearDown() override {
    Reset();
    engine::Settings::ResetStored();
    fs::remove_all(root_);
  }
  static void Reset() {
    Korvane::GameConfig::RestoreStartValues();
    Korvane::DataServices::Current() = {};
    Korvane::ABTest::ClearInstance();
    Korvane::DeviceFacts::OverrideSystemLanguage(std::nullopt);
    Korvane::DeviceFacts::OverrideSystemMemorySizeMb(std::nullopt);
    TableExtension::ClearCaches();
    TableHelper::Unload();
    HaldenTableTool::Config::LoadMode = HaldenTableTool::LoadMode::Resource;
    HaldenTableTool::Config::FileType = HaldenTableTool::JsonFileType::Json;
    HaldenTableTool::Config::Address = std::string(TableTexts::DefaultAddress);
  }
  // Puts a file under the scratch packaged folder.
  void Package(const std::string& relative, const std::string& bytes) {
    fs::create_directories((root_ / "packaged" / relative).parent_path());
    engine::WriteFile(root_ / "packaged" / relative, bytes);
  }
  void LoadBundledTables() {
    TableHelper::CreateAllTable(engine::ReadFile(BundledTablesPath()), false);
  }

  fs::path root_;
};

}  // namespace data_test
