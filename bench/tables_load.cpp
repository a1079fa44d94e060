// Loading the bundled configuration table document: the JSON parse, the rows and the checked
// key indexes, as the start-up's core-resource step does it; and a finder lookup.
#include <benchmark/benchmark.h>

#include <string>

#include "data/tables/table_helper.h"
#include "engine/io/digest.h"
#include "engine/io/files.h"

namespace {

using namespace Halden::Excel2Json::Export;

// The file is read on the first call and the text kept until the program ends. Each benchmark
// calls this before its loop, so disk time stays out of the results.
const std::string& BundledDocument() {
  static const std::string text =
      engine::ReadFile(std::string(TONERUN_CONTENT_DIR) + "/" + std::string(TableTexts::ResourcePath));
  return text;
}

// Each iteration builds a complete set of tables and releases it, so both are timed.
void BM_LoadBundledTables(benchmark::State& state) {
  const std::string& text = BundledDocument();
  for (auto _ : state) {
    auto tables = AllTables::Build(text);
    benchmark::DoNotOptimize(tables.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadBundledTables)->Unit(benchmark::kMillisecond);

void BM_LoadBundledTablesBase64(benchmark::State& state) {
  const std::string encoded = engine::digest::Base64Encode(BundledDocument());
  for (auto _ : state) {
    // Decoding is inside the loop and encoding outside it, so the gap to BM_LoadBundledTables is
    // the cost of decoding Base64.
    auto tables = AllTables::Build(TableHelper::DecodeBase64Document(encoded));
    benchmark::DoNotOptimize(tables.get());
  }
}
BENCHMARK(BM_LoadBundledTablesBase64)->Unit(benchmark::kMillisecond);

void BM_FindById(benchmark::State& state) {
  auto tables = AllTables::Build(BundledDocument());
  int32_t id = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&tables->FindTableExpById(id));
    // Cycles through ids 1 to 110: 109 gives 110, and 110 gives 0 + 1 = 1. The look-ups therefore
    // do not keep hitting one row.
    id = id % 110 + 1;
  }
}
BENCHMARK(BM_FindById);

}  // namespace

BENCHMARK_MAIN();
