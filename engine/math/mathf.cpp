/*
 * Implements wrapping, angle steps and damping on top of the inline helpers. The angle functions
 * work in degrees and reduce differences with Repeat. Both SmoothDamp overloads follow the same
 * steps, and the caller must pass the same velocity variable back on each call.
 */
#include "engine/math/mathf.h"

namespace engine::mathf {

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  // The zero test matters for a negative maxDistance, where a zero length would otherwise reach
  // the division.
  if (len <= maxDistance || len == 0.f) return target;
  return current + d / len * maxDistance;
}

float Repeat(float t, float length) {
  if (length == 0.f) return 0.f;
  // floor rounds down, so negative input wraps upward: Repeat(-1, 3) is -1 + 3 = 2. The clamp
  // holds rounding errors within the ends.
  return Clamp(t - std::floor(t / length) * length, 0.f, length);
}

float PingPong(float t, float length) {
  // A full bounce spans twice the length: PingPong(4, 3) gives 3 - |4 - 3| = 2.
  t = Repeat(t, length * 2.f);
  return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.f);
  // Takes the short way round: from 10 to 350 the raw 340 becomes -20.
  if (delta > 180.f) delta -= 360.f;
  return delta;
}

float LerpAngle(float a, float b, float t) {
  float delta = Repeat(b - a, 360.f);
  if (delta > 180.f) delta -= 360.f;
  return a + delta * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  // Steps along the short arc without wrapping the result: 350 toward 20 by 10 gives 360.
  return MoveTowards(current, current + delta, maxDelta);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.f * t * t * t + 3.f * t * t;
  return to * t + from * (1.f - t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                 float deltaTime, float maxSpeed) {
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * deltaTime;
  // A rational approximation of e^-x; for x >= 0 it stays in (0, 1], so long frames still decay.
  const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float originalTo = target;
  if (maxSpeed >= 0.f) {
    const float maxChange = maxSpeed * smoothTime;
    // Limits speed by pulling the working target closer; originalTo keeps the real one for the
    // overshoot test.
    change = Clamp(change, -maxChange, maxChange);
  }
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Never overshoot the target.
  if ((originalTo - current > 0.f) == (output > originalTo)) {
    output = originalTo;
    velocity = deltaTime > 0.f ? (output - originalTo) / deltaTime : 0.f;
  }
  return output;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * deltaTime;
  const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  const Vec3 originalTo = target;
  if (maxSpeed >= 0.f) {
    const float maxChange = maxSpeed * smoothTime;
    const float len = glm::length(change);
    // Scales the whole vector, so the direction of travel is preserved.
    if (len > maxChange && len > 0.f) change = change / len * maxChange;
  }
  const Vec3 clampedTarget = current - change;
  const Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  Vec3 output = clampedTarget + (change + temp) * exp;
  // A positive dot means output lies beyond the target as seen from current.
  if (glm::dot(originalTo - current, output - originalTo) > 0.f) {
    output = originalTo;
    velocity = deltaTime > 0.f ? (output - originalTo) / deltaTime : Vec3(0.f);
  }
  return output;
}

}  // namespace engine::mathf
