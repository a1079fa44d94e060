/*
 * Carries out the rider's turn, jump and death by setting triggers on the animator driver, which
 * is looked up through the rider at each call. A payload of an unexpected type does nothing. The
 * jump action also hangs events on the jump clips that raise and lower the driver's
 * IsInJumpShowing, and while that flag is up turns are ignored.
 */
#include "gameplay/actors/rider/role_actions.h"

#include <cmath>
#include <utility>

#include "data/tables/table_helper.h"
#include "engine/math/random.h"
#include "framework/events/event_listener.h"
#include "gameplay/actors/rider/role.h"
#include "gameplay/actors/rider/role_anim_controller.h"
#include "gameplay/tones/tone_messages.h"

namespace Korvane {

using Halden::Excel2Json::Export::TableHelper;

namespace {
RoleAnimController* AnimOf(const engine::Ref<Korvane::Role>& role) {
  Korvane::Role* r = role.Get();
  return r ? r->AnimController.Get() : nullptr;
}
}  // namespace

// ---- EventAction ----

EventAction::~EventAction() = default;

void EventAction::Listen() {
  if (!EventList().empty()) Listener = std::make_unique<Halden::EventListener>(this, true);
}

void EventAction::Dispose() {
  if (Listener) Listener->Dispose();
  Listener.reset();
  OnDispose();
}

// ---- RoleTurnAction ----

void RoleTurnAction::Execute(const std::any& payload) {
  // The cast needs exactly a float; a double or int gives null. With the dead zone of 0.01, -0.3
  // turns left, 0.3 turns right and 0.005 does nothing.
  const auto* delta = std::any_cast<float>(&payload);
  if (!delta || std::fabs(*delta) <= DEAD_ZONE) return;
  RoleAnimController* anim = AnimOf(Role);
  if (!anim || anim->IsInJumpShowing) return;
  if (*delta < 0.f) {
    // A turn already playing is not triggered again by further leans. During a transition
    // IsInState answers false, so the trigger is set again then.
    if (!anim->IsInState(RoleAnimController::STATE_TURN_L)) anim->TriggerTurnLeft();
  } else if (!anim->IsInState(RoleAnimController::STATE_TURN_R)) {
    anim->TriggerTurnRight();
  }
}

// ---- RoleJumpAction ----

RoleJumpAction::RoleJumpAction(Korvane::Role* role) : RoleAction(role) {
  Listen();
  LoadJumpShows();
}

void RoleJumpAction::LoadJumpShows() {
  // The list holds pointers into the table, not copies, so the table's rows must stay in place
  // while the action lives.
  JumpAnimations.clear();
  for (const TableJumpAnimation& row : TableHelper::AllTables().jumpAnimation.Data) JumpAnimations.push_back(&row);
  RoleAnimController* anim = AnimOf(Role);
  if (!anim || !anim->HasController()) return;
  Halden::AnimatorEventLoader* loader = anim->AnimatorEvent.Get();
  for (const TableJumpAnimation* row : JumpAnimations) {
    // Looked up before the loader is checked, so a row naming an unknown clip throws even without
    // a loader.
    const Halden::ClipRef& clip = anim->GetClip(row->AnimtionName);
    if (!loader) continue;
    // A negative time means the row wants no such event.
    if (row->OpenJumpShowNormalized >= 0.f)
      loader->AddEvent(clip, row->OpenJumpShowNormalized, [anim] { anim->IsInJumpShowing = true; });
    if (row->CloseJumpShowNormalized >= 0.f)
      loader->AddEvent(clip, row->CloseJumpShowNormalized, [anim] { anim->IsInJumpShowing = false; });
  }
}

void RoleJumpAction::Execute(const std::any& payload) {
  // Cleared first, so a wrong payload or a length no row fits leaves no pick behind.
  lastPick_ = nullptr;
  const auto* msg = std::any_cast<OnTriggerPlatformMsg>(&payload);
  if (!msg) return;
  const float d = msg->Duration;
  // Rows that do not fit are swapped behind the ones left to try: no row is tried twice.
  size_t n = JumpAnimations.size();
  // With rows A, B, C and a first try of B that does not fit, the order becomes A, C, B and only A
  // and C remain. When none is left, no clip is triggered.
  while (n > 0) {
    const size_t i = static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(n)));
    const TableJumpAnimation* row = JumpAnimations[i];
    // Both bounds are exclusive: a range of 500 to 800 takes 501 but neither 500 nor 800.
    if (row->ClipMsMin < d && d < row->ClipMsMax) {
      lastPick_ = row;
      if (RoleAnimController* anim = AnimOf(Role)) anim->TriggerAction(row->JumpId);
      return;
    }
    std::swap(JumpAnimations[i], JumpAnimations[n - 1]);
    --n;
  }
}

// ---- RoleDeadAction ----

void RoleDeadAction::Execute(const std::any& /*payload*/) {
  if (RoleAnimController* anim = AnimOf(Role)) anim->TriggerDead();
}

}  // namespace Korvane
