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

namespace Halden::FrameworkTexts {

// Between the names of a scene-object path ("Canvas/Panel/Button").
inline constexpr std::string_view kHierarchySeparator = "/";
// After each number of StaticUtlis::ToLogString.
inline constexpr std::string_view kLogListSeparator = ",";

}  // namespace Halden::FrameworkTexts

namespace Halden::FrameworkTexts {

// The text StringExtension::ToBool reads as true.
inline constexpr std::string_view kStringTrue = "true";
// Logged before the key of each remote value that DictionaryExtension::TryParse applies.
inline constexpr std::string_view kRemoteValueApplied = "remote value applied: ";
inline constexpr std::string_view kRemoteValueIgnored = "remote value ignored, not a number: ";
// Between hours, minutes and seconds of a duration text.
inline constexpr std::string_view kTimeSeparator = ":";

}  // namespace Halden::FrameworkTexts
