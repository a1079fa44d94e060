// The tab-separated reader on its own: quotes, line ends, byte-order marks.
#include "engine/io/json.h"
#include "framework/tsv/csv_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Halden::TextEncoding;
  for (TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE}) {
    try {
      (void)Halden::CsvFileReader::ReadAll(fuzz_support::Text(data, size), encoding, 1);
    } catch (const engine::FormatError&) {
    }
  }
  return 0;
}
