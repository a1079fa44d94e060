#pragma once
// Number parsing and formatting that never depends on the device's language: '.' is the
// decimal mark, no group separators. Text from tables, stored settings and remote answers
// goes through these, so a value reads the same on every phone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Halden::InvariantNumber {

// Leading and trailing white space is allowed, as is one leading '+' or '-'.
// Nothing when the text is not a whole number in range.
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
// Decimal or exponent notation ("1.5", "-2e3", ".5"), and "Infinity", "-Infinity", "NaN".
std::optional<double> ParseDouble(std::string_view text);
// Parsed as a double, then narrowed (an out-of-range value becomes an infinity).
std::optional<float> ParseFloat(std::string_view text);

// The shortest text that reads back as the same value ("0.3", "1", "1e+20").
std::string Format(double value);
std::string Format(float value);

}  // namespace Halden::InvariantNumber
