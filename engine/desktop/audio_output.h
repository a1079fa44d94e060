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
// ahead by the distance between the playback and the mix's committed end: the sample of song
// time t comes out of the speaker when the frame clock says t. A source's render cursor runs on
// by itself from frame to frame (no clicks) and is put back on its position only when it
// strays by more than a millisecond (a seek, a restart, a long stall). One-shots start at the
// committed end: their start is heard a lead later, but never cut.
//
// Two depths ahead of the playback: up to the lead the mix is committed (what the sources do
// this frame is heard a lead later), and beyond it a reserve is mixed on the assumption that
// nothing changes (the playing voices run on). A late frame lets the device play into the
// reserve instead of running dry; the next Fill keeps what the device may already be reading
// (a guard of two device buffers), takes back the rest of the reserve when a source changed
// and mixes it again. While nothing changes the reserve stands and each frame mixes only its
// own share.
//
// Stacked sounds go through a limiter (instant attack, smooth release) that keeps the stream
// within kLimit of full scale without cutting it; below that level the mix is untouched.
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

  explicit MixRenderer(int deviceRate);

  // The level the limiter keeps the stream within (full scale is 1).
  static constexpr float kLimit = 1.f;

  // Renders out.size()/2 frames whose first frame is `leadFrames` device frames after what is
  // heard now. `timeScale` is the game's (scaled sources stand still at 0). Sync then Mix.
  void Render(const AudioMixer& mixer, double timeScale, std::span<float> out, double leadFrames);
  // Takes the sources' state into the voices, the next frame mixed being `leadFrames` device
  // frames after what is heard now. True when it differs from what the last Sync left (a voice
  // came or went, a gain, pitch or pause changed, a cursor was put back).
  bool Sync(const AudioMixer& mixer, double timeScale, double leadFrames);
  // Mixes the voices into `out` and moves them on by its length.
  void Mix(std::span<float> out);
  // Moves the voices on by `frames` without mixing them (frames mixed ahead that stand).
  void Advance(size_t frames);
  // Mixes what the voices play from `offset` frames on into `out`, leaving them where they are.
  void RenderAhead(std::span<float> out, size_t offset) const;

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
    bool held = false;  // paused: kept, not mixed
  };
  static constexpr uint64_t kClip = ~uint64_t{0};

  Slot* Find(const AudioSource* source, uint64_t serial);
  Slot* Claim();
  void Release(Slot& slot);
  // Mixes `slot` into `out` from `cursor` on, moving the cursor; false once a clip that does
  // not loop has ended.
  static bool MixSlot(const Slot& slot, double& cursor, std::span<float> out);
  static bool AdvanceSlot(const Slot& slot, double& cursor, size_t frames);
  // Keeps `out` within kLimit, the envelope carried from block to block.
  void Limit(std::span<float> out, float& envelope) const;

  int rate_;
  float release_;  // the limiter's envelope decay per frame
  float envelope_ = 0.f;
  std::array<Slot, kMaxVoices> slots_{};
  uint64_t dropped_ = 0;
  bool changed_ = false;
};

class AudioOutput {
 public:
  // `leadFrames`: how far ahead of the playback the mix is committed (the delay before a
  // one-shot or a pause is heard; at least two device buffers count). `reserveFrames`: how
  // much more is mixed ahead beyond it, what a late frame may eat into without a gap.
  static constexpr size_t kDefaultLead = 1024;
  static constexpr size_t kDefaultReserve = 4096;
  explicit AudioOutput(AudioFormat format, size_t leadFrames = kDefaultLead,
                       size_t reserveFrames = kDefaultReserve);
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  const AudioFormat& Format() const { return format_; }
  size_t LeadFrames() const { return lead_; }
  size_t ReserveFrames() const { return reserve_; }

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
  // Mixes the mixer's sources into the ring up to the lead ahead of the device's reads, and
  // the reserve after it; `heardFrame` is the device frame heard now.
  void Fill(const AudioMixer& mixer, double timeScale, double heardFrame);

  // Frames the device has read (its stream position).
  uint64_t FramesRead() const { return consumed_.load(std::memory_order_acquire); }
  // Frames the device found missing once the stream had begun while a voice was sounding
  // (gaps a listener hears); the silence before the first mixed frame, or while nothing
  // plays, is not counted.
  uint64_t UnderrunFrames() const { return underrun_.load(std::memory_order_acquire); }
  // Device reads that found the ring short, after the stream had begun.
  uint64_t Underruns() const { return underruns_.load(std::memory_order_acquire); }
  // The device frame at which the next committed frame will be played.
  uint64_t WriteFrame() const { return committed_ + silence_.load(std::memory_order_acquire); }
  // The device frame the last Fill's committed mix began at (where a one-shot started in the
  // frame before it is first heard).
  uint64_t LastFillStart() const { return lastFillStart_; }
  MixRenderer& Renderer() { return renderer_; }

 private:
  struct ReadStamp {
    uint64_t frames;
    double time;
  };
  ReadStamp LastRead() const;

  AudioFormat format_;
  size_t lead_;
  size_t reserve_;
  size_t guard_;
  AudioRing ring_;
  MixRenderer renderer_;
  std::vector<float> scratch_;
  // Written by the device thread: a sequence-counted stamp of its last read.
  std::atomic<uint32_t> stampSeq_{0};
  std::atomic<uint64_t> stampFrames_{0};
  std::atomic<double> stampTime_{-1.0};
  std::atomic<uint64_t> consumed_{0};
  std::atomic<uint64_t> silence_{0};
  std::atomic<uint64_t> underrun_{0};
  std::atomic<uint64_t> underruns_{0};
  std::atomic<bool> sounding_{false};  // a voice was sounding at the last Fill
  double heard_ = 0.0;
  // Ring index up to which the mix is committed; the voices stand there.
  uint64_t committed_ = 0;
  uint64_t lastFillStart_ = 0;
};

}  // namespace engine::desktop
