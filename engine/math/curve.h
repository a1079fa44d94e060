#pragma once
// Authored curves: keys with in/out tangents, evaluated as cubic Hermite segments.

#include <cstddef>
#include <vector>

namespace engine {

struct CurveKey {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;   // slope arriving at the key (value per unit of time)
  float outTangent = 0.f;  // slope leaving the key; infinite means "hold until the next key"
};

enum class CurveWrap { Clamp, Loop, PingPong };

class Curve {
 public:
  Curve() = default;
  explicit Curve(std::vector<CurveKey> keys);

  static Curve Constant(float t0, float t1, float value);
  static Curve Linear(float t0, float v0, float t1, float v1);
  static Curve EaseInOut(float t0, float v0, float t1, float v1);

  // Inserts a key keeping time order; returns its index.
  int AddKey(const CurveKey& key);
  const std::vector<CurveKey>& Keys() const { return keys_; }
  size_t Length() const { return keys_.size(); }
  // An empty curve evaluates to 0; one key gives its value everywhere.
  float Evaluate(float time) const;

  CurveWrap preWrap = CurveWrap::Clamp;
  CurveWrap postWrap = CurveWrap::Clamp;

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace engine
