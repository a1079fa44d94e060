#pragma once
// Scene-hierarchy helpers: node reset, components on ancestors, hierarchy paths.

#include <memory>
#include <stack>
#include <stdexcept>
#include <string>

#include "engine/core/scene_object.h"

namespace Halden {

// GetSearchHierarchyPath from a node that is not an ancestor of the target.
class HierarchyPathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HaldenUtlis {
 public:
  HaldenUtlis() = default;

  // Local rotation and position zero, scale one.
  static void ResetTransform(engine::Transform& target);

  // The T on the nearest ancestor that has one (the node itself is not searched).
  template <typename T>
  static T* GetParentComponent(const engine::Transform& node) {
    for (const engine::Transform* p = node.Parent(); p; p = p->Parent())
      if (T* c = p->Owner().template Get<T>()) return c;
    return nullptr;
  }

  // "root/.../parent/" in front of the target's name (firstIn) or of `path`; `path` alone
  // when the target has no parent.
  static std::string GetHierarchyPath(const engine::Transform& target, const std::string& path,
                                      bool firstIn);
  // Pushes the target (when it makes the stack) and every ancestor, then pops them into
  // "root/.../target"; a root alone gives "" and stays on the stack.
  using NodeStack = std::stack<const engine::Transform*>;
  static std::string GetHierarchyPath(const engine::Transform& target, std::shared_ptr<NodeStack>& nodes);
  // The path of `to` below `from`: "child/.../to". HierarchyPathError when `from` is not
  // above `to`.
  static std::string GetSearchHierarchyPath(const engine::Transform& from, const engine::Transform& to);
};

}  // namespace Halden
