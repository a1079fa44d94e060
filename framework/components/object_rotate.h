#pragma once
// Spins its object: for ever about an axis of its own frame, or a given number of full turns
// about a world axis through its position, then stops.

#include "engine/core/component.h"
#include "engine/math/types.h"

namespace Halden {

class ObjectRotate : public engine::Component {
 public:
  bool loop = false;
  float speed = 10.f;  // degrees per second of scaled time
  int turn_num = 3;
  engine::Vec3 customAxis{0.f, 1.f, 0.f};

  float TotalRotationAngle() const { return _totalRotationAngle; }
  float CurrentRotationAngle() const { return _currentRotationAngle; }

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  float _totalRotationAngle = 0.f;
  float _currentRotationAngle = 0.f;
};

}  // namespace Halden
