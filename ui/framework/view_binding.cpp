/*
 * Resolves the fields of a view to scene objects, with errors that name the field and its path,
 * creates object paths for test templates, and keeps a table of part builders by kind.
 */
#include "ui/framework/view_binding.h"

#include <map>

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"

namespace Korvane::ViewBinding {

// Gives texts such as: ShopView on Shop: m_BtnBuy at "Bottom/Buy": no such child. A null or empty
// path prints (root) instead.
void Fail(const engine::Component& view, const char* viewName, const char* field, const char* path,
          const std::string& problem) {
  throw BindError(std::string(viewName) + " on " + view.Owner().Name() + ": " + field +
                  (path && *path ? std::string(" at \"") + path + "\"" : std::string(" (root)")) + ": " + problem);
}

engine::SceneObject& ChildAt(const engine::Component& view, const char* viewName, const char* field, const char* path) {
  engine::Transform* child = view.GetTransform().Find(path);
  if (!child) Fail(view, viewName, field, path, "no such child");
  return child->Owner();
}

}  // namespace Korvane::ViewBinding

namespace Korvane::ViewBinding {

engine::SceneObject& MakePath(engine::SceneObject& root, std::string_view path) {
  engine::SceneObject* at = &root;
  root.GetOrAdd<engine::RectTransform>();
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    engine::Transform* child = at->GetTransform().Find(name);
    at = child ? &child->Owner() : root.GetEngine().CreateObject(std::string(name), &at->GetTransform());
    at->GetOrAdd<engine::RectTransform>();
    // For "A/B" the first pass handles A and leaves "B"; the second finds no slash and empties the
    // path. The npos test ends the loop: npos + 1 is 0, so substr would return the same name
    // forever.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return *at;
}

}  // namespace Korvane::ViewBinding

namespace Korvane {

namespace {
// Being a function-local static, the map exists even when a static initialiser registers a
// builder; std::less<> lets Build search by string_view without making a string.
std::map<std::string, TestTemplateParts::Builder, std::less<>>& Builders() {
  static std::map<std::string, TestTemplateParts::Builder, std::less<>> builders;
  return builders;
}
}  // namespace

// Registering a kind again replaces its builder.
void TestTemplateParts::Register(std::string kind, Builder builder) { Builders()[std::move(kind)] = std::move(builder); }

bool TestTemplateParts::Build(std::string_view kind, engine::SceneObject& object) {
  auto it = Builders().find(kind);
  if (it == Builders().end()) return false;
  it->second(object);
  return true;
}

}  // namespace Korvane
