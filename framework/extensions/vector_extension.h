#pragma once
// Small setters of vectors and scene-object placement, and a search by name below a node.

#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/math/types.h"

namespace Halden {

class Vector2Extension {
 public:
  static void SetX(engine::Vec2& v, float x) { v.x = x; }
  static void SetY(engine::Vec2& v, float y) { v.y = y; }
};

class Vector3Extension {
 public:
  static void SetX(engine::Vec3& v, float x) { v.x = x; }
  static void SetY(engine::Vec3& v, float y) { v.y = y; }
  static void SetZ(engine::Vec3& v, float z) { v.z = z; }
};

class TransformExtension {
 public:
  // One coordinate of the world position; the other two stay.
  static void SetPositionX(engine::Transform& t, float x);
  static void SetPositionY(engine::Transform& t, float y);
  static void SetPositionZ(engine::Transform& t, float z);
  // The same relative to the parent.
  static void SetLocalPositionX(engine::Transform& t, float x);
  static void SetLocalPositionY(engine::Transform& t, float y);
  static void SetLocalPositionZ(engine::Transform& t, float z);
  // The node itself or the first active descendant, depth first in sibling order, whose
  // object has that name; nullptr when none has.
  static engine::Transform* GetChildNode(engine::Transform& node, std::string_view name);
};

}  // namespace Halden
