#pragma once
// The table document: reading it into AllTables with every key index checked against its
// rows, and the content tools' side (writing the key indexes from the rows, the canonical text
// of the document, and the check that every link and every name reference resolves).
//
// Document: one JSON object whose 36 members are the tables; each table is
//   { "Data": [rows], "IntKeys": {column: {"<int>": row}}, "StringKeys": {column: {key: row}} }.
// The indexes are generated from the rows by tools/table_keys and never written by hand.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/all_tables.h"
#include "engine/io/json.h"

namespace Halden::Excel2Json::Export {

// Reads a document into new tables (not yet initialised). `source` names the document in
// messages. TableDocumentError on anything unusable; nothing is half-loaded.
std::unique_ptr<AllTables> ReadTableDocument(std::string_view json, std::string_view source);

namespace TableDocument {

// The indexed columns of a table: IntKeys Id for all; StringKeys Name for all but localClip
// (whose names repeat), and SongId for TutorialLevel.
std::vector<std::string_view> IntKeyColumns(std::string_view table);
std::vector<std::string_view> StringKeyColumns(std::string_view table);

// Builds the IntKeys and StringKeys of one table from its Data. Problems (a duplicate key, a
// row without its key column) are appended to `problems`.
engine::OrderedJson BuildIntKeys(std::string_view table, const engine::OrderedJson& data,
                                 std::vector<std::string>& problems);
engine::OrderedJson BuildStringKeys(std::string_view table, const engine::OrderedJson& data,
                                    std::vector<std::string>& problems);

// Replaces the IntKeys and StringKeys of every table of `document` by ones built from the rows.
// Returns the problems found; the document is rewritten only when there are none.
std::vector<std::string> RewriteKeyIndexes(engine::OrderedJson& document);

// Compares the document's indexes with the ones its rows give; one message per stale table
// column ("run table_keys").
std::vector<std::string> FindStaleKeyIndexes(const engine::OrderedJson& document);

// The document as the tools write it: two-space indentation, one row per line.
std::string CanonicalText(const engine::OrderedJson& document);

// Every link property and every text that names a row (pet skills, rider skins, the name of a
// bike, pet or skin given as a reward, coin amounts) checked against the loaded tables. One
// message per dangling reference, naming table, row and field.
std::vector<std::string> CheckReferences(const AllTables& tables);

}  // namespace TableDocument
}  // namespace Halden::Excel2Json::Export
