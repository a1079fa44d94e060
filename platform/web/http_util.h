#pragma once
// A blocking POST for the few callers that must have the answer before they go on (tools,
// start-up checks off the main loop). The game's main loop never calls it: it uses
// XHttpClient, which answers on a later frame.

#include <optional>
#include <string>

namespace Orvex {

class HttpUtil {
 public:
  // Posts the UTF-8 bytes of `json` (no content type) with a time-out of `timeOut` seconds
  // and answers the body as text. A failure of the exchange (no connection, a time-out, a
  // status of 400 or above) writes one line to the log and answers nothing; an address that
  // is not an absolute http(s) address raises ArgumentError.
  static std::optional<std::string> Post(const std::string& url, const std::string& json, int timeOut);
};

}  // namespace Orvex
