/*
 * Changes single coordinates of a transform and searches a subtree by name. The setters funnel
 * into two helpers that read the whole position, replace one component of the copy and write it
 * back.
 */
#include "framework/extensions/vector_extension.h"

namespace Halden {

namespace {
// One coordinate (0 x, 1 y, 2 z) of the world or the local position, the others kept.
void SetWorldCoordinate(engine::Transform& t, int axis, float value) {
  engine::Vec3 p = t.Position();
  p[axis] = value;
  t.SetPosition(p);
}
void SetLocalCoordinate(engine::Transform& t, int axis, float value) {
  engine::Vec3 p = t.LocalPosition();
  p[axis] = value;
  t.SetLocalPosition(p);
}
}  // namespace

void TransformExtension::SetPositionX(engine::Transform& t, float x) { SetWorldCoordinate(t, 0, x); }
void TransformExtension::SetPositionY(engine::Transform& t, float y) { SetWorldCoordinate(t, 1, y); }
void TransformExtension::SetPositionZ(engine::Transform& t, float z) { SetWorldCoordinate(t, 2, z); }
void TransformExtension::SetLocalPositionX(engine::Transform& t, float x) { SetLocalCoordinate(t, 0, x); }
void TransformExtension::SetLocalPositionY(engine::Transform& t, float y) { SetLocalCoordinate(t, 1, y); }
void TransformExtension::SetLocalPositionZ(engine::Transform& t, float z) { SetLocalCoordinate(t, 2, z); }

engine::Transform* TransformExtension::GetChildNode(engine::Transform& node, std::string_view name) {
  // Tested before any activity check, so an inactive start node can still be returned.
  if (node.Owner().Name() == name) return &node;
  for (engine::Transform* child : node.Children()) {
    // Skipping a child skips everything below it as well; templates are searched even while
    // inactive.
    if (!child->Owner().ActiveInHierarchy() && !child->Owner().IsTemplate()) continue;
    if (engine::Transform* found = GetChildNode(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace Halden
