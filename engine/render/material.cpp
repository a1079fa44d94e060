/*
 * Turns property names into small integer ids through one process-wide table, and keeps material
 * values in lists searched by those ids. Setters, getters and merges all go through the same
 * linear lookup, so a property has one entry whose type can change from write to write. The JSON
 * loader checks a document section by section and feeds what it reads through the ordinary
 * setters. A bad document ends in a FormatError that starts with the source, and the half-built
 * material is dropped.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <unordered_map>

#include "engine/render/shader_properties.h"

namespace engine {

namespace {

// Together with std::equal_to<> this lets find() take a string_view directly, so looking up a
// known name builds no std::string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// An id is an index into `names`, whose pointers refer to the map's own keys. Map nodes stay put
// when the table rehashes, so the pointers hold as long as no entry is erased.
struct Interned {
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
  std::vector<const std::string*> names;

  int Add(std::string_view name) {
    if (auto it = ids.find(name); it != ids.end()) return it->second;
    // The id is the count before the push: the first name of an empty table gets 0, the second 1.
    const int id = static_cast<int>(names.size());
    auto [it, inserted] = ids.emplace(std::string(name), id);
    names.push_back(&it->first);
    return id;
  }
};

// Our shaders' property names are in the table from its making, so that the first effect of a
// ride to write one allocates nothing.
Interned& Table() {
  static Interned table = [] {
    Interned t;
    t.ids.reserve(64);
    t.names.reserve(64);
    namespace P = ShaderProperties;
    for (std::string_view name : {P::kAlpha, P::kEmissionColor, P::kEmissionMap, P::kEmission, P::kExposure,
                                  P::kAppearY, P::kBottomRoadY, P::kShowStartZ, P::kShowEndZ})
      t.Add(name);
    // If the table is moved out rather than built in place, the map hands over its nodes, so the
    // pointers in `names` still point at live keys.
    return t;
  }();
  return table;
}

// Applied twice in a document: to the properties of the four value sections together, and to the
// keyword array by itself.
constexpr size_t kMaxProperties = 256;

[[noreturn]] void Bad(std::string_view source, const std::string& what) {
  throw FormatError(std::string(source) + ": " + what);
}

// Accepts both colour spellings. Array components are taken as they are, without clamping, and a
// missing alpha is 1: [1, 0.5, 0] reads as (1, 0.5, 0, 1).
Color ReadColor(const Json& v, std::string_view source, const std::string& key) {
  if (v.is_string()) {
    Color c;
    if (!ParseHtmlColor(v.get<std::string>(), c))
      Bad(source, "colour \"" + key + "\" is not a \"#RRGGBB[AA]\" text");
    return c;
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
      std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); })) {
    return Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                 v.size() == 4 ? v[3].get<float>() : 1.f);
  }
  Bad(source, "colour \"" + key + "\" must be [r, g, b, a] or \"#RRGGBB[AA]\"");
}

}  // namespace

int PropertyId::Intern(std::string_view name) { return Table().Add(name); }

// A default-made id holds -1 and reads as an empty name. The empty string is static because a
// reference to it is returned.
const std::string& PropertyId::Name() const {
  static const std::string kNone;
  const Interned& t = Table();
  return id_ >= 0 && static_cast<size_t>(id_) < t.names.size() ? *t.names[id_] : kNone;
}

// Makes a new record on each call, so equal names do not give equal pointers.
TextureRef MakeTexture(std::string name, int width, int height) {
  return std::make_shared<const Texture>(Texture{std::move(name), width, height});
}

// --- PropertyValues ----------------------------------------------------------------------------

PropertyValues::Value* PropertyValues::FindValue(int key) {
  // Inline slots come first, then the spilled entries. The pointer found must not be kept across
  // an Append or Clear.
  for (size_t i = 0; i < inlineCount_; ++i)
    if (inline_[i].first == key) return &inline_[i].second;
  for (Entry& e : more_)
    if (e.first == key) return &e.second;
  return nullptr;
}

// The caller must already know that the key is absent, or it would be stored twice. With four
// inline slots, the fifth property is the first to spill.
void PropertyValues::Append(int key, Value v) {
  if (inlineCount_ < kInline && more_.empty()) {
    inline_[inlineCount_++] = Entry(key, std::move(v));
    return;
  }
  more_.emplace_back(key, std::move(v));
}

void PropertyValues::Set(PropertyId id, Value v) {
  // An existing property keeps its place in the order but takes the new value's type: a float
  // overwritten by a colour then gives GetFloat's fallback.
  if (Value* value = FindValue(id.Value())) {
    *value = std::move(v);
    return;
  }
  Append(id.Value(), std::move(v));
}

void PropertyValues::Clear() {
  // Emptied slots let go of their textures.
  for (size_t i = 0; i < inlineCount_; ++i) inline_[i] = Entry{};
  inlineCount_ = 0;
  // The vector keeps its capacity, so a block that is cleared and refilled each frame can reuse
  // it.
  more_.clear();
}

const PropertyValues::Value* PropertyValues::Find(PropertyId id) const {
  // The cast lets const and non-const callers share one search; FindValue changes nothing itself,
  // and the result goes out as const.
  return const_cast<PropertyValues*>(this)->FindValue(id.Value());
}

float PropertyValues::GetFloat(PropertyId id, float fallback) const {
  const Value* v = Find(id);
  return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : fallback;
}

Color PropertyValues::GetColor(PropertyId id, const Color& fallback) const {
  const Value* v = Find(id);
  return v && std::holds_alternative<Color>(*v) ? std::get<Color>(*v) : fallback;
}

Vec4 PropertyValues::GetVector(PropertyId id, const Vec4& fallback) const {
  const Value* v = Find(id);
  return v && std::holds_alternative<Vec4>(*v) ? std::get<Vec4>(*v) : fallback;
}

// Null can mean absent, of another type, or set to null; Has() tells the first case from the
// others.
TextureRef PropertyValues::GetTexture(PropertyId id) const {
  const Value* v = Find(id);
  return v && std::holds_alternative<TextureRef>(*v) ? std::get<TextureRef>(*v) : nullptr;
}

std::vector<std::string> PropertyValues::Names() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < Count(); ++i) out.push_back(*Table().names[EntryAt(i).first]);
  return out;
}

// On a clash the other side's value wins, type included. New properties are appended in their
// order there, and properties found only here stay.
void PropertyValues::Merge(const PropertyValues& other) {
  for (size_t i = 0; i < other.Count(); ++i) {
    const auto& [key, value] = other.EntryAt(i);
    if (Value* v = FindValue(key))
      *v = value;
    else
      Append(key, value);
  }
}

// --- Material ----------------------------------------------------------------------------------

Material::Material(std::string name, std::string shader)
    : name_(std::move(name)), shader_(std::move(shader)) {}

MaterialRef Material::Create(std::string name, std::string shader) {
  return std::make_shared<Material>(std::move(name), std::move(shader));
}

// Texture pointers are shared with the copy, since the records are read-only; the value entries
// and keywords are its own.
MaterialRef Material::Copy() const { return std::make_shared<Material>(*this); }

void Material::EnableKeyword(std::string_view keyword) {
  // The check keeps the list free of duplicates, in the order the keywords were enabled.
  if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

MaterialRef Material::FromJson(const Json& doc, std::string_view source) {
  if (!doc.is_object()) Bad(source, "a material must be a JSON object");
  static const char* const kMembers[] = {"name",   "shader",  "renderQueue", "floats",
                                         "colors", "vectors", "textures",    "keywords"};
  // Unknown members are refused, so a misspelt section name fails instead of being silently
  // ignored.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (std::find_if(std::begin(kMembers), std::end(kMembers),
                     [&](const char* m) { return it.key() == m; }) == std::end(kMembers))
      Bad(source, "unknown material member \"" + it.key() + "\"");
  auto m = Create(json::ValueOr<std::string>(doc, "name", ""), json::ValueOr<std::string>(doc, "shader", ""));
  if (auto q = doc.find("renderQueue"); q != doc.end()) {
    // The type is tested first, so 2000.0 is refused rather than converted.
    if (!q->is_number_integer() || q->get<int64_t>() < 0 || q->get<int64_t>() > 5000)
      Bad(source, "\"renderQueue\" must be an integer from 0 to 5000");
    m->renderQueue = q->get<int>();
  }
  // One running total for all four sections: 200 floats and 57 colours make 257 and are refused.
  size_t count = 0;
  auto section = [&](const char* key, auto&& read) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_object()) Bad(source, std::string("\"") + key + "\" must be an object");
    for (auto p = it->begin(); p != it->end(); ++p) {
      if (++count > kMaxProperties)
        Bad(source, "more than " + std::to_string(kMaxProperties) + " properties");
      // Checked before `read` interns the name, because the table never shrinks.
      if (p.key().empty() || p.key().size() > 128) Bad(source, "a property name must be 1 to 128 bytes");
      read(p.key(), p.value());
    }
  };
  // Sections are applied in this order, so a name listed under both "floats" and "vectors" ends up
  // as a vector.
  section("floats", [&](const std::string& k, const Json& v) {
    if (!v.is_number()) Bad(source, "float \"" + k + "\" must be a number");
    m->SetFloat(k, v.get<float>());
  });
  section("colors", [&](const std::string& k, const Json& v) { m->SetColor(k, ReadColor(v, source, k)); });
  section("vectors", [&](const std::string& k, const Json& v) {
    if (!v.is_array() || v.size() < 2 || v.size() > 4 ||
        !std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); }))
      Bad(source, "vector \"" + k + "\" must be 2 to 4 numbers");
    // Components that are not given stay 0: [1, 2] becomes (1, 2, 0, 0).
    Vec4 out(0.f);
    for (size_t i = 0; i < v.size(); ++i) out[static_cast<int>(i)] = v[i].get<float>();
    m->SetVector(k, out);
  });
  section("textures", [&](const std::string& k, const Json& v) {
    if (!v.is_string()) Bad(source, "texture \"" + k + "\" must be a texture name");
    m->SetTexture(k, MakeTexture(v.get<std::string>()));
  });
  if (auto kw = doc.find("keywords"); kw != doc.end()) {
    if (!kw->is_array() || kw->size() > kMaxProperties) Bad(source, "\"keywords\" must be a short array of texts");
    for (const Json& k : *kw) {
      if (!k.is_string()) Bad(source, "every keyword must be a text");
      // A keyword listed twice is kept once.
      m->EnableKeyword(k.get<std::string>());
    }
  }
  return m;
}

}  // namespace engine
