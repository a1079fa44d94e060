#pragma once
// One generated view of a family, as the family's list (<Family>Views()) gives it: its class
// name, whether it is a screen view (else an item view), its field table, and the maker of
// its minimal test template, and its bind on an object.

#include <span>

#include "ui/framework/ui_panel.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace Halden::UI::GenerateCode {

struct GeneratedView {
  const char* name;
  bool panel;
  std::span<const Korvane::ViewField> (*fields)();
  engine::SceneObject* (*makeTestTemplate)(engine::Engine&);
  // Adds the view to the object and binds it (Korvane::BindError naming field and path).
  void (*bind)(engine::SceneObject&);
};

}  // namespace Halden::UI::GenerateCode
