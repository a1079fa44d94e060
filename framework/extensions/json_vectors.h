#pragma once
// The JSON form of vectors and rotations inside the note and element records: objects with
// the members "X", "Y", "Z" (and "W"), written and read under exactly these names.

#include "engine/io/json.h"
#include "engine/math/types.h"

namespace Halden {

struct JsonVector2 {
  float X = 0.f;
  float Y = 0.f;
  JsonVector2() = default;
  JsonVector2(float x, float y) : X(x), Y(y) {}
  friend bool operator==(const JsonVector2&, const JsonVector2&) = default;
};

struct JsonVector3 {
  float X = 0.f;
  float Y = 0.f;
  float Z = 0.f;
  JsonVector3() = default;
  JsonVector3(float x, float y, float z) : X(x), Y(y), Z(z) {}
  friend bool operator==(const JsonVector3&, const JsonVector3&) = default;
};

// A rotation quaternion's x, y, z, w.
struct JsonVector4 {
  float X = 0.f;
  float Y = 0.f;
  float Z = 0.f;
  float W = 0.f;
  JsonVector4() = default;
  JsonVector4(float x, float y, float z, float w) : X(x), Y(y), Z(z), W(w) {}
  friend bool operator==(const JsonVector4&, const JsonVector4&) = default;
};

// A spline control point: position "P" and normal "N".
struct JsonSplinePoint {
  JsonVector3 P;
  JsonVector3 N;
  JsonSplinePoint() = default;
  JsonSplinePoint(float px, float py, float pz, float nx, float ny, float nz)
      : P(px, py, pz), N(nx, ny, nz) {}
  friend bool operator==(const JsonSplinePoint&, const JsonSplinePoint&) = default;
};

// Reading takes the members that are there; a missing one keeps 0, a member of the wrong
// type is a json type error (caught by the readers of outside documents).
void to_json(engine::Json& j, const JsonVector2& v);
void from_json(const engine::Json& j, JsonVector2& v);
void to_json(engine::Json& j, const JsonVector3& v);
void from_json(const engine::Json& j, JsonVector3& v);
void to_json(engine::Json& j, const JsonVector4& v);
void from_json(const engine::Json& j, JsonVector4& v);
void to_json(engine::Json& j, const JsonSplinePoint& v);
void from_json(const engine::Json& j, JsonSplinePoint& v);
void to_json(engine::OrderedJson& j, const JsonVector2& v);
void to_json(engine::OrderedJson& j, const JsonVector3& v);
void to_json(engine::OrderedJson& j, const JsonVector4& v);
void to_json(engine::OrderedJson& j, const JsonSplinePoint& v);

class JsonExtension {
 public:
  static JsonVector2 ToJsonVector2(const engine::Vec2& v) { return {v.x, v.y}; }
  static JsonVector3 ToJsonVector3(const engine::Vec3& v) { return {v.x, v.y, v.z}; }
  static JsonVector4 ToJsonVector4(const engine::Quat& q) { return {q.x, q.y, q.z, q.w}; }
  static engine::Vec2 ToVector2(const JsonVector2& v) { return {v.X, v.Y}; }
  static engine::Vec3 ToVector3(const JsonVector3& v) { return {v.X, v.Y, v.Z}; }
  // As stored, not normalised (glm takes w first).
  static engine::Quat ToQuaternion(const JsonVector4& v) { return engine::Quat(v.W, v.X, v.Y, v.Z); }
};

}  // namespace Halden
