#include "framework/components/object_rotate.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/math/rotation.h"

namespace Halden {

void ObjectRotate::OnStart() { _totalRotationAngle = static_cast<float>(turn_num) * 360.f; }

void ObjectRotate::OnUpdate() {
  if (glm::length(customAxis) <= 0.f) return;  // no axis to turn about
  const float angle = speed * static_cast<float>(GetEngine().Time().Delta());
  engine::Transform& t = GetTransform();
  const engine::Quat step = engine::rotation::AngleAxis(angle, customAxis);
  if (loop) {
    t.SetLocalRotation(t.LocalRotation() * step);
  } else if (_totalRotationAngle > _currentRotationAngle) {
    // About the world axis through the object's own position: the position stays.
    t.SetRotation(step * t.Rotation());
    _currentRotationAngle += std::fabs(angle);
  }
}

}  // namespace Halden
