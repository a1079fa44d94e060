/*
 * Drives the rider's animator and pulls the body onto the motorbike's target points. Setup checks
 * the controller, binds the event loader, fills the clip table and listens for state changes;
 * after that, actions go through triggers, with all the others reset first. Separately,
 * BikeAnimation subscribes to the animator's IK pass and on each pass copies the poses of the
 * points found by AttachTo. Both halves hold their objects through Ref and pass over those that
 * are gone.
 */
#include "gameplay/actors/rider/role_anim_controller.h"

#include <set>

#include "engine/core/errors.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "framework/utils/static_utlis.h"

namespace Korvane {

// A trigger missing from this list would survive ResetAllTriggers. The table stores addresses, not
// text, so it does not matter whether the strings are constructed before it.
const std::string* const RoleAnimController::ALL_TRIGGERS[10] = {
    &TRIGGER_DEAD,  &TRIGGER_FINISH, &TRIGGER_DRIVE_START, &TRIGGER_DRIVE_START2, &TRIGGER_JUMP,
    &TRIGGER_TURN_L, &TRIGGER_TURN_R, &TRIGGER_HELLO,      &TRIGGER_SHOW,         &TRIGGER_DRIVING};

bool RoleAnimController::HasController() const {
  const engine::Animator* animator = Animator.Get();
  return animator && animator->Controller();
}

void RoleAnimController::Setup(const TableMoto& /*row*/) {
  // An animator assigned beforehand is kept; otherwise the rider's own object must carry one.
  if (!Animator) Animator = Owner().Get<engine::Animator>();
  engine::Animator* animator = Animator.Get();
  // A rider without a controller is allowed: nothing is bound, the clip table stays empty, and
  // HasController tells the jump action to add no events.
  if (!animator || !animator->Controller()) {
    engine::Log::Warning("rider \"", Owner().Name(), "\": no animator controller; the rider is not animated");
    return;
  }
  // Two clips of one name would leave one of them shared with every other rider.
  std::set<std::string> names;
  // Runs before the loader is bound, so a refused controller has had no events added here. Empty
  // clip entries are passed over.
  for (const Halden::ClipRef& clip : animator->Controller()->Clips())
    if (clip && !names.insert(clip->name).second)
      throw engine::EngineError("rider \"" + Owner().Name() + "\": the animator controller has two clips named \"" +
                                clip->name + "\"");
  AnimatorEvent = Halden::AnimatorEventLoader::BuildBind(*animator, true);
  // Filled only after the loader is bound, so the table holds the clips the controller has from
  // then on.
  CollectClips();
  // Entering any state on layer 0 ends the jump show. If a clip with its close event at 0.8 is
  // left at 0.5, that event never comes, and the flag would go on blocking turns. Other layers do
  // not count.
  statesEntered_ = animator->StateEntered.Subscribe([this](int layer, const std::string&) {
    if (layer == 0) IsInJumpShowing = false;
  });
}

// Leaves the clips without events; whoever needs them must add them again afterwards, as the jump
// action's Reload does.
void RoleAnimController::OnMotorChanged(const TableMoto& /*row*/) {
  if (Halden::AnimatorEventLoader* loader = AnimatorEvent.Get()) loader->RemoveAllEvent();
  if (HasController()) CollectClips();
}

// Dereferences the animator unchecked, so callers first make sure there is one.
void RoleAnimController::CollectClips() { Clips = Halden::StaticUtlis::GetAnimatorClipsToDic(*Animator); }

// The reference points into Clips and is good only until the next CollectClips. An unknown name
// throws, so bad table content shows when it is loaded and not at the first jump.
const Halden::ClipRef& RoleAnimController::GetClip(const std::string& name) const {
  auto it = Clips.find(name);
  if (it == Clips.end())
    throw engine::EngineError("rider \"" + Owner().Name() + "\": the animator controller has no clip \"" + name + "\"");
  return it->second;
}

void RoleAnimController::ResetAllTriggers() {
  if (engine::Animator* animator = Animator.Get())
    for (const std::string* trigger : ALL_TRIGGERS) animator->ResetTrigger(*trigger);
}

void RoleAnimController::Trigger(const std::string& trigger) {
  // Clears triggers that were set but not yet used, so an older request cannot fire after this
  // one.
  ResetAllTriggers();
  if (engine::Animator* animator = Animator.Get()) animator->SetTrigger(trigger);
}

// Jumps and the landing share one trigger; the id tells the controller which clip is meant.
void RoleAnimController::TriggerAction(int id) {
  ResetAllTriggers();
  engine::Animator* animator = Animator.Get();
  if (!animator) return;
  animator->SetTrigger(TRIGGER_JUMP);
  animator->SetInteger(JUMP_ID, id);
}

bool RoleAnimController::IsInState(const std::string& name) const {
  const engine::Animator* animator = Animator.Get();
  // During a transition on layer 0 the answer is false for both the state being left and the one
  // being entered.
  if (!animator || animator->IsInTransition(0)) return false;
  return animator->IsInState(0, name);
}

// ---- IK ----

namespace {

// A null position or angle leaves that part of the point's pose as it is, and an empty point is
// skipped.
void SetLocal(const engine::Ref<engine::SceneObject>& point, const engine::Vec3* position, const engine::Vec3* angles) {
  engine::SceneObject* o = point.Get();
  if (!o) return;
  if (position) o->GetTransform().SetLocalPosition(*position);
  if (angles) o->GetTransform().SetLocalEulerAngles(*angles);
}

}  // namespace

// Moves the target points, not the rider's bones; the next IK pass picks the new poses up. Hands
// and feet take position and angles, knees a position only, the trunk and neck angles only.
void IKPreset::Set(IKPointsClass& p) const {
  SetLocal(p.rightHand, &RightHandPosition, &RightHandRotation);
  SetLocal(p.leftHand, &LeftHandPosition, &LeftHandRotation);
  SetLocal(p.rightFoot, &RightFootPosition, &RightFootRotation);
  SetLocal(p.leftFoot, &LeftFootPosition, &LeftFootRotation);
  SetLocal(p.rightKnee, &RightKneePosition, nullptr);
  SetLocal(p.leftKnee, &LeftKneePosition, nullptr);
  SetLocal(p.hips, nullptr, &HipsRotation);
  SetLocal(p.spine, nullptr, &SpineRotation);
  SetLocal(p.chest, nullptr, &ChestRotation);
  SetLocal(p.upChest, nullptr, &UpChestRotation);
  SetLocal(p.neck, nullptr, &NeckRotation);
}

void BikeAnimation::OnAdded() {
  // A player chosen beforehand stays; by default the component animates its own object.
  if (!player) player = &Owner();
  Bind();
}

// After cloning, the references still name the original's objects and are mapped to the copy's. A
// new member of IKPoints must join this list, or the copy would go on following the original's
// point. Bind then moves the subscription to the copy's animator.
void BikeAnimation::OnRemapAfterClone(const engine::CloneMap& map) {
  player = map.Map(player);
  for (engine::Ref<engine::SceneObject>* point :
       {&IKPoints.rightHand, &IKPoints.leftHand, &IKPoints.rightFoot, &IKPoints.leftFoot, &IKPoints.rightKnee,
        &IKPoints.leftKnee, &IKPoints.hips, &IKPoints.spine, &IKPoints.chest, &IKPoints.upChest, &IKPoints.neck})
    *point = map.Map(*point);
  Bind();
}

void BikeAnimation::Bind() {
  // Dropped first, so the previous animator no longer calls in, even when the new player has none.
  ikSubscription_.Reset();
  engine::SceneObject* p = player.Get();
  animator_ = p ? p->Get<engine::Animator>() : nullptr;
  if (engine::Animator* animator = animator_.Get())
    ikSubscription_ = animator->IKPass.Subscribe([this](int layer) { OnAnimatorIK(layer); });
}

void BikeAnimation::AttachTo(engine::SceneObject& rider) {
  // Cleared before the search, so a rider moved to a motorbike without points does not keep
  // reaching for the old one.
  IKPoints = {};
  engine::Transform* points = nullptr;
  // Climbs from the rider's parent and stops at the nearest ancestor that has the points object,
  // so the motorbike the rider sits on wins over anything higher up.
  for (engine::Transform* t = rider.GetTransform().Parent(); t && !points; t = t->Parent())
    points = t->Find(POINTS_OBJECT);
  if (!points) return;
  // A name the motorbike lacks gives an empty reference, which the IK pass skips.
  auto find = [&](const char* name) -> engine::Ref<engine::SceneObject> {
    engine::Transform* child = points->Find(name);
    return child ? engine::Ref<engine::SceneObject>(&child->Owner()) : engine::Ref<engine::SceneObject>();
  };
  IKPoints.rightHand = find("RightHand");
  IKPoints.leftHand = find("LeftHand");
  IKPoints.rightFoot = find("RightFoot");
  IKPoints.leftFoot = find("LeftFoot");
  IKPoints.rightKnee = find("RightKnee");
  IKPoints.leftKnee = find("LeftKnee");
  IKPoints.hips = find("Hips");
  IKPoints.spine = find("Spine");
  IKPoints.chest = find("Chest");
  IKPoints.upChest = find("UpChest");
  IKPoints.neck = find("Neck");
}

// Reads the points afresh on each pass, so hands and feet follow the motorbike as it moves. The
// layer is ignored: each layer's pass gets the same targets.
void BikeAnimation::OnAnimatorIK(int /*layer*/) {
  engine::Animator* animator = animator_.Get();
  if (!animator || !animator->Enabled() || !ikActive) return;
  using engine::IKGoal;
  using engine::IKHint;
  for (IKGoal goal : {IKGoal::RightHand, IKGoal::LeftHand, IKGoal::RightFoot, IKGoal::LeftFoot}) {
    animator->SetIKPositionWeight(goal, 1.f);
    animator->SetIKRotationWeight(goal, 1.f);
  }
  animator->SetIKHintPositionWeight(IKHint::LeftKnee, 1.f);
  animator->SetIKHintPositionWeight(IKHint::RightKnee, 1.f);
  auto goal = [&](const engine::Ref<engine::SceneObject>& point, IKGoal g) {
    if (engine::SceneObject* o = point.Get()) {
      animator->SetIKPosition(g, o->GetTransform().Position());
      animator->SetIKRotation(g, o->GetTransform().Rotation());
    }
  };
  goal(IKPoints.rightHand, IKGoal::RightHand);
  goal(IKPoints.leftHand, IKGoal::LeftHand);
  goal(IKPoints.rightFoot, IKGoal::RightFoot);
  goal(IKPoints.leftFoot, IKGoal::LeftFoot);
  // A knee is only a hint for the way the leg bends, so it has a position and no rotation.
  if (engine::SceneObject* o = IKPoints.leftKnee.Get())
    animator->SetIKHintPosition(IKHint::LeftKnee, o->GetTransform().Position());
  if (engine::SceneObject* o = IKPoints.rightKnee.Get())
    animator->SetIKHintPosition(IKHint::RightKnee, o->GetTransform().Position());
  auto bone = [&](const engine::Ref<engine::SceneObject>& point, engine::HumanBone b) {
    if (engine::SceneObject* o = point.Get()) animator->SetBoneLocalRotation(b, o->GetTransform().Rotation());
  };
  bone(IKPoints.hips, engine::HumanBone::Hips);
  bone(IKPoints.spine, engine::HumanBone::Spine);
  bone(IKPoints.chest, engine::HumanBone::Chest);
  bone(IKPoints.upChest, engine::HumanBone::UpperChest);
}

}  // namespace Korvane
