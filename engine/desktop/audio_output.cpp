/*
 * Mixes the playing sources into a ring ahead of the device and works out which frame is being
 * heard. Fill runs on the main loop: it moves the voices to the committed end, syncs them with
 * their sources, then mixes the committed part and the reserve. DeviceRead runs on the device
 * thread and shares just the ring and the atomics with it. Ring indexes count mixed frames; adding
 * silence_, the frames the device found missing, turns them into device frames.
 */
#include "engine/desktop/audio_output.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"

namespace engine::desktop {
namespace {

// Seconds without a device read after which the device counts as stalled.
constexpr double kStallSeconds = 0.25;

// A clip's sample at a fractional frame, linearly interpolated; 0 outside the clip.
float SampleAt(const AudioClip& clip, double frame, int channel) {
  const double base = std::floor(frame);
  const auto i = static_cast<int64_t>(base);
  const auto t = static_cast<float>(frame - base);
  const float a = clip.Sample(i, channel);
  // A whole frame needs no neighbour; at 10.25 the result is a quarter of the way from sample 10
  // to sample 11.
  if (t == 0.f) return a;
  return a + (clip.Sample(i + 1, channel) - a) * t;
}

}  // namespace

// --- MixRenderer -------------------------------------------------------------------------------

MixRenderer::MixRenderer(int deviceRate)
    : rate_(deviceRate),
      // The limiter lets go over about 80 ms.
      release_(static_cast<float>(std::exp(-1.0 / (0.08 * std::max(1, deviceRate))))) {}

MixRenderer::Slot* MixRenderer::Find(const AudioSource* source, uint64_t serial) {
  for (Slot& s : slots_)
    if (s.used && s.serial == serial && s.source.Get() == source) return &s;
  return nullptr;
}

// A voice that finds no slot is tried again at the next Sync, so dropped_ counts refusals, not
// distinct voices.
MixRenderer::Slot* MixRenderer::Claim() {
  for (Slot& s : slots_)
    if (!s.used) {
      s = Slot{};
      s.used = true;
      changed_ = true;
      return &s;
    }
  ++dropped_;
  return nullptr;
}

// Leaves changed_ to the caller: Sync sets it when it cuts a voice short, while Mix and Advance
// release voices that ran out by themselves.
void MixRenderer::Release(Slot& slot) {
  slot.used = false;
  slot.clip.reset();
  slot.source = nullptr;
}

size_t MixRenderer::VoiceCount() const {
  size_t n = 0;
  for (const Slot& s : slots_) n += s.used ? 1 : 0;
  return n;
}

void MixRenderer::Render(const AudioMixer& mixer, double timeScale, std::span<float> out,
                         double leadFrames) {
  Sync(mixer, timeScale, leadFrames);
  Mix(out);
}

bool MixRenderer::Sync(const AudioMixer& mixer, double timeScale, double leadFrames) {
  // Voices still unseen after the pass over the sources are sorted out in the last loop.
  for (Slot& s : slots_) s.seen = false;
  // Sets a voice's parameter, noting a change.
  const auto set = [this](auto& field, auto value) {
    if (field != value) {
      field = value;
      changed_ = true;
    }
  };

  for (AudioSource* source : mixer.ActiveSources()) {
    if (!source) continue;
    const double factor = source->TimeMode() == AudioTimeMode::Scaled ? timeScale : 1.0;
    const float gain = source->Muted() ? 0.f : source->Volume();
    const float pan = source->StereoPan();
    // Panning lowers the far side and leaves the near one alone: gain 0.8 with pan 0.5 gives left
    // 0.4 and right 0.8.
    const float left = gain * std::min(1.f, 1.f - pan);
    const float right = gain * std::min(1.f, 1.f + pan);
    const ClipPtr& clip = source->Clip();
    if (source->IsPlaying() && source->DelayLeft() <= 0.0 && clip && clip->SampleCount() > 0) {
      // A 44100 Hz clip at pitch 1 on a 48000 Hz device steps 0.91875 clip frames. From position 2
      // s with a lead of 1024, ideal is 88200 + 940.8 = 89140.8.
      const double step = source->Pitch() * factor * clip->Frequency() / rate_;
      double ideal = source->Position() * clip->Frequency() + leadFrames * step;
      const auto frames = static_cast<double>(clip->SampleCount());
      if (source->Loop()) {
        ideal = std::fmod(ideal, frames);
        // fmod keeps the sign, so a position before the start is brought round to the end: -50 in
        // a 1000-frame clip becomes 950.
        if (ideal < 0.0) ideal += frames;
      }
      Slot* slot = Find(source, kClip);
      const bool fresh = !slot || slot->clip != clip;
      if (!slot) slot = Claim();
      if (slot) {
        // Small drift is left alone, since moving the cursor would click; at 44100 Hz the limit is
        // 44.1 clip frames.
        if (fresh || std::fabs(slot->cursor - ideal) > kResyncSeconds * clip->Frequency()) {
          slot->cursor = ideal;
          slot->stops = source->StopCount();
          changed_ = true;
        }
        slot->source = source;
        slot->clip = clip;
        slot->serial = kClip;
        set(slot->step, step);
        set(slot->loop, source->Loop());
        set(slot->left, left);
        set(slot->right, right);
        slot->seen = true;
      }
    }
    // One-shots start at frame 0, so a negative pitch is taken by its size and they still run
    // forwards.
    const double rate = std::fabs(source->Pitch()) * factor;
    for (const AudioSource::Voice& voice : source->Voices()) {
      Slot* slot = Find(source, voice.serial);
      if (!slot) {
        slot = Claim();
        if (!slot) continue;
        slot->source = source;
        slot->clip = voice.clip;
        slot->serial = voice.serial;
        slot->stops = source->StopCount();
        slot->cursor = 0.0;  // from its start at the committed end
      }
      set(slot->step, rate * voice.clip->Frequency() / rate_);
      slot->loop = false;
      set(slot->left, left * voice.volume);
      set(slot->right, right * voice.volume);
      slot->seen = true;
    }
  }

  for (Slot& s : slots_) {
    if (!s.used) continue;
    bool held = false;
    if (!s.seen) {
      const AudioSource* source = s.source.Get();
      // The clip stopped, paused or ended: it goes now. A one-shot that its source no longer
      // lists ended there a lead earlier (or was stopped): it plays out unless stopped.
      if (s.serial == kClip || !source || source->StopCount() != s.stops) {
        Release(s);
        changed_ = true;
        continue;
      }
      held = source->IsPaused();  // held where it is
    }
    set(s.held, held);
    if (s.clip->SampleCount() <= 0) Release(s);
  }
  // The flag also gathers what Claim noted, and is cleared so that each change is reported once.
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

// Voices add into the zeroed block and the limiter then works on their sum. Held voices are
// skipped with their cursors unmoved, so they resume where they paused.
void MixRenderer::Mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.f);
  for (Slot& s : slots_) {
    if (!s.used || s.held) continue;
    if (!MixSlot(s, s.cursor, out)) Release(s);
  }
  Limit(out, envelope_);
}

void MixRenderer::Advance(size_t frames) {
  for (Slot& s : slots_) {
    if (!s.used || s.held) continue;
    if (!AdvanceSlot(s, s.cursor, frames)) Release(s);
  }
  // Only the decay is applied: at 48 kHz, 1024 frames bring the envelope to about 77%. Peaks in
  // the frames passed over are not measured here.
  envelope_ *= std::pow(release_, static_cast<float>(std::min<size_t>(frames, 1u << 20)));
}

// Works on copies of the cursors and the envelope, so the voices stay at the committed end. A
// voice that ends within `offset` adds nothing.
void MixRenderer::RenderAhead(std::span<float> out, size_t offset) const {
  std::fill(out.begin(), out.end(), 0.f);
  for (const Slot& s : slots_) {
    if (!s.used || s.held) continue;
    double cursor = s.cursor;
    if (AdvanceSlot(s, cursor, offset)) MixSlot(s, cursor, out);
  }
  float envelope = envelope_;
  Limit(out, envelope);
}

// The bounds are checked before each step, so the cursor may be left past the end and is wrapped,
// or the voice ended, by the next frame. In a looping 1000-frame clip, 999.5 plus 0.91875 becomes
// 1000.41875, then 0.41875.
bool MixRenderer::AdvanceSlot(const Slot& s, double& cursor, size_t count) {
  if (s.step == 0.0) return true;  // standing still
  const auto frames = static_cast<double>(s.clip->SampleCount());
  // Stepped one frame at a time, as Mix does, so that the cursor lands where a mix would.
  for (size_t i = 0; i < count; ++i) {
    if (cursor < 0.0 || cursor >= frames) {
      if (!s.loop) return false;
      cursor = std::fmod(cursor, frames);
      if (cursor < 0.0) cursor += frames;
    }
    cursor += s.step;
  }
  return true;
}

bool MixRenderer::MixSlot(const Slot& s, double& cursor, std::span<float> out) {
  const AudioClip& clip = *s.clip;
  const auto frames = static_cast<double>(clip.SampleCount());
  if (frames <= 0.0) return false;
  if (s.step == 0.0) return true;  // standing still: silent
  // A mono clip feeds both sides from channel 0.
  const int right = clip.Channels() > 1 ? 1 : 0;
  const size_t count = out.size() / 2;
  for (size_t i = 0; i < count; ++i) {
    if (cursor < 0.0 || cursor >= frames) {
      if (!s.loop) return false;
      cursor = std::fmod(cursor, frames);
      if (cursor < 0.0) cursor += frames;
    }
    out[2 * i] += SampleAt(clip, cursor, 0) * s.left;
    out[2 * i + 1] += SampleAt(clip, cursor, right) * s.right;
    cursor += s.step;
  }
  return true;
}

// The envelope is at least the current peak, so the scaled sample cannot pass kLimit. A peak of
// 1.6 gives gain 0.625 at once; a following peak of 0.5 is still scaled by about 0.625, as the
// envelope falls slowly. Both sides share one gain, which keeps the panning.
void MixRenderer::Limit(std::span<float> out, float& envelope) const {
  const size_t count = out.size() / 2;
  for (size_t i = 0; i < count; ++i) {
    float& l = out[2 * i];
    float& r = out[2 * i + 1];
    const float peak = std::max(std::fabs(l), std::fabs(r));
    envelope = std::max(peak, envelope * release_);
    if (envelope > kLimit) {
      const float gain = kLimit / envelope;
      l *= gain;
      r *= gain;
    }
  }
}

// --- AudioOutput -------------------------------------------------------------------------------

AudioOutput::AudioOutput(AudioFormat format, size_t leadFrames, size_t reserveFrames)
    : format_(format),
      lead_(leadFrames),
      reserve_(reserveFrames),
      guard_(2 * static_cast<size_t>(std::max(0, format.bufferFrames))),
      ring_(std::max(leadFrames, 2 * static_cast<size_t>(std::max(0, format.bufferFrames))) + reserveFrames +
                static_cast<size_t>(std::max(0, format.bufferFrames)) * 2,
            2),
      renderer_(format.rate) {
  // Sized for the whole ring, so the blocks in Fill, bounded by Writable(), fit without
  // allocating.
  scratch_.assign(ring_.Capacity() * 2, 0.f);
}

void AudioOutput::DeviceRead(std::span<float> out, double now) {
  const size_t frames = out.size() / 2;
  const size_t got = ring_.Read(out);
  if (got < frames) {
    // If the device wants 480 frames and gets 200, the 280 missing ones push all later ring frames
    // back by 280 in device time.
    silence_.fetch_add(frames - got, std::memory_order_acq_rel);
    // Before the first mixed frame the stream has not begun, and with no voice sounding the
    // missing frames would have been silent: neither is a gap.
    if (ring_.ReadCount() > 0 && sounding_.load(std::memory_order_acquire)) {
      underrun_.fetch_add(frames - got, std::memory_order_acq_rel);
      underruns_.fetch_add(1, std::memory_order_acq_rel);
    }
  }
  const uint64_t total = consumed_.load(std::memory_order_relaxed) + frames;
  consumed_.store(total, std::memory_order_release);
  // Odd while the stamp is being written; the reader retries.
  stampSeq_.fetch_add(1, std::memory_order_acq_rel);
  stampFrames_.store(total, std::memory_order_relaxed);
  stampTime_.store(now, std::memory_order_relaxed);
  stampSeq_.fetch_add(1, std::memory_order_acq_rel);
}

// Retries while the count is odd or has moved, so frames and time come from the same read. The
// fence keeps both loads ahead of the second look at the count. The waiting is on this side; the
// device thread does not wait for it.
AudioOutput::ReadStamp AudioOutput::LastRead() const {
  for (;;) {
    const uint32_t before = stampSeq_.load(std::memory_order_acquire);
    if (before & 1u) continue;
    ReadStamp s{stampFrames_.load(std::memory_order_relaxed), stampTime_.load(std::memory_order_relaxed)};
    std::atomic_thread_fence(std::memory_order_acquire);
    if (stampSeq_.load(std::memory_order_relaxed) == before) return s;
  }
}

double AudioOutput::HeardFrame(double now) {
  const ReadStamp s = LastRead();
  if (s.time < 0.0) return heard_;  // nothing read yet
  const double buffer = format_.bufferFrames;
  // With 9600 frames read, a 480-frame buffer and 5 ms since the read, the result is 9600 - 480 +
  // 240 = 9360. The clamp stops a silent device from running on.
  const double since = std::clamp((now - s.time) * format_.rate, 0.0, buffer);
  heard_ = std::max(heard_, static_cast<double>(s.frames) - buffer + since);
  return heard_;
}

bool AudioOutput::Stalled(double now) const {
  const ReadStamp s = LastRead();
  // Before the first read the time is -1, which does not count as stalled.
  return s.time >= 0.0 && now - s.time > kStallSeconds;
}

void AudioOutput::Fill(const AudioMixer& mixer, double timeScale, double heardFrame) {
  const uint64_t read = ring_.ReadCount();
  uint64_t written = ring_.Written();
  const uint64_t lead = std::max(lead_, guard_);
  // What the device may be reading now stands, reserve or not: the voices move on over it.
  const uint64_t kept = std::min(written, read + guard_);
  if (kept > committed_) {
    // With read at 5000, a guard of 960 and the commit at 5500, kept is 5960: the voices move on
    // 460 frames over reserve that can no longer be taken back. This comes before Sync, which
    // compares the cursors with the committed end.
    renderer_.Advance(static_cast<size_t>(kept - committed_));
    committed_ = kept;
  }
  const uint64_t silence = silence_.load(std::memory_order_acquire);
  lastFillStart_ = committed_ + silence;
  const double ahead = static_cast<double>(committed_ + silence) - heardFrame;
  const bool changed = renderer_.Sync(mixer, timeScale, ahead);
  sounding_.store(renderer_.VoiceCount() > 0, std::memory_order_release);
  if (changed) {
    // The reserve was mixed for voices that have changed: it is mixed again.
    written = ring_.Retract(committed_);
  } else if (const uint64_t standing = std::min(written, read + lead); standing > committed_) {
    // Nothing changed, so reserve frames that now fall within the lead are committed by moving the
    // voices past them, without mixing.
    renderer_.Advance(static_cast<size_t>(standing - committed_));
    committed_ = standing;
  }
  // The committed mix up to the lead.
  const uint64_t target = read + lead;
  // Mix output goes to the ring's written end, so the voices must stand exactly there; with
  // reserve still behind the commit there is nothing to add.
  if (target > committed_ && committed_ == written) {
    const size_t frames = std::min<size_t>(static_cast<size_t>(target - committed_), ring_.Writable());
    if (frames > 0) {
      std::span<float> block(scratch_.data(), frames * 2);
      renderer_.Mix(block);
      written += ring_.Write(block);
      committed_ = written;
    }
  }
  // The reserve after it.
  const uint64_t depth = read + lead + reserve_;
  if (depth > written) {
    const size_t frames = std::min<size_t>(static_cast<size_t>(depth - written), ring_.Writable());
    if (frames > 0) {
      std::span<float> block(scratch_.data(), frames * 2);
      // The offset skips the reserve that stands. With the default depths and read going from
      // 10000 to 10800, the commit moves from 11024 to 11824 while written is 15120, so 800 frames
      // are mixed from offset 3296, up to 15920. committed_ stays put, leaving them open to being
      // mixed again.
      renderer_.RenderAhead(block, static_cast<size_t>(written - committed_));
      ring_.Write(block);
    }
  }
}

}  // namespace engine::desktop
