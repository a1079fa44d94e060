#pragma once
// The server time and the client's public address, asked of an ordered chain of web endpoints:
// the first usable answer wins, each endpoint speaking its own format.
//
//   domestic edition   MINI_GAME_SERVER_TIME_URL  JSON MiniServerInfoResult
//                      APP_SERVER_TIME_URL        JSON AppServerInfoResult
//                      OLD_SERVER_TIME_URL        text "address|seconds[.fraction]"
//   overseas edition   the four overseas addresses; only their date header is read
//
// Life of a chain (GetServerInfo, and GetNTP and GetIp through it):
//   each step      one GET through the facade (the channel SDK's when one is bound, else the
//                  facade's own client), no headers, 60 s; nothing is called inside the call
//   an answer      usable: success with its ServerInfo, the chain ends; not usable (no data,
//                  not the endpoint's JSON, no number after the bar, no date header, an empty
//                  body): the next step, carrying the failure text
//   a failure      the transport's or the status's text, carried to the next step
//   the end        no step left: fail with the last text carried
// A chain therefore ends in exactly one callback. For the JSON endpoints only the presence of
// `data` decides; the other members are not looked at.
//
// The address cache (process-wide, main thread): a domestic answer with a non-empty address
// fills it, and GetIp answers from it at once from then on. The server time is never cached.
// The endpoint hosts, the overseas addresses and the date header's name are stored settings
// (WebTexts), read at each request.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/sdk/x_json.h"
#include "platform/web/web_texts.h"

namespace Orvex {

struct ServerInfo {
  std::optional<std::string> clientIp;
  int64_t serverTimeMillis = 0;   // milliseconds since the Unix epoch
  int64_t serverTimeSeconds = 0;  // seconds since the Unix epoch
};

struct MiniServerInfoResult {
  bool succeed = false;
  int32_t code = 0;
  std::optional<std::string> codeMsg;
  std::optional<ServerInfo> data;
};

struct AppServerInfoResult {
  int32_t code = 0;
  std::optional<std::string> msg;
  std::optional<std::string> detail;
  std::optional<ServerInfo> data;
};

class HttpApi {
 public:
  using InfoAction = std::function<void(const ServerInfo&)>;
  using TextAction = std::function<void(const std::string&)>;

  // The three domestic endpoints: each host setting followed by its path.
  static std::string MINI_GAME_SERVER_TIME_URL();
  static std::string APP_SERVER_TIME_URL();
  static std::string OLD_SERVER_TIME_URL();
  // The overseas addresses, in the order they are asked.
  static std::deque<std::string> OverseasServerTimeUrls();
  static std::string DateHeaderName();
  // A web setting's stored text, or its build text while unset or empty.
  static std::string SettingValue(const WebTexts::WebSetting& setting);

  // Runs the chain of the build's edition.
  static void GetServerInfo(InfoAction success, TextAction fail);
  // The server time in seconds.
  static void GetNTP(std::function<void(int64_t)> success, TextAction fail);
  // The client's address: the cached one at once; on the overseas edition the shared default
  // text at once; otherwise the address a chain answers (possibly empty).
  static void GetIp(TextAction success, TextAction fail);
  // One step of a chain; `error` is the text carried from the step before.
  static void TryGetServerInfo(bool isSea, InfoAction success, TextAction fail, std::deque<std::string> urls,
                               std::string error);

  // --- Answers, read ---
  // An HTTP date (IMF-fixdate, the obsolete RFC 850 form or asctime's) as seconds since the
  // Unix epoch. HTTP dates are GMT: a date that names no zone is taken as GMT too, one with a
  // numeric offset is moved by it; the result never depends on the device's time zone.
  // Nothing for text that is not such a date.
  static std::optional<int64_t> ParseHttpDate(std::string_view text);
  // The old endpoint's seconds, with their fraction: (whole seconds, milliseconds), each
  // truncated toward zero. Nothing for text that is not a number.
  static std::optional<std::pair<int64_t, int64_t>> ParseSeconds(std::string_view text);

  // --- The address cache ---
  static bool hasCacheIp();
  static const std::optional<std::string>& ip();
  // Empties the cache (tests).
  static void ResetCacheForTests();
};

template <>
struct JsonFields<ServerInfo> {
  using R = ServerInfo;
  static constexpr auto kFields =
      std::make_tuple(JsonField("clientIp", &R::clientIp), JsonField("serverTimeMillis", &R::serverTimeMillis),
                      JsonField("serverTimeSeconds", &R::serverTimeSeconds));
};
template <>
struct JsonFields<MiniServerInfoResult> {
  using R = MiniServerInfoResult;
  static constexpr auto kFields = std::make_tuple(JsonField("succeed", &R::succeed), JsonField("code", &R::code),
                                                  JsonField("codeMsg", &R::codeMsg), JsonField("data", &R::data));
};
template <>
struct JsonFields<AppServerInfoResult> {
  using R = AppServerInfoResult;
  static constexpr auto kFields = std::make_tuple(JsonField("code", &R::code), JsonField("msg", &R::msg),
                                                  JsonField("detail", &R::detail), JsonField("data", &R::data));
};

}  // namespace Orvex
