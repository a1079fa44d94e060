#include "engine/desktop/audio_ring.h"

#include <algorithm>
#include <bit>

namespace engine::desktop {

AudioRing::AudioRing(size_t capacityFrames, int channels) : channels_(std::max(1, channels)) {
  const size_t frames = std::bit_ceil(std::max<size_t>(capacityFrames, 16));
  mask_ = frames - 1;
  data_.assign(frames * static_cast<size_t>(channels_), 0.f);
}

size_t AudioRing::Writable() const {
  const uint64_t w = write_.load(std::memory_order_relaxed);
  const uint64_t r = read_.load(std::memory_order_acquire);
  return Capacity() - static_cast<size_t>(w - r);
}

size_t AudioRing::Readable() const {
  const uint64_t r = read_.load(std::memory_order_relaxed);
  const uint64_t w = write_.load(std::memory_order_acquire);
  return static_cast<size_t>(w - r);
}

size_t AudioRing::Write(std::span<const float> interleaved) {
  const size_t ch = static_cast<size_t>(channels_);
  const size_t frames = std::min(interleaved.size() / ch, Writable());
  uint64_t w = write_.load(std::memory_order_relaxed);
  for (size_t i = 0; i < frames; ++i, ++w) {
    float* slot = &data_[(static_cast<size_t>(w) & mask_) * ch];
    for (size_t c = 0; c < ch; ++c) slot[c] = interleaved[i * ch + c];
  }
  write_.store(w, std::memory_order_release);
  return frames;
}

size_t AudioRing::Read(std::span<float> out) {
  const size_t ch = static_cast<size_t>(channels_);
  const size_t wanted = out.size() / ch;
  const size_t frames = std::min(wanted, Readable());
  uint64_t r = read_.load(std::memory_order_relaxed);
  for (size_t i = 0; i < frames; ++i, ++r) {
    const float* slot = &data_[(static_cast<size_t>(r) & mask_) * ch];
    for (size_t c = 0; c < ch; ++c) out[i * ch + c] = slot[c];
  }
  read_.store(r, std::memory_order_release);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(frames * ch), out.end(), 0.f);
  return frames;
}

}  // namespace engine::desktop
