#pragma once
// A fixture for the screens on their shipped templates: the level flow's test world (tables,
// catalogue, save), the language texts, the bundled picture databases, and the bundled UI
// database built when a test has shaped what it reads.

#include <memory>
#include <optional>

#include "data/localisation/language_manager.h"
#include "engine/io/files.h"
#include "engine/ui/ui_driver.h"
#include "tests/flow/flow_test_support.h"
#include "tests/ui/ui_test_support.h"

namespace flow_test {

class BundledUITest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    ui_test::PrepareShippedUI();
    pictures_.emplace(*engine_);
  }
  void TearDown() override {
    driver_.reset();
    pictures_.reset();
    LanguageManager::ClearToNull();
    FlowTest::TearDown();
  }
  // The UI, built after a test has shaped the catalogue and the save.
  void Build() {
    UIManager::Instance().Initialize(ReadBundledUIDatabase(*engine_));
    driver_ = std::make_unique<engine::UiDriver>(*engine_);
    driver_->Advance(0.0);
  }

  std::unique_ptr<engine::UiDriver> driver_;

 private:
  std::optional<ui_test::BundledPictures> pictures_;
};

}  // namespace flow_test
