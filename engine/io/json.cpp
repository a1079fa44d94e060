#include "engine/io/json.h"

namespace engine::json {

namespace {
template <typename J>
J ParseAs(std::string_view text, std::string_view source) {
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

Json ParseBounded(std::string_view text, std::string_view source, size_t maxBytes) {
  if (text.size() > maxBytes)
    throw FormatError(std::string(source) + ": document of " + std::to_string(text.size()) +
                      " bytes is larger than the limit of " + std::to_string(maxBytes));
  return Parse(text, source);
}

}  // namespace engine::json
