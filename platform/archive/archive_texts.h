#pragma once
// The fixed texts of the cloud archive.

#include <string_view>

namespace Orvex::ArchiveTexts {

// A sync work's id is the UTC time in Unix milliseconds followed by a random number from 1 to
// 49,999 written through this format: "1718000000000-04217".
inline constexpr std::string_view WorkIdSeparator = "-";
inline constexpr int WorkIdRandomDigits = 5;

}  // namespace Orvex::ArchiveTexts
