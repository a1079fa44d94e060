/*
 * Reads and writes numbers without consulting the locale, building on std::from_chars and
 * std::to_chars. The parsers trim first, deal with the signs and words those functions treat
 * differently, and accept a text only when it is consumed to its end. Failure is an empty
 * optional, not an exception.
 */
#include "framework/utils/invariant_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace Halden::InvariantNumber {
namespace {

// A fixed set of characters, as std::isspace would depend on the C locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

template <typename Int>
std::optional<Int> ParseInteger(std::string_view text) {
  text = Trim(text);
  // from_chars takes a leading '-' but refuses '+', so the plus is removed by hand.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // "+-5" is not a number.
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  Int value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  // Rejects both a value out of range, such as "2147483648" for int32_t, and leftover text, such
  // as "12a".
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::optional<int32_t> ParseInt32(std::string_view text) { return ParseInteger<int32_t>(text); }
std::optional<int64_t> ParseInt64(std::string_view text) { return ParseInteger<int64_t>(text); }

std::optional<double> ParseDouble(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body.empty()) return std::nullopt;
  if (EqualsNoCase(body, "infinity") || body == "\xE2\x88\x9E")
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  // The sign is accepted but dropped here, so "-nan" reads as "nan" does.
  if (EqualsNoCase(body, "nan")) return std::numeric_limits<double>::quiet_NaN();
  // from_chars reads neither a sign of its own nor "inf"/"nan" words here: only digits.
  const char c = body.front();
  if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
  double value = 0.0;
  const char* end = body.data() + body.size();
  auto [ptr, ec] = std::from_chars(body.data(), end, value, std::chars_format::general);
  // Leftover text as in "1.5x" is refused whatever the error code says; a lone "." stops at its
  // start and fails here too.
  if (ptr != end) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too large gives an infinity, too small a zero, as a full parser would round.
    value = std::fabs(value) > 1.0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  // Negating at the end keeps the sign of zero: "-0" gives -0.0.
  return negative ? -value : value;
}

std::optional<float> ParseFloat(std::string_view text) {
  auto value = ParseDouble(text);
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

std::string Format(double value) {
  // to_chars would write "nan" and "inf", and ParseDouble does not read "inf" back.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, ec == std::errc() ? ptr : buffer);
}

// Kept apart from the double overload because the shortest text depends on the type: 0.1f gives
// "0.1", but widened to double it would give "0.10000000149011612".
std::string Format(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, ec == std::errc() ? ptr : buffer);
}

}  // namespace Halden::InvariantNumber
