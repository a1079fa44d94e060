#include "gameplay/songs/song_services.h"

#include <algorithm>
#include <system_error>

#include "engine/device/device.h"
#include "engine/io/files.h"
#include "gameplay/songs/songs_texts.h"

namespace Korvane::SongServices {

namespace {

struct Hooks {
  std::function<float()> volume;
  std::function<std::vector<std::string>(std::string_view)> lister;
  std::function<void(const CdnReport&)> cdn;
  std::function<void(int32_t, const std::string&)> userProperty;
  std::function<std::string()> levelMusicId;
  std::function<int32_t(std::string_view)> finishTime;
};

Hooks& State() {
  static Hooks hooks;
  return hooks;
}

std::vector<std::string> ListFolder(std::string_view folder) {
  std::vector<std::string> names;
  const std::filesystem::path dir = engine::Paths::PackagedFolder() / std::string(folder);
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.is_regular_file(ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

float MusicVolume() { return State().volume ? std::clamp(State().volume(), 0.f, 1.f) : 1.f; }
void SetMusicVolumeSource(std::function<float()> source) { State().volume = std::move(source); }

engine::Event<float>& MusicVolumeChanged() {
  static engine::Event<float> event;
  return event;
}

engine::Event<bool>& AppPaused() {
  static engine::Event<bool> event;
  return event;
}

std::vector<std::string> ListPackagedFiles(std::string_view folder) {
  return State().lister ? State().lister(folder) : ListFolder(folder);
}
void SetPackagedFileLister(std::function<std::vector<std::string>(std::string_view)> lister) {
  State().lister = std::move(lister);
}

void ReportCdn(const CdnReport& report) {
  if (State().cdn) State().cdn(report);
}
void SetCdnReporter(std::function<void(const CdnReport&)> reporter) {
  State().cdn = std::move(reporter);
}

void SetUserProperty(int32_t property, const std::string& value) {
  if (State().userProperty) State().userProperty(property, value);
}
void SetUserPropertySink(std::function<void(int32_t, const std::string&)> sink) {
  State().userProperty = std::move(sink);
}

std::string NetworkText() {
  switch (engine::Device::Facts().reachability) {
    case engine::NetworkReachability::ViaCarrierDataNetwork:
      return std::string(SongTexts::NetworkCarrier);
    case engine::NetworkReachability::ViaLocalAreaNetwork:
      return std::string(SongTexts::NetworkLocal);
    default:
      return std::string(SongTexts::NetworkNone);
  }
}

std::string LevelMusicId() { return State().levelMusicId ? State().levelMusicId() : std::string(); }
void SetLevelMusicIdSource(std::function<std::string()> source) {
  State().levelMusicId = std::move(source);
}

int32_t MusicFinishTime(std::string_view musicId) {
  return State().finishTime ? State().finishTime(musicId) : 0;
}
void SetMusicFinishTimeSource(std::function<int32_t(std::string_view)> source) {
  State().finishTime = std::move(source);
}

void ResetSongServices() {
  State() = Hooks{};
  MusicVolumeChanged().Clear();
  AppPaused().Clear();
}

}  // namespace Korvane::SongServices
