// libFuzzer target for the object-graph reader with the save's classes: any bytes either read
// or raise SerialError; what reads must write out, and that must read back to the same bytes.
// (scripts/fuzz builds and runs every target; see tests/fuzz/CMakeLists.txt.)

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/save/save_format.h"
#include "engine/serial/dictionary.h"
#include "engine/serial/reader.h"
#include "engine/serial/writer.h"

namespace {

namespace serial = engine::serial;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The save's classes, and every primitive (the save itself takes four).
  static const serial::ReadOptions options = [] {
    serial::ReadOptions o = Korvane::SaveReadOptions();
    o.primitives = serial::PrimitiveSet::AllFixedSize();
    o.maxValues = 1 << 16;
    return o;
  }();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  serial::Graph graph;
  try {
    graph = serial::Read(bytes, options);
  } catch (const serial::SerialError&) {
    return 0;
  }
  // Whatever reads must write, and read back to the same bytes.
  try {
    const std::string again = serial::Write(graph);
    if (serial::Write(serial::Read(again, options)) != again) std::abort();
  } catch (const serial::SerialError&) {
    std::abort();
  }
  // Walk the dictionaries at the root, as a loader would.
  const serial::Value& root = graph.Root();
  if (root.Kind() != serial::ValueKind::Object) return 0;
  const serial::ClassObject& o = root.AsObject();
  for (std::size_t i = 0; i < o.MemberCount(); ++i) {
    if (!serial::IsDictionary(o.ValueAt(i))) continue;
    try {
      serial::ReadDictionary(o.ValueAt(i));
    } catch (const serial::SerialError&) {
    }
  }
  return 0;
}
