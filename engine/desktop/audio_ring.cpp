/*
 * Passes audio frames between one writing and one reading thread through two counters that are
 * masked only when a slot is addressed. Write copies samples and then advances the write counter;
 * Read copies them out, then advances the read counter. Each side sizes its work from the other's
 * counter, so neither waits.
 */
#include "engine/desktop/audio_ring.h"

#include <algorithm>
#include <bit>

namespace engine::desktop {

AudioRing::AudioRing(size_t capacityFrames, int channels) : channels_(std::max(1, channels)) {
  // Rounding lets a mask replace the modulo: 1000 frames become 1024, and counter 1030 & 1023
  // lands on slot 6.
  const size_t frames = std::bit_ceil(std::max<size_t>(capacityFrames, 16));
  mask_ = frames - 1;
  const size_t n = frames * static_cast<size_t>(channels_);
  data_ = std::make_unique<std::atomic<float>[]>(n);
  for (size_t i = 0; i < n; ++i) data_[i].store(0.f, std::memory_order_relaxed);
}

size_t AudioRing::Writable() const {
  const uint64_t w = write_.load(std::memory_order_relaxed);
  const uint64_t r = read_.load(std::memory_order_acquire);
  return w >= r ? Capacity() - static_cast<size_t>(w - r) : Capacity();
}

size_t AudioRing::Readable() const {
  const uint64_t r = read_.load(std::memory_order_relaxed);
  const uint64_t w = write_.load(std::memory_order_acquire);
  // A Retract during a Read can leave the read counter ahead; this test stops the unsigned
  // difference wrapping.
  return w > r ? static_cast<size_t>(w - r) : 0;
}

size_t AudioRing::Write(std::span<const float> interleaved) {
  const size_t ch = static_cast<size_t>(channels_);
  const size_t frames = std::min(interleaved.size() / ch, Writable());
  uint64_t w = write_.load(std::memory_order_relaxed);
  for (size_t i = 0; i < frames; ++i, ++w) {
    std::atomic<float>* slot = &data_[(static_cast<size_t>(w) & mask_) * ch];
    for (size_t c = 0; c < ch; ++c) slot[c].store(interleaved[i * ch + c], std::memory_order_relaxed);
  }
  // The release publishes the samples stored above to the acquire in Readable.
  write_.store(w, std::memory_order_release);
  return frames;
}

uint64_t AudioRing::Retract(uint64_t keep) {
  const uint64_t w = write_.load(std::memory_order_relaxed);
  const uint64_t r = read_.load(std::memory_order_acquire);
  const uint64_t to = std::max(keep, r);
  if (to >= w) return w;
  write_.store(to, std::memory_order_release);
  return to;
}

size_t AudioRing::Read(std::span<float> out) {
  const size_t ch = static_cast<size_t>(channels_);
  const size_t wanted = out.size() / ch;
  const size_t frames = std::min(wanted, Readable());
  uint64_t r = read_.load(std::memory_order_relaxed);
  for (size_t i = 0; i < frames; ++i, ++r) {
    const std::atomic<float>* slot = &data_[(static_cast<size_t>(r) & mask_) * ch];
    for (size_t c = 0; c < ch; ++c) out[i * ch + c] = slot[c].load(std::memory_order_relaxed);
  }
  // Stored after the copy, so Writable cannot offer these slots for overwriting too early.
  read_.store(r, std::memory_order_release);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(frames * ch), out.end(), 0.f);
  return frames;
}

}  // namespace engine::desktop
