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
  if (t == 0.f) return a;
  return a + (clip.Sample(i + 1, channel) - a) * t;
}

}  // namespace

// --- MixRenderer -------------------------------------------------------------------------------

MixRenderer::Slot* MixRenderer::Find(const AudioSource* source, uint64_t serial) {
  for (Slot& s : slots_)
    if (s.used && s.serial == serial && s.source.Get() == source) return &s;
  return nullptr;
}

MixRenderer::Slot* MixRenderer::Claim() {
  for (Slot& s : slots_)
    if (!s.used) {
      s = Slot{};
      s.used = true;
      return &s;
    }
  ++dropped_;
  return nullptr;
}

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
  std::fill(out.begin(), out.end(), 0.f);
  for (Slot& s : slots_) s.seen = false;

  for (AudioSource* source : mixer.ActiveSources()) {
    if (!source) continue;
    const double factor = source->TimeMode() == AudioTimeMode::Scaled ? timeScale : 1.0;
    const float gain = source->Muted() ? 0.f : source->Volume();
    const float pan = source->StereoPan();
    const float left = gain * std::min(1.f, 1.f - pan);
    const float right = gain * std::min(1.f, 1.f + pan);
    const ClipPtr& clip = source->Clip();
    if (source->IsPlaying() && source->DelayLeft() <= 0.0 && clip && clip->SampleCount() > 0) {
      const double step = source->Pitch() * factor * clip->Frequency() / rate_;
      double ideal = source->Position() * clip->Frequency() + leadFrames * step;
      const auto frames = static_cast<double>(clip->SampleCount());
      if (source->Loop()) {
        ideal = std::fmod(ideal, frames);
        if (ideal < 0.0) ideal += frames;
      }
      Slot* slot = Find(source, kClip);
      const bool fresh = !slot || slot->clip != clip;
      if (!slot) slot = Claim();
      if (slot) {
        if (fresh || std::fabs(slot->cursor - ideal) > kResyncSeconds * clip->Frequency()) {
          slot->cursor = ideal;
          slot->stops = source->StopCount();
        }
        slot->source = source;
        slot->clip = clip;
        slot->serial = kClip;
        slot->step = step;
        slot->loop = source->Loop();
        slot->left = left;
        slot->right = right;
        slot->seen = true;
      }
    }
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
        slot->cursor = 0.0;  // from its start at the write end
      }
      slot->step = rate * voice.clip->Frequency() / rate_;
      slot->loop = false;
      slot->left = left * voice.volume;
      slot->right = right * voice.volume;
      slot->seen = true;
    }
  }

  for (Slot& s : slots_) {
    if (!s.used) continue;
    if (!s.seen) {
      const AudioSource* source = s.source.Get();
      // The clip stopped, paused or ended: it goes now. A one-shot that its source no longer
      // lists ended there a lead earlier (or was stopped): it plays out unless stopped.
      if (s.serial == kClip || !source || source->StopCount() != s.stops) {
        Release(s);
        continue;
      }
      if (source->IsPaused()) continue;  // held where it is
    }
    Mix(s, out);
  }
}

void MixRenderer::Mix(Slot& s, std::span<float> out) {
  const AudioClip& clip = *s.clip;
  const auto frames = static_cast<double>(clip.SampleCount());
  if (frames <= 0.0) {
    Release(s);
    return;
  }
  if (s.step == 0.0) return;  // standing still: silent
  const int right = clip.Channels() > 1 ? 1 : 0;
  const size_t count = out.size() / 2;
  for (size_t i = 0; i < count; ++i) {
    if (s.cursor < 0.0 || s.cursor >= frames) {
      if (!s.loop) {
        Release(s);
        return;
      }
      s.cursor = std::fmod(s.cursor, frames);
      if (s.cursor < 0.0) s.cursor += frames;
    }
    out[2 * i] += SampleAt(clip, s.cursor, 0) * s.left;
    out[2 * i + 1] += SampleAt(clip, s.cursor, right) * s.right;
    s.cursor += s.step;
  }
}

// --- AudioOutput -------------------------------------------------------------------------------

AudioOutput::AudioOutput(AudioFormat format, size_t leadFrames)
    : format_(format),
      lead_(leadFrames),
      ring_(leadFrames * 2 + static_cast<size_t>(std::max(0, format.bufferFrames)) * 2, 2),
      renderer_(format.rate) {
  scratch_.assign(ring_.Capacity() * 2, 0.f);
}

void AudioOutput::DeviceRead(std::span<float> out, double now) {
  const size_t frames = out.size() / 2;
  const size_t got = ring_.Read(out);
  if (got < frames) silence_.fetch_add(frames - got, std::memory_order_acq_rel);
  const uint64_t total = consumed_.load(std::memory_order_relaxed) + frames;
  consumed_.store(total, std::memory_order_release);
  // Odd while the stamp is being written; the reader retries.
  stampSeq_.fetch_add(1, std::memory_order_acq_rel);
  stampFrames_.store(total, std::memory_order_relaxed);
  stampTime_.store(now, std::memory_order_relaxed);
  stampSeq_.fetch_add(1, std::memory_order_acq_rel);
}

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
  const double since = std::clamp((now - s.time) * format_.rate, 0.0, buffer);
  heard_ = std::max(heard_, static_cast<double>(s.frames) - buffer + since);
  return heard_;
}

bool AudioOutput::Stalled(double now) const {
  const ReadStamp s = LastRead();
  return s.time >= 0.0 && now - s.time > kStallSeconds;
}

void AudioOutput::Fill(const AudioMixer& mixer, double timeScale, double heardFrame) {
  const uint64_t write = WriteFrame();
  const uint64_t target = FramesRead() + lead_;
  if (target <= write) return;
  const size_t frames = std::min<size_t>(static_cast<size_t>(target - write), ring_.Writable());
  if (frames == 0) return;
  std::span<float> block(scratch_.data(), frames * 2);
  renderer_.Render(mixer, timeScale, block, static_cast<double>(write) - heardFrame);
  ring_.Write(block);
}

}  // namespace engine::desktop
