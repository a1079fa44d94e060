#pragma once
// JSON helpers over nlohmann/json: parsing with a named source in the error, typed reads
// with fallbacks, and bounded reads of outside documents.

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// A document that could not be read: names the source and what is wrong.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace json {

// How deep arrays and objects may nest in a document read from outside: deeper ones are
// refused before they are parsed (a document nested many thousands deep would otherwise run
// the readers that walk it out of stack).
inline constexpr int kMaxDepth = 256;

// FormatError naming `source`, the limit and the byte where it was passed when arrays and
// objects nest deeper than `maxDepth` in `text` (strings are skipped).
void CheckDepth(std::string_view text, std::string_view source, int maxDepth = kMaxDepth);

// Parses a document nested no deeper than kMaxDepth; FormatError names `source` and the byte
// where parsing stopped.
Json Parse(std::string_view text, std::string_view source);
OrderedJson ParseOrdered(std::string_view text, std::string_view source);
// The document, or a discarded value (is_discarded()) when it is not JSON or nests deeper than
// kMaxDepth: for readers that fall back quietly.
Json ParseOrDiscarded(std::string_view text);
// Parses nothing larger than maxBytes (outside input is bounded before it is read).
Json ParseBounded(std::string_view text, std::string_view source, size_t maxBytes);

// Frees a parsed document leaves first and leaves it null. The library's own destructor first
// moves every value of a document onto a list of its own; for the large documents read at
// start-up that costs about a quarter more. Recursive: for documents no deeper than Parse
// reads.
void Free(Json& document);
// Frees documents that nothing reads any more as Free does, on a worker thread (here when no
// thread is to be had). The batch before is waited for when the next starts, or at exit.
void FreeInTheBackground(std::vector<Json> documents);

// `object[key]` when present and of type T, else the fallback.
template <typename T>
T ValueOr(const Json& object, std::string_view key, T fallback) {
  if (!object.is_object()) return fallback;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return fallback;
  try {
    return it->get<T>();
  } catch (const Json::exception&) {
    return fallback;
  }
}

// The member `key` of `object`, or an empty array when it has none: what
// `object.value(key, Json::array())` gives, without copying the member. FormatError when
// `object` is not an object.
const Json& ListOr(const Json& object, std::string_view key);

// `object[key]` as T; FormatError naming the source and key when absent or mistyped.
template <typename T>
T Require(const Json& object, std::string_view key, std::string_view source) {
  if (!object.is_object())
    throw FormatError(std::string(source) + ": expected an object holding \"" + std::string(key) +
                      "\"");
  auto it = object.find(key);
  if (it == object.end())
    throw FormatError(std::string(source) + ": missing \"" + std::string(key) + "\"");
  try {
    return it->get<T>();
  } catch (const Json::exception& e) {
    throw FormatError(std::string(source) + ": \"" + std::string(key) + "\" has the wrong type (" +
                      e.what() + ")");
  }
}

}  // namespace json
}  // namespace engine
