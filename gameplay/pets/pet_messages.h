#pragma once
// The records the pets' notices carry, and what the pets ask of the floors above them.
//
//   OnEnergyChanged (80)            OnEnergyChangedMessage
//   OnTotalEnergyChanged (81)       the PetBlackboard*
//   OnPetSpell (82)                 none
//   OnResidueCountChanged (83)      OnResidueCountChangedMessage
//   OnTotalResidueCountChanged (84) the PetBlackboard*
//   OnEnergyPickFull (85)           OnEnergyPickFullMessage
//   PickEnergyCube (79)             PickEnergyCubeMessage (the in-game screen answers it)
//   ShowPetSkillInfo (36)           ShowPetSkillInfoMessage (the game-start system raises it)
// The blackboard in a message is read during the notice only.

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/math/types.h"
#include "ui/framework/ui_types.h"

namespace engine {
class Camera;
}

namespace Korvane {

class PetBlackboard;
class ToneObstaclePoolObject;

struct OnEnergyChangedMessage {
  PetBlackboard* Blackboard = nullptr;
  int32_t Modify = 0;  // new minus old
  int32_t Before = 0;  // the old value
};

struct OnResidueCountChangedMessage {
  PetBlackboard* Blackboard = nullptr;
  int32_t Modify = 0;
  int32_t Before = 0;
};

struct OnEnergyPickFullMessage {
  PetBlackboard* Blackboard = nullptr;
};

// An energy cube flying from a picked tone to the gauge; OnHit adds the energy when it lands.
struct PickEnergyCubeMessage {
  engine::Vec3 WorldPoint{0.f};
  engine::Camera* Camera = nullptr;  // the level's camera, to put the point on the screen
  std::function<void()> OnHit;
};

// Which skill display the in-game screen shows for the riding pet (the proto row's
// SkillInfoStyle: 1 an energy bar, 2 a row of charges, 3 both).
struct ShowPetSkillInfoMessage {
  int32_t Style = 0;
  PetBlackboard* Blackboard = nullptr;
};

// The pet a run rides instead of the equipped one (tonerun play --pet).
struct PetRide {
  int32_t PetId = -1;
  int32_t Level = 1;
};

// What the pets read of the floors above (filled by the composition; a test resets it with
// `= {}`). Unset, the answers are: no queued obstacles, the equipped pet, no video.
struct PetServices {
  // Visits each obstacle tone the level's judge holds (spawned before the pet listened).
  std::function<void(const std::function<void(ToneObstaclePoolObject&)>& visit)> QueuedObstacles;
  // The pet this run rides at which level, instead of the equipped pet at its saved level.
  std::optional<PetRide> RunPet;
  // Shows a rewarded video at the placement: onSuccess once it was watched, else onFail.
  std::function<void(RewardedVideoScene scene, std::function<void()> onSuccess, std::function<void()> onFail)>
      ShowRewardedVideo;

  static PetServices& Current();
};

}  // namespace Korvane
