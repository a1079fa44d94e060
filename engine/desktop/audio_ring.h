#pragma once
// A single-producer, single-consumer ring of interleaved float frames between the main loop
// (which writes what it mixed) and the sound device's thread (which reads it). Neither side
// locks or allocates after construction: indices are monotonic counters in atomics, the
// storage is one buffer made up front.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine::desktop {

class AudioRing {
 public:
  // Capacity is rounded up to a power of two frames.
  AudioRing(size_t capacityFrames, int channels);
  AudioRing(const AudioRing&) = delete;
  AudioRing& operator=(const AudioRing&) = delete;

  int Channels() const { return channels_; }
  size_t Capacity() const { return mask_ + 1; }

  // Producer side.
  size_t Writable() const;
  // Writes whole frames from `interleaved`, as many as fit; returns the frames written.
  size_t Write(std::span<const float> interleaved);
  // Frames ever written.
  uint64_t Written() const { return write_.load(std::memory_order_acquire); }

  // Consumer side: fills `out` (whole frames) with what is there and silence after it;
  // returns the frames that came from the ring.
  size_t Read(std::span<float> out);
  size_t Readable() const;

 private:
  std::vector<float> data_;
  size_t mask_ = 0;
  int channels_;
  alignas(64) std::atomic<uint64_t> write_{0};
  alignas(64) std::atomic<uint64_t> read_{0};
};

}  // namespace engine::desktop
