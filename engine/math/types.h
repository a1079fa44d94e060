#pragma once
// Vector and rotation types of the engine: glm underneath.
// Conventions: +Y is up, +Z is forward, +X is right; angles in the API are degrees.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-5f;

namespace vec3 {
inline constexpr Vec3 Zero() { return {0.f, 0.f, 0.f}; }
inline constexpr Vec3 One() { return {1.f, 1.f, 1.f}; }
inline constexpr Vec3 Up() { return {0.f, 1.f, 0.f}; }
inline constexpr Vec3 Down() { return {0.f, -1.f, 0.f}; }
inline constexpr Vec3 Forward() { return {0.f, 0.f, 1.f}; }
inline constexpr Vec3 Back() { return {0.f, 0.f, -1.f}; }
inline constexpr Vec3 Right() { return {1.f, 0.f, 0.f}; }
inline constexpr Vec3 Left() { return {-1.f, 0.f, 0.f}; }
}  // namespace vec3

// The identity rotation (glm's quaternion constructor takes w first).
inline Quat IdentityQuat() { return Quat(1.f, 0.f, 0.f, 0.f); }

}  // namespace engine
