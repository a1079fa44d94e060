#pragma once
// Rotations in the engine's convention: Euler angles in degrees, applied Z, then X,
// then Y (roll, pitch, yaw); a positive yaw turns +Z (forward) toward +X (right).

#include "engine/math/types.h"

namespace engine::rotation {

Quat AngleAxis(float degrees, const Vec3& axis);
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
// Euler angles of q, each in [0, 360).
Vec3 EulerAngles(const Quat& q);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible;
// identity for a zero forward.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0.f, 1.f, 0.f));
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat Slerp(const Quat& a, const Quat& b, float t);           // t clamped to [0, 1]
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
Quat Lerp(const Quat& a, const Quat& b, float t);            // normalised, t clamped
// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
Quat Normalize(const Quat& q);

inline Vec3 Forward(const Quat& q) { return q * Vec3(0.f, 0.f, 1.f); }
inline Vec3 Right(const Quat& q) { return q * Vec3(1.f, 0.f, 0.f); }
inline Vec3 Up(const Quat& q) { return q * Vec3(0.f, 1.f, 0.f); }

// Translation · rotation · scale.
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);
Vec3 MultiplyPoint(const Mat4& m, const Vec3& p);
Vec3 MultiplyVector(const Mat4& m, const Vec3& v);

// Angle in degrees between two vectors, in [0, 180].
float VectorAngle(const Vec3& from, const Vec3& to);
// Signed angle around axis, in (-180, 180].
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);

}  // namespace engine::rotation
