// The song list: the catalogue's songs with their fields.
#include "engine/io/json.h"
#include "gameplay/songs/music_info.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    for (const Korvane::MusicInfo& song : Korvane::ParseSongList(fuzz_support::Text(data, size), "fuzz"))
      (void)song.GetUnlockCost();
  } catch (const engine::FormatError&) {
  }
  return 0;
}
