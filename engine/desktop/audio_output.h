#pragma once
// Sound out: the engine's sources mixed into a device's stream, with the frame clock kept on
// what the device plays.
//
// Who runs where:
//   main loop     HeardFrame (where the device's playback is now) → the frame's delta →
//                 Engine::Step → Fill (mixes ahead of the playback into the ring)
//   device thread DeviceRead (copies from the ring; silence when it runs dry)
//
// Heard and judged in step: the sources' positions follow the frame clock, and the frame clock
// follows HeardFrame. Fill therefore renders each source from where it stands now, carried
// ahead by the distance between the playback and the ring's write end: the sample of song time
// t comes out of the speaker when the frame clock says t. A source's render cursor runs on by
// itself from frame to frame (no clicks) and is put back on its position only when it strays
// by more than a millisecond (a seek, a restart, a long stall). One-shots start at the write
// end instead: their start is heard a lead later, but never cut.
//
// Everything here is plain C++ and testable without a device: a test calls DeviceRead itself.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/desktop/audio_ring.h"

namespace engine {
class AudioMixer;
class AudioSource;
}  // namespace engine

namespace engine::desktop {

struct AudioFormat {
  int rate = 48000;
  int channels = 2;
  // Frames the device asks for at a time; also the estimate of the device's own latency.
  int bufferFrames = 480;
};

// Mixes the sources of a mixer into interleaved stereo at the device rate (linear
// interpolation across rates), each with its volume, mute, pan, pitch, loop and time mode;
// one-shots overlap. Holds at most kMaxVoices voices; no allocation after construction.
class MixRenderer {
 public:
  static constexpr size_t kMaxVoices = 64;
  // A render cursor further than this from its source's position is put back on it.
  static constexpr double kResyncSeconds = 0.001;

  explicit MixRenderer(int deviceRate) : rate_(deviceRate) {}

  // Renders out.size()/2 frames whose first frame is `leadFrames` device frames after what is
  // heard now. `timeScale` is the game's (scaled sources stand still at 0).
  void Render(const AudioMixer& mixer, double timeScale, std::span<float> out, double leadFrames);

  size_t VoiceCount() const;
  // Voices refused because all slots were taken.
  uint64_t Dropped() const { return dropped_; }

 private:
  struct Slot {
    Ref<AudioSource> source;
    ClipPtr clip;
    uint64_t serial = 0;  // the one-shot's serial; kClip for the source's clip
    uint64_t stops = 0;   // the source's stop count when the voice began
    double cursor = 0.0;  // clip frames
    double step = 0.0;    // clip frames per device frame
    float left = 0.f, right = 0.f;
    bool loop = false;
    bool used = false;
    bool seen = false;
  };
  static constexpr uint64_t kClip = ~uint64_t{0};

  Slot* Find(const AudioSource* source, uint64_t serial);
  Slot* Claim();
  void Release(Slot& slot);
  void Mix(Slot& slot, std::span<float> out);

  int rate_;
  std::array<Slot, kMaxVoices> slots_{};
  uint64_t dropped_ = 0;
};

class AudioOutput {
 public:
  // `leadFrames`: how far ahead of the playback the ring is kept filled (enough to ride out
  // a slow frame; it is also the delay before a one-shot or a pause is heard).
  explicit AudioOutput(AudioFormat format, size_t leadFrames = 2048);
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  const AudioFormat& Format() const { return format_; }
  size_t LeadFrames() const { return lead_; }

  // --- Device thread ---
  // Fills `out` (interleaved) from the ring and stamps the read at `now` (steady seconds).
  // Never allocates, locks or waits.
  void DeviceRead(std::span<float> out, double now);

  // --- Main loop ---
  // The device frame being heard at `now`: the frames read so far, less the device's buffer,
  // plus the time since the last read (at most one buffer). Never goes back.
  double HeardFrame(double now);
  // True when the device has not read for a while (stopped, lost): the caller's clock should
  // not wait on it.
  bool Stalled(double now) const;
  // Mixes the mixer's sources into the ring up to the lead ahead of `heardFrame`.
  void Fill(const AudioMixer& mixer, double timeScale, double heardFrame);

  // Frames the device has read (its stream position) and frames it found missing.
  uint64_t FramesRead() const { return consumed_.load(std::memory_order_acquire); }
  uint64_t UnderrunFrames() const { return silence_.load(std::memory_order_acquire); }
  // The device frame at which the next mixed frame will be played.
  uint64_t WriteFrame() const { return ring_.Written() + silence_.load(std::memory_order_acquire); }
  MixRenderer& Renderer() { return renderer_; }

 private:
  struct ReadStamp {
    uint64_t frames;
    double time;
  };
  ReadStamp LastRead() const;

  AudioFormat format_;
  size_t lead_;
  AudioRing ring_;
  MixRenderer renderer_;
  std::vector<float> scratch_;
  // Written by the device thread: a sequence-counted stamp of its last read.
  std::atomic<uint32_t> stampSeq_{0};
  std::atomic<uint64_t> stampFrames_{0};
  std::atomic<double> stampTime_{-1.0};
  std::atomic<uint64_t> consumed_{0};
  std::atomic<uint64_t> silence_{0};
  double heard_ = 0.0;
};

}  // namespace engine::desktop
