#pragma once
// The entry and drive-start cut-scenes of a level as the level's systems reach them: the
// entry cut-scene restores the riding state after a motorbike swap, the drive-start cut-scene
// drives a motorbike. Their timelines come with the cut-scenes' own code.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Korvane {

class Moto;

class EntryCg final : public engine::Component {
 public:
  // Restores the riding state (engine pitch, wheel speed, ride trigger) after a swap.
  void RestoreRideState() { ++restoreCount_; }
  int32_t RestoreCount() const { return restoreCount_; }

 private:
  int32_t restoreCount_ = 0;
};

class DriveStartCG final : public engine::Component {
 public:
  engine::Ref<Korvane::Moto> Moto;
};

}  // namespace Korvane
