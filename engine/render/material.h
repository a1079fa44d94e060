#pragma once
// Materials and property blocks, recorded headless: named float, colour, vector and texture
// properties and shader keywords. Nothing is drawn; what a renderer would draw with is read
// back by Renderer's Effective* queries.
//
// Materials are shared objects (MaterialRef): a change to one shows on every renderer that
// uses it. Copy() makes an independent material; Renderer::GetMaterial() makes the renderer's
// own copy on first use. A property block holds per-renderer overrides that leave the
// material untouched.
//
// Property names are interned to small ids (PropertyId) so that per-frame writes neither
// allocate nor hash a string once a property exists. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/io/json.h"
#include "engine/math/color.h"
#include "engine/math/types.h"

namespace engine {

// An interned property name.
class PropertyId {
 public:
  PropertyId() = default;
  explicit PropertyId(std::string_view name) : id_(Intern(name)) {}
  int Value() const { return id_; }
  const std::string& Name() const;
  friend bool operator==(PropertyId a, PropertyId b) { return a.id_ == b.id_; }

  static int Intern(std::string_view name);

 private:
  int id_ = -1;
};

// A texture as data: its name and size. Textures are shared read-only records.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  // A RenderTexture: its pixels are what a camera draws, not a file's.
  bool renderTarget = false;
};
using TextureRef = std::shared_ptr<const Texture>;
TextureRef MakeTexture(std::string name, int width = 0, int height = 0);

// The values of named properties; shared by materials and property blocks.
class PropertyValues {
 public:
  using Value = std::variant<float, Color, Vec4, TextureRef>;

  void SetFloat(PropertyId id, float v) { Set(id, v); }
  void SetColor(PropertyId id, const Color& v) { Set(id, v); }
  void SetVector(PropertyId id, const Vec4& v) { Set(id, v); }
  void SetTexture(PropertyId id, TextureRef v) { Set(id, std::move(v)); }
  void SetFloat(std::string_view name, float v) { SetFloat(PropertyId(name), v); }
  void SetColor(std::string_view name, const Color& v) { SetColor(PropertyId(name), v); }
  void SetVector(std::string_view name, const Vec4& v) { SetVector(PropertyId(name), v); }
  void SetTexture(std::string_view name, TextureRef v) { SetTexture(PropertyId(name), std::move(v)); }

  // The value when the property holds that type, else the fallback.
  float GetFloat(PropertyId id, float fallback = 0.f) const;
  Color GetColor(PropertyId id, const Color& fallback = Color::Black()) const;
  Vec4 GetVector(PropertyId id, const Vec4& fallback = Vec4(0.f)) const;
  TextureRef GetTexture(PropertyId id) const;
  float GetFloat(std::string_view name, float fallback = 0.f) const { return GetFloat(PropertyId(name), fallback); }
  Color GetColor(std::string_view name, const Color& fallback = Color::Black()) const {
    return GetColor(PropertyId(name), fallback);
  }
  Vec4 GetVector(std::string_view name, const Vec4& fallback = Vec4(0.f)) const {
    return GetVector(PropertyId(name), fallback);
  }
  TextureRef GetTexture(std::string_view name) const { return GetTexture(PropertyId(name)); }

  bool Has(PropertyId id) const { return Find(id) != nullptr; }
  bool Has(std::string_view name) const { return Has(PropertyId(name)); }
  const Value* Find(PropertyId id) const;
  size_t Count() const { return inlineCount_ + more_.size(); }
  bool IsEmpty() const { return Count() == 0; }
  void Clear();
  // Names of the properties in the order they were first set.
  std::vector<std::string> Names() const;
  // Sets every property of `other` here.
  void Merge(const PropertyValues& other);

 private:
  using Entry = std::pair<int, Value>;
  // The first few properties live inside the object, so a block's first writes and a copy of
  // a small block onto a renderer allocate nothing; more spill into the vector.
  static constexpr size_t kInline = 4;

  void Set(PropertyId id, Value v);
  Value* FindValue(int key);
  const Entry& EntryAt(size_t i) const { return i < inlineCount_ ? inline_[i] : more_[i - inlineCount_]; }
  void Append(int key, Value v);

  std::array<Entry, kInline> inline_{};
  uint8_t inlineCount_ = 0;
  std::vector<Entry> more_;
};

class Material;
using MaterialRef = std::shared_ptr<Material>;

class Material : public PropertyValues {
 public:
  // Conventional property names of our shaders.
  static constexpr const char* kColor = "Color";
  static constexpr const char* kMainTexture = "MainTexture";

  explicit Material(std::string name = {}, std::string shader = {});
  static MaterialRef Create(std::string name, std::string shader = {});
  // An independent copy with the same properties and keywords.
  MaterialRef Copy() const;
  // Reads {"name", "shader", "renderQueue", "floats", "colors", "vectors", "textures",
  // "keywords"}; colours are [r, g, b, a] or "#RRGGBB[AA]", vectors [x, y, z, w]; texture
  // values are texture names. FormatError names `source` and the property at fault.
  static MaterialRef FromJson(const Json& doc, std::string_view source);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }
  int renderQueue = 2000;

  Color MainColor() const { return GetColor(kColor, Color::White()); }
  void SetMainColor(const Color& c) { SetColor(kColor, c); }
  TextureRef MainTexture() const { return GetTexture(kMainTexture); }
  void SetMainTexture(TextureRef t) { SetTexture(kMainTexture, std::move(t)); }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<std::string>& Keywords() const { return keywords_; }

 private:
  std::string name_;
  std::string shader_;
  std::vector<std::string> keywords_;
};

// Per-renderer property overrides (see Renderer::SetPropertyBlock).
class MaterialPropertyBlock : public PropertyValues {};

}  // namespace engine
