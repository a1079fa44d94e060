/*
 * Turns text into booleans, numbers and arrays of them, and replaces substrings. The array
 * conversions share one path: blank text gives an empty array, otherwise Split cuts the text and
 * the matching single-value conversion handles each piece.
 */
#include "framework/extensions/string_extension.h"

#include "engine/io/json.h"
#include "framework/utils/framework_texts.h"
#include "framework/utils/invariant_number.h"

namespace Halden {
namespace {
// The pieces are views into the caller's text and must not outlive it. "a,,b" gives "a", "" and
// "b", and a trailing separator gives a last empty piece.
std::vector<std::string_view> Split(std::string_view text, char split) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(split, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}
}  // namespace

// Built by appending (no replace in place), which also keeps the work linear.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty pattern is found at every position without moving start forward, so the loop below
  // would never end.
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    out.append(text.substr(start, at - start));
    out.append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

bool StringExtension::ToBool(std::string_view text) { return text == FrameworkTexts::kStringTrue; }

int32_t StringExtension::ToInt(std::string_view text) {
  if (auto v = InvariantNumber::ParseInt32(text)) return *v;
  throw engine::FormatError("\"" + std::string(text) + "\" is not a whole number");
}

float StringExtension::ToFloat(std::string_view text) {
  if (auto v = InvariantNumber::ParseFloat(text)) return *v;
  throw engine::FormatError("\"" + std::string(text) + "\" is not a number");
}

bool StringExtension::IsNullOrWhiteSpace(std::string_view text) {
  return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

std::vector<bool> StringExtension::ToBoolArray(std::string_view text, char split) {
  std::vector<bool> out;
  // Needed before Split, which returns one empty piece for empty text; that piece would become a
  // single false.
  if (IsNullOrWhiteSpace(text)) return out;
  for (auto piece : Split(text, split)) out.push_back(ToBool(piece));
  return out;
}

std::vector<int32_t> StringExtension::ToIntArray(std::string_view text, char split) {
  std::vector<int32_t> out;
  if (IsNullOrWhiteSpace(text)) return out;
  // A piece that ToInt rejects throws out of the loop, so the caller gets no partial array.
  for (auto piece : Split(text, split)) out.push_back(ToInt(piece));
  return out;
}

std::vector<float> StringExtension::ToFloatArray(std::string_view text, char split) {
  std::vector<float> out;
  if (IsNullOrWhiteSpace(text)) return out;
  for (auto piece : Split(text, split)) out.push_back(ToFloat(piece));
  return out;
}

}  // namespace Halden
