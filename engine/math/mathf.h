#pragma once
// Scalar and vector helpers used by game code: lerps, clamps, damping, angles.

#include <algorithm>
#include <cmath>

#include "engine/math/types.h"

namespace engine::mathf {

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }

inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float InverseLerp(float a, float b, float v) {
  return a != b ? Clamp01((v - a) / (b - a)) : 0.f;
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline Vec2 Lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * Clamp01(t); }

inline float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-7f);
}

// Moves current toward target by at most maxDelta, never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);

// t wrapped into [0, length).
float Repeat(float t, float length);
// t bounced between 0 and length.
float PingPong(float t, float length);
// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Hermite smooth step between from and to.
float SmoothStep(float from, float to, float t);

// Critically damped spring toward target (Game Programming Gems 4, 1.10).
// `velocity` carries state between calls; maxSpeed < 0 means unlimited.
float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                 float deltaTime, float maxSpeed = -1.f);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed = -1.f);

// Largest integer <= v, as int.
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
// Rounds half to even, as the game's displays expect.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace engine::mathf
