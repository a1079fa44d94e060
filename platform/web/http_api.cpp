/*
 * Asks web endpoints one after another for the server time and the client's address, turning each
 * answer into a Verdict that either ends the chain or sends it on. GetNTP, and GetIp when it has
 * no quick answer, go through GetServerInfo, which builds the address list once; TryGetServerInfo
 * takes one address off the front per step and calls itself from the request's callback with the
 * rest. Domestic answers leave their address in the cache that GetIp looks at first, so a chain
 * run for the time also serves later address queries. The date and number readers report
 * unreadable text as an empty optional, which becomes a failed step.
 */
#include "platform/web/http_api.h"

#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/net/http_client.h"
#include "engine/settings/settings.h"
#include "framework/utils/invariant_number.h"
#include "platform/sdk/common_tool.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/sdk_texts.h"

namespace Orvex {

namespace {

// The address cache; main thread only.
struct IpCache {
  // Set together with `ip` and cleared together with it, so true means a non-empty address is
  // held.
  bool has = false;
  std::optional<std::string> ip;
};
IpCache& Cache() {
  static IpCache cache;
  return cache;
}

// A missing or empty address is ignored, so a later answer without one never wipes an address
// already held; a later non-empty one replaces it.
void RememberIp(const std::optional<std::string>& address) {
  if (!address || address->empty()) return;
  Cache().has = true;
  Cache().ip = address;
}

// --- Dates ---

// Days from 1970-01-01 to the civil date (proleptic Gregorian), for any year.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and the leap
  // day falls at its very end.
  y -= m <= 2;
  // Division truncates toward zero; the shift by 399 makes it round down for negative years, which
  // keeps `yoe` within 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year. For 6 November the month index is 8, so (153 * 8 + 2) / 5 = 245
  // days precede the month and doy is 250.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 days make one 400-year era, and 719468 moves day zero to 1970-01-01. For 1994-11-06: 4
  // * 146097 + 144155 - 719468 = 9075.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1..12, as it indexes the table; callers rule out the 0 that MonthOf gives for an
// unknown name.
unsigned DaysInMonth(int64_t y, unsigned m) {
  static constexpr std::array<unsigned, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// 1..12 for an English month name, in full or its first three letters; 0 otherwise.
unsigned MonthOf(std::string_view token) {
  static constexpr std::array<std::string_view, 12> names = {"january", "february", "march",     "april",
                                                             "may",     "june",     "july",      "august",
                                                             "september", "october", "november", "december"};
  const std::string lower = Lower(token);
  for (unsigned i = 0; i < names.size(); ++i)
    if (lower == names[i] || lower == names[i].substr(0, 3)) return i + 1;
  return 0;
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool AllLetters(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  return true;
}

// The digit cap keeps the sum from overflowing; it is an upper limit only, so a caller that needs
// an exact width checks it separately. Signs, blanks and empty text give nothing.
std::optional<int64_t> Number(std::string_view digits, size_t maxDigits) {
  if (!AllDigits(digits) || digits.size() > maxDigits) return std::nullopt;
  int64_t v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

// "HH:MM:SS" with an optional fraction after the seconds (dropped).
std::optional<int64_t> TimeOfDay(std::string_view text) {
  // A dot must be followed by digits: "08:49:37.250" reads as 08:49:37, while "08:49:37." is
  // refused.
  if (const size_t dot = text.find('.'); dot != std::string_view::npos) {
    if (!AllDigits(text.substr(dot + 1))) return std::nullopt;
    text = text.substr(0, dot);
  }
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  const auto h = Number(text.substr(0, 2), 2), m = Number(text.substr(3, 2), 2), s = Number(text.substr(6, 2), 2);
  // Second 60 is let through for leap seconds; 23:59:60 gives 86400, the same instant as the next
  // midnight.
  if (!h || !m || !s || *h > 23 || *m > 59 || *s > 60) return std::nullopt;
  return *h * 3600 + *m * 60 + *s;
}

// Seconds east of GMT for a zone token; nothing for a zone this reader does not know.
std::optional<int64_t> ZoneOffset(std::string_view zone) {
  const std::string lower = Lower(zone);
  if (lower == "gmt" || lower == "utc" || lower == "ut" || lower == "z") return 0;
  // Sign and four digits, no colon: "+0130" gives 5400 and "-0130" gives -5400, while "+01:30" is
  // six characters long and is refused.
  if (zone.size() == 5 && (zone[0] == '+' || zone[0] == '-')) {
    const auto hh = Number(zone.substr(1, 2), 2), mm = Number(zone.substr(3, 2), 2);
    if (!hh || !mm || *hh > 23 || *mm > 59) return std::nullopt;
    const int64_t offset = *hh * 3600 + *mm * 60;
    return zone[0] == '+' ? offset : -offset;
  }
  return std::nullopt;
}

// Runs of blanks, tabs and commas count as one separator, so the padded day of "Nov  6" needs no
// special case. The views point into `text`, which must outlive them.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != ',' && text[i] != '\t') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// --- Steps ---

// What evaluating one answer gives: the server info, or the failure text to carry on.
struct Verdict {
  std::optional<ServerInfo> info;
  std::string failure;
};

Verdict Failure(std::string text) { return Verdict{std::nullopt, std::move(text)}; }

// The body plays no part here. The address given is the shared default text and is not remembered,
// so an overseas chain leaves the cache as it was. An HTTP date has whole seconds, so the
// milliseconds are a plain multiple of 1000.
Verdict EvaluateOverseas(const std::string& url, const HttpGetSuccessResult& answer) {
  const std::string header = HttpApi::DateHeaderName();
  const auto it = answer.Header.find(header);
  if (it == answer.Header.end()) return Failure(engine::RedactUrl(url) + std::string(WebTexts::NoDateHeader) + header);
  const auto seconds = HttpApi::ParseHttpDate(it->second);
  if (!seconds) return Failure(engine::RedactUrl(url) + std::string(WebTexts::BadDateHeader));
  ServerInfo info;
  info.clientIp = std::string(SdkTexts::SharedDefault);
  info.serverTimeSeconds = *seconds;
  info.serverTimeMillis = *seconds * 1000;
  return Verdict{info, {}};
}

// A JsonReadError is turned into a failure so that the chain can go on to the next address instead
// of the exception leaving the request's callback. The address is remembered as soon as `data` is
// present, before the caller sees the answer.
template <typename Result>
Verdict EvaluateJson(const std::string& url, const std::string& body, std::string_view noData) {
  Result result;
  try {
    result = XJson::FromJson<Result>(body);
  } catch (const JsonReadError& e) {
    return Failure(engine::RedactUrl(url) + std::string(WebTexts::NotEndpointJson) + e.what());
  }
  if (!result.data) return Failure(engine::RedactUrl(url) + std::string(noData));
  RememberIp(result.data->clientIp);
  return Verdict{*result.data, {}};
}

// Reads what lies before the first bar as the address and what lies between it and a second bar,
// or the end, as the time. "a|784111777.25|b" gives address "a", 784111777 s and 784111777250 ms.
// An empty address is still a usable answer.
Verdict EvaluateOld(const std::string& url, const std::string& body) {
  const size_t bar = body.find(WebTexts::OldAnswerSeparator);
  if (bar == std::string::npos) return Failure(engine::RedactUrl(url) + std::string(WebTexts::OldNoSeconds));
  const std::string address = body.substr(0, bar);
  std::string_view rest(body);
  rest.remove_prefix(bar + 1);
  rest = rest.substr(0, rest.find(WebTexts::OldAnswerSeparator));
  // The time is read before the address is remembered, so an answer without a readable time leaves
  // the cache alone.
  const auto seconds = HttpApi::ParseSeconds(rest);
  if (!seconds) return Failure(engine::RedactUrl(url) + std::string(WebTexts::OldNoSeconds));
  if (!address.empty()) RememberIp(address);
  ServerInfo info;
  info.clientIp = address;
  info.serverTimeSeconds = seconds->first;
  info.serverTimeMillis = seconds->second;
  return Verdict{info, {}};
}

// The answer's format is chosen by comparing `url` with the three addresses built from the
// settings, so the chain must pass on the exact string that it took from its list.
Verdict EvaluateDomestic(const std::string& url, const HttpGetSuccessResult& answer) {
  if (!answer.Data.empty()) {
    if (url == HttpApi::MINI_GAME_SERVER_TIME_URL())
      return EvaluateJson<MiniServerInfoResult>(url, answer.Data, WebTexts::MiniGameNoData);
    if (url == HttpApi::APP_SERVER_TIME_URL())
      return EvaluateJson<AppServerInfoResult>(url, answer.Data, WebTexts::AppServerNoData);
    if (url == HttpApi::OLD_SERVER_TIME_URL()) return EvaluateOld(url, answer.Data);
  }
  return Failure(engine::RedactUrl(url) + std::string(WebTexts::EmptyAnswer));
}

}  // namespace

std::string HttpApi::SettingValue(const WebTexts::WebSetting& setting) {
  std::string value = engine::Settings::Stored().GetString(std::string(setting.key));
  return value.empty() ? std::string(setting.fallback) : value;
}

std::string HttpApi::MINI_GAME_SERVER_TIME_URL() {
  return SettingValue(WebTexts::MiniGameServerHost) + std::string(WebTexts::MiniGameServerTimePath);
}
std::string HttpApi::APP_SERVER_TIME_URL() {
  return SettingValue(WebTexts::AppServerHost) + std::string(WebTexts::AppServerTimePath);
}
std::string HttpApi::OLD_SERVER_TIME_URL() {
  return SettingValue(WebTexts::OldServerHost) + std::string(WebTexts::OldServerTimePath);
}

std::deque<std::string> HttpApi::OverseasServerTimeUrls() {
  std::deque<std::string> urls;
  for (const WebTexts::WebSetting& setting : WebTexts::OverseasTimeAddresses) urls.push_back(SettingValue(setting));
  return urls;
}

std::string HttpApi::DateHeaderName() { return SettingValue(WebTexts::DateHeaderName); }

// The edition is looked up once and travels along as `isSea`, so the whole chain is read by the
// same rules. The starting error text would be reported only for an empty list; here the first
// failed step replaces it.
void HttpApi::GetServerInfo(InfoAction success, TextAction fail) {
  const bool sea = CommonTool::IsSeaApp();
  PlatformSdk::Log(std::string(WebTexts::GetServerInfoLine) +
                   std::string(sea ? WebTexts::OverseasChain : WebTexts::DomesticChain));
  std::deque<std::string> urls =
      sea ? OverseasServerTimeUrls()
          : std::deque<std::string>{MINI_GAME_SERVER_TIME_URL(), APP_SERVER_TIME_URL(), OLD_SERVER_TIME_URL()};
  TryGetServerInfo(sea, std::move(success), std::move(fail), std::move(urls), std::string(SdkTexts::SharedDefault));
}

// Each step shortens `urls` by one, which bounds the chain: addresses A, B, C give at most three
// requests, and a fourth entry with an empty list reports the last error. Empty callbacks are
// allowed.
void HttpApi::TryGetServerInfo(bool isSea, InfoAction success, TextAction fail, std::deque<std::string> urls,
                               std::string error) {
  if (urls.empty()) {
    if (fail) fail(error);
    return;
  }
  // The address is taken out before `urls` is moved into the shared state; both lambdas run after
  // this function's locals are gone, so they hold copies and the shared pointer.
  const std::string url = std::move(urls.front());
  urls.pop_front();
  // The rest of the chain travels with whichever callback the request ends in; the two share
  // it, and only one of them ever runs.
  struct Rest {
    bool isSea;
    InfoAction success;
    TextAction fail;
    std::deque<std::string> urls;
  };
  auto rest = std::make_shared<Rest>(Rest{isSea, std::move(success), std::move(fail), std::move(urls)});
  PlatformSdk::Instance()->HttpGet(
      url,
      [rest, url](const HttpGetSuccessResult& answer) {
        PlatformSdk::Log(std::string(WebTexts::AnswerLine) + engine::RedactUrl(url) + ": status " +
                         std::to_string(answer.StatusCode) + ", " + std::to_string(answer.Data.size()) + " bytes");
        const Verdict verdict = rest->isSea ? EvaluateOverseas(url, answer) : EvaluateDomestic(url, answer);
        // A usable answer ends the chain even when there is no success callback to tell.
        if (verdict.info) {
          if (rest->success) rest->success(*verdict.info);
          return;
        }
        TryGetServerInfo(rest->isSea, std::move(rest->success), std::move(rest->fail), std::move(rest->urls),
                         verdict.failure);
      },
      [rest](const std::string& text) {
        // The new text replaces the one carried so far, so failures do not pile up and `fail`
        // hears of the last step only.
        TryGetServerInfo(rest->isSea, std::move(rest->success), std::move(rest->fail), std::move(rest->urls), text);
      },
      nullptr, WebTexts::ServerTimeTimeOutSeconds, WebTexts::SmallAnswerBytes);
}

// Runs a chain of its own on every call, as the time is not kept; on the domestic edition this may
// fill the address cache on the way.
void HttpApi::GetNTP(std::function<void(int64_t)> success, TextAction fail) {
  GetServerInfo(
      [success = std::move(success)](const ServerInfo& info) {
        if (success) success(info.serverTimeSeconds);
      },
      std::move(fail));
}

// The order matters: cache first, then the edition, and a chain only when neither settles it. If a
// domestic answer has no address, success gets an empty string and the cache stays unfilled, so
// the next call asks again.
void HttpApi::GetIp(TextAction success, TextAction fail) {
  if (Cache().has) {
    if (success) success(Cache().ip.value_or(std::string()));
    return;
  }
  if (CommonTool::IsSeaApp()) {
    if (success) success(std::string(SdkTexts::SharedDefault));
    return;
  }
  GetServerInfo(
      [success = std::move(success)](const ServerInfo& info) {
        if (success) success(info.clientIp.value_or(std::string()));
      },
      std::move(fail));
}

// Splits the text into tokens, drops a weekday, and lets the next token pick the form: a dash
// means RFC 850, digits alone IMF-fixdate, anything else asctime. The forms fill the same
// variables, which are then checked and combined in one place.
std::optional<int64_t> HttpApi::ParseHttpDate(std::string_view text) {
  std::vector<std::string_view> t = Tokens(text);
  if (t.empty()) return std::nullopt;
  // A leading weekday says nothing the date does not.
  if (AllLetters(t[0]) && MonthOf(t[0]) == 0) t.erase(t.begin());
  if (t.empty()) return std::nullopt;

  int64_t year = 0;
  unsigned month = 0;
  std::optional<int64_t> day, time;
  // Index of the first token after the date and time, where a zone may stand.
  size_t zoneAt = 0;
  if (t[0].find('-') != std::string_view::npos) {
    // RFC 850: 06-Nov-94 08:49:37 GMT
    const std::string_view d = t[0];
    const size_t a = d.find('-'), b = d.find('-', a + 1);
    if (b == std::string_view::npos || t.size() < 2) return std::nullopt;
    day = Number(d.substr(0, a), 2);
    month = MonthOf(d.substr(a + 1, b - a - 1));
    // Two digits from 70 up fall in the 1900s and those below in the 2000s: 94 gives 1994, 69
    // gives 2069. Other lengths are taken as written.
    const auto y = Number(d.substr(b + 1), 4);
    if (!y) return std::nullopt;
    // Two-digit years: the century that puts the date nearest the epoch's era of the web.
    year = d.size() - b - 1 == 2 ? (*y < 70 ? 2000 + *y : 1900 + *y) : *y;
    time = TimeOfDay(t[1]);
    zoneAt = 2;
  } else if (AllDigits(t[0])) {
    // IMF-fixdate: 06 Nov 1994 08:49:37 GMT
    if (t.size() < 4) return std::nullopt;
    day = Number(t[0], 2);
    month = MonthOf(t[1]);
    const auto y = Number(t[2], 4);
    // Number only caps the length, so the width is checked too; "94" is not a year in this form.
    if (!y || t[2].size() != 4) return std::nullopt;
    year = *y;
    time = TimeOfDay(t[3]);
    zoneAt = 4;
  } else {
    // asctime: Nov  6 08:49:37 1994
    if (t.size() < 4) return std::nullopt;
    month = MonthOf(t[0]);
    day = Number(t[1], 2);
    time = TimeOfDay(t[2]);
    const auto y = Number(t[3], 4);
    if (!y || t[3].size() != 4) return std::nullopt;
    year = *y;
    zoneAt = 4;
  }
  // The month test must come before DaysInMonth, which indexes its table by month. The limit
  // depends on the year: 29 February passes for 2000 and is refused for 1900.
  if (month == 0 || !day || !time || *day < 1 || *day > DaysInMonth(year, month)) return std::nullopt;
  int64_t offset = 0;
  if (zoneAt < t.size()) {
    const auto zone = ZoneOffset(t[zoneAt]);
    if (!zone) return std::nullopt;
    offset = *zone;
    ++zoneAt;
  }
  // Leftover text after the zone makes the whole date unreadable rather than being skipped.
  if (zoneAt != t.size()) return std::nullopt;
  // The offset is subtracted because zones east of GMT are ahead of it. 06 Nov 1994 08:49:37 GMT
  // gives 9075 * 86400 + 31777 = 784111777; with "+0100" it is 3600 less.
  return DaysFromCivil(year, month, static_cast<unsigned>(*day)) * 86400 + *time - offset;
}

std::optional<std::pair<int64_t, int64_t>> HttpApi::ParseSeconds(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // Plain decimals are read exactly, so a fraction of .123 gives 123 ms, never 122.
  std::string_view digits = text;
  // The sign is set aside and applied to both results at the end, so the fraction follows it:
  // "-1.5" gives (-1, -1500) and "-0.5" gives (0, -500).
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  const size_t dot = digits.find('.');
  const std::string_view whole = digits.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : digits.substr(dot + 1);
  // Digits may be absent on one side of the dot but not both: ".5" and "5." are plain, "." is not.
  const bool plain = (whole.empty() || AllDigits(whole)) && (fraction.empty() || AllDigits(fraction)) &&
                     !(whole.empty() && fraction.empty());
  // Fifteen digits keep seconds * 1000 below 10^18, well inside int64_t.
  if (plain && whole.size() <= 15) {
    int64_t seconds = whole.empty() ? 0 : *Number(whole, 15);
    int64_t millis = 0;
    // Takes exactly three fraction digits, padding with zeros and dropping the rest: "7.5" builds
    // 5, 50, 500, and "7.1239" gives 123.
    for (size_t i = 0; i < 3; ++i) millis = millis * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    millis += seconds * 1000;
    return std::pair{negative ? -seconds : seconds, negative ? -millis : millis};
  }
  // Other spellings of a number (an exponent): through the invariant reader, within range.
  const auto value = Halden::InvariantNumber::ParseDouble(text);
  // The bound keeps the value times 1000 within int64_t, since converting a double outside that
  // range is undefined. "1.5e3" passes and gives (1500, 1500000).
  if (!value || !std::isfinite(*value) || std::fabs(*value) >= 1e15) return std::nullopt;
  return std::pair{static_cast<int64_t>(std::trunc(*value)), static_cast<int64_t>(std::trunc(*value * 1000.0))};
}

bool HttpApi::hasCacheIp() { return Cache().has; }
// Refers to the cache itself, so the value seen changes with a later answer or a reset; copy it to
// keep it.
const std::optional<std::string>& HttpApi::ip() { return Cache().ip; }
void HttpApi::ResetCacheForTests() { Cache() = IpCache{}; }

}  // namespace Orvex
