/*
 * Converts the vector and spline point records to and from JSON objects. Reading goes through
 * Member, which supplies 0 for absent values; spline points delegate P and N to the JsonVector3
 * conversions. The library finds these functions by argument type, so their names and signatures
 * must stay as they are.
 */
#include "framework/extensions/json_vectors.h"

namespace Halden {
namespace {
// Missing and null both give 0; another value that is not convertible to float makes get throw.
float Member(const engine::Json& j, const char* name) {
  auto it = j.find(name);
  return it == j.end() || it->is_null() ? 0.f : it->get<float>();
}
// One template serves both document types, so the two JsonVector3 forms cannot drift apart.
template <typename J>
void Write3(J& j, const JsonVector3& v) {
  j = J::object();
  j["X"] = v.X;
  j["Y"] = v.Y;
  j["Z"] = v.Z;
}
}  // namespace

void to_json(engine::Json& j, const JsonVector2& v) { j = engine::Json{{"X", v.X}, {"Y", v.Y}}; }
// Both fields are overwritten: reading {"X": 2} into (5, 7) gives (2, 0).
void from_json(const engine::Json& j, JsonVector2& v) {
  v.X = Member(j, "X");
  v.Y = Member(j, "Y");
}
void to_json(engine::Json& j, const JsonVector3& v) { Write3(j, v); }
void from_json(const engine::Json& j, JsonVector3& v) {
  v.X = Member(j, "X");
  v.Y = Member(j, "Y");
  v.Z = Member(j, "Z");
}
void to_json(engine::Json& j, const JsonVector4& v) {
  j = engine::Json{{"X", v.X}, {"Y", v.Y}, {"Z", v.Z}, {"W", v.W}};
}
void from_json(const engine::Json& j, JsonVector4& v) {
  v.X = Member(j, "X");
  v.Y = Member(j, "Y");
  v.Z = Member(j, "Z");
  v.W = Member(j, "W");
}
void to_json(engine::Json& j, const JsonSplinePoint& v) { j = engine::Json{{"P", v.P}, {"N", v.N}}; }
void from_json(const engine::Json& j, JsonSplinePoint& v) {
  // Without the contains test, at would throw for a missing member.
  v.P = j.contains("P") ? j.at("P").get<JsonVector3>() : JsonVector3();
  v.N = j.contains("N") ? j.at("N").get<JsonVector3>() : JsonVector3();
}

// Ordered documents keep the members in field order: X, Y, Z, W and P, N.
void to_json(engine::OrderedJson& j, const JsonVector2& v) {
  j = engine::OrderedJson::object();
  j["X"] = v.X;
  j["Y"] = v.Y;
}
void to_json(engine::OrderedJson& j, const JsonVector3& v) { Write3(j, v); }
void to_json(engine::OrderedJson& j, const JsonVector4& v) {
  j = engine::OrderedJson::object();
  j["X"] = v.X;
  j["Y"] = v.Y;
  j["Z"] = v.Z;
  j["W"] = v.W;
}
void to_json(engine::OrderedJson& j, const JsonSplinePoint& v) {
  j = engine::OrderedJson::object();
  j["P"] = v.P;
  j["N"] = v.N;
}

}  // namespace Halden
