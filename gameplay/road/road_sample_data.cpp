#include "gameplay/road/road_sample_data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <thread>

#include "engine/core/engine.h"
#include "engine/math/rotation.h"
#include "framework/singleton/errors.h"
#include "framework/spline/spline_extension.h"

namespace Korvane {
namespace {

float EngineFixedStep() {
  const engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? static_cast<float>(e->Time().FixedDelta()) : RoadSampleData::kDefaultFixedStep;
}

[[noreturn]] void TooLong() {
  throw Halden::ArgumentError("road sample table: more than " +
                              std::to_string(RoadSampleData::kMaxSamples) +
                              " samples (clip too long for its spacing)");
}

// The sample times as a walk adds them up in single precision (t = 0, then t += spacing until t
// passes the clip), bit for bit, without going through them one at a time. While t stays within
// one binade [2^e, 2^(e+1)) every sum rounds to a multiple of that binade's unit in the last
// place, so each step adds the same amount: the spacing rounded to that unit. Where the spacing
// lies exactly half-way between two multiples the rounding goes by t's last bit, and such steps
// (and those crossing into the next binade, or from zero) are taken one at a time.
// Keeps the time of every `every`-th sample in `checkpoints`; returns the number of samples (the
// last one the first time past the clip) and that last time in `last`.
size_t WalkSampleTimes(float clip, float spacing, size_t every, std::vector<float>& checkpoints, float& last) {
  double t = 0.0;  // always a float's value
  size_t i = 0;    // t's index
  checkpoints.push_back(0.f);
  while (!(t > clip)) {
    if (i >= RoadSampleData::kMaxSamples) TooLong();
    size_t steps = 0;
    double delta = 0.0;
    if (t >= static_cast<double>(std::numeric_limits<float>::min())) {
      int exponent = 0;
      std::frexp(t, &exponent);  // t in [2^(exponent-1), 2^exponent)
      const double unit = std::ldexp(1.0, exponent - 1 - (std::numeric_limits<float>::digits - 1));
      const double top = std::ldexp(1.0, exponent);
      const double units = static_cast<double>(spacing) / unit;
      if (units - std::floor(units) != 0.5) {
        delta = std::round(units) * unit;
        // A spacing under half a unit no longer moves t: the walk would never pass the clip.
        if (delta == 0.0) TooLong();
        // Steps that stay in the binade (the exact sum below its top), and those up to the first
        // time past the clip.
        const double inBinade = std::floor((top - unit - t) / delta);
        double toClip = std::floor((static_cast<double>(clip) - t) / delta) + 1.0;
        while (toClip > 1.0 && !(t + (toClip - 1.0) * delta <= clip)) toClip -= 1.0;
        while (!(t + toClip * delta > clip)) toClip += 1.0;
        const double most = static_cast<double>(RoadSampleData::kMaxSamples);
        steps = static_cast<size_t>(std::clamp(std::min(inBinade, toClip), 0.0, most));
      }
    }
    if (steps == 0) {
      float next = static_cast<float>(t);
      next += spacing;
      t = next;
      ++i;
      if (i % every == 0) checkpoints.push_back(next);
      continue;
    }
    for (size_t c = (i / every + 1) * every; c <= i + steps; c += every)
      checkpoints.push_back(static_cast<float>(t + static_cast<double>(c - i) * delta));
    t += static_cast<double>(steps) * delta;
    i += steps;
  }
  if (i >= RoadSampleData::kMaxSamples) TooLong();
  last = static_cast<float>(t);
  return i + 1;
}

}  // namespace

size_t RoadSampleData::CheckedCount(float clipLength, float sampleRate) {
  if (!(clipLength > 0.f) || !std::isfinite(clipLength))
    throw Halden::ArgumentError("road sample table: clip length must be a positive number of "
                                "seconds, not " + std::to_string(clipLength));
  if (!(sampleRate > 0.f) || !std::isfinite(sampleRate))
    throw Halden::ArgumentError("road sample table: spacing must be a positive number of "
                                "seconds, not " + std::to_string(sampleRate));
  const double expected = static_cast<double>(clipLength) / sampleRate + 2.0;
  if (expected > static_cast<double>(kMaxSamples)) TooLong();
  return static_cast<size_t>(expected);
}

void RoadSampleData::Append(const engine::SplineSample& sample) {
  // The time accumulated in single precision may stop growing on a huge clip: the bound keeps
  // such a walk from running for ever.
  if (Points.size() >= kMaxSamples) TooLong();
  Points.push_back(sample.position);
  Rotations.push_back(sample.rotation);
}

void RoadSampleData::Begin(const engine::Spline& spline, float clipLength, float sampleRate) {
  const size_t expected = CheckedCount(clipLength, sampleRate);
  Points.reserve(expected);
  Rotations.reserve(expected);
  RoadLength = static_cast<float>(spline.Length());
  ClipLength = clipLength;
  MoveSpeed = RoadLength / ClipLength;
}

RoadSampleData::RoadSampleData(const engine::Spline& spline, float clipLength, float sampleRate)
    : fixedStep_(EngineFixedStep()) {
  Begin(spline, clipLength, sampleRate);
  // The walk's distances first: the times accumulate one after the other.
  std::vector<float> distances;
  distances.reserve(Points.capacity());
  float t = 0.f;
  for (;;) {
    // The time accumulated in single precision may stop growing on a huge clip: the bound
    // keeps such a walk from running for ever.
    if (distances.size() >= kMaxSamples) TooLong();
    distances.push_back(RoadLength * std::clamp(t / ClipLength, 0.f, 1.f));
    if (t > ClipLength) break;
    t += sampleRate;
  }
  SampleTime = t;
  FillByDistance(spline, distances);
}

RoadSampleData::RoadSampleData(const engine::Spline& spline, float clipLength, float sampleRate, LazyFill)
    : fixedStep_(EngineFixedStep()) {
  CheckedCount(clipLength, sampleRate);
  lazy_ = std::make_unique<Lazy>(spline);
  Lazy& lazy = *lazy_;
  RoadLength = static_cast<float>(lazy.spline.Length());  // builds the copy's tables too
  ClipLength = clipLength;
  MoveSpeed = RoadLength / ClipLength;
  lazy.spacing = sampleRate;
  // The times as the eager walk accumulates them; only every kCheckpoint-th is kept.
  lazy.checkpoints.reserve(CheckedCount(clipLength, sampleRate) / kCheckpoint + 2);
  const size_t n = WalkSampleTimes(clipLength, sampleRate, kCheckpoint, lazy.checkpoints, SampleTime);
  Points.resize(n);
  Rotations.resize(n);
  lazy.filled.assign((n + 63) / 64, 0);
  lazy.unfilled = n;
}

void RoadSampleData::FillRange(size_t from, size_t to) const {
  Lazy& lazy = *lazy_;
  to = std::min(to, Points.size() - 1);
  size_t i = from - from % kCheckpoint;
  float t = lazy.checkpoints[i / kCheckpoint];
  for (; i <= to; ++i) {
    if (i % kCheckpoint == 0) t = lazy.checkpoints[i / kCheckpoint];
    if (i >= from && !Filled(i)) {
      lazy.cursor.EvaluatePose(static_cast<double>(RoadLength * std::clamp(t / ClipLength, 0.f, 1.f)), Points[i],
                               Rotations[i]);
      lazy.filled[i >> 6] |= uint64_t{1} << (i & 63);
      --lazy.unfilled;
    }
    t += lazy.spacing;
  }
}

void RoadSampleData::FillUntil(float time) const {
  if (!lazy_ || lazy_->unfilled == 0 || Points.empty()) return;
  size_t lo = 0, hi = 0;
  float f = 0.f;
  Bracket(time, lo, hi, f);
  if (hi < lazy_->prefix) return;
  FillRange(lazy_->prefix, hi);
  lazy_->prefix = hi + 1;
}

void RoadSampleData::FillByDistance(const engine::Spline& spline, const std::vector<float>& distances) {
  const size_t n = distances.size();
  Points.resize(n);
  Rotations.resize(n);
  // Each sample depends on its distance alone (a cursor gives exactly what a fresh search
  // does), so a long table (the R5 road has 180,000 samples) is filled in slices on a few
  // threads; a short one on this thread.
  const auto fill = [&](size_t from, size_t to) {
    engine::SplineCursor cursor(spline);
    for (size_t i = from; i < to; ++i) cursor.EvaluatePose(static_cast<double>(distances[i]), Points[i], Rotations[i]);
  };
  (void)spline.Length();  // builds the spline's tables here, before any thread reads them
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t slices = std::min({kMaxFillThreads, cores, std::max<size_t>(1, n / kSamplesPerSlice)});
  if (slices <= 1) {
    fill(0, n);
    return;
  }
  std::vector<std::thread> workers;
  workers.reserve(slices - 1);
  const size_t per = (n + slices - 1) / slices;
  try {
    for (size_t k = 1; k < slices; ++k) workers.emplace_back(fill, std::min(n, k * per), std::min(n, (k + 1) * per));
  } catch (const std::system_error&) {
    // No thread to be had: the slices not handed out are filled here.
    const size_t handed = workers.size();
    fill(std::min(n, (handed + 1) * per), n);
  }
  fill(0, std::min(n, per));
  for (std::thread& w : workers) w.join();
}

RoadSampleData::RoadSampleData(const engine::Spline& spline, float clipLength, float sampleRate,
                               int loopSceneDistance)
    : fixedStep_(EngineFixedStep()) {
  Begin(spline, clipLength, sampleRate);
  const float step = static_cast<float>(loopSceneDistance);
  float t = 0.f;
  for (;;) {
    // The step comes first: the first sample lies one step from the start.
    WrappedDistance += step;
    sceneDance += step;
    if (WrappedDistance > RoadLength) WrappedDistance -= RoadLength;
    Append(Halden::SplineExtension::EvaluateByDistance(spline, WrappedDistance));
    if (t > ClipLength) break;
    t += sampleRate;
  }
  SampleTime = t;
}

void RoadSampleData::Bracket(float time, size_t& lo, size_t& hi, float& f) const {
  const size_t n = Points.size();
  // The index arithmetic runs in double: in single precision a table of 18,000 samples would
  // already round a time just below sample i + 1 up to it.
  double u = 0.0;
  if (SampleTime != 0.f && !std::isnan(time))
    u = std::clamp(static_cast<double>(time) / SampleTime, 0.0, 1.0) * static_cast<double>(n);
  const double last = static_cast<double>(n - 1);
  hi = static_cast<size_t>(std::min(std::ceil(u), last));
  lo = static_cast<size_t>(std::min(std::floor(u), last));
  f = 0.f;
  if (lo != hi && fixedStep_ > 0.f) {
    const double step = fixedStep_;
    const double from = static_cast<double>(lo) * step;
    const double to = static_cast<double>(hi) * step;
    f = static_cast<float>(std::clamp((static_cast<double>(time) - from) / (to - from), 0.0, 1.0));
  }
}

void RoadSampleData::Sample(float time, engine::Vec3& position, engine::Quat& rotation) const {
  size_t lo = 0, hi = 0;
  float f = 0.f;
  Bracket(time, lo, hi, f);
  Need(lo);
  Need(hi);
  position = Points[lo] + (Points[hi] - Points[lo]) * f;
  rotation = engine::rotation::Slerp(Rotations[lo], Rotations[hi], f);
}

engine::Vec3 RoadSampleData::SamplePosition(float time) const {
  size_t lo = 0, hi = 0;
  float f = 0.f;
  Bracket(time, lo, hi, f);
  Need(lo);
  Need(hi);
  return Points[lo] + (Points[hi] - Points[lo]) * f;
}

}  // namespace Korvane
