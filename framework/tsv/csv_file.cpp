/*
 * Turns tab-separated text into rows of strings and back, and converts single cells to typed
 * values. The reader pulls decoded lines from a TextLineReader and walks each with CurrLine and
 * CurrPos, which the field parsers share and advance; a quoted field may pull further lines in the
 * middle of a record. The writer escapes fields so that this reader gets them back unchanged. Both
 * can borrow or own their stream, and after Dispose the reader reports the end of data while the
 * writer refuses rows.
 */
#include "framework/tsv/csv_file.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "engine/io/files.h"
#include "engine/io/json.h"
#include "framework/utils/framework_texts.h"
#include "framework/utils/invariant_number.h"

namespace Halden {

// ---- Reader --------------------------------------------------------------------------------

CsvFileReader::CsvFileReader(std::istream& reader, EmptyLineBehavior behavior, TextEncoding encoding)
    : emptyLineBehavior(behavior), Reader(&reader) {
  lines_.emplace(reader, encoding);
}

// `owned_` is declared ahead of `Reader`, so it already holds the stream when `Reader` takes its
// address. A null stream is refused before a line reader is built on it.
CsvFileReader::CsvFileReader(std::unique_ptr<std::istream> stream, EmptyLineBehavior behavior,
                             TextEncoding encoding)
    : emptyLineBehavior(behavior), owned_(std::move(stream)), Reader(owned_.get()) {
  if (!Reader) throw std::invalid_argument("stream");
  lines_.emplace(*Reader, encoding);
}

CsvFileReader::CsvFileReader(const std::filesystem::path& path, EmptyLineBehavior behavior)
    : emptyLineBehavior(behavior) {
  // Binary mode hands over the bytes untranslated, which line-end handling and byte-order mark
  // detection rely on.
  auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!file->is_open()) throw engine::IoError("cannot open \"" + path.string() + "\"");
  owned_ = std::move(file);
  Reader = owned_.get();
  lines_.emplace(*Reader, TextEncoding::Utf8);
}

CsvFileReader::~CsvFileReader() = default;

void CsvFileReader::Dispose() {
  // The line reader refers to the stream, so it goes before the stream is destroyed. Its absence
  // is also what makes later reads report the end; a second call changes nothing.
  lines_.reset();
  Reader = nullptr;
  owned_.reset();
}

// At the end of the data CurrLine and CurrPos keep their old values, so a caller that goes on
// parsing must reset them itself, as ReadQuotedField does.
bool CsvFileReader::ReadLine() {
  if (!lines_) return false;
  auto line = lines_->ReadLine();
  if (!line) return false;
  CurrLine = std::move(*line);
  CurrPos = 0;
  return true;
}

bool CsvFileReader::ReadRow(std::vector<std::string>& columns) {
  for (;;) {
    if (!ReadLine()) return false;
    if (!CurrLine.empty()) break;
    // `continue` here moves the outer loop to the next line, while `break` leaves only the switch;
    // the `break` after it then ends the loop with the empty line still to be parsed.
    switch (emptyLineBehavior) {
      case EmptyLineBehavior::Ignore:
        continue;
      case EmptyLineBehavior::EndOfFile:
        return false;
      case EmptyLineBehavior::NoColumns:
        columns.clear();
        return true;
      default:
        break;  // parsed below: one empty field
    }
    break;
  }

  size_t count = 0;
  // Each pass reads one field and leaves CurrPos on the tab after it or at the end of the line. A
  // trailing tab therefore yields a last empty field: "a", tab gives "a" and "". An empty line
  // gives one empty field.
  for (;;) {
    std::string field;
    bool dataEnded = false;
    if (static_cast<size_t>(CurrPos) < CurrLine.size() && CurrLine[CurrPos] == Quote)
      dataEnded = !ReadQuotedField(field);
    else
      field = ReadUnquotedField();
    if (count < columns.size())
      columns[count] = std::move(field);
    else
      columns.push_back(std::move(field));
    ++count;
    // When the data ends inside a quoted field, the text gathered so far is still stored and the
    // row is returned; the next call reports the end.
    if (dataEnded || static_cast<size_t>(CurrPos) >= CurrLine.size()) break;
    ++CurrPos;  // the tab
  }
  columns.resize(count);
  return true;
}

// Takes everything up to the next tab without interpreting quotes, and gives an empty string when
// CurrPos is already at the end of the line.
std::string CsvFileReader::ReadUnquotedField() {
  const size_t start = static_cast<size_t>(CurrPos);
  size_t end = CurrLine.find(Delimiter, start);
  if (end == std::string::npos) end = CurrLine.size();
  CurrPos = static_cast<int>(end);
  return CurrLine.substr(start, end - start);
}

// Starts with CurrPos on the opening quote. For "a""b"c the doubled quote adds one quote, the next
// single one closes the field, and the tail is appended, giving a"bc.
bool CsvFileReader::ReadQuotedField(std::string& field) {
  ++CurrPos;  // the opening quote
  for (;;) {
    // Testing again after each new line lets empty lines inside the quotes count: "a, an empty
    // line and b" give a, two line feeds and b. The empty-line behavior is not consulted here.
    if (static_cast<size_t>(CurrPos) >= CurrLine.size()) {
      // The line ended inside the field: it goes on in the next line.
      if (!ReadLine()) {
        // Emptying the line leaves no old text for ReadRow to parse as another field.
        CurrLine.clear();
        CurrPos = 0;
        return false;
      }
      field += '\n';
      continue;
    }
    const char c = CurrLine[CurrPos];
    if (c == Quote) {
      const bool last = static_cast<size_t>(CurrPos) + 1 >= CurrLine.size();
      if (last || CurrLine[CurrPos + 1] != Quote) break;  // the closing quote
      field += Quote;
      CurrPos += 2;
      continue;
    }
    field += c;
    ++CurrPos;
  }
  ++CurrPos;  // the closing quote
  field += ReadUnquotedField();
  return true;
}

bool CsvFileReader::ReadAll(std::vector<std::vector<std::string>>& dataGrid, int scanRows) {
  std::vector<std::string> row;
  long long number = 0;
  while (ReadRow(row)) {
    ++number;
    // `row` is reused by the next ReadRow, so a copy is stored. With `scanRows` 1, the first
    // record is read but skipped and the second is the first one added.
    if (number > scanRows) dataGrid.push_back(row);
  }
  return true;
}

std::vector<std::vector<std::string>> CsvFileReader::ReadAll(const std::filesystem::path& path,
                                                             TextEncoding encoding) {
  // Opened here rather than by the path constructor, which takes no encoding and assumes UTF-8.
  // NoColumns keeps blank lines as empty rows, so they do not shift the indices of later rows.
  auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!file->is_open()) throw engine::IoError("cannot open \"" + path.string() + "\"");
  CsvFileReader reader(std::move(file), EmptyLineBehavior::NoColumns, encoding);
  std::vector<std::vector<std::string>> rows;
  reader.ReadAll(rows, 0);
  reader.Dispose();
  return rows;
}

DataTable CsvFileReader::ReadAll(std::string_view bytes, TextEncoding encoding, int scanRows) {
  // The reader only borrows this stream, so it must be declared first and outlive the reader.
  std::istringstream in{std::string(bytes)};
  CsvFileReader reader(in, EmptyLineBehavior::NoColumns, encoding);
  DataTable table;
  reader.ReadAll(table.rows, scanRows);
  reader.Dispose();
  return table;
}

// ---- Writer --------------------------------------------------------------------------------

CsvFileWriter::CsvFileWriter(std::ostream& writer) : Writer(&writer) {}

CsvFileWriter::CsvFileWriter(std::unique_ptr<std::ostream> stream)
    : owned_(std::move(stream)), Writer(owned_.get()) {
  if (!Writer) throw std::invalid_argument("stream");
}

CsvFileWriter::CsvFileWriter(const std::filesystem::path& path) {
  auto file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
  if (!file->is_open()) throw engine::IoError("cannot create \"" + path.string() + "\"");
  owned_ = std::move(file);
  Writer = owned_.get();
}

CsvFileWriter::~CsvFileWriter() {
  try {
    Dispose();
  } catch (...) {
    // A destructor must not throw; Dispose reports failures to callers that call it.
  }
}

void CsvFileWriter::Dispose() {
  if (Writer) {
    // Flushing comes before the check so that errors in buffered output are noticed. The writer is
    // detached and the owned stream released before the throw, so a second call does nothing.
    Writer->flush();
    const bool failed = Writer->fail();
    Writer = nullptr;
    owned_.reset();
    if (failed) throw engine::IoError("table could not be written");
  }
}

// The quote texts are built on first use and then kept. Only the first character of OneQuote is
// tested, so the other two must be changed together with it.
void CsvFileWriter::EnsureQuoteTexts() {
  if (!OneQuote.empty() && OneQuote.front() == Quote) return;
  OneQuote = std::string(1, Quote);
  TwoQuotes = std::string(2, Quote);
  QuotedFormat = OneQuote + "{0}" + OneQuote;
}

std::string CsvFileWriter::Encode(const std::string& field) {
  EnsureQuoteTexts();
  // SpecialChars has no terminating zero, so its length is passed explicitly.
  if (field.find_first_of(std::string_view(SpecialChars.data(), SpecialChars.size())) ==
      std::string::npos)
    return field;
  std::string doubled;
  doubled.reserve(field.size() + 2);
  for (char c : field) {
    if (c == Quote)
      doubled += TwoQuotes;
    else
      doubled += c;
  }
  // The placeholder is searched in the format before the field goes in, so a field that itself
  // contains {0} is kept as it is. The field a"b ends up as "a""b".
  std::string quoted = QuotedFormat;
  quoted.replace(quoted.find("{0}"), 3, doubled);
  return quoted;
}

// The record is assembled in memory and handed over in one write. A row without fields and a row
// with one empty field both give a bare terminator; on reading, EmptyLineBehavior decides which of
// the two comes back.
void CsvFileWriter::WriteRow(const std::vector<std::string>& columns) {
  if (!Writer) throw engine::IoError("table writer is closed");
  EnsureQuoteTexts();
  std::string line;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) line += Delimiter;
    line += Encode(columns[i]);
  }
  line += FrameworkTexts::kTsvLineTerminator;
  Writer->write(line.data(), static_cast<std::streamsize>(line.size()));
  if (Writer->fail()) throw engine::IoError("table row could not be written");
}

void CsvFileWriter::WriteAll(const std::vector<std::vector<std::string>>& dataGrid) {
  for (const auto& row : dataGrid) WriteRow(row);
}

void CsvFileWriter::WriteAll(const std::vector<std::vector<std::string>>& dataGrid,
                             const std::filesystem::path& path, TextEncoding encoding) {
  // All rows are formatted as UTF-8 in memory first, so the target is not touched until the whole
  // text exists and has been encoded.
  std::ostringstream text;
  {
    CsvFileWriter writer(text);
    writer.WriteAll(dataGrid);
    writer.Dispose();
  }
  engine::WriteFileAtomic(path, EncodeText(text.str(), encoding));
}

// ---- DataTable -----------------------------------------------------------------------------

namespace {
// What the integer, boolean and vector getters ask GetString for in place of an empty cell:
// empty, so that an empty cell gives the caller's default.
const std::string kNoText;

std::string CellName(int row, int col) {
  return "row " + std::to_string(row) + ", column " + std::to_string(col);
}

// Folds only the ASCII letters A to Z, so the result does not depend on the locale.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
}  // namespace

// Rows may differ in length, so the column is checked against its own row. The reference points
// into `rows` and lasts only while that row is unchanged.
const std::string& DataTable::Cell(int row, int col) const {
  if (row < 0 || static_cast<size_t>(row) >= rows.size())
    throw std::out_of_range("table has no " + CellName(row, col));
  const auto& cells = rows[static_cast<size_t>(row)];
  if (col < 0 || static_cast<size_t>(col) >= cells.size())
    throw std::out_of_range("table has no " + CellName(row, col));
  return cells[static_cast<size_t>(col)];
}

std::string DataTable::GetString(int row, int col, const std::string& defaultValue) const {
  const std::string& cell = Cell(row, col);
  return cell.empty() ? defaultValue : cell;
}

int32_t DataTable::GetInt(int row, int col, int32_t defaultValue) const {
  const std::string text = GetString(row, col, kNoText);
  if (text.empty()) return defaultValue;
  if (auto v = InvariantNumber::ParseInt32(text)) return *v;
  throw engine::FormatError(CellName(row, col) + ": \"" + text + "\" is not a whole number");
}

int64_t DataTable::GetLong(int row, int col, int64_t defaultValue) const {
  const std::string text = GetString(row, col, kNoText);
  if (text.empty()) return defaultValue;
  if (auto v = InvariantNumber::ParseInt64(text)) return *v;
  throw engine::FormatError(CellName(row, col) + ": \"" + text + "\" is not a whole number");
}

bool DataTable::GetBool(int row, int col, bool defaultValue) const {
  const std::string text = GetString(row, col, kNoText);
  if (text.empty()) return defaultValue;
  // Surrounding blanks are ignored, yet a cell holding only blanks is not empty: it trims to
  // nothing and raises the FormatError.
  const std::string_view t = Trim(text);
  if (EqualsNoCase(t, "true")) return true;
  if (EqualsNoCase(t, "false")) return false;
  throw engine::FormatError(CellName(row, col) + ": \"" + text + "\" is not True or False");
}

// Unlike the whole-number getters, this one does not raise for unreadable text; only a cell
// outside the grid throws.
float DataTable::GetFloat(int row, int col, float defaultValue) const {
  const std::string& cell = Cell(row, col);
  if (auto v = InvariantNumber::ParseFloat(cell)) return *v;
  return defaultValue;
}

engine::Vec2 DataTable::GetVector2(int row, int col) const {
  const std::string text = GetString(row, col, kNoText);
  const size_t split = text.find('_');
  // Exactly one underscore is accepted: "1.5_2" splits into 1.5 and 2, while "1_2_3" gives the
  // zero vector before any part is parsed.
  if (split == std::string::npos || text.find('_', split + 1) != std::string::npos)
    return engine::Vec2(0.f, 0.f);
  auto x = InvariantNumber::ParseFloat(std::string_view(text).substr(0, split));
  auto y = InvariantNumber::ParseFloat(std::string_view(text).substr(split + 1));
  if (!x || !y)
    throw engine::FormatError(CellName(row, col) + ": \"" + text + "\" is not a vector x_y");
  return engine::Vec2(*x, *y);
}

}  // namespace Halden
