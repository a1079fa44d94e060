// table_keys: writes the IntKeys and StringKeys of the table document from its rows and checks
// that every link and every row a rule names is there.
//
//   table_keys [FILE]          rewrite FILE's key indexes (and its canonical layout), then check
//   table_keys --check [FILE]  change nothing; fail when an index is stale or a link dangles
//
// FILE defaults to the bundled document. Exit status: 0 clean, 1 problems, 2 usage.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/rules/content_requirements.h"
#include "data/tables/table_document.h"
#include "engine/io/files.h"

namespace {

using namespace Halden::Excel2Json::Export;

int Report(const std::string& file, const std::vector<std::string>& problems) {
  for (const std::string& p : problems) std::fprintf(stderr, "%s: %s\n", file.c_str(), p.c_str());
  return problems.empty() ? 0 : 1;
}

// Loads the text as the game does, then checks links and the rules' rows.
std::vector<std::string> CheckLoaded(const std::string& text, const std::string& file) {
  std::vector<std::string> problems;
  try {
    auto tables = ReadTableDocument(text, file);
    tables->Initialize();
    for (auto& p : TableDocument::CheckReferences(*tables)) problems.push_back(std::move(p));
    for (auto& p : Korvane::CheckRuleRequirements(*tables)) problems.push_back(std::move(p));
  } catch (const std::exception& e) {
    problems.push_back(e.what());
  }
  return problems;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::string file = std::string(TONERUN_CONTENT_DIR) + "/" + std::string(TableTexts::ResourcePath);
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf("usage: table_keys [--check] [FILE]\n"
                  "Writes the key indexes of the table document FILE from its rows (default: the\n"
                  "bundled document) and checks its links; with --check, changes nothing and\n"
                  "fails when an index is stale or a link dangles.\n");
      return 0;
    } else if (argv[i][0] == '-' || ++positional > 1) {
      std::fprintf(stderr, "table_keys: unexpected argument %s (see --help)\n", argv[i]);
      return 2;
    } else {
      file = argv[i];
    }
  }

  engine::OrderedJson document;
  std::string text;
  try {
    text = engine::ReadFile(file);
    document = engine::json::ParseOrdered(text, file);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "table_keys: %s\n", e.what());
    return 1;
  }

  if (check) {
    std::vector<std::string> problems = TableDocument::FindStaleKeyIndexes(document);
    if (problems.empty()) problems = CheckLoaded(text, file);
    if (Report(file, problems) != 0) return 1;
    std::printf("%s: key indexes up to date, every link resolves\n", file.c_str());
    return 0;
  }

  const std::vector<std::string> problems = TableDocument::RewriteKeyIndexes(document);
  if (Report(file, problems) != 0) return 1;
  const std::string canonical = TableDocument::CanonicalText(document);
  if (canonical != text) {
    engine::WriteFileAtomic(file, canonical);
    std::printf("%s: key indexes written\n", file.c_str());
  } else {
    std::printf("%s: already up to date\n", file.c_str());
  }
  return Report(file, CheckLoaded(canonical, file));
}
