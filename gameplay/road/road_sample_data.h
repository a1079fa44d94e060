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

#include <cstddef>
#include <vector>

#include "engine/math/types.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_component.h"

namespace Korvane {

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

  // Sample positions (world units) and the road's orientation there, index i at song time
  // i × spacing.
  std::vector<engine::Vec3> Points;
  std::vector<engine::Quat> Rotations;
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

  float fixedStep_ = kDefaultFixedStep;
};

}  // namespace Korvane
