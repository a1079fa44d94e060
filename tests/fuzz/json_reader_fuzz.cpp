// The engine's JSON reader against the library's parser: any bytes are read or refused by
// both alike, and a document they both read is the same, down to each number's encoding.
#include <cstdlib>

#include "engine/io/json.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz_support::Text(data, size);
  bool deep = false;
  try {
    engine::json::CheckDepth(text, "fuzz");
  } catch (const engine::FormatError&) {
    deep = true;  // refused by the reader alone
  }
  const engine::Json ours = engine::json::ParseOrDiscarded(text);
  if (deep) {
    if (!ours.is_discarded()) std::abort();
    return 0;
  }
  const engine::Json theirs = engine::Json::parse(text.begin(), text.end(), nullptr, false);
  if (ours.is_discarded() != theirs.is_discarded()) std::abort();
  // CBOR tells a signed from an unsigned whole number and keeps a double's sign.
  if (!ours.is_discarded() && engine::Json::to_cbor(ours) != engine::Json::to_cbor(theirs)) std::abort();
  return 0;
}
