/*
 * Turns members of a widget's JSON object into checked C++ values. The readers share one rule: an
 * absent member gives the caller's fallback unchecked, while a present one of the wrong kind, null
 * included, throws FormatError naming the key. Numbers on their own and inside vectors pass
 * through the same range check. Paths to other objects are walked separately, over the live
 * transform tree.
 */
#include "ui/widgets/widget_fields.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace Korvane::widget_fields {

using engine::FormatError;
using engine::Json;

namespace {
// The limit is tested on the double, before narrowing to float. NaN needs the isfinite test, since
// it compares false with 1e9.
float Finite(const Json& v, std::string_view key) {
  if (!v.is_number()) throw FormatError("\"" + std::string(key) + "\" must be a number");
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 1e9) throw FormatError("\"" + std::string(key) + "\" must be a finite number within 1e9");
  return static_cast<float>(d);
}
// Null means the member is absent; a wrong length throws instead. The pointer aims into f, so it
// is valid only while f lives unchanged.
const Json* Array(const Json& f, std::string_view key, size_t n) {
  auto it = f.find(key);
  if (it == f.end()) return nullptr;
  if (!it->is_array() || it->size() != n)
    throw FormatError("\"" + std::string(key) + "\" must be an array of " + std::to_string(n) + " numbers");
  return &*it;
}
}  // namespace

void Only(const Json& f, std::initializer_list<std::string_view> allowed, std::string_view what) {
  for (const auto& [key, value] : f.items()) {
    if (key == "type") continue;
    bool known = false;
    for (std::string_view a : allowed) known = known || key == a;
    if (!known) throw FormatError("unknown member \"" + key + "\" of a " + std::string(what));
  }
}

float Number(const Json& f, std::string_view key, float fallback) {
  auto it = f.find(key);
  return it == f.end() ? fallback : Finite(*it, key);
}

int Whole(const Json& f, std::string_view key, int fallback, int min, int max) {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  // A number written as 1.0 is refused too, because JSON stores it as floating point. Both bounds
  // are inclusive, and comparing as long long keeps a value too big for int from being cut down
  // first.
  if (!it->is_number_integer() || it->get<long long>() < min || it->get<long long>() > max)
    throw FormatError("\"" + std::string(key) + "\" must be a whole number from " + std::to_string(min) + " to " +
                      std::to_string(max));
  return it->get<int>();
}

bool Flag(const Json& f, std::string_view key, bool fallback) {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  if (!it->is_boolean()) throw FormatError("\"" + std::string(key) + "\" must be true or false");
  return it->get<bool>();
}

std::string Text(const Json& f, std::string_view key, const std::string& fallback) {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  if (!it->is_string()) throw FormatError("\"" + std::string(key) + "\" must be a text");
  return it->get<std::string>();
}

engine::Vec2 Pair(const Json& f, std::string_view key, engine::Vec2 fallback) {
  const Json* a = Array(f, key, 2);
  return a ? engine::Vec2(Finite((*a)[0], key), Finite((*a)[1], key)) : fallback;
}

engine::Vec3 Triple(const Json& f, std::string_view key, engine::Vec3 fallback) {
  const Json* a = Array(f, key, 3);
  return a ? engine::Vec3(Finite((*a)[0], key), Finite((*a)[1], key), Finite((*a)[2], key)) : fallback;
}

engine::Color Colour(const Json& f, std::string_view key, engine::Color fallback) {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  engine::Color c;
  if (!it->is_string() || !engine::ParseHtmlColor(it->get<std::string>(), c))
    throw FormatError("\"" + std::string(key) + "\" must be a colour such as \"#RRGGBB\"");
  return c;
}

// The result is the position in names, so their order matters: with "A", "B" the text "B" gives 1.
// The list built on the way serves only the error message.
int Choice(const Json& f, std::string_view key, int fallback, std::initializer_list<const char*> names) {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  std::string list;
  int i = 0;
  for (const char* name : names) {
    if (it->is_string() && it->get<std::string>() == name) return i;
    list += list.empty() ? name : std::string(", ") + name;
    ++i;
  }
  throw FormatError("\"" + std::string(key) + "\" must be one of " + list);
}

engine::SceneObject& ObjectAt(engine::SceneObject& from, const std::string& path) {
  engine::Transform* node = &from.GetTransform();
  std::string_view rest(path);
  // Only leading ".." steps climb. "../Mask" moves to the parent and leaves "Mask" for Find;
  // "../.." climbs twice, dropping three characters, then two. Climbing past the root makes node
  // null, which ends the loop.
  while (node && (rest.substr(0, 3) == "../" || rest == "..")) {
    rest.remove_prefix(rest.size() >= 3 ? 3 : 2);
    node = node->Parent();
  }
  if (!node) throw FormatError("no object at \"" + path + "\" (above the root)");
  // An empty rest or "." keeps the object reached so far.
  if (!rest.empty() && rest != ".") node = node->Find(rest);
  if (!node) throw FormatError("no object at \"" + path + "\"");
  return node->Owner();
}

}  // namespace Korvane::widget_fields
