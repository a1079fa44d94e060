// A song clip as a download answers it or the disk holds it: WAV, OGG or MP3 bytes.
#include "engine/audio/audio_clip.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::AudioDecodeLimits limits;
  limits.maxSeconds = 30.0;
  try {
    engine::ClipPtr clip = engine::AudioClip::FromBytes(fuzz_support::Text(data, size), "fuzz", limits);
    (void)clip->Length();
  } catch (const engine::AudioError&) {
  }
  return 0;
}
