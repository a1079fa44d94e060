#include "engine/io/json.h"

namespace engine::json {

void CheckDepth(std::string_view text, std::string_view source, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) {
        throw FormatError(std::string(source) + ": arrays and objects nest deeper than " + std::to_string(maxDepth) +
                          " levels (at byte " + std::to_string(i) + ")");
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

namespace {
template <typename J>
J ParseAs(std::string_view text, std::string_view source) {
  CheckDepth(text, source);
  try {
    return J::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    throw FormatError(std::string(source) + ": not valid JSON at byte " + std::to_string(e.byte) +
                      " (" + e.what() + ")");
  } catch (const nlohmann::json::exception& e) {
    // A number too large for any type ("1e999") is not a parse error to the library.
    throw FormatError(std::string(source) + ": not valid JSON (" + e.what() + ")");
  }
}
}  // namespace

Json Parse(std::string_view text, std::string_view source) { return ParseAs<Json>(text, source); }

OrderedJson ParseOrdered(std::string_view text, std::string_view source) {
  return ParseAs<OrderedJson>(text, source);
}

Json ParseOrDiscarded(std::string_view text) {
  try {
    CheckDepth(text, "");
  } catch (const FormatError&) {
    return Json(Json::value_t::discarded);
  }
  return Json::parse(text.begin(), text.end(), nullptr, false);
}

Json ParseBounded(std::string_view text, std::string_view source, size_t maxBytes) {
  if (text.size() > maxBytes)
    throw FormatError(std::string(source) + ": document of " + std::to_string(text.size()) +
                      " bytes is larger than the limit of " + std::to_string(maxBytes));
  return Parse(text, source);
}

}  // namespace engine::json
