#pragma once
// A single-producer, single-consumer ring of interleaved float frames between the main loop
// (which writes what it mixed) and the sound device's thread (which reads it). Neither side
// locks or allocates after construction: indices are monotonic counters in atomics, the
// storage is one buffer made up front.
//
// The producer may also take back frames it wrote and the consumer has not reached yet
// (Retract), to write them again with fresher content; it keeps clear of the frames the
// consumer may be reading by a guard of its own choosing (a device buffer or two). The samples
// are relaxed atomics, so a retracted frame read at the same moment is one or the other
// version, never undefined.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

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
  // Frames ever written (less those retracted).
  uint64_t Written() const { return write_.load(std::memory_order_acquire); }
  // Frames the consumer has taken so far.
  uint64_t ReadCount() const { return read_.load(std::memory_order_acquire); }
  // Takes back the written frames from index `keep` on (no effect at or past the write end);
  // never below what the consumer has taken. Returns the write end after it.
  uint64_t Retract(uint64_t keep);

  // Consumer side: fills `out` (whole frames) with what is there and silence after it;
  // returns the frames that came from the ring.
  size_t Read(std::span<float> out);
  size_t Readable() const;

 private:
  std::unique_ptr<std::atomic<float>[]> data_;
  size_t mask_ = 0;
  int channels_;
  alignas(64) std::atomic<uint64_t> write_{0};
  alignas(64) std::atomic<uint64_t> read_{0};
};

}  // namespace engine::desktop
