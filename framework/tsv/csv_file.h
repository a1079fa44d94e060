#pragma once
// Tab-separated text tables: a reader, a writer and a grid of text cells with typed getters.
//
// Format: records are lines (ended by "\n", "\r" or "\r\n"); fields are separated by one tab,
// never trimmed. A field that starts with a double quote runs to the next quote that is not
// doubled; inside it "" stands for one quote, tabs are ordinary and a line break continues
// the field on the next line (joined by "\n"). Text after the closing quote up to the next
// tab is appended unchanged. A byte-order mark at the start selects its encoding.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/types.h"
#include "framework/singleton/interfaces.h"
#include "framework/tsv/text_encoding.h"

namespace Halden {

// What the reader does with a line of length zero.
enum class EmptyLineBehavior : int32_t {
  NoColumns = 0,    // a row with no fields
  EmptyColumn = 1,  // a row with one empty field (also any value not listed here)
  Ignore = 2,       // skipped
  EndOfFile = 3,    // reading stops as if the data had ended
};

class DataTable;

class CsvFileCommon {
 public:
  // Tab, double quote, carriage return, line feed.
  static constexpr std::array<char, 4> SpecialChars = {'\t', '"', '\r', '\n'};
  static constexpr int DelimiterIndex = 0;
  static constexpr int QuoteIndex = 1;
  static constexpr char Delimiter = SpecialChars[DelimiterIndex];
  static constexpr char Quote = SpecialChars[QuoteIndex];
};

class CsvFileReader : public CsvFileCommon, public IDispose {
 public:
  // Reads from a stream that the caller keeps alive (bytes in `encoding` unless a
  // byte-order mark says otherwise).
  CsvFileReader(std::istream& reader, EmptyLineBehavior emptyLineBehavior,
                TextEncoding encoding = TextEncoding::Utf8);
  // Reads from a stream it owns.
  CsvFileReader(std::unique_ptr<std::istream> stream, EmptyLineBehavior emptyLineBehavior,
                TextEncoding encoding = TextEncoding::Utf8);
  // Opens the file (UTF-8 unless a byte-order mark says otherwise); engine::IoError when it
  // cannot be opened.
  CsvFileReader(const std::filesystem::path& path, EmptyLineBehavior emptyLineBehavior);
  ~CsvFileReader() override;

  // Reads one record into `columns`, reusing the list: existing entries are overwritten,
  // surplus ones removed, missing ones appended. False at the end of the data (then
  // `columns` is left as it was).
  bool ReadRow(std::vector<std::string>& columns);
  // Appends a copy of every record after the first `scanRows` to `dataGrid`; always true.
  bool ReadAll(std::vector<std::vector<std::string>>& dataGrid, int scanRows);
  // Closes the source; later reads find the data ended.
  void Dispose() override;

  // Every record of the file, read with NoColumns.
  static std::vector<std::vector<std::string>> ReadAll(const std::filesystem::path& path,
                                                       TextEncoding encoding);
  // Every record of the bytes after the first `scanRows`, read with NoColumns.
  static DataTable ReadAll(std::string_view bytes, TextEncoding encoding, int scanRows);

  std::string CurrLine;  // the line being parsed
  int CurrPos = 0;       // position in it
  EmptyLineBehavior emptyLineBehavior;

 private:
  bool ReadLine();
  std::string ReadUnquotedField();
  // Returns false when the data ended inside the field.
  bool ReadQuotedField(std::string& field);

  std::unique_ptr<std::istream> owned_;
  std::istream* Reader = nullptr;
  std::optional<TextLineReader> lines_;
};

class CsvFileWriter : public CsvFileCommon, public IDispose {
 public:
  // Writes UTF-8 to a stream that the caller keeps alive.
  explicit CsvFileWriter(std::ostream& writer);
  explicit CsvFileWriter(std::unique_ptr<std::ostream> stream);
  // Creates or overwrites the file; engine::IoError when it cannot be created.
  explicit CsvFileWriter(const std::filesystem::path& path);
  ~CsvFileWriter() override;

  // The fields separated by single tabs, each escaped, then the line terminator.
  void WriteRow(const std::vector<std::string>& columns);
  void WriteAll(const std::vector<std::vector<std::string>>& dataGrid);
  void Dispose() override;

  // Writes all rows to `path` in `encoding`. The file is replaced atomically: a failure
  // leaves the old file whole.
  static void WriteAll(const std::vector<std::vector<std::string>>& dataGrid,
                       const std::filesystem::path& path, TextEncoding encoding);

  // The escaped form of one field: unchanged without special characters, else quoted with
  // its quotes doubled.
  std::string Encode(const std::string& field);

  std::string OneQuote;
  std::string TwoQuotes;
  std::string QuotedFormat;  // "{0}" between two quotes

 private:
  void EnsureQuoteTexts();

  std::unique_ptr<std::ostream> owned_;
  std::ostream* Writer = nullptr;
};

// A grid of text cells; row and column are zero-based. The reader fills `rows` only.
class DataTable {
 public:
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> columnNames;
  int columnNumber = 0;

  // The cell's text, or `defaultValue` when it is empty. Getters raise std::out_of_range
  // for a cell outside the grid.
  std::string GetString(int row, int col, const std::string& defaultValue) const;
  // `defaultValue` for an empty cell; engine::FormatError naming the cell for text that is
  // not a whole number (or "True"/"False" in any case).
  int32_t GetInt(int row, int col, int32_t defaultValue) const;
  int64_t GetLong(int row, int col, int64_t defaultValue) const;
  bool GetBool(int row, int col, bool defaultValue) const;
  // `defaultValue` for an empty cell or text that is not a number.
  float GetFloat(int row, int col, float defaultValue) const;
  // "x_y" gives (x, y) (a part that is not a number is a FormatError); any other count of
  // parts, an empty cell included, gives (0, 0).
  engine::Vec2 GetVector2(int row, int col) const;

 private:
  const std::string& Cell(int row, int col) const;
};

}  // namespace Halden
