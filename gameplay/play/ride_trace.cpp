/*
 * Turns platform and drop-down events, plus a per-frame look at the current carrier, into text
 * lines for two callbacks. A nested listener receives the events; a platform jump is kept as
 * pending text until the rider's clip can be named, and is told by the animator's state callback
 * or by Frame, whichever comes first. Frame looks up the carrier afresh, resubscribes when the
 * animator changes, and compares the parts' flags with its own remembered ones, so that a landing,
 * a run-up or the finish is told on the change and not on every frame.
 */
#include "gameplay/play/ride_trace.h"

#include <any>
#include <cstdio>
#include <vector>

#include "engine/anim/animator.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "gameplay/actors/rider/role.h"
#include "gameplay/actors/rider/role_actions.h"
#include "gameplay/actors/rider/role_anim_controller.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/actors/vehicle/moto_body.h"
#include "gameplay/actors/vehicle/moto_parts.h"
#include "gameplay/tones/tone_messages.h"
#include "gameplay/world/world_lookup.h"

namespace Korvane {

using Halden::EventID;

class RideTrace::Listener final : public Halden::IHandleEvent {
 public:
  explicit Listener(RideTrace& trace) : trace_(trace) {
    listener_ = std::make_unique<Halden::EventListener>(this, true);
  }
  ~Listener() override {
    if (listener_) listener_->Dispose();
  }
  std::vector<EventID> EventList() override { return {EventID::OnTriggerPlatform, EventID::OnMotoDropDown}; }
  void HandleEvent(EventID id, const std::any& data) override {
    if (id == EventID::OnMotoDropDown) {
      trace_.OnDropDown();
      return;
    }
    // The pointer form of any_cast gives null instead of throwing when the payload has another
    // type, so such an event is dropped.
    const auto* msg = std::any_cast<OnTriggerPlatformMsg>(&data);
    if (!msg) return;
    // An ordinary jump lasts distance over speed plus 0.1 s: 12 units at 10 units per second give
    // 1.3 s. A speed of zero or less skips the division and leaves 0.1 s. A special jump uses
    // TotalTime instead, turned from milliseconds into seconds.
    const float air = (msg->Speed > 0.f ? msg->Distance / msg->Speed : 0.f) + 0.1f;
    trace_.OnPlatform(msg->Duration, msg->Distance, msg->IsHigh, msg->IsSpecialJump,
                      msg->IsSpecialJump ? msg->TotalTime / 1000.f : air);
  }

 private:
  RideTrace& trace_;
  std::unique_ptr<Halden::EventListener> listener_;
};

RideTrace::RideTrace(Teller song, Teller level)
    : song_(std::move(song)), level_(std::move(level)), listener_(std::make_unique<Listener>(*this)) {}

RideTrace::~RideTrace() = default;

void RideTrace::OnPlatform(float durationMs, float distance, bool high, bool special, float airSeconds) {
  char text[160];
  std::snprintf(text, sizeof text, "jump: platform %.0f ms, %.1f units%s%s, %.2f s in the air", durationMs,
                distance, high ? ", high" : "", special ? ", special" : "", airSeconds);
  // The rider's clip is known once every listener has heard the platform: told next frame.
  pendingJump_ = text;
  // A second platform before the text is told replaces it, so the latest jump wins. The two flags
  // end separately: jumpPending_ when the line is told, jumping_ when Frame sees the landing.
  jumpPending_ = true;
  jumping_ = true;
}

void RideTrace::OnDropDown() { song_("drop-down: the motorbike comes down; the rider lands"); }

void RideTrace::TellPendingJump(const Role& role) {
  // Both the state callback and Frame call this; clearing the flag on the first call keeps the
  // jump from being told twice.
  if (!jumpPending_) return;
  jumpPending_ = false;
  const RoleActions* actions = role.RoleActions.Get();
  const TableJumpAnimation* pick = actions && actions->RoleJump ? actions->RoleJump->LastPick() : nullptr;
  song_(pendingJump_ + "; rider clip " + (pick ? pick->AnimtionName : std::string("none (no row fits)")));
}

void RideTrace::Frame() {
  Character* carrier = CurrentCarrier();
  Moto* moto = carrier ? carrier->Moto.Get() : nullptr;
  Role* role = carrier ? carrier->Role.Get() : nullptr;
  // Returning here leaves the remembered flags untouched, so a pending jump waits for a frame that
  // has both motorbike and rider.
  if (!moto || !role) return;

  RoleAnimController* anim = role->AnimController.Get();
  engine::Animator* animator = anim ? anim->Animator.Get() : nullptr;
  // The subscription belongs to one animator. On a change, even to none, the old one is dropped
  // first, so states of the previous animator are no longer told.
  if (animator != animator_.Get()) {
    animator_ = animator;
    states_.Reset();
    if (animator)
      states_ = animator->StateEntered.Subscribe([this, animator, role](int layer, const std::string& state) {
        if (layer != 0 || state == RoleAnimController::STATE_DRIVING) return;
        // The jump comes before the clip it started.
        TellPendingJump(*role);
        std::string line = "rider: " + state;
        // The clip of the state entered (the animator's current clip is the one being left).
        if (const auto& controller = animator->Controller())
          for (const auto& s : controller->Layers()[0].states)
            if (s.name == state && s.clip) line += " (" + controller->Resolve(s.clip)->name + ")";
        song_(line);
      });
  }

  // Tells a jump that no state callback has told yet, and does so before the landing check, so the
  // jump line precedes its landing line.
  TellPendingJump(*role);

  if (const MotoJump* jump = moto->MotoJump.Get(); jump && jumping_ && !jump->IsActive) {
    jumping_ = false;
    char text[96];
    const MotoBody* body = moto->MotoBody.Get();
    std::snprintf(text, sizeof text, "landed: height %.2f, pitch %.1f degrees", moto->GetTransform().LocalPosition().y + 0.f,
                  (body ? body->Angle : 0.f) + 0.f);  // + 0: no "-0.0"
    std::string line = text;
    if (jump->IsSpecial) {
      // The landing burst (shake and effect) is timed from the platform, not the flight.
      char burst[128];
      if (jump->HasLanded)
        std::snprintf(burst, sizeof burst, "; the landing burst fired at %.2f s of the %.2f s flight", jump->LandTime,
                      jump->SpecialDuration);
      else
        std::snprintf(burst, sizeof burst, "; no landing burst: its time %.2f s comes after the %.2f s flight",
                      jump->LandTime, jump->SpecialDuration);
      line += burst;
    }
    song_(line);
  }

  if (const MotoRush* rush = moto->MotoRush.Get()) {
    const MotoBody* body = moto->MotoBody.Get();
    // A new run-up rearms the wheelie line, which is then told at most once per run-up.
    if (rush->IsRushing && !rushing_) wheelieTop_ = false;
    // The wheelie counts as reached when the angle is at or below MAX_ANGLE, so the limit is
    // approached from above.
    if (rush->IsRushing && body && !wheelieTop_ && body->Angle <= MotoRush::MAX_ANGLE) {
      wheelieTop_ = true;
      char text[96];
      std::snprintf(text, sizeof text, "run-up: the wheelie reaches %.1f degrees after %.3f s", body->Angle,
                    rush->RushElapsed);
      level_(text);
    }
    if (!rush->IsRushing && rushing_) level_("run-up: the wheelie is back at 0 degrees");
    // Stored last, because both edge tests above need the value of the previous frame.
    rushing_ = rush->IsRushing;
  }

  if (const MotoFinish* finish = moto->MotoFinish.Get()) {
    // Neither finish flag is ever cleared, so the glide's start and end are each told once in the
    // life of this object. The end also needs the start to have been told.
    if (finish->IsEasing && !finishTold_) {
      finishTold_ = true;
      const engine::SceneObject* point = finish->RootPoint.Get();
      char text[128];
      std::snprintf(text, sizeof text, "finish: %s plays; the motorbike glides from x %+.2f to the centre line",
                    std::string(MotoFinish::FINISH_CLIP).c_str(),
                    point ? point->GetTransform().LocalPosition().x : 0.f);
      level_(text);
    }
    if (finishTold_ && !finish->IsEasing && !glideTold_) {
      glideTold_ = true;
      level_("finish: the motorbike is on the centre line");
    }
  }
}

}  // namespace Korvane
