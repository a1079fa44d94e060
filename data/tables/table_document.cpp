/*
 * Turns a JSON table document into typed rows with checked key indexes, and holds the tools that
 * build those indexes and write the document as text. ReadTableDocument parses the text, then
 * ReadTable fills a table's rows before ReadIndex tests the index entries against them; a Where
 * carries the path along, so the first error throws with its place. The tools work on OrderedJson
 * and report problems in lists instead: RewriteKeyIndexes replaces the indexes,
 * FindStaleKeyIndexes compares them and CanonicalText lays the text out. Both halves judge
 * integers through AsInt32, so they agree on what an integer key is.
 */
#include "data/tables/table_document.h"

#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <set>
#include <unordered_map>

namespace Halden::Excel2Json::Export {
namespace {

using engine::Json;
using engine::OrderedJson;

// Where the reader is, for messages: "moto.Data[3].Skills.SkillItem[1]".
class Where {
 public:
  // Keeps views, not copies: the source, the table name and the pushed names must outlive this
  // object. Pushes and pops are paired by hand; after a Fail nothing is popped, because the
  // exception ends the read.
  Where(std::string_view source, std::string_view table) : source_(source), table_(table) {
    path_.reserve(8);
  }
  void Push(std::string_view name) { path_.push_back({name, -1}); }
  void Push(size_t index) { path_.push_back({{}, static_cast<long>(index)}); }
  void Pop() { path_.pop_back(); }

  // With source "table document", table moto and the pushes Data, 3 and Id, the message starts
  // "table document: moto.Data[3].Id: ".
  [[noreturn]] void Fail(const std::string& what) const {
    std::string text(source_);
    text += ": ";
    text += table_;
    for (const auto& [name, index] : path_) {
      if (index >= 0) {
        text += '[';
        text += std::to_string(index);
        text += ']';
      } else {
        text += ".";
        text += name;
      }
    }
    text += ": " + what;
    throw TableDocumentError(text);
  }

 private:
  std::string_view source_;
  std::string_view table_;
  std::vector<std::pair<std::string_view, long>> path_;
};

const char* KindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a text";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    default: return "something else";
  }
}

// Matches a type whose VisitFields accepts a generic visitor, which keeps the row reader apart
// from the readers for numbers, texts and vectors.
template <typename T>
concept RowLike = requires(T& t) { t.VisitFields([](const char*, auto&) {}); };

// A JSON number as a 32-bit integer: an integer, or a number with no fraction, in range.
template <typename J>
bool AsInt32(const J& j, int32_t& out) {
  if (j.is_number_integer()) {
    // The clamp matters for unsigned values above INT64_MAX: 18446744073709551615 cast straight to
    // int64_t would become -1 and pass the range check, while INT64_MAX fails it.
    const int64_t v = j.is_number_unsigned()
                          ? static_cast<int64_t>(std::min<uint64_t>(j.template get<uint64_t>(), INT64_MAX))
                          : j.template get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  if (j.is_number_float()) {
    const double d = j.template get<double>();
    // Written as a negated range so that NaN, which fails both comparisons, is refused, and tested
    // before the cast, which is undefined out of range. 12.0 gives 12; 12.5 fails on trunc.
    if (!(d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max()) ||
        std::trunc(d) != d)
      return false;
    out = static_cast<int32_t>(d);
    return true;
  }
  return false;
}

void ReadValue(const Json& j, int32_t& out, Where& where) {
  if (!AsInt32(j, out)) where.Fail(std::string("expected a 32-bit integer, got ") + KindOf(j));
}

void ReadValue(const Json& j, float& out, Where& where) {
  if (!j.is_number()) where.Fail(std::string("expected a number, got ") + KindOf(j));
  const double d = j.get<double>();
  out = static_cast<float>(d);
  // Checks the narrowed value, since 1e39 is a finite double but lies beyond float's largest value
  // of about 3.4e38.
  if (!std::isfinite(out)) where.Fail("number out of range for a float");
}

void ReadValue(const Json& j, bool& out, Where& where) {
  if (!j.is_boolean()) where.Fail(std::string("expected true or false, got ") + KindOf(j));
  out = j.get<bool>();
}

void ReadValue(const Json& j, std::string& out, Where& where) {
  if (!j.is_string()) where.Fail(std::string("expected a text, got ") + KindOf(j));
  out = j.get_ref<const std::string&>();
}

template <RowLike T>
void ReadValue(const Json& j, T& out, Where& where);

template <typename T>
void ReadValue(const Json& j, std::vector<T>& out, Where& where) {
  if (!j.is_array()) where.Fail(std::string("expected an array, got ") + KindOf(j));
  out.clear();
  // Sizing first gives the elements their defaults, so a null keeps its place: [5, null, 7] read
  // as integers gives 5, 0, 7.
  out.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    where.Push(i);
    if (!j[i].is_null()) ReadValue(j[i], out[i], where);
    where.Pop();
  }
}

// Members named after the fields; a member that is absent or null leaves the field at its
// default, as the exporter's reader does; members that are not fields are ignored.
template <RowLike T>
void ReadValue(const Json& j, T& out, Where& where) {
  if (!j.is_object()) where.Fail(std::string("expected an object, got ") + KindOf(j));
  // The type of the field picks the ReadValue overload at compile time, which is how nested rows
  // and arrays recurse.
  out.VisitFields([&](const char* name, auto& field) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    where.Push(name);
    ReadValue(*it, field, where);
    where.Pop();
  });
}

// "12" or "-3" exactly: the member names of IntKeys.
bool ParseDecimal(std::string_view text, int32_t& out) {
  if (text.empty()) return false;
  // from_chars stops at the first character it cannot use, so the end must be reached: "12x" is
  // refused. It takes no leading plus or space, and 3000000000 fails as out of range.
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// Returns a reference into the document, which must stay alive while the member is read. A missing
// member is reported at the table, one of the wrong kind at the member itself.
const Json& RequireMember(const Json& table, const char* member, const char* kind, Where& where) {
  auto it = table.find(member);
  if (it == table.end()) where.Fail(std::string("missing \"") + member + "\"");
  const bool ok = std::string_view(kind) == "array" ? it->is_array() : it->is_object();
  if (!ok) {
    where.Push(member);
    where.Fail(std::string("expected ") + (std::string_view(kind) == "array" ? "an array" : "an object") +
               ", got " + KindOf(*it));
  }
  return *it;
}

// Reads one key index, checking each entry against the row it points at: the row must exist
// and carry that key in that column, so a stale or hand-edited index fails here instead of
// handing out the wrong row later.
template <typename Index, typename ParseKey, typename Matches>
void ReadIndex(const Json& indexes, const char* member, const Json& data, Where& where,
               std::unordered_map<std::string, Index, TableTextHash, std::equal_to<>>& out,
               ParseKey parseKey, Matches matches) {
  // Each pass handles one key column. parseKey turns an entry's name into the index's key type,
  // and matches compares that key with the row's raw JSON, where the column can be found by its
  // name.
  for (auto col = indexes.begin(); col != indexes.end(); ++col) {
    where.Push(member);
    where.Push(col.key());
    if (!col->is_object()) where.Fail(std::string("expected an object, got ") + KindOf(*col));
    // Creates the column even when it has no entries, so a later lookup there reports a missing
    // row, not a missing key column.
    Index& index = out[col.key()];
    index.reserve(col->size());
    for (auto entry = col->begin(); entry != col->end(); ++entry) {
      const std::string& keyText = entry.key();
      int32_t row = 0;
      if (!AsInt32(*entry, row))
        where.Fail("key '" + keyText + "' maps to " + KindOf(*entry) + ", not a row index");
      // Table::GetValue indexes Data with this number unchecked, so the bound must hold here: with
      // 3 rows only 0 to 2 pass.
      if (row < 0 || static_cast<size_t>(row) >= data.size())
        where.Fail("key '" + keyText + "' points at row " + std::to_string(row) +
                   ", but the table has " + std::to_string(data.size()) + " rows");
      auto key = parseKey(keyText, where);
      const Json& rowJson = data[static_cast<size_t>(row)];
      auto field = rowJson.is_object() ? rowJson.find(col.key()) : rowJson.end();
      if (!rowJson.is_object() || field == rowJson.end() || !matches(*field, key))
        where.Fail("key '" + keyText + "' points at row " + std::to_string(row) +
                   ", whose " + col.key() + " is not '" + keyText +
                   "' (the index is stale: run table_keys)");
      index.emplace(std::move(key), row);
    }
    where.Pop();
    where.Pop();
  }
}

template <typename T>
void ReadTable(const Json& document, std::string_view name, Table<T>& out,
               std::string_view source) {
  Where where(source, name);
  auto it = document.find(name);
  if (it == document.end()) {
    throw TableDocumentError(std::string(source) + ": the document has no table '" +
                             std::string(name) + "'");
  }
  const Json& table = *it;
  if (!table.is_object()) where.Fail(std::string("expected an object, got ") + KindOf(table));
  const Json& data = RequireMember(table, "Data", "array", where);
  const Json& intKeys = RequireMember(table, "IntKeys", "object", where);
  const Json& stringKeys = RequireMember(table, "StringKeys", "object", where);

  out.SetTableName(name);
  out.Data.clear();
  // Lookups return references into this vector, so it takes its final size here, before a row can
  // be handed out. That size is also the bound ReadIndex checks against.
  out.Data.resize(data.size());
  where.Push("Data");
  for (size_t i = 0; i < data.size(); ++i) {
    where.Push(i);
    // A null row is not skipped as a null array element is: the row reader refuses anything but an
    // object.
    ReadValue(data[i], out.Data[i], where);
    where.Pop();
  }
  where.Pop();

  // Compared as numbers, so the key "12" matches a field written 12 or 12.0.
  ReadIndex(
      intKeys, "IntKeys", data, where, out.IntKeys,
      [](const std::string& text, Where& w) {
        int32_t key = 0;
        if (!ParseDecimal(text, key)) w.Fail("key '" + text + "' is not a decimal integer");
        return key;
      },
      [](const Json& field, int32_t key) {
        int32_t value = 0;
        return AsInt32(field, value) && value == key;
      });
  ReadIndex(
      stringKeys, "StringKeys", data, where, out.StringKeys,
      [](const std::string& text, Where&) { return text; },
      [](const Json& field, const std::string& key) {
        return field.is_string() && field.get_ref<const std::string&>() == key;
      });
}

// ---- Tools: building indexes and writing the canonical text ----

void AppendInline(const OrderedJson& value, std::string& out) {
  // Writes a value on one line with a space after each comma and colon, which a plain dump()
  // leaves out: {"Id": 1, "Tags": [2, 3]}.
  if (value.is_object()) {
    if (value.empty()) {
      out += "{}";
      return;
    }
    out += '{';
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!first) out += ", ";
      first = false;
      out += OrderedJson(it.key()).dump();
      out += ": ";
      AppendInline(*it, out);
    }
    out += '}';
  } else if (value.is_array()) {
    if (value.empty()) {
      out += "[]";
      return;
    }
    out += '[';
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += ", ";
      first = false;
      AppendInline(element, out);
    }
    out += ']';
  } else {
    out += value.dump();
  }
}

bool IsKnownTable(std::string_view name) {
  for (std::string_view t : TableNames::All)
    if (t == name) return true;
  return false;
}

}  // namespace

std::unique_ptr<AllTables> ReadTableDocument(std::string_view json, std::string_view source) {
  Json document;
  try {
    // Parse errors are rethrown as the type the table checks throw, with their text kept, so
    // callers can catch one type for a bad document.
    document = engine::json::Parse(json, source);
  } catch (const engine::FormatError& e) {
    throw TableDocumentError(e.what());
  }
  if (!document.is_object())
    throw TableDocumentError(std::string(source) + ": the document is " + KindOf(document) +
                             ", not an object of tables");
  // The tables are filled in place, because Table cannot be copied. If a read throws, the partly
  // filled set is destroyed and the current instance stays as it was. The returned set has an
  // empty Database until Initialize runs.
  auto tables = std::make_unique<AllTables>();
#define TONERUN_READ_TABLE(member, record, shortName, byName) \
  ReadTable(document, TableNames::member, tables->member, source);
  TONERUN_TABLE_LIST(TONERUN_READ_TABLE)
#undef TONERUN_READ_TABLE
  return tables;
}

namespace TableDocument {

// The table name is ignored: every table is indexed by Id, the column the ById finders look up.
std::vector<std::string_view> IntKeyColumns(std::string_view) { return {TableColumns::Id}; }

std::vector<std::string_view> StringKeyColumns(std::string_view table) {
  // These columns must cover what the finders in AllTables ask for: localClip has no ByName
  // finder, and TutorialLevel is also found by SongId.
  if (table == TableNames::localClip) return {};
  if (table == TableNames::TutorialLevel) return {TableColumns::Name, TableColumns::SongId};
  return {TableColumns::Name};
}

// Bad rows are noted and left out rather than ending the run, so one pass lists them all. The
// index covers all rows only if problems gained nothing.
OrderedJson BuildIntKeys(std::string_view table, const OrderedJson& data,
                         std::vector<std::string>& problems) {
  OrderedJson keys = OrderedJson::object();
  for (std::string_view column : IntKeyColumns(table)) {
    OrderedJson index = OrderedJson::object();
    std::unordered_map<int32_t, size_t> seen;
    for (size_t i = 0; i < data.size(); ++i) {
      const OrderedJson& row = data[i];
      auto field = row.is_object() ? row.find(column) : row.end();
      int32_t key = 0;
      if (!row.is_object() || field == row.end() || !AsInt32(*field, key)) {
        problems.push_back(std::string(table) + ".Data[" + std::to_string(i) + "]: no integer " +
                           std::string(column));
        continue;
      }
      // seen remembers the first row of each key. Ids 7, 9, 7 give {"7": 0, "9": 1} and a problem
      // naming Data[0] and Data[2].
      auto [at, fresh] = seen.emplace(key, i);
      if (!fresh) {
        problems.push_back(std::string(table) + ": " + std::string(column) + " " +
                           std::to_string(key) + " is used by Data[" + std::to_string(at->second) +
                           "] and Data[" + std::to_string(i) + "]");
        continue;
      }
      // Written from the parsed number, so an Id of 12.0 gets the key "12", which ParseDecimal
      // reads back.
      index[std::to_string(key)] = i;
    }
    keys[std::string(column)] = std::move(index);
  }
  return keys;
}

OrderedJson BuildStringKeys(std::string_view table, const OrderedJson& data,
                            std::vector<std::string>& problems) {
  OrderedJson keys = OrderedJson::object();
  for (std::string_view column : StringKeyColumns(table)) {
    OrderedJson index = OrderedJson::object();
    std::unordered_map<std::string, size_t> seen;
    for (size_t i = 0; i < data.size(); ++i) {
      const OrderedJson& row = data[i];
      auto field = row.is_object() ? row.find(column) : row.end();
      // Nothing is converted: a number in a text column is a problem. An empty text is a key like
      // any other, so two rows with an empty Name clash.
      if (!row.is_object() || field == row.end() || !field->is_string()) {
        problems.push_back(std::string(table) + ".Data[" + std::to_string(i) + "]: no text " +
                           std::string(column));
        continue;
      }
      const std::string& key = field->get_ref<const std::string&>();
      auto [at, fresh] = seen.emplace(key, i);
      if (!fresh) {
        problems.push_back(std::string(table) + ": " + std::string(column) + " '" + key +
                           "' is used by Data[" + std::to_string(at->second) + "] and Data[" +
                           std::to_string(i) + "]");
        continue;
      }
      index[key] = i;
    }
    keys[std::string(column)] = std::move(index);
  }
  return keys;
}

std::vector<std::string> RewriteKeyIndexes(OrderedJson& document) {
  std::vector<std::string> problems;
  if (!document.is_object()) {
    problems.push_back("the document is not an object of tables");
    return problems;
  }
  // Built apart from the document, with Data copied rather than moved, so the caller's document is
  // untouched if a problem turns up. Tables come out in TableNames::All order, whatever order they
  // had.
  OrderedJson rebuilt = OrderedJson::object();
  for (std::string_view name : TableNames::All) {
    const std::string key(name);
    if (!document.contains(key)) {
      problems.push_back("the document has no table '" + key + "'");
      continue;
    }
    const OrderedJson& table = document[key];
    if (!table.is_object() || !table.contains("Data") || !table["Data"].is_array()) {
      problems.push_back(key + ": a table needs a \"Data\" array");
      continue;
    }
    OrderedJson out = OrderedJson::object();
    out["Data"] = table["Data"];
    out["IntKeys"] = BuildIntKeys(name, table["Data"], problems);
    out["StringKeys"] = BuildStringKeys(name, table["Data"], problems);
    rebuilt[key] = std::move(out);
  }
  // Members that are not tables are kept, after the tables.
  for (auto it = document.begin(); it != document.end(); ++it)
    if (!IsKnownTable(it.key())) rebuilt[it.key()] = *it;
  if (problems.empty()) document = std::move(rebuilt);
  return problems;
}

// Rebuilds each index from the rows and compares it whole, so a row without an index entry shows
// up too, which ReadIndex, going from entry to row, does not look for.
std::vector<std::string> FindStaleKeyIndexes(const OrderedJson& document) {
  std::vector<std::string> stale;
  if (!document.is_object()) return {"the document is not an object of tables"};
  for (std::string_view name : TableNames::All) {
    const std::string key(name);
    if (!document.contains(key) || !document[key].is_object() ||
        !document[key].contains("Data")) {
      stale.push_back("table '" + key + "' is missing");
      continue;
    }
    const OrderedJson& table = document[key];
    std::vector<std::string> ignored;
    const OrderedJson fresh[2] = {BuildIntKeys(name, table["Data"], ignored),
                                  BuildStringKeys(name, table["Data"], ignored)};
    const char* members[2] = {"IntKeys", "StringKeys"};
    for (int m = 0; m < 2; ++m) {
      // Compared as unordered JSON: the order of index entries carries no meaning.
      const Json want = Json::parse(fresh[m].dump());
      // A missing member becomes null, which never equals the rebuilt object, so it is reported as
      // stale.
      const Json have = table.contains(members[m]) ? Json::parse(table[members[m]].dump())
                                                   : Json();
      if (want != have)
        stale.push_back("table '" + key + "': " + members[m] +
                        " do not match the rows (run table_keys)");
    }
  }
  return stale;
}

// Tables are indented by two spaces, their members by four, and rows and key columns by six with a
// line each, so changing a field of one row changes one line of Data. The document must be an
// object, since key() works only on object members.
std::string CanonicalText(const OrderedJson& document) {
  std::string out = "{\n";
  bool firstTable = true;
  for (auto t = document.begin(); t != document.end(); ++t) {
    // Separators go before each item but the first, so the last one gets no trailing comma, which
    // JSON forbids.
    if (!firstTable) out += ",\n";
    firstTable = false;
    out += "  " + OrderedJson(t.key()).dump() + ": ";
    const OrderedJson& table = *t;
    if (!table.is_object()) {
      AppendInline(table, out);
      continue;
    }
    out += "{\n";
    bool firstMember = true;
    for (auto m = table.begin(); m != table.end(); ++m) {
      if (!firstMember) out += ",\n";
      firstMember = false;
      out += "    " + OrderedJson(m.key()).dump() + ": ";
      const OrderedJson& value = *m;
      if (m.key() == "Data" && value.is_array() && !value.empty()) {
        out += "[\n";
        for (size_t i = 0; i < value.size(); ++i) {
          out += "      ";
          AppendInline(value[i], out);
          out += i + 1 < value.size() ? ",\n" : "\n";
        }
        out += "    ]";
      } else if (value.is_object() && !value.empty()) {
        // IntKeys / StringKeys: one column per line.
        out += "{\n";
        bool firstColumn = true;
        for (auto c = value.begin(); c != value.end(); ++c) {
          if (!firstColumn) out += ",\n";
          firstColumn = false;
          out += "      " + OrderedJson(c.key()).dump() + ": ";
          AppendInline(*c, out);
        }
        out += "\n    }";
      } else {
        // Scalars, empty containers and arrays other than Data stay on the member's own line; an
        // empty Data is written as [].
        AppendInline(value, out);
      }
    }
    out += "\n  }";
  }
  out += "\n}\n";
  return out;
}

}  // namespace TableDocument
}  // namespace Halden::Excel2Json::Export
