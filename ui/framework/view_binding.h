#pragma once
// What the generated views' Bind() calls: the component of a field on the view's own object,
// on the child at the field's path (only that path, no search by name), or a nested view built
// on that child. A missing child or component is a BindError naming the view, the field and
// the path, so a template that lost an element fails where it is made, not at first use.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_name.h"
#include "framework/singleton/component_builder.h"
#include "ui/framework/ui_types.h"

namespace Korvane::ViewBinding {

[[noreturn]] void Fail(const engine::Component& view, const char* viewName, const char* field, const char* path,
                       const std::string& problem);
engine::SceneObject& ChildAt(const engine::Component& view, const char* viewName, const char* field, const char* path);

template <typename T>
T* Root(const engine::Component& view, const char* viewName, const char* field) {
  T* c = view.Owner().Get<T>();
  if (!c) Fail(view, viewName, field, "", "the view's root has no " + engine::SimpleTypeName<T>());
  return c;
}

template <typename T>
T* Child(const engine::Component& view, const char* viewName, const char* field, const char* path) {
  engine::SceneObject& child = ChildAt(view, viewName, field, path);
  T* c = child.Get<T>();
  if (!c) Fail(view, viewName, field, path, "it has no " + engine::SimpleTypeName<T>());
  return c;
}

// A nested view: the child's own, unbound, when it carries one; else added and bound now.
template <typename V>
V* Nested(const engine::Component& view, const char* viewName, const char* field, const char* path) {
  return Halden::ComponentBuilder::BuildBind<V>(&ChildAt(view, viewName, field, path));
}

// The object at a path below `root`, made (with a rectangle) where missing: the minimal test
// templates of the generated views are built so.
engine::SceneObject& MakePath(engine::SceneObject& root, std::string_view path);

}  // namespace Korvane::ViewBinding

namespace Korvane {

// Builders of the parts of minimal test templates whose components need wired references (a
// button's target graphic, a slider's fill): registered per kind; other kinds are only added.
struct TestTemplateParts {
  using Builder = std::function<void(engine::SceneObject&)>;
  static void Register(std::string kind, Builder builder);
  // False when the kind has no builder.
  static bool Build(std::string_view kind, engine::SceneObject& object);
};

}  // namespace Korvane
