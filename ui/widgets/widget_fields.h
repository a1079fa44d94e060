#pragma once
// Reading the widgets' members in object layouts: checked numbers, flags, vectors, choices and
// references to components of other objects by their path from the widget's own object
// ("Viewport", "../Mask", "." for itself), resolved once the whole document is made.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/assets/object_layout.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/io/json.h"
#include "engine/math/color.h"
#include "engine/math/types.h"

namespace Korvane::widget_fields {

// Refuses a member outside `allowed` ("type" is always allowed).
void Only(const engine::Json& f, std::initializer_list<std::string_view> allowed, std::string_view what);
float Number(const engine::Json& f, std::string_view key, float fallback);
int Whole(const engine::Json& f, std::string_view key, int fallback, int min, int max);
bool Flag(const engine::Json& f, std::string_view key, bool fallback);
std::string Text(const engine::Json& f, std::string_view key, const std::string& fallback);
engine::Vec2 Pair(const engine::Json& f, std::string_view key, engine::Vec2 fallback);
engine::Vec3 Triple(const engine::Json& f, std::string_view key, engine::Vec3 fallback);
engine::Color Colour(const engine::Json& f, std::string_view key, engine::Color fallback);
// One of `names` (the index into it); FormatError listing them otherwise.
int Choice(const engine::Json& f, std::string_view key, int fallback, std::initializer_list<const char*> names);
// The object at `path` from `from`; FormatError when there is none.
engine::SceneObject& ObjectAt(engine::SceneObject& from, const std::string& path);

// Sets `target` to the T on the object at the member's path once the document is made.
template <typename T>
void Link(engine::SceneObject& object, const engine::Json& f, std::string_view key, engine::Ref<T>& target,
          const char* what) {
  auto it = f.find(key);
  if (it == f.end()) return;
  if (!it->is_string()) throw engine::FormatError("\"" + std::string(key) + "\" must be a path");
  engine::Ref<engine::SceneObject> self(&object);
  engine::ObjectLayout::AfterMakers([self, slot = &target, path = it->get<std::string>(), name = std::string(key), what] {
    engine::SceneObject& o = ObjectAt(*self, path);
    T* c = o.Get<T>();
    if (!c) throw engine::FormatError("\"" + name + "\": " + path + " has no " + what);
    *slot = c;
  });
}

}  // namespace Korvane::widget_fields
