#pragma once
// A fixture for the platform layer's tests: each test gets its own bundled-content and data
// folders, and the platform's process state (the loaded configuration, the channel override,
// the publisher ids, the asset-pack paths, the facade hooks, the stored settings) starts
// empty and is put back afterwards.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/io/files.h"
#include "engine/settings/settings.h"
#include "platform/sdk/app_config.h"
#include "platform/sdk/platform_sdk_hooks.h"
#include "platform/sdk/play_asset_delivery_paths.h"
#include "platform/sdk/zandr_channels.h"

namespace platform_test {

namespace fs = std::filesystem;

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    root_ = fs::temp_directory_path() /
            ("tonerun-platform-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(Packaged() / "resources" / "config");
    fs::create_directories(Data());
    previousPackaged_ = engine::Paths::PackagedFolder();
    engine::Paths::SetPackagedFolder(Packaged());
    engine::Paths::SetPersistentFolder(Data());
    ResetPlatformState();
  }
  void TearDown() override {
    ResetPlatformState();
    engine::Paths::SetPackagedFolder(previousPackaged_);
    fs::remove_all(root_);
  }

  static void ResetPlatformState() {
    Orvex::AppConfigAsset::SetInstance(nullptr);
    Orvex::AppConfig::OverrideChannel(std::nullopt);
    Orvex::ZandrChannels::SetInstance(nullptr);
    Orvex::PlayAssetDeliveryPaths::Reset();
    Orvex::PlatformSdkHooks::Current() = {};
    engine::Settings::ResetStored();
  }

  // A configuration built in code, on the given channel.
  static void UseChannel(Orvex::AppChannel channel) {
    Orvex::AppConfigAsset asset;
    asset.CHANNEL = channel;
    Orvex::AppConfigAsset::SetInstance(std::make_shared<const Orvex::AppConfigAsset>(asset));
  }

  void WriteConfig(const std::string& text) const {
    engine::WriteFile(Packaged() / "resources" / "config" / "AppConfigAsset.json", text);
  }
  void WriteSecrets(const std::string& text) const {
    engine::WriteFile(Data() / "platform_secrets.json", text);
  }

  fs::path Packaged() const { return root_ / "packaged"; }
  fs::path Data() const { return root_ / "data"; }

  fs::path root_;
  fs::path previousPackaged_;
};

}  // namespace platform_test
