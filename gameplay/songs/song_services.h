#pragma once
// What the song catalogue, the clip cache and the preview player ask of subsystems built
// elsewhere: the music volume setting, the platform's pause notice, analytics, the level
// request's song, the saved progress of a song, the packaged-file listing and the packaged
// clip loader. Each is a small hook that the composition fills once those subsystems exist;
// until then the defaults below answer as a fresh desktop install would.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace Korvane::SongServices {

// ---- Settings (the local settings' music volume) ----
// 0…1. Default: 1.
float MusicVolume();
void SetMusicVolumeSource(std::function<float()> source);
// Raised by the settings owner when the music volume changes (with the new volume).
engine::Event<float>& MusicVolumeChanged();

// ---- Platform ----
// Raised by the platform bridge when the app is paused (true) and resumed (false).
engine::Event<bool>& AppPaused();
// The file names (no folders) in a folder of the app's packaged files. Default: the files
// of that folder under the engine's packaged folder, sorted; empty when it does not exist.
std::vector<std::string> ListPackagedFiles(std::string_view folder);
void SetPackagedFileLister(std::function<std::vector<std::string>(std::string_view)> lister);

// ---- Analytics ----
struct CdnReport {
  std::string MusicId;
  std::string Action;   // SongTexts::CdnStart, CdnSuccess or CdnFailure
  float Seconds = 0.f;  // since the download started
  std::string Network;  // reachability text
};
void ReportCdn(const CdnReport& report);
void SetCdnReporter(std::function<void(const CdnReport&)> reporter);
// Analytics user properties by number (the song order reports rc_top_song_sort, 11).
inline constexpr int32_t UserPropertyTopSongSort = 11;
void SetUserProperty(int32_t property, const std::string& value);
void SetUserPropertySink(std::function<void(int32_t, const std::string&)> sink);
// The device's reachability as the download report writes it.
std::string NetworkText();

// ---- Level request and save ----
// The music id of the level being entered or played (the game manager's LevelMusicId);
// empty when none. Default: empty.
std::string LevelMusicId();
void SetLevelMusicIdSource(std::function<std::string()> source);
// The saved finish count of a song (its music data's FinishTime). Default: 0.
int32_t MusicFinishTime(std::string_view musicId);
void SetMusicFinishTimeSource(std::function<int32_t(std::string_view)> source);

// Puts every hook back to its default and drops the events' subscribers (tests).
void ResetSongServices();

}  // namespace Korvane::SongServices
