// The configuration table document (plain JSON), with its key indexes and row links.
#include "data/tables/table_helper.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetThreshold(engine::LogLevel::Error);
  try {
    Halden::Excel2Json::Export::TableHelper::CreateAllTable(fuzz_support::Text(data, size), false);
  } catch (const engine::FormatError&) {
  } catch (const Halden::Excel2Json::Export::KeyNotFoundError&) {
  }
  return 0;
}
