#pragma once
// What the song catalogue, the clip cache and the preview player ask of subsystems built
// elsewhere: the music volume setting, the platform's pause notice, analytics, the level
// request's song, the saved progress of a song, the packaged-file listing and the packaged
// clip loader. Each is a small hook that the composition fills once those subsystems exist;
// until then the calls below answer as a fresh desktop install would.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace Korvane {

struct SongServices {
  struct CdnReport {
    std::string MusicId;
    std::string Action;   // SongTexts::CdnStart, CdnSuccess or CdnFailure
    float Seconds = 0.f;  // since the download started
    std::string Network;  // reachability text
  };
  // Analytics user properties by number (the song order reports rc_top_song_sort, 11).
  static constexpr int32_t UserPropertyTopSongSort = 11;

  // The local settings' music volume, 0…1.
  std::function<float()> MusicVolumeSource;
  // The file names (no folders) in a folder of the app's packaged files.
  std::function<std::vector<std::string>(std::string_view folder)> PackagedFileLister;
  std::function<void(const CdnReport&)> CdnReporter;
  std::function<void(int32_t property, const std::string& value)> UserPropertySink;
  // The music id of the level being entered or played (the game manager's LevelMusicId).
  std::function<std::string()> LevelMusicIdSource;
  // The saved finish count of a song (its music data's FinishTime).
  std::function<int32_t(std::string_view musicId)> MusicFinishTimeSource;
  // Raised by the settings owner when the music volume changes (with the new volume).
  engine::Event<float> MusicVolumeChangedEvent;
  // Raised by the platform bridge when the app is paused (true) and resumed (false).
  engine::Event<bool> AppPausedEvent;

  // The services of this process (a test resets them, subscribers too, with `= {}`).
  static SongServices& Current();

  // ---- The calls, with the answers of unset hooks ----
  // Clamped to 0…1. Default: 1.
  static float MusicVolume();
  static engine::Event<float>& MusicVolumeChanged() { return Current().MusicVolumeChangedEvent; }
  static engine::Event<bool>& AppPaused() { return Current().AppPausedEvent; }
  // Default: the files of that folder under the engine's packaged folder, sorted; empty when it
  // does not exist.
  static std::vector<std::string> ListPackagedFiles(std::string_view folder);
  static void ReportCdn(const CdnReport& report);
  static void SetUserProperty(int32_t property, const std::string& value);
  // The device's reachability as the download report writes it.
  static std::string NetworkText();
  // Default: empty (no level).
  static std::string LevelMusicId();
  // Default: 0.
  static int32_t MusicFinishTime(std::string_view musicId);
};

}  // namespace Korvane
