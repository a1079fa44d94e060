// A steering recording: "seconds drag" lines.
#include "gameplay/play/level_player.h"
#include "tests/fuzz/fuzz_support.h"

// SteerFileError is the expected refusal; any other exception escapes and libFuzzer reports it as
// a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)Korvane::SteerRecording::Parse(fuzz_support::Text(data, size), "fuzz");
  } catch (const Korvane::SteerFileError&) {
  }
  return 0;
}
