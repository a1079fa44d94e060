#pragma once
// The fixed texts and limits of the platform layer's web services.

#include <cstdint>
#include <string_view>

namespace Orvex::WebTexts {

// The engine object of each HTTP client.
inline constexpr std::string_view HttpClientObjectName = "XHttpClient";
// A request without a time-out of its own still ends: at the connect limit, or when no byte
// has arrived for the stall limit (seconds).
inline constexpr double ConnectLimitSeconds = 15.0;
inline constexpr double StallLimitSeconds = 60.0;
// However steadily its bytes trickle in, a request without a time-out of its own ends after
// this long (seconds).
inline constexpr double WholeLimitSeconds = 300.0;
// The cap of the small JSON answers (server time, client address, area, remote JSON): far
// below the 64 MiB that downloads may take.
inline constexpr uint64_t SmallAnswerBytes = 64 * 1024;
// What fail is told of an address that is not an absolute http(s) address (after the method
// and the address without its query).
inline constexpr std::string_view NotAnAbsoluteAddress = ": not an absolute address";
// The blocking POST's log line, before the error.
inline constexpr std::string_view HttpUtilFailurePrefix = "HttpUtil.Post failed: ";

// --- Server time and address queries (HttpApi) ---

// The addresses the game asks are build texts kept as stored settings: the key, and the text
// that serves while the setting is unset or empty. The defaults lie under the reserved .invalid
// domain, so a build that is not pointed at real services stays offline (every request fails
// at the name lookup) instead of asking someone else's host.
struct WebSetting {
  std::string_view key;
  std::string_view fallback;
};
// Hosts (scheme, host and port, no path) of the three domestic server-time endpoints.
inline constexpr WebSetting MiniGameServerHost{"platform.web.mini_game_server_host", "https://mini.tonerun.invalid"};
inline constexpr WebSetting AppServerHost{"platform.web.app_server_host", "https://app.tonerun.invalid"};
inline constexpr WebSetting OldServerHost{"platform.web.old_server_host", "https://time.tonerun.invalid"};
// Their paths, each after its own host.
inline constexpr std::string_view MiniGameServerTimePath = "/api/game_content/server_info";
inline constexpr std::string_view AppServerTimePath = "/inner/user/server_info";
inline constexpr std::string_view OldServerTimePath = "/info";
// The overseas edition's four addresses, asked in this order; only their date header is read.
inline constexpr WebSetting OverseasTimeAddresses[] = {
    {"platform.web.overseas_time_1", "https://www1.tonerun.invalid/"},
    {"platform.web.overseas_time_2", "https://www2.tonerun.invalid/"},
    {"platform.web.overseas_time_3", "https://www3.tonerun.invalid/"},
    {"platform.web.overseas_time_4", "https://www4.tonerun.invalid/"},
};
// The response header that carries the server's date (HTTP dates are GMT).
inline constexpr WebSetting DateHeaderName{"platform.web.date_header", "Date"};
// The geo-lookup service: this address followed directly by the client's IP address.
inline constexpr WebSetting AreaLookupAddress{"platform.web.area_lookup", "https://area.tonerun.invalid/lookup?ip="};

// Every request of a chain, in seconds.
inline constexpr int ServerTimeTimeOutSeconds = 60;
// The separator of the old endpoint's plain-text answer: address, bar, seconds.
inline constexpr char OldAnswerSeparator = '|';

// Log lines (through the facade's developer log).
inline constexpr std::string_view GetServerInfoLine = "HttpApi.GetServerInfo: asking the ";
inline constexpr std::string_view DomesticChain = "domestic chain";
inline constexpr std::string_view OverseasChain = "overseas chain";
inline constexpr std::string_view AnswerLine = "HttpApi answer of ";

// Failure texts of a step, carried on to the next (the last one reaches fail).
inline constexpr std::string_view NoDateHeader = ": the answer has no date header ";
inline constexpr std::string_view BadDateHeader = ": the date header is not an HTTP date";
inline constexpr std::string_view MiniGameNoData = ": the mini-game server answered no data";
inline constexpr std::string_view AppServerNoData = ": the app server answered no data";
inline constexpr std::string_view NotEndpointJson = ": the answer is not the endpoint's JSON: ";
inline constexpr std::string_view OldNoSeconds = ": the answer has no server time after the bar";
inline constexpr std::string_view EmptyAnswer = ": the answer is empty";

}  // namespace Orvex::WebTexts
