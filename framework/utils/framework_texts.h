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

// The function name of the clip events that the event loaders add and answer.
inline constexpr std::string_view kClipEventFunction = "DoEvent";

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

namespace Halden::FrameworkTexts {

// ToolsUtil: what GetNetworkConnect answers; StringToBool reads the first as true.
inline constexpr std::string_view kNetworkReachable = "true";
inline constexpr std::string_view kNetworkNotReachable = "false";
// The city lookup: a service answering the device's public address as plain text, then a
// lookup of that address (the address goes directly after the second text).
inline constexpr std::string_view kPublicAddressUrl = "https://api.ipify.org";
inline constexpr std::string_view kCityByAddressUrl = "https://ipinfo.io/";
inline constexpr int kCityLookupTimeOutSeconds = 60;
// Logged when the clock gives no usable time; the error follows.
inline constexpr std::string_view kTimeStampFailed = "time stamp unavailable: ";
// Sec_to_hms: the text for a negative duration of a minute or more, and the lead of a
// seconds-only text ("00:59").
inline constexpr std::string_view kHmsInitial = "00:00";
inline constexpr std::string_view kHmsSecondsPrefix = "00:";

// MD5Code: in front of the message of the error that stopped the digest.
inline constexpr std::string_view kMd5Failed = "GetMD5HashFromFile() fail, error: ";

// DebugLogger: prefix and suffix of each level's line.
inline constexpr std::string_view kLogNormalPrefix = "[normal] ";
inline constexpr std::string_view kLogSuccessPrefix = "[success] ";
inline constexpr std::string_view kLogWarnPrefix = "[warn] ";
inline constexpr std::string_view kLogErrorPrefix = "[error] ";
inline constexpr std::string_view kLogSuffix = "";

// SourceFormatTool: where the formatting tools live (the first folder wins when present).
inline constexpr std::string_view kFormatRootPrimary = "tools/format";
inline constexpr std::string_view kFormatRootFallback = "../tools/format";
inline constexpr std::string_view kFormatScript = "/format.sh";

}  // namespace Halden::FrameworkTexts

namespace Halden::FrameworkTexts {

// ReflectionUtils::GetMember line prefixes.
inline constexpr std::string_view kMemberNamePrefix = "field: ";
inline constexpr std::string_view kMemberTypePrefix = "type: ";
// HaldenUtlis::GetSearchHierarchyPath when `from` is not an ancestor of `to`.
inline constexpr std::string_view kNotAnAncestor = "the start node is not an ancestor of the target";
// StaticEditorUtlis: what path conversion replaces, and the project-relative asset prefix.
inline constexpr std::string_view kWindowsSeparator = "\\";
inline constexpr std::string_view kAssetsPrefix = "Assets";

}  // namespace Halden::FrameworkTexts
