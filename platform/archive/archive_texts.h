#pragma once
// The fixed texts of the cloud archive.

#include <cstddef>
#include <string_view>

namespace Orvex::ArchiveTexts {

// A sync work's id is the UTC time in Unix milliseconds followed by a random number from 1 to
// 49,999 written through this format: "1718000000000-04217".
inline constexpr std::string_view WorkIdSeparator = "-";
inline constexpr int WorkIdRandomDigits = 5;

// The in-process archive: its engine object and its file in the data folder, apart from the
// stored settings so that a large archive can never crowd the player's settings out. The file
// is bounded: a write that would pass the bound is refused, and a longer file is not read.
inline constexpr std::string_view LocalServerObjectName = "LocalHostCloudArchiveServer";
inline constexpr std::string_view LocalArchiveFileName = "cloud_archive.json";
inline constexpr size_t LocalArchiveMaxBytes = 4u * 1024u * 1024u;
// Where older builds kept the archive: stored-settings entries, moved into the file once (and
// an unreadable one kept aside beside it) and then removed from the settings.
inline constexpr std::string_view LocalArchiveKey = "LocalHostCloudArchive";
inline constexpr std::string_view LocalArchiveUnreadableKey = "LocalHostCloudArchive.unreadable";
// The facade starts the server with this period (seconds); it has no effect on the server.
inline constexpr int LocalServerSyncSeconds = 30;

}  // namespace Orvex::ArchiveTexts
