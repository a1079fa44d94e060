#pragma once
// A fixture for tests of values kept in the stored settings: each test gets an empty
// persistent folder and a fresh process store over it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/io/files.h"
#include "engine/settings/settings.h"

namespace Halden::TestSupport {

class StoredSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("tonerun-settings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    engine::Paths::SetPersistentFolder(folder_);
    engine::Settings::ResetStored();
  }
  void TearDown() override {
    engine::Settings::ResetStored();
    std::filesystem::remove_all(folder_);
  }
  // What a restarted game would read from the disk.
  engine::Settings OnDisk() const { return engine::Settings(folder_ / "settings.json"); }

  std::filesystem::path folder_;
};

}  // namespace Halden::TestSupport
