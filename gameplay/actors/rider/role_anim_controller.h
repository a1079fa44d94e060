#pragma once
// The rider's animation: the driver of its animator controller, and the inverse kinematics that
// keeps hands, feet, knees and spine on the motorbike.
//
// RoleAnimController is the game's only way to drive the rider's animator. Every trigger
// operation first resets all ten triggers, so exactly one is set afterwards. The animator gets
// its own copies of the controller's clips at Setup: the jump-show events a rider adds to them
// never reach another rider. A controller with two clips of one name, or a clip asked for that
// the controller lacks, is an error of the rider's content and fails the rider's build.
//
// A jump show is opened and closed by events of the jump clip; it also ends when the base layer
// enters another state, so a jump clip cut short by the landing or a crash before its close
// event cannot leave the rider unable to turn for the rest of the level.
//
// BikeAnimation, in each inverse-kinematics pass of the rider's animator, reaches the hands and
// feet for the motorbike's target points, bends the knees toward theirs and turns the spine
// bones as their points are turned. The points are children of the motorbike's "IKPoints"
// object, found on the motorbike the rider sits on (AttachTo).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/table_rows.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "framework/components/animation_event_loader.h"
#include "gameplay/actors/actor_interfaces.h"

namespace Korvane {

using Halden::Excel2Json::Export::TableMoto;

class RoleAnimController : public engine::Component, public IMotorChanged<const TableMoto&> {
 public:
  // The animator's parameters.
  static inline const std::string TRIGGER_DEAD = "Trigger_Dead";
  static inline const std::string TRIGGER_FINISH = "Trigger_Finish";
  static inline const std::string TRIGGER_DRIVE_START = "Trigger_DriveStart";
  static inline const std::string TRIGGER_DRIVE_START2 = "Trigger_DriveStart2";
  static inline const std::string TRIGGER_JUMP = "Trigger_Jump";
  static inline const std::string TRIGGER_TURN_L = "Trigger_TurnL";
  static inline const std::string TRIGGER_TURN_R = "Trigger_TurnR";
  static inline const std::string TRIGGER_HELLO = "Trigger_Hello";
  static inline const std::string TRIGGER_SHOW = "Trigger_Show";
  static inline const std::string TRIGGER_DRIVING = "TriggerDriving";
  static inline const std::string JUMP_ID = "Jump_ID";
  static inline const std::string STATE_DRIVING = "Driving";
  // The turn states of the bundled rider controller.
  static inline const std::string STATE_TURN_L = "Turn_L";
  static inline const std::string STATE_TURN_R = "Turn_R";
  // The action id of the landing after a jump.
  static constexpr int LAND_JUMP_ID = 6;

  static const std::string* const ALL_TRIGGERS[10];

  engine::Ref<engine::Animator> Animator;
  engine::Ref<Halden::AnimatorEventLoader> AnimatorEvent;
  std::map<std::string, Halden::ClipRef> Clips;
  bool IsInJumpShowing = false;

  // Gives the animator its own clips, binds the event loader and gathers the clips by name.
  // engine::EngineError naming the clip when the controller has two clips of one name. A rider
  // without an animator controller has nothing to animate: the driver then does nothing.
  void Setup(const TableMoto& row);
  // Removes every event the loader added and gathers the clips again.
  void OnMotorChanged(const TableMoto& row) override;

  void ResetAllTriggers();
  void TriggerDead() { Trigger(TRIGGER_DEAD); }
  void TriggerRide() { Trigger(TRIGGER_DRIVING); }
  void TriggerTurnLeft() { Trigger(TRIGGER_TURN_L); }
  void TriggerTurnRight() { Trigger(TRIGGER_TURN_R); }
  // The jump trigger with JUMP_ID = id: a jump clip, or the landing with LAND_JUMP_ID.
  void TriggerAction(int id);
  // False while the base layer cross-fades; else whether its current state has that name.
  [[nodiscard]] bool IsInState(const std::string& name) const;
  // The clip of that name; engine::EngineError naming it when the controller has none.
  [[nodiscard]] const Halden::ClipRef& GetClip(const std::string& name) const;
  [[nodiscard]] bool HasController() const;

 protected:
  void OnAdded() override { Animator = Owner().Get<engine::Animator>(); }

 private:
  void Trigger(const std::string& trigger);
  void CollectClips();

  engine::Subscription statesEntered_;
};

// The motorbike's target points of the rider's limbs and spine; any may be absent.
struct IKPointsClass {
  engine::Ref<engine::SceneObject> rightHand, leftHand, rightFoot, leftFoot, rightKnee, leftKnee;
  engine::Ref<engine::SceneObject> hips, spine, chest, upChest, neck;
};

// A stored pose of the target points: local positions and local Euler angles in degrees.
struct IKPreset {
  engine::Vec3 RightHandPosition{0.f}, RightHandRotation{0.f};
  engine::Vec3 LeftHandPosition{0.f}, LeftHandRotation{0.f};
  engine::Vec3 RightFootPosition{0.f}, RightFootRotation{0.f};
  engine::Vec3 LeftFootPosition{0.f}, LeftFootRotation{0.f};
  engine::Vec3 RightKneePosition{0.f}, LeftKneePosition{0.f};
  engine::Vec3 HipsRotation{0.f}, SpineRotation{0.f}, ChestRotation{0.f}, UpChestRotation{0.f},
      NeckRotation{0.f};

  // Writes the preset into the points (for authoring poses; nothing in a level applies one).
  void Set(IKPointsClass& points) const;
};

class BikeAnimation : public engine::Component {
 public:
  BikeAnimation() = default;
  // A copy has the settings and points; it binds to its own player's animator.
  BikeAnimation(const BikeAnimation& other)
      : engine::Component(other),
        player(other.player),
        ikActive(other.ikActive),
        IKPoints(other.IKPoints),
        Presets(other.Presets),
        PresetIndex(other.PresetIndex),
        RestTime(other.RestTime) {}

  // The motorbike's child that holds the target points, and their names below it.
  static inline const std::string POINTS_OBJECT = "IKPoints";

  engine::Ref<engine::SceneObject> player;
  bool ikActive = true;
  IKPointsClass IKPoints;
  std::vector<IKPreset> Presets;
  int PresetIndex = 0;
  float RestTime = 5.f;

  // Takes the target points of the motorbike the rider sits on: the "IKPoints" object of the
  // nearest ancestor that has one. Without one the points are left absent.
  void AttachTo(engine::SceneObject& rider);
  // The pass itself; subscribed to the player's animator.
  void OnAnimatorIK(int layer);

 protected:
  void OnAdded() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  void Bind();
  engine::Ref<engine::Animator> animator_;
  engine::Subscription ikSubscription_;
};

}  // namespace Korvane
