/*
 * Finds rows by table name, column and key over a set of loaded tables, and keeps a pointer to the
 * current set. Build parses a document, then Initialize makes the result current and fills
 * Database; until then, lookups by table name on that object find nothing. A link is such a lookup
 * with one more rule: a blank text key yields null. The static GetLink forms run on the current
 * instance, with no lock around that pointer.
 */
#include "data/tables/all_tables.h"

#include "data/tables/table_document.h"

namespace Halden::Excel2Json::Export {

// The loop never runs for an empty text, so that counts as blank.
bool IsBlankKey(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
  return true;
}

AllTables::~AllTables() {
  // Only the current instance clears the pointer: with A loaded and then B built, destroying A
  // leaves B current.
  if (_instance == this) _instance = nullptr;
}

std::unique_ptr<AllTables> AllTables::Build(std::string_view json) {
  // Throws before Initialize when the document is bad, so a failed load leaves the previous
  // instance current.
  auto tables = ReadTableDocument(json, "table document");
  tables->Initialize();
  return tables;
}

void AllTables::Initialize() {
  _instance = this;
  // Assignment, in document order: a repeated registry name keeps the later table.
#define TONERUN_REGISTER(member, record, shortName, byName) \
  Database[std::string(TableNames::member)] = &member;
  TONERUN_TABLE_LIST(TONERUN_REGISTER)
#undef TONERUN_REGISTER
}

const ITable& AllTables::GetTable(std::string_view table) const {
  auto it = Database.find(table);
  if (it == Database.end())
    throw KeyNotFoundError("no configuration table is registered as '" + std::string(table) + "'");
  return *it->second;
}

bool AllTables::HasTable(std::string_view table) const { return Database.find(table) != Database.end(); }

const ITableValue& AllTables::GetTableValue(std::string_view table, std::string_view column,
                                            int32_t key) const {
  return GetTable(table).Get(column, key);
}

const ITableValue& AllTables::GetTableValue(std::string_view table, std::string_view column,
                                            std::string_view key) const {
  return GetTable(table).Get(column, key);
}

bool AllTables::HasTableValue(std::string_view table, std::string_view column,
                              std::string_view key) const {
  // The table test comes first because GetTable throws on an unknown name; Has itself answers
  // false for an unknown column.
  return HasTable(table) && GetTable(table).Has(column, key);
}

const ITableValue* AllTables::GetLinkTableValue(std::string_view table, std::string_view column,
                                                std::string_view key) const {
  // Returns before the table is looked up, so a blank key gives null even with an unknown table
  // name; a key with text but no row throws.
  if (IsBlankKey(key)) return nullptr;
  return &GetTable(table).Get(column, key);
}

const ITableValue* AllTables::GetLinkTableValue(std::string_view table, std::string_view column,
                                                int32_t key) const {
  return &GetTable(table).Get(column, key);
}

std::vector<const ITableValue*> AllTables::GetLinkTableValue(std::string_view table,
                                                             std::string_view column,
                                                             std::span<const int32_t> keys) const {
  std::vector<const ITableValue*> out;
  out.reserve(keys.size());
  // One missing key throws and the whole list is lost; the int form never leaves a null in it.
  for (int32_t key : keys) out.push_back(GetLinkTableValue(table, column, key));
  return out;
}

std::vector<const ITableValue*> AllTables::GetLinkTableValue(
    std::string_view table, std::string_view column, std::span<const std::string> keys) const {
  std::vector<const ITableValue*> out;
  out.reserve(keys.size());
  for (const std::string& key : keys)
    out.push_back(GetLinkTableValue(table, column, std::string_view(key)));
  return out;
}

const AllTables& AllTables::RequireCurrent() {
  // The pointer is null before the first Initialize and again once the current set is destroyed.
  if (!_instance) throw TableStateError(std::string(TableTexts::NoCurrentInstance));
  return *_instance;
}

const ITableValue* AllTables::GetLink(std::string_view table, std::string_view column,
                                      std::string_view key) {
  return RequireCurrent().GetLinkTableValue(table, column, key);
}

const ITableValue* AllTables::GetLink(std::string_view table, std::string_view column,
                                      int32_t key) {
  return RequireCurrent().GetLinkTableValue(table, column, key);
}

std::vector<const ITableValue*> AllTables::GetLink(std::string_view table, std::string_view column,
                                                   std::span<const int32_t> keys) {
  return RequireCurrent().GetLinkTableValue(table, column, keys);
}

std::vector<const ITableValue*> AllTables::GetLink(std::string_view table, std::string_view column,
                                                   std::span<const std::string> keys) {
  return RequireCurrent().GetLinkTableValue(table, column, keys);
}

}  // namespace Halden::Excel2Json::Export
