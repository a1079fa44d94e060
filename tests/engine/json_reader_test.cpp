// The engine's JSON reader against the library's parser: the same documents accepted and
// refused, the same values down to each number's type and a double's bits.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/files.h"
#include "engine/io/json.h"

namespace {

namespace fs = std::filesystem;
using engine::FormatError;
using engine::Json;

// Equal in type as well as value: 5 as unsigned and as signed compare equal in the library,
// and so do 0.0 and -0.0.
::testing::AssertionResult Same(const Json& a, const Json& b, const std::string& at = "$") {
  if (a.type() != b.type())
    return ::testing::AssertionFailure() << at << ": " << a.type_name() << " against " << b.type_name() << " ("
                                         << a.dump() << " / " << b.dump() << ")";
  if (a.is_object()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": members differ";
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!b.contains(it.key())) return ::testing::AssertionFailure() << at << ": no member " << it.key();
      if (auto r = Same(*it, b[it.key()], at + "." + it.key()); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": lengths differ";
    for (size_t i = 0; i < a.size(); ++i)
      if (auto r = Same(a[i], b[i], at + "[" + std::to_string(i) + "]"); !r) return r;
    return ::testing::AssertionSuccess();
  }
  if (a.is_number_float()) {
    const double x = a.get<double>(), y = b.get<double>();
    if (std::memcmp(&x, &y, sizeof x) != 0) return ::testing::AssertionFailure() << at << ": " << x << " against " << y;
    return ::testing::AssertionSuccess();
  }
  if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
  return ::testing::AssertionSuccess();
}

// What the library makes of `text`: the document, or nothing when it refuses it.
std::optional<Json> Library(std::string_view text) {
  Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) return std::nullopt;
  return doc;
}

void ExpectAsTheLibrary(std::string_view text) {
  const std::optional<Json> want = Library(text);
  const Json got = engine::json::ParseOrDiscarded(text);
  if (!want) {
    EXPECT_TRUE(got.is_discarded()) << "accepted what the library refuses: " << text << " -> " << got.dump();
    EXPECT_THROW(engine::json::Parse(text, "doc"), FormatError) << text;
    return;
  }
  ASSERT_FALSE(got.is_discarded()) << "refused what the library reads: " << text;
  EXPECT_TRUE(Same(got, *want)) << text;
}

TEST(JsonReaderTest, ReadsAndRefusesWhatTheLibraryDoes) {
  using namespace std::string_literals;
  const std::vector<std::string> cases = {
      // Scalars and the whitespace around them.
      "", " ", "0", "-0", "-0.0", "0.0", " \t\r\n7\n", "true", "false", "null", "tru", "truex", "nul", "nulll",
      "True", "\v1", "\f1",
      // Numbers: the grammar, the types, the ranges.
      "01", "-01", "1.", ".5", "+1", "-", "1e", "1e+", "1E+2", "1e-2", "1.5e-3", "2.50", "-12.75E1", "0e0", "1x",
      "18446744073709551615", "18446744073709551616", "9223372036854775807", "-9223372036854775808",
      "-9223372036854775809", "123456789012345678901234567890", "1e999", "-1e999", "1.7976931348623157e308",
      "1.7976931348623159e308", "1e-400", "-1e-400", "0.0000001e-330", "4.9e-324", "2.4703282292062327e-324",
      "2.4703282292062328e-324", "1e99999999999999999999", "1e-99999999999999999999", "0.1", "3.141592653589793",
      // Strings: escapes, surrogates, control characters, UTF-8.
      R"("")", R"("abc")", R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u0041\u00e9\u20AC")", R"("\u0000")",
      R"("\uD83D\uDE00")", R"("\uD83D")", R"("\uDE00")", R"("\uD83Dx")", R"("\uD83D\u0041")", R"("\u12")",
      R"("\u12G4")", R"("\x")", R"("\)", "\"tab\there\"", "\"new\nline\"", "\"\x7f\"", "\"a\0b\""s, "\"é€😀\"",
      "\"\xC0\xAF\"", "\"\xC2\x80\"", "\"\xED\xA0\x80\"", "\"\xED\x9F\xBF\"", "\"\xF4\x8F\xBF\xBF\"",
      "\"\xF4\x90\x80\x80\"", "\"\xE2\x82\"", "\"\xE2\x82\xAC\"", "\"\xF0\x8F\xBF\xBF\"", "\"\x80\"", "\"\xFF\"",
      "\"unterminated", "\"",
      // Arrays and objects.
      "[]", "{}", "[1,2]", "[1,]", "[,]", "[1 2]", "[", "]", "[[[]]]", R"({"a":1,})", R"({"a" 1})", R"({1:2})",
      R"({"a":1,"a":2})", R"({"b":[1,{"c":null}],"a":"x"})", R"({"a":})", R"({"a":1 "b":2})", "{", R"({"a")",
      R"({"a":1})", " [ 1 , [ ] , { } ] ",
      // What follows the document, and the byte order mark.
      "{} x", "[1] [2]", R"("a""b")", "1 2", "[1]\0"s, "[1] \0garbage"s, "[1\0]"s, "\0"s, "\xEF\xBB\xBF{}",
      "\xEF\xBB\xBF", "\xEF\xBB{}", " \xEF\xBB\xBF{}", "\xEF\xBB\xBF\xEF\xBB\xBF{}",
  };
  for (const std::string& text : cases) ExpectAsTheLibrary(text);
}

TEST(JsonReaderTest, ReadsEveryShippedDocumentAsTheLibraryDoes) {
  size_t read = 0;
  for (const char* folder : {"assets", "data", "ui", "tests/fixtures"}) {
    const fs::path root = fs::path(TONERUN_SOURCE_DIR) / folder;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      SCOPED_TRACE(entry.path().string());
      ExpectAsTheLibrary(engine::ReadFile(entry.path()));
      ++read;
    }
  }
  EXPECT_GT(read, 100u) << "the shipped documents were not found";
}

TEST(JsonReaderTest, NestingIsRefusedFirstWhereverItLies) {
  const auto nested = [](int depth, const std::string& inner) {
    return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
  };
  const std::string deepest = nested(engine::json::kMaxDepth, "1");
  EXPECT_TRUE(Same(engine::json::Parse(deepest, "doc"), *Library(deepest)));
  // One level too deep: alone, behind a fault earlier in the text, and after a NUL byte
  // (where the library stops reading): the nesting is named.
  const std::string afterNul = std::string("6\0", 2) + nested(300, "");
  for (const std::string& text : {nested(engine::json::kMaxDepth + 1, "1"), "{x " + nested(300, ""), afterNul}) {
    try {
      engine::json::Parse(text, "deep.json");
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find("deep.json: arrays and objects nest deeper than 256 levels"),
                std::string::npos)
          << e.what();
    }
    EXPECT_TRUE(engine::json::ParseOrDiscarded(text).is_discarded());
  }
  // A fault names its source and where it lies.
  try {
    engine::json::Parse("[1, 2,, 3]", "list.json");
    ADD_FAILURE() << "accepted";
  } catch (const FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("list.json: not valid JSON at byte 6"), std::string::npos) << e.what();
  }
}

// Freeing a document leaves it null, nested members and all; a batch freed in the background
// leaves nothing behind (the sanitised build sees a leak or a double free), batch after batch.
TEST(JsonFree, DocumentsAreFreedWholeHereOrInTheBackground) {
  const std::string text = R"({"a": [1, {"b": [[], {}, "long enough to be on the heap"]}], "c": {"d": {"e": [2, 3]}}})";
  Json here = engine::json::Parse(text, "here");
  engine::json::Free(here);
  EXPECT_TRUE(here.is_null());
  for (int batch = 0; batch < 3; ++batch) {
    std::vector<Json> documents;
    for (int i = 0; i < 4; ++i) documents.push_back(engine::json::Parse(text, "batch"));
    engine::json::FreeInTheBackground(std::move(documents));
  }
}

}  // namespace
