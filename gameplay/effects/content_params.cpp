/*
 * Reads typed values out of a catalogue entry's JSON params for template builders. The readers
 * look a member up through Member, hand back the caller's fallback when it finds nothing, and
 * check the shape before converting. Failures go through Fail, which throws an AssetError with the
 * entry's place and the key.
 */
#include "gameplay/effects/content_params.h"

#include <cmath>

#include "engine/assets/manifest.h"
#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"

namespace Korvane::ContentParams {

namespace {

[[noreturn]] void Fail(const engine::LoadContext& c, std::string_view key, const char* what) {
  throw engine::AssetError(c.Where() + ": params \"" + std::string(key) + "\" " + what);
}

// Null stands for "not given" at both levels: a null object has no members, and a member written
// as null counts as absent. Something else that is not an object, such as a number, is an error.
const engine::Json* Member(const engine::LoadContext& c, const engine::Json& object,
                           std::string_view key) {
  if (object.is_null()) return nullptr;
  if (!object.is_object()) Fail(c, key, "is read from something that is not an object");
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// The key is that of the whole member, so a bad third component of a vector is reported under the
// vector's name, without its index.
float Number(const engine::LoadContext& c, const engine::Json& value, std::string_view key) {
  if (!value.is_number()) Fail(c, key, "must hold numbers");
  const double v = value.get<double>();
  if (!std::isfinite(v)) Fail(c, key, "must hold finite numbers");
  return static_cast<float>(v);
}

}  // namespace

engine::Vec3 Vec3Or(const engine::LoadContext& c, const engine::Json& object, std::string_view key,
                    const engine::Vec3& fallback) {
  const engine::Json* v = Member(c, object, key);
  if (!v) return fallback;
  if (!v->is_array() || v->size() != 3) Fail(c, key, "must be [x, y, z]");
  return {Number(c, (*v)[0], key), Number(c, (*v)[1], key), Number(c, (*v)[2], key)};
}

engine::Color ColorOr(const engine::LoadContext& c, const engine::Json& object,
                      std::string_view key, const engine::Color& fallback) {
  const engine::Json* v = Member(c, object, key);
  if (!v) return fallback;
  if (!v->is_array() || (v->size() != 3 && v->size() != 4)) Fail(c, key, "must be [r, g, b(, a)]");
  // Three components give an opaque colour: [1, 0.5, 0] becomes 1, 0.5, 0 with alpha 1.
  return {Number(c, (*v)[0], key), Number(c, (*v)[1], key), Number(c, (*v)[2], key),
          v->size() == 4 ? Number(c, (*v)[3], key) : 1.f};
}

float FloatOr(const engine::LoadContext& c, const engine::Json& object, std::string_view key,
              float fallback) {
  const engine::Json* v = Member(c, object, key);
  return v ? Number(c, *v, key) : fallback;
}

std::string TextOr(const engine::LoadContext& c, const engine::Json& object, std::string_view key,
                   const std::string& fallback) {
  const engine::Json* v = Member(c, object, key);
  if (!v) return fallback;
  if (!v->is_string()) Fail(c, key, "must be a text");
  return v->get<std::string>();
}

const engine::Json& ArrayOr(const engine::LoadContext& c, const engine::Json& object,
                            std::string_view key, size_t maxItems) {
  // Static because a reference to it is returned. The other result points into the caller's JSON
  // and is valid just as long as that JSON stays alive and unchanged.
  static const engine::Json empty = engine::Json::array();
  const engine::Json* v = Member(c, object, key);
  if (!v) return empty;
  if (!v->is_array()) Fail(c, key, "must be an array");
  // The limit itself is allowed: with maxItems 8, eight items pass and nine throw.
  if (v->size() > maxItems) Fail(c, key, "holds too many items");
  return *v;
}

void AddColoredRenderer(engine::SceneObject& object, const engine::Color& color,
                        const std::string& materialName) {
  engine::MaterialRef material = engine::Material::Create(materialName);
  material->SetMainColor(color);
  object.Add<engine::Renderer>()->SetSharedMaterial(std::move(material));
}

}  // namespace Korvane::ContentParams
