// libFuzzer target for the object-graph reader: any bytes either read or raise SerialError;
// what reads must write out, and that must read back to the same bytes.
//
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTONERUN_SANITIZE=ON
//   cmake --build build/fuzz --target fuzz_serial_reader
//   build/fuzz/tests/fuzz/fuzz_serial_reader -max_len=65536 [corpus folder]

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/serial/dictionary.h"
#include "engine/serial/reader.h"
#include "engine/serial/writer.h"

namespace {

namespace serial = engine::serial;

const serial::ClassWhitelist& Classes() {
  static const serial::ClassWhitelist list = [] {
    serial::ClassWhitelist l;
    l.Allow("Game", "Progress").Allow("Game", "SongRecord").Allow("Game", "BikeRecord");
    return l;
  }();
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  serial::ReadOptions options;
  options.acceptClass = Classes().Filter();
  options.maxValues = 1 << 16;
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
