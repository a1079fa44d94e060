#include "app/cloud_save.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "data/save/save_storage.h"
#include "engine/core/engine.h"
#include "engine/io/digest.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/settings/settings.h"
#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"
#include "framework/utils/invariant_number.h"
#include "platform/sdk/platform_sdk.h"

namespace tonerun_app {

namespace {

namespace fs = std::filesystem;
using Korvane::DatFileTools;
using Korvane::SaveDataConfig;
using Korvane::SaveDataTool;
using Orvex::PlatformSdk;

int64_t StoredVersion() {
  const std::string text = engine::Settings::Stored().GetString(std::string(CloudSave::VersionSetting), "");
  return Halden::InvariantNumber::ParseInt64(text).value_or(0);
}

void StoreVersion(int64_t version) {
  engine::Settings& settings = engine::Settings::Stored();
  settings.SetString(std::string(CloudSave::VersionSetting), std::to_string(version));
  try {
    settings.Flush();
  } catch (const std::exception& e) {
    engine::Log::Warning("cloud save: the version of the archive's save could not be stored: ", e.what());
  }
}

// Takes a save from the archive: checked first, the old data file kept aside, the new one
// written as the save writes its own, then read again. False when the entry is not a save.
bool Take(const std::string& content, int64_t version) {
  const std::optional<std::string> bytes = engine::digest::Base64Decode(content);
  if (!bytes || bytes->empty()) {
    engine::Log::Warning("cloud save: the archive's save (", content.size(), " bytes) is not encoded as a save; kept the local one");
    return false;
  }
  try {
    (void)DatFileTools::Bytes2Object(*bytes);
  } catch (const std::exception&) {
    engine::Log::Warning("cloud save: the archive's save (", bytes->size(), " bytes) cannot be read as a save; kept the local one");
    return false;
  }
  const fs::path dataFile = SaveDataConfig::SaveDataFilePath();
  try {
    if (std::optional<std::string> old = engine::TryReadFile(dataFile)) {
      if (*old == *bytes) {
        StoreVersion(version);
        return true;  // the same progress: nothing to take
      }
      // A copy, not a move: the data file stays whole at every moment.
      fs::path aside = dataFile;
      aside += ".replaced-" + std::to_string(static_cast<long long>(std::time(nullptr)));
      engine::WriteFileAtomic(aside, *old);
      engine::Log::Info("cloud save: the local save is kept as ", aside.filename().string());
    }
    DatFileTools::SaveToDat(dataFile, *bytes);
    SaveDataTool::DataSetNull();
    SaveDataTool::Build();
    SaveDataTool::SaveWithVersion();
  } catch (const std::exception& e) {
    engine::Log::Warning("cloud save: the archive's save could not be taken: ", e.what());
    return false;
  }
  StoreVersion(version);
  engine::Log::Info("cloud save: took the archive's save of version ", version);
  return true;
}

// Calls the wrapped action at most once.
std::function<void()> Once(std::function<void()> action) {
  auto pending = std::make_shared<std::function<void()>>(std::move(action));
  return [pending] {
    if (!*pending) return;
    std::function<void()> run = std::move(*pending);
    *pending = nullptr;
    run();
  };
}

class SettledLevels final : public Halden::IHandleEvent {
 public:
  SettledLevels() : listener_(std::make_unique<Halden::EventListener>(this, true)) {}
  std::vector<Halden::EventID> EventList() override {
    return {Halden::EventID::OnGameWin, Halden::EventID::OnGameFail};
  }
  void HandleEvent(Halden::EventID, const std::any&) override {
    // The settlement writes the save before and after its notice: upload once it is done.
    if (engine::Engine* eng = engine::Engine::CurrentOrNull()) eng->Post([] { CloudSave::Upload(); });
  }

 private:
  std::unique_ptr<Halden::EventListener> listener_;
};

}  // namespace

bool CloudSave::Available() {
  PlatformSdk* sdk = PlatformSdk::Instance();
  return sdk->Sdk() && !sdk->LocalHostCloudArchive();
}

void CloudSave::AfterSignIn(std::function<void()> done) {
  std::function<void()> finish = Once(std::move(done));
  if (!Available()) return finish();
  PlatformSdk* sdk = PlatformSdk::Instance();
  bool ready = false;
  sdk->CloudArchive_Initialize([&ready] { ready = true; }, nullptr);
  if (!ready) return finish();  // no archive user: nothing to merge
  // A late answer is not taken: the game has gone on with the local save by then, and its
  // screens show it.
  // The bound is real time: the start-up's game clock may run ahead of the device's answer.
  auto late = std::make_shared<bool>(false);
  auto answered = std::make_shared<bool>(false);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<int64_t>(WaitSeconds * 1000.f));
  auto check = std::make_shared<std::function<void()>>();
  *check = [finish, late, answered, deadline, check] {
    if (*answered) {
      *check = nullptr;  // breaks the cycle
      return;
    }
    if (std::chrono::steady_clock::now() < deadline) {
      if (engine::Engine* eng = engine::Engine::CurrentOrNull()) {
        std::function<void()> again = [check] {
          if (*check) (*check)();
        };
        eng->Post(std::move(again));
      }
      return;
    }
    *late = true;
    *check = nullptr;
    engine::Log::Warning("cloud save: the archive did not answer in ", WaitSeconds, " s; the start goes on with the local save");
    finish();
  };
  (*check)();
  sdk->CloudArchive_GetData(
      std::string(Key),
      [finish, late, answered](const Orvex::CloudArchiveGetDateResult& entry) {
        *answered = true;
        if (!*late && entry.Version > StoredVersion() && !entry.Content.empty()) Take(entry.Content, entry.Version);
        finish();
      },
      [finish, answered](const std::string&) {
        *answered = true;
        engine::Log::Info("cloud save: the archive could not be loaded; the start goes on with the local save");
        finish();
      });
}

void CloudSave::Upload() {
  if (!Available()) return;
  std::optional<std::string> bytes;
  try {
    bytes = engine::TryReadFile(SaveDataConfig::SaveDataFilePath());
  } catch (const std::exception& e) {
    engine::Log::Warning("cloud save: the save could not be read for the upload: ", e.what());
    return;
  }
  if (!bytes) return;
  // Later than anything uploaded or taken before, and than the clock: a newer save wins on
  // every device.
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const int64_t version = std::max(StoredVersion() + 1, now);
  PlatformSdk* sdk = PlatformSdk::Instance();
  sdk->CloudArchive_SetData(std::string(Key), version, engine::digest::Base64Encode(*bytes));
  sdk->CloudArchive_UploadSync();
  StoreVersion(version);
}

void CloudSave::ListenForSettledLevels() {
  static std::once_flag once;
  // Never destroyed: it listens for the whole process.
  std::call_once(once, [] { new SettledLevels(); });
}

}  // namespace tonerun_app
