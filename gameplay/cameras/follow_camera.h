#pragma once
// The level's cameras as the level build places them: the follow camera that rides on the
// carrier and the rush camera push. Following, shaking and the rush move come with the
// cameras' own code.

#include "engine/core/component.h"

namespace Korvane {

class FollowCamera final : public engine::Component {
 public:
  // Sets up the follow camera of the level.
  void Initialize() { initialized_ = true; }
  bool IsInitialized() const { return initialized_; }

 private:
  bool initialized_ = false;
};

class CameraRush final : public engine::Component {};

}  // namespace Korvane
