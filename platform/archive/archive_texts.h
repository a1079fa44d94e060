#pragma once
// The fixed texts of the cloud archive.

#include <string_view>

namespace Orvex::ArchiveTexts {

// A sync work's id is the UTC time in Unix milliseconds followed by a random number from 1 to
// 49,999 written through this format: "1718000000000-04217".
inline constexpr std::string_view WorkIdSeparator = "-";
inline constexpr int WorkIdRandomDigits = 5;

// The in-process archive: its engine object, the stored-settings key of its entry, and the key
// under which a stored entry that could not be read is kept before a save replaces it.
inline constexpr std::string_view LocalServerObjectName = "LocalHostCloudArchiveServer";
inline constexpr std::string_view LocalArchiveKey = "LocalHostCloudArchive";
inline constexpr std::string_view LocalArchiveUnreadableKey = "LocalHostCloudArchive.unreadable";
// The facade starts the server with this period (seconds); it has no effect on the server.
inline constexpr int LocalServerSyncSeconds = 30;

}  // namespace Orvex::ArchiveTexts
