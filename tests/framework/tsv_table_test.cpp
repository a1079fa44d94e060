// Tab-separated table reader, writer and the typed cell getters.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/io/files.h"
#include "engine/io/json.h"
#include "framework/tsv/csv_file.h"

namespace {

namespace fs = std::filesystem;
using namespace Halden;
using Row = std::vector<std::string>;
using Grid = std::vector<Row>;

// The 0 given to ReadAll skips no header rows, so the grid holds every record from the first line
// on.
Grid ReadText(const std::string& text, EmptyLineBehavior behavior,
              TextEncoding encoding = TextEncoding::Utf8) {
  std::istringstream in(text);
  CsvFileReader reader(in, behavior, encoding);
  Grid grid;
  reader.ReadAll(grid, 0);
  return grid;
}

std::string WriteText(const Grid& grid) {
  std::ostringstream out;
  CsvFileWriter writer(out);
  writer.WriteAll(grid);
  // The text is taken only after Dispose, when the writer has finished with the stream.
  writer.Dispose();
  return out.str();
}

struct ReadCase {
  const char* name;
  std::string text;
  EmptyLineBehavior behavior;
  Grid expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name when a
// case fails, rather than the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class TsvReadCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TsvReadCases, ReadsTheRecordsThatTheFormatDescribes) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(ReadText(c.text, c.behavior), c.expected);
}

// With this behaviour an empty line becomes a row without fields, so "a\n\nb\n" reads as three
// rows whose middle one has size 0.
const auto kNo = EmptyLineBehavior::NoColumns;

// The lambda at the end turns each case name into the test's suffix, so names must be unique and
// hold only letters, digits and underscores. Line ends inside quotes are normalised too: in
// quote_across_lines the "\r\n" becomes a single "\n" within the field, while the bare "\n" after
// next ends the record.
INSTANTIATE_TEST_SUITE_P(
    Format, TsvReadCases,
    ::testing::Values(
        ReadCase{"quoted_tab", "a\t\"b\tc\"\td\n", kNo, {{"a", "b\tc", "d"}}},
        ReadCase{"doubled_quote", "\"say \"\"hi\"\"\"\tx", kNo, {{"say \"hi\"", "x"}}},
        ReadCase{"quote_across_lines", "\"one\r\ntwo\"\tnext\nlast", kNo,
                 {{"one\ntwo", "next"}, {"last"}}},
        ReadCase{"quote_over_an_empty_line", "\"a\n\nb\"\n", kNo, {{"a\n\nb"}}},
        ReadCase{"text_after_closing_quote", "\"ab\"cd\te", kNo, {{"abcd", "e"}}},
        ReadCase{"quote_inside_unquoted", "a\"b\"\tc", kNo, {{"a\"b\"", "c"}}},
        ReadCase{"trailing_tab", "a\t\n", kNo, {{"a", ""}}},
        ReadCase{"no_trimming", " a \t b ", kNo, {{" a ", " b "}}},
        ReadCase{"three_terminators", "a\rb\r\nc\nd", kNo, {{"a"}, {"b"}, {"c"}, {"d"}}},
        ReadCase{"unclosed_quote_keeps_text", "x\t\"open\nmore", kNo, {{"x", "open\nmore"}}},
        ReadCase{"lone_quote_at_line_end", "a\t\"", kNo, {{"a", ""}}},
        ReadCase{"empty_no_columns", "a\n\nb\n", kNo, {{"a"}, {}, {"b"}}},
        ReadCase{"empty_column", "a\n\nb\n", EmptyLineBehavior::EmptyColumn, {{"a"}, {""}, {"b"}}},
        ReadCase{"empty_ignore", "a\n\n\nb\n", EmptyLineBehavior::Ignore, {{"a"}, {"b"}}},
        ReadCase{"empty_end_of_file", "a\n\nb\n", EmptyLineBehavior::EndOfFile, {{"a"}}},
        ReadCase{"unknown_behaviour_is_empty_column", "\n", static_cast<EmptyLineBehavior>(9),
                 {{""}}},
        ReadCase{"utf8_bom_skipped", "\xEF\xBB\xBFkey\tvalue\n", kNo, {{"key", "value"}}},
        ReadCase{"no_data", "", kNo, {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(TsvReader, ReadRowReusesTheCallersListAndLeavesItAtTheEnd) {
  std::istringstream in("a\tb\tc\nd\n");
  CsvFileReader reader(in, kNo);
  // Four old entries against a first record of three fields, then one of a single field: a reader
  // that only overwrote entries would leave "old4", and later "b" and "c", behind.
  Row row = {"old1", "old2", "old3", "old4"};
  ASSERT_TRUE(reader.ReadRow(row));
  EXPECT_EQ(row, (Row{"a", "b", "c"}));
  ASSERT_TRUE(reader.ReadRow(row));
  EXPECT_EQ(row, (Row{"d"}));
  EXPECT_FALSE(reader.ReadRow(row));
  EXPECT_EQ(row, (Row{"d"})) << "untouched once the data has ended";
  reader.Dispose();
  // Reading after Dispose reports the end of the data and does not throw.
  EXPECT_FALSE(reader.ReadRow(row));
}

TEST(TsvReader, ReadAllSkipsTheHeaderRowsAndKeepsOrder) {
  DataTable table =
      CsvFileReader::ReadAll(std::string("id\ttext\n1\tone\n2\ttwo\n"), TextEncoding::Utf8, 1);
  EXPECT_EQ(table.rows, (Grid{{"1", "one"}, {"2", "two"}}));
  EXPECT_TRUE(table.columnNames.empty());
  EXPECT_EQ(table.columnNumber, 0);
  // Skipping five rows of a one-row text gives an empty table, not an error.
  EXPECT_TRUE(CsvFileReader::ReadAll(std::string("h\n"), TextEncoding::Utf8, 5).rows.empty());
}

TEST(TsvReader, ByteOrderMarkSelectsUtf16) {
  // "k\tv\n" then "é" (U+00E9) and "𝄞" (U+1D11E, a surrogate pair), little-endian.
  const std::string utf8 = "k\tv\n\xC3\xA9\t\xF0\x9D\x84\x9E";
  for (auto enc : {TextEncoding::Utf16LE, TextEncoding::Utf16BE, TextEncoding::Utf8WithBom}) {
    // EncodeText has to put the mark in front, because the reader is told Utf8 and can learn the
    // real encoding only from the bytes. The mark itself must not end up in the first field, which
    // has to equal plain "k".
    const std::string bytes = EncodeText(utf8, enc);
    // The caller's encoding is overridden by the mark.
    EXPECT_EQ(ReadText(bytes, kNo, TextEncoding::Utf8),
              (Grid{{"k", "v"}, {"\xC3\xA9", "\xF0\x9D\x84\x9E"}}))
        << static_cast<int>(enc);
  }
}

TEST(TsvWriter, EscapesOnlyFieldsWithSpecialCharacters) {
  std::ostringstream out;
  CsvFileWriter writer(out);
  EXPECT_EQ(writer.Encode("plain text"), "plain text");
  // Each inner quote is doubled and the whole field is then wrapped in quotes.
  EXPECT_EQ(writer.Encode("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(writer.Encode("a\tb"), "\"a\tb\"");
  EXPECT_EQ(writer.Encode(""), "");
  // An empty field writes nothing between its tabs, and a row without fields still writes its line
  // end, which gives the second "\n".
  EXPECT_EQ(WriteText({{"a", "", "b"}, {}}), "a\t\tb\n\n");
}

TEST(TsvWriter, WrittenGridsReadBackFieldForField) {
  const Grid grid = {{"id", "text", "note"},
                     {"1", "tab\there", "quote \" inside"},
                     {"2", "two\nlines", "\"quoted start"},
                     {"", "", ""},
                     {"ünïcode", "日本語", "x"}};
  // The row of three empty fields survives because it is written as "\t\t\n", which is not an
  // empty line. The quote in the middle of a field and the one at its start must both come back as
  // single quotes.
  EXPECT_EQ(ReadText(WriteText(grid), kNo), grid);
}

TEST(TsvWriter, RoundTripExceptionsFollowTheFormat) {
  // A carriage return inside a field reads back as a line feed.
  EXPECT_EQ(ReadText(WriteText({{"a\r\nb", "c\rd"}}), kNo), (Grid{{"a\nb", "c\nd"}}));
  // A row of one empty field is an empty line, read back by the empty-line behaviour.
  EXPECT_EQ(ReadText(WriteText({{"x"}, {""}, {"y"}}), kNo), (Grid{{"x"}, {}, {"y"}}));
  // The same text as above, but here the empty line becomes one empty field, so the grid returns
  // unchanged.
  EXPECT_EQ(ReadText(WriteText({{"x"}, {""}, {"y"}}), EmptyLineBehavior::EmptyColumn),
            (Grid{{"x"}, {""}, {"y"}}));
}

TEST(TsvWriter, StaticWriteAllReplacesTheFileInTheChosenEncoding) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("tonerun-tsv-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "table.tsv";
  // The old text is longer than the UTF-8 table written at the end, and the exact comparisons
  // would show any tail left from an earlier, longer file.
  engine::WriteFile(file, "old content that is longer than the new one\n");
  const Grid grid = {{"key", "value"}, {"greeting", "hello\tworld"}};
  CsvFileWriter::WriteAll(grid, file, TextEncoding::Utf16LE);
  const std::string bytes = engine::ReadFile(file);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  // Asked for UTF-8, the reader still decodes UTF-16 because the mark in the file decides. The
  // header row is kept, since no skip count is given.
  EXPECT_EQ(CsvFileReader::ReadAll(file, TextEncoding::Utf8), grid);

  CsvFileWriter::WriteAll(grid, file, TextEncoding::Utf8);
  // Plain Utf8 writes no byte order mark; the file starts directly with "key".
  EXPECT_EQ(engine::ReadFile(file), "key\tvalue\ngreeting\t\"hello\tworld\"\n");
  EXPECT_THROW(CsvFileReader::ReadAll(dir / "missing.tsv", TextEncoding::Utf8), engine::IoError);
  fs::remove_all(dir);
}

TEST(TsvDataTable, TypedGettersParseOrFallBack) {
  DataTable t;
  t.rows = {{"12", "", "abc", "True", "1.5_2", "3_4_5", "2.5", " -7 "},
            {"9999999999", "false", "x_1", "_"}};
  EXPECT_EQ(t.GetString(0, 1, "dflt"), "dflt");
  EXPECT_EQ(t.GetString(0, 2, "dflt"), "abc");
  EXPECT_EQ(t.GetInt(0, 0, -1), 12);
  EXPECT_EQ(t.GetInt(0, 1, -1), -1) << "empty cell";
  EXPECT_EQ(t.GetInt(0, 7, 0), -7);
  EXPECT_THROW(t.GetInt(0, 2, 0), engine::FormatError);
  // 9999999999 is above the 32-bit maximum of 2147483647, so GetInt throws where GetLong reads the
  // same cell.
  EXPECT_THROW(t.GetInt(1, 0, 0), engine::FormatError) << "beyond 32 bits";
  EXPECT_EQ(t.GetLong(1, 0, 0), 9999999999LL);
  EXPECT_TRUE(t.GetBool(0, 3, false));
  EXPECT_FALSE(t.GetBool(1, 1, true));
  EXPECT_TRUE(t.GetBool(0, 1, true)) << "empty cell";
  EXPECT_THROW(t.GetBool(0, 2, false), engine::FormatError);
  EXPECT_EQ(t.GetFloat(0, 6, 0.f), 2.5f);
  // GetFloat is the lenient getter: "abc" gives the default here, while GetInt and GetBool throw
  // on the same cell.
  EXPECT_EQ(t.GetFloat(0, 2, 4.f), 4.f) << "letters give the default";
  EXPECT_EQ(t.GetFloat(0, 1, 4.f), 4.f);
  // The underscore separates x from y, so "1.5_2" gives (1.5, 2). Three parts, as in "3_4_5", or
  // an empty cell give the zero vector instead of an error.
  EXPECT_EQ(t.GetVector2(0, 4), engine::Vec2(1.5f, 2.f));
  EXPECT_EQ(t.GetVector2(0, 5), engine::Vec2(0.f, 0.f));
  EXPECT_EQ(t.GetVector2(0, 1), engine::Vec2(0.f, 0.f));
  // Two parts that are not both numbers throw: "x_1" has a letter, and "_" has two empty parts.
  EXPECT_THROW(t.GetVector2(1, 2), engine::FormatError);
  EXPECT_THROW(t.GetVector2(1, 3), engine::FormatError);
  EXPECT_THROW(t.GetString(2, 0, ""), std::out_of_range);
  // Columns are checked against the row's own length: row 1 has four cells, so index 4 is out of
  // range although row 0 has eight.
  EXPECT_THROW(t.GetString(1, 4, ""), std::out_of_range);
  EXPECT_THROW(t.GetInt(-1, 0, 0), std::out_of_range);
}

}  // namespace
