#include "framework/extensions/vector_extension.h"

namespace Halden {

void TransformExtension::SetPositionX(engine::Transform& t, float x) {
  engine::Vec3 p = t.Position();
  p.x = x;
  t.SetPosition(p);
}
void TransformExtension::SetPositionY(engine::Transform& t, float y) {
  engine::Vec3 p = t.Position();
  p.y = y;
  t.SetPosition(p);
}
void TransformExtension::SetPositionZ(engine::Transform& t, float z) {
  engine::Vec3 p = t.Position();
  p.z = z;
  t.SetPosition(p);
}
void TransformExtension::SetLocalPositionX(engine::Transform& t, float x) {
  engine::Vec3 p = t.LocalPosition();
  p.x = x;
  t.SetLocalPosition(p);
}
void TransformExtension::SetLocalPositionY(engine::Transform& t, float y) {
  engine::Vec3 p = t.LocalPosition();
  p.y = y;
  t.SetLocalPosition(p);
}
void TransformExtension::SetLocalPositionZ(engine::Transform& t, float z) {
  engine::Vec3 p = t.LocalPosition();
  p.z = z;
  t.SetLocalPosition(p);
}

engine::Transform* TransformExtension::GetChildNode(engine::Transform& node, std::string_view name) {
  if (node.Owner().Name() == name) return &node;
  for (engine::Transform* child : node.Children()) {
    if (!child->Owner().ActiveInHierarchy() && !child->Owner().IsTemplate()) continue;
    if (engine::Transform* found = GetChildNode(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace Halden
