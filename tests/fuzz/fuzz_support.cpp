/*
 * Loads the bundled tables from a function-local static's initialiser, so repeated calls in one
 * process parse the document once and every later input reuses it.
 */
#include "tests/fuzz/fuzz_support.h"

#include "data/tables/table_helper.h"
#include "engine/io/files.h"
#include "engine/io/log.h"

namespace fuzz_support {

void LoadBundledTables() {
  static const bool loaded = [] {
    engine::Log::SetThreshold(engine::LogLevel::Error);
    Halden::Excel2Json::Export::TableHelper::CreateAllTable(
        engine::ReadFile(std::string(TONERUN_CONTENT_DIR) + "/tables/tables.json"), false);
    return true;
  }();
  (void)loaded;
}

}  // namespace fuzz_support
