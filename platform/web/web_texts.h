#pragma once
// The fixed texts and limits of the platform layer's web services.

#include <string_view>

namespace Orvex::WebTexts {

// The engine object of each HTTP client.
inline constexpr std::string_view HttpClientObjectName = "XHttpClient";
// A request without a time-out of its own still ends: at the connect limit, or when no byte
// has arrived for the stall limit (seconds).
inline constexpr double ConnectLimitSeconds = 15.0;
inline constexpr double StallLimitSeconds = 60.0;
// What fail is told of an address that is not an absolute http(s) address (after the method
// and the address without its query).
inline constexpr std::string_view NotAnAbsoluteAddress = ": not an absolute address";
// The blocking POST's log line, before the error.
inline constexpr std::string_view HttpUtilFailurePrefix = "HttpUtil.Post failed: ";

}  // namespace Orvex::WebTexts
