#pragma once
// The road's pose table by song time: the road spline walked once over the whole song, its
// position and orientation stored every `sampleRate` seconds of song time. Everything that
// moves along the road (carrier, planes, bars, tones, attacks) asks Sample many times per fixed
// step; a lookup is two index computations and one blend, with no spline evaluation and no
// allocation.
//
// Sample times are accumulated by adding the spacing in single precision, sample i belonging
// to the i-th such time; the table ends with the first time beyond the clip length, so it
// always reaches past the song's end by less than one spacing.
//
// Two variants:
//   normal: the sample at time t lies at distance RoadLength × clamp01(t / ClipLength), so the
//           road is ridden at the constant speed MoveSpeed and the last sample is its end;
//   loop:   a closed road walked a fixed distance per sample, wrapping at the road length;
//           sceneDance is the unwrapped distance covered, and sceneDance / ClipLength the real
//           speed of such a scene (MoveSpeed keeps RoadLength / ClipLength there too).
//
// A normal table may also be built lazily (LazyFill): the sample times are walked at once (so
// the count and SampleTime are known), but a sample's pose is evaluated only when a lookup
// first needs it or FillUntil reaches it, from a copy of the spline the table keeps. Each pose
// comes out exactly as the eager build makes it. A level builds its table so: the chart's
// layout needs a few thousand of the 180,000 poses of an R5 road, and the ride fills the rest
// a little at a time as it reaches them. Read a lazy table through Sample and SamplePosition
// (Points and Rotations hold only what was filled).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/types.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_component.h"

namespace Korvane {

// An allocator whose elements made without a value are left as the type's default makes them
// (a vector of vectors grows without writing zeros first): a lazy table sizes its columns at
// once and writes each pose when it is first needed.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  DefaultInitAllocator() = default;
  template <typename U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

class RoadSampleData {
 public:
  // More samples than this is refused: 30 minutes of song at 0.001 s stays below it.
  static constexpr size_t kMaxSamples = 4'000'000;
  // The fixed step assumed when no engine is running (the engine's default).
  static constexpr float kDefaultFixedStep = 0.01f;

  // Normal variant. Halden::ArgumentError for a clip length or spacing that is not a positive
  // number, or a table that would exceed kMaxSamples.
  RoadSampleData(const engine::Spline& spline, float clipLength, float sampleRate);
  RoadSampleData(const engine::SplineComponent& spline, float clipLength, float sampleRate)
      : RoadSampleData(spline.Curve(), clipLength, sampleRate) {}
  // Loop variant: `loopSceneDistance` world units per sample (the same errors).
  RoadSampleData(const engine::Spline& spline, float clipLength, float sampleRate,
                 int loopSceneDistance);
  RoadSampleData(const engine::SplineComponent& spline, float clipLength, float sampleRate,
                 int loopSceneDistance)
      : RoadSampleData(spline.Curve(), clipLength, sampleRate, loopSceneDistance) {}
  // Normal variant, filled lazily (the same errors).
  struct LazyFill {};
  RoadSampleData(const engine::Spline& spline, float clipLength, float sampleRate, LazyFill);
  RoadSampleData(const engine::SplineComponent& spline, float clipLength, float sampleRate, LazyFill lazy)
      : RoadSampleData(spline.Curve(), clipLength, sampleRate, lazy) {}

  // Sample positions (world units) and the road's orientation there, index i at song time
  // i × spacing. A lazy table writes them as it fills them.
  mutable std::vector<engine::Vec3, DefaultInitAllocator<engine::Vec3>> Points;
  mutable std::vector<engine::Quat, DefaultInitAllocator<engine::Quat>> Rotations;
  float ClipLength = 0.f;       // seconds of song the table covers
  float RoadLength = 0.f;       // world units, the spline's whole length
  float SampleTime = 0.f;       // song time of the last sample
  float MoveSpeed = 0.f;        // RoadLength / ClipLength
  float WrappedDistance = 0.f;  // loop variant: distance of the last sample within one lap
  float sceneDance = 0.f;       // loop variant: total distance walked, unwrapped

  int SampleCount() const { return static_cast<int>(Points.size()); }

  // The pose at a song time in seconds. The bracket of samples is chosen with the sample count
  // N (not N − 1) and the blend weight with the engine's fixed step Δ rather than the table's
  // spacing: the pose is exact at every multiple of the spacing when the two are equal, and
  // steps from sample to sample when they are not. Times before 0 give the first sample, times
  // at or past SampleTime the last.
  void Sample(float time, engine::Vec3& position, engine::Quat& rotation) const;
  engine::Vec3 SamplePosition(float time) const;

  // The fixed step the blend uses: the running engine's at construction, else
  // kDefaultFixedStep.
  float FixedStep() const { return fixedStep_; }

  // A lazy table: evaluates every sample up to song time `time` not evaluated yet. Nothing to
  // do in an eager table.
  void FillUntil(float time) const;
  // Samples still to evaluate (0 in an eager table).
  size_t Unfilled() const { return lazy_ ? lazy_->unfilled : 0; }

 private:
  // The bracketing sample indices and the blend weight of a time.
  void Bracket(float time, size_t& lo, size_t& hi, float& f) const;
  // Checks the arguments, reserves the table and sets the measures both variants share.
  void Begin(const engine::Spline& spline, float clipLength, float sampleRate);
  void Append(const engine::SplineSample& sample);
  // Sets sample i to the road's pose at distances[i].
  void FillByDistance(const engine::Spline& spline, const std::vector<float>& distances);
  static constexpr size_t kSamplesPerSlice = 16384;
  static constexpr size_t kMaxFillThreads = 8;
  static size_t CheckedCount(float clipLength, float sampleRate);

  // What a lazy table needs to evaluate a sample: its own copy of the spline, the song time of
  // every kCheckpoint-th sample (the times in between are added up from it, as the walk did),
  // and a bit per sample evaluated.
  static constexpr size_t kCheckpoint = 64;
  struct Lazy {
    explicit Lazy(const engine::Spline& s) : spline(s), cursor(spline) {}
    engine::Spline spline;
    engine::SplineCursor cursor;
    float spacing = 0.f;
    std::vector<float> checkpoints;
    std::vector<uint64_t> filled;
    size_t unfilled = 0;
    size_t prefix = 0;  // samples 0..prefix-1 are all evaluated
  };
  bool Filled(size_t i) const { return (lazy_->filled[i >> 6] >> (i & 63)) & 1u; }
  // Evaluates the samples from..to (inclusive) not evaluated yet.
  void FillRange(size_t from, size_t to) const;
  void Need(size_t i) const {
    if (lazy_ && !Filled(i)) FillRange(i, i);
  }

  float fixedStep_ = kDefaultFixedStep;
  std::unique_ptr<Lazy> lazy_;
};

}  // namespace Korvane
