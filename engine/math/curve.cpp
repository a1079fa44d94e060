/*
 * Evaluates a scalar curve through time-ordered keys. The constructor and AddKey keep keys_
 * sorted, which the binary search in Evaluate depends on. Evaluate first wraps a time outside the
 * key range, then finds the two keys around it and blends their values and tangents.
 */
#include "engine/math/curve.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  // Stable, so keys sharing a time keep their given order; at that time Evaluate starts from the
  // last of them, which makes a clean jump possible.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

Curve Curve::Constant(float t0, float t1, float value) {
  return Curve({{t0, value, 0.f, 0.f}, {t1, value, 0.f, 0.f}});
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
  // Equal slopes at both ends of the segment reduce the cubic to a straight line.
  return Curve({{t0, v0, 0.f, slope}, {t1, v1, slope, 0.f}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
  return Curve({{t0, v0, 0.f, 0.f}, {t1, v1, 0.f, 0.f}});
}

int Curve::AddKey(const CurveKey& key) {
  // upper_bound inserts after existing keys of the same time, matching the order the constructor
  // keeps.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const CurveKey& k) { return t < k.time; });
  it = keys_.insert(it, key);
  return static_cast<int>(it - keys_.begin());
}

namespace {
float WrapTime(float t, float start, float end, CurveWrap wrap) {
  const float len = end - start;
  if (len <= 0.f) return start;
  switch (wrap) {
    case CurveWrap::Clamp: return std::clamp(t, start, end);
    case CurveWrap::Loop: return start + mathf::Repeat(t - start, len);
    case CurveWrap::PingPong: return start + mathf::PingPong(t - start, len);
  }
  return t;
}
}  // namespace

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0.f;
  if (keys_.size() == 1) return keys_[0].value;
  const float start = keys_.front().time, end = keys_.back().time;
  // A time equal to start or end is not wrapped. With keys at 0 and 2, time 2.5 becomes 0.5 under
  // Loop and 1.5 under PingPong.
  if (time < start) time = WrapTime(time, start, end, preWrap);
  if (time > end) time = WrapTime(time, start, end, postWrap);
  // First key with time > t, then its predecessor.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const CurveKey& k) { return t < k.time; });
  if (it == keys_.end()) return keys_.back().value;
  if (it == keys_.begin()) return keys_.front().value;
  const CurveKey& k1 = *it;
  const CurveKey& k0 = *(it - 1);
  const float dt = k1.time - k0.time;
  if (dt <= 0.f) return k1.value;
  // Has to precede the blend, where an infinite tangent times a zero weight would give NaN.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  const float s = (time - k0.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2.f * s3 - 3.f * s2 + 1.f;
  const float h10 = s3 - 2.f * s2 + s;
  const float h01 = -2.f * s3 + 3.f * s2;
  const float h11 = s3 - s2;
  // Tangents are per unit of time while s runs 0 to 1, hence the factor dt. Linear(0, 0, 2, 4) at
  // time 1 gives 0.5 + 2 - 0.5 = 2.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
