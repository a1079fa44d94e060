// `tonerun tables [FILE]`: loads the configuration table document as the game does (the bundled
// one, or FILE, plain JSON or Base64 of it), lists the 36 tables with their row counts, and
// checks every link between rows and every row the rules name.
#include <cctype>
#include <cstdio>
#include <iostream>

#include "app/cli.h"
#include "data/rules/content_requirements.h"
#include "data/tables/table_document.h"
#include "data/tables/table_helper.h"
#include "engine/io/files.h"

namespace tonerun_app {
namespace {

using namespace Halden::Excel2Json::Export;

// A document is taken as Base64 of the JSON when it holds nothing but the Base64 alphabet and
// line breaks; anything else (a '{' or '[' first, spaces inside, other characters) is read,
// and reported, as JSON.
bool LooksLikeBase64(const std::string& text) {
  bool any = false;
  for (char c : text) {
    if (c == '\r' || c == '\n') continue;
    const unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '/' && c != '=') return false;
    any = true;
  }
  return any;
}

int RunTables(const Args& args) {
  const std::string file =
      args.Positional().empty() ? TableHelper::ResourceFilePath() : args.Positional()[0];
  std::string text;
  try {
    text = engine::ReadFile(file);
  } catch (const engine::IoError& e) {
    std::cerr << "tonerun tables: cannot read " << file << ": " << e.what() << "\n";
    return 1;
  }
  const bool base64 = args.Has("--base64") || (!args.Has("--json") && LooksLikeBase64(text));
  try {
    TableHelper::CreateAllTable(text, base64);
  } catch (const std::exception& e) {
    std::cerr << "tonerun tables: " << file << " is not a usable table document: " << e.what()
              << "\n";
    return 1;
  }
  const AllTables& tables = TableHelper::AllTables();
  std::printf("Configuration tables: %s (%s, %zu bytes)\n", file.c_str(),
              base64 ? "Base64" : "JSON", text.size());
  size_t rows = 0;
  int position = 0;
  for (std::string_view name : TableNames::All) {
    const ITable& table = tables.GetTable(name);
    rows += table.RowCount();
    std::printf("  %2d  %-20.*s %5zu rows\n", ++position, static_cast<int>(name.size()),
                name.data(), table.RowCount());
  }
  std::vector<std::string> problems = TableDocument::CheckReferences(tables);
  for (auto& p : Korvane::CheckRuleRequirements(tables)) problems.push_back(std::move(p));
  for (const std::string& p : problems) std::cerr << "tonerun tables: " << file << ": " << p << "\n";
  std::printf("%d tables, %zu rows; %s\n", position, rows,
              problems.empty() ? "every link resolves"
                               : (std::to_string(problems.size()) + " problems").c_str());
  return problems.empty() ? 0 : 1;
}

const CommandRegistrar registrar{Command{
    "tables",
    "list the configuration tables and check their links",
    "[FILE]",
    "Loads the configuration table document (the bundled one, or FILE) as the game does,\n"
    "prints each of its 36 tables with its row count, and checks that every link between\n"
    "rows and every row the game rules name is there. FILE may be plain JSON or Base64 of\n"
    "it: a file of nothing but Base64 characters and line breaks is read as Base64, anything\n"
    "else as JSON, unless --json or --base64 says. Exits 1 when the document cannot be used\n"
    "(naming what is wrong: not valid JSON, not valid Base64, a broken table) or a check fails.",
    {{"--base64", "", "FILE is Base64 of the JSON document"},
     {"--json", "", "FILE is the JSON document itself"}},
    0,
    1,
    RunTables,
    /*usesDataFolder=*/false}};

}  // namespace
}  // namespace tonerun_app
