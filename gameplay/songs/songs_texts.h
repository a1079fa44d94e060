#pragma once
// The fixed texts of the song catalogue, the clip cache and the chart library: marks searched
// in the song list, folder and file names, preference keys and log lines. Content authors,
// tests and stand-ins read them here.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Korvane::SongTexts {

// ---- Song list marks ----
// An `unlockType` containing this (with a cost above 0) is a song bought with coins.
inline constexpr std::string_view PaidUnlockMark = "coin";
// Rights marks searched in `ex_copyright`.
inline constexpr std::string_view RightsMark1 = "withdrawn";
inline constexpr std::string_view RightsMark2 = "home_only";
inline constexpr std::string_view RightsMark3 = "restricted";
inline constexpr std::string_view RightsMark4 = "cleared";
// Of several versions of one title, versions carrying this language tag give way.
inline constexpr std::string_view VersionLanguageTag = "zh_CN";

// ---- Country bundles ----
// On home-market builds the binding of this country is tried first.
inline constexpr std::string_view HomeCountryCode = "HK";
// Packaged folder listed for country clip bundles; a bundle named "<code><sep>…<suffix>"
// (the code in lower case) counts for that country.
inline constexpr std::string_view PackagedBundleFolder = "bundles";
inline constexpr std::string_view BundleSuffix = ".bundle";
inline constexpr std::string_view CountrySeparator = "_";

// ---- Clip sources ----
// Remote files of the overseas channels are served from their own host folder.
inline constexpr std::string_view HomeRemoteText = "/songs/home/";
inline constexpr std::string_view OverseasRemoteText = "/songs/sea/";
// Downloaded songs are kept under the persistent folder in this folder.
inline constexpr std::string_view CacheFolder = "songs";
// The stored setting that keeps a cached song's length and digest ("<prefix><cache file name>").
inline constexpr std::string_view CacheRecordKeyPrefix = "songs.cache_record.";
// Extensions a cache file may keep; any other becomes DefaultCacheExtension.
inline constexpr std::string_view CacheExtensions[] = {".ogg", ".mp3", ".wav"};
inline constexpr std::string_view DefaultCacheExtension = ".audio";
// Folders (under the generated and packaged content) searched for packaged clips.
inline constexpr std::string_view PackagedClipFolder = "songs";
inline constexpr std::string_view PackagedClipExtensions[] = {".ogg", ".wav", ".mp3"};

// ---- Preferences ----
// JSON array of the ids of songs whose audio is on the device.
inline constexpr std::string_view DownloadedSongsKey = "downloaded_music";

// ---- Clip instances ----
inline constexpr std::string_view InstancePrefix = "SongClip_";
// Analytics event of a song download and its actions.
inline constexpr std::string_view CdnEvent = "cdn";
inline constexpr std::string_view CdnStart = "start";
inline constexpr std::string_view CdnSuccess = "success";
inline constexpr std::string_view CdnFailure = "fail";
// Reachability texts of the download report.
inline constexpr std::string_view NetworkNone = "none";
inline constexpr std::string_view NetworkCarrier = "carrier";
inline constexpr std::string_view NetworkLocal = "wifi";

// ---- Limits on outside input ----
inline constexpr size_t MaxSongListBytes = 8u * 1024 * 1024;
inline constexpr size_t MaxSongs = 20000;
inline constexpr size_t MaxChartBytes = 16u * 1024 * 1024;
inline constexpr uint64_t MaxSongDownloadBytes = 64ull * 1024 * 1024;
// A download fails when no byte arrives for the stall time, or when it has not finished in
// the whole time: a stalled server never hangs a load.
inline constexpr double SongStallTimeoutSeconds = 30.0;
inline constexpr double SongDownloadTimeoutSeconds = 600.0;
inline constexpr double SongConnectTimeoutSeconds = 15.0;

// ---- Timing ----
inline constexpr float ReleaseCheckInterval = 10.f;
inline constexpr size_t KeptClipCount = 6;
inline constexpr double PreviewStartDelay = 0.2;

// ---- Log lines ----
inline constexpr std::string_view LogInitialize = "song catalogue: initialising";
inline constexpr std::string_view LogBuildData = "song catalogue: reading the song list";
inline constexpr std::string_view LogCountryQueue = "song catalogue: countries to try: ";
inline constexpr std::string_view LogCountryQueueEnd = "song catalogue: country queue built";
inline constexpr std::string_view LogBundle = "song catalogue: packaged bundle ";
inline constexpr std::string_view LogBundleFolder = "song catalogue: local clip folder ";
inline constexpr std::string_view LogLanguageLabel = "song catalogue: language label ";
inline constexpr std::string_view LogToneOverride = "song catalogue: light-tone timing ";
inline constexpr std::string_view LogAppPause = "song preview: app paused ";

}  // namespace Korvane::SongTexts
