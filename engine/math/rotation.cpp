/*
 * Builds, combines and measures rotations, and applies matrices to points and directions. Angles
 * enter and leave in degrees. Quaternions are passed as (w, x, y, z) to the constructor, so w
 * leads in each call below. Inputs are mostly normalised on entry, and degenerate ones such as
 * zero-length axes fall back to the identity instead of dividing by zero.
 */
#include "engine/math/rotation.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine::rotation {

Quat Normalize(const Quat& q) {
  const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (len < 1e-12f) return IdentityQuat();
  return Quat(q.w / len, q.x / len, q.y / len, q.z / len);
}

// The axis may have any length above the threshold. A quaternion stores half the angle: 90 degrees
// about y gives w and y of about 0.707.
Quat AngleAxis(float degrees, const Vec3& axis) {
  const float len = glm::length(axis);
  if (len < 1e-12f) return IdentityQuat();
  const Vec3 n = axis / len;
  const float half = degrees * kDeg2Rad * 0.5f;
  const float s = std::sin(half);
  return Quat(std::cos(half), n.x * s, n.y * s, n.z * s);
}

Quat Euler(float x, float y, float z) {
  // The rightmost factor acts first: z, then x, then y. EulerAngles extracts angles for this same
  // order, so the two must change together.
  return AngleAxis(y, {0.f, 1.f, 0.f}) * AngleAxis(x, {1.f, 0.f, 0.f}) *
         AngleAxis(z, {0.f, 0.f, 1.f});
}

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0.f) r += 360.f;
  // A tiny negative remainder plus 360 can round to 360 itself; this brings it back to 0.
  if (r >= 360.f) r -= 360.f;
  return r;
}
}  // namespace

Vec3 EulerAngles(const Quat& qIn) {
  const glm::mat3 m = glm::mat3_cast(Normalize(qIn));
  // glm is column-major: m[col][row]. R = Ry * Rx * Rz.
  const float r12 = m[2][1];
  // The third column of Ry * Rx * Rz is (sin y cos x, -sin x, cos y cos x), which yields pitch and
  // yaw. The clamp stops rounding error from making asin return NaN.
  const float sx = std::clamp(-r12, -1.f, 1.f);
  float x, y, z;
  if (std::fabs(sx) < 0.99999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: pitch is ±90 degrees; put the whole turn in yaw.
    x = sx > 0.f ? kPi * 0.5f : -kPi * 0.5f;
    // Here yaw and roll turn about the same line, so just their combination can be recovered:
    // Euler(90, 30, 10) reads back as about (90, 20, 0).
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const float flen = glm::length(forward);
  if (flen < 1e-12f) return IdentityQuat();
  const Vec3 z = forward / flen;
  // Right is up cross forward. Its length shrinks as the two align, hence the check before
  // dividing.
  Vec3 x = glm::cross(up, z);
  float xlen = glm::length(x);
  if (xlen < 1e-6f) {
    // Up is parallel to forward: pick any perpendicular right vector.
    x = glm::cross(std::fabs(z.y) < 0.9f ? Vec3(0.f, 1.f, 0.f) : Vec3(1.f, 0.f, 0.f), z);
    xlen = glm::length(x);
  }
  x /= xlen;
  // Rebuilds up from two perpendicular unit vectors, so the given up need not be perpendicular to
  // forward or of unit length.
  const Vec3 y = glm::cross(z, x);
  glm::mat3 m(x, y, z);
  return Normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (lf < 1e-12f || lt < 1e-12f) return IdentityQuat();
  const Vec3 a = from / lf, b = to / lt;
  const float d = std::clamp(glm::dot(a, b), -1.f, 1.f);
  if (d > 0.999999f) return IdentityQuat();
  // Opposite vectors have no usable cross product, so any perpendicular axis serves for the half
  // turn. The second choice covers a lying along x.
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(Vec3(1.f, 0.f, 0.f), a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(Vec3(0.f, 1.f, 0.f), a);
    return AngleAxis(180.f, axis);
  }
  return AngleAxis(std::acos(d) * kRad2Deg, glm::cross(a, b));
}

// t is not clamped, so values outside [0, 1] continue the turn past either end.
Quat SlerpUnclamped(const Quat& aIn, const Quat& bIn, float t) {
  Quat a = Normalize(aIn), b = Normalize(bIn);
  float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; flipping one makes the blend take the shorter arc.
  if (cosom < 0.f) {
    cosom = -cosom;
    b = Quat(-b.w, -b.x, -b.y, -b.z);
  }
  float s0, s1;
  // Close to parallel, sinom nears zero and the division loses precision, so linear weights are
  // used and the final Normalize restores unit length.
  if (cosom > 0.9995f) {
    s0 = 1.f - t;
    s1 = t;
  } else {
    const float omega = std::acos(cosom);
    const float sinom = std::sin(omega);
    s0 = std::sin((1.f - t) * omega) / sinom;
    s1 = std::sin(t * omega) / sinom;
  }
  return Normalize(Quat(s0 * a.w + s1 * b.w, s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y,
                        s0 * a.z + s1 * b.z));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, mathf::Clamp01(t)); }

// Cheaper than Slerp and follows the same shorter arc, but its angular speed varies with t.
Quat Lerp(const Quat& a, const Quat& bIn, float t) {
  t = mathf::Clamp01(t);
  Quat b = bIn;
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0.f) b = Quat(-b.w, -b.x, -b.y, -b.z);
  return Normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                        a.z + (b.z - a.z) * t));
}

float Angle(const Quat& a, const Quat& b) {
  const Quat na = Normalize(a), nb = Normalize(b);
  // The absolute value treats q and -q as equal, so the result lies in 0..180.
  const float d = std::fabs(na.x * nb.x + na.y * nb.y + na.z * nb.z + na.w * nb.w);
  // Differences under about 0.16 degrees count as exactly zero, which RotateTowards tests for.
  if (d >= 1.f - 1e-6f) return 0.f;
  return std::acos(std::min(d, 1.f)) * 2.f * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.f) return to;
  // Rotations 90 degrees apart with maxDegrees 30 give t = 1/3. A negative maxDegrees turns away
  // from the target.
  return SlerpUnclamped(from, to, std::min(1.f, maxDegrees / angle));
}

Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  Mat4 r = glm::mat4_cast(Normalize(rotation));
  // Scaling the columns equals rotation times scale, so a point is scaled along its local axes,
  // then rotated, then moved.
  r[0] *= scale.x;
  r[1] *= scale.y;
  r[2] *= scale.z;
  r[3] = Vec4(position, 1.f);
  return r;
}

Vec3 MultiplyPoint(const Mat4& m, const Vec3& p) {
  const Vec4 r = m * Vec4(p, 1.f);
  // The divide matters for projective matrices; w = 0 leaves the coordinates undivided.
  return Vec3(r) / (r.w != 0.f ? r.w : 1.f);
}

// With w = 0 the translation drops out, while scale still applies.
Vec3 MultiplyVector(const Mat4& m, const Vec3& v) { return Vec3(m * Vec4(v, 0.f)); }

float VectorAngle(const Vec3& from, const Vec3& to) {
  const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.f;
  return std::acos(std::clamp(glm::dot(from, to) / denom, -1.f, 1.f)) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  const float unsignedAngle = VectorAngle(from, to);
  // From x to z about y is -90, since x cross z is -y. A zero dot product counts as positive.
  const float sign = glm::dot(axis, glm::cross(from, to)) < 0.f ? -1.f : 1.f;
  return unsignedAngle * sign;
}

}  // namespace engine::rotation
