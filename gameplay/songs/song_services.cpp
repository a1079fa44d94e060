/*
 * Answers the song code's questions to other subsystems through one process-wide set of optional
 * hooks. Each static call fetches that set from Current, forwards to its hook when one is filled,
 * and otherwise gives a neutral answer or does nothing; NetworkText has no hook and reads the
 * device facts directly. Hooks are looked up on every call, so one filled later takes effect at
 * once.
 */
#include "gameplay/songs/song_services.h"

#include <algorithm>
#include <system_error>

#include "engine/device/device.h"
#include "engine/io/files.h"
#include "gameplay/songs/songs_texts.h"

namespace Korvane {

namespace {

// Fallback listing: regular files only, subfolders skipped. Sorted because directory iteration has
// no specified order.
std::vector<std::string> ListFolder(std::string_view folder) {
  std::vector<std::string> names;
  const std::filesystem::path dir = engine::Paths::PackagedFolder() / std::string(folder);
  std::error_code ec;
  // A missing folder, or one that cannot be queried, gives an empty list.
  if (!std::filesystem::is_directory(dir, ec)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.is_regular_file(ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

SongServices& SongServices::Current() {
  static SongServices services;
  return services;
}

float SongServices::MusicVolume() {
  const SongServices& s = Current();
  // A source returning 1.4 yields 1, and -0.2 yields 0.
  return s.MusicVolumeSource ? std::clamp(s.MusicVolumeSource(), 0.f, 1.f) : 1.f;
}

std::vector<std::string> SongServices::ListPackagedFiles(std::string_view folder) {
  const SongServices& s = Current();
  return s.PackagedFileLister ? s.PackagedFileLister(folder) : ListFolder(folder);
}

void SongServices::ReportCdn(const CdnReport& report) {
  if (const SongServices& s = Current(); s.CdnReporter) s.CdnReporter(report);
}

void SongServices::SetUserProperty(int32_t property, const std::string& value) {
  if (const SongServices& s = Current(); s.UserPropertySink) s.UserPropertySink(property, value);
}

std::string SongServices::NetworkText() {
  switch (engine::Device::Facts().reachability) {
    case engine::NetworkReachability::ViaCarrierDataNetwork:
      return std::string(SongTexts::NetworkCarrier);
    case engine::NetworkReachability::ViaLocalAreaNetwork:
      return std::string(SongTexts::NetworkLocal);
    // Covers no connection and also values not named above.
    default:
      return std::string(SongTexts::NetworkNone);
  }
}

std::string SongServices::LevelMusicId() {
  const SongServices& s = Current();
  return s.LevelMusicIdSource ? s.LevelMusicIdSource() : std::string();
}

int32_t SongServices::MusicFinishTime(std::string_view musicId) {
  const SongServices& s = Current();
  return s.MusicFinishTimeSource ? s.MusicFinishTimeSource(musicId) : 0;
}

}  // namespace Korvane
