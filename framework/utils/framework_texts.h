#pragma once
// The framework's own fixed texts: key formats, separators, log lines and formats that the
// game chooses once. Tests and stand-ins read them from here.

#include <string_view>

namespace Halden::FrameworkTexts {

// Typed preferences: key = lead + value type name + tail + member name,
// for example "PrefBinding_Int32_max_level".
inline constexpr std::string_view kPrefKeyLead = "PrefBinding_";
inline constexpr std::string_view kPrefKeyTail = "_";

// The value-type names that make the preference prefixes differ per binding.
inline constexpr std::string_view kPrefTypeBool = "Boolean";
inline constexpr std::string_view kPrefTypeInt = "Int32";
inline constexpr std::string_view kPrefTypeFloat = "Single";
inline constexpr std::string_view kPrefTypeString = "String";

// Tab-separated tables: what the writer puts after each row.
inline constexpr std::string_view kTsvLineTerminator = "\n";

}  // namespace Halden::FrameworkTexts
