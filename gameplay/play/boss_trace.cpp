/*
 * Tells a boss fight as lines of text. Notices from the event centre reach the nested Listener,
 * while missiles, strips and mines come through signals the constructor subscribes to. Both ways
 * end in Tell, which formats the line and passes it to the teller. The world cache is looked up
 * anew for each notice, so a missing world or boss gives placeholder values in the line.
 */
#include "gameplay/play/boss_trace.h"

#include <any>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "data/tables/table_helper.h"
#include "engine/core/transform.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/bosses/boss_ai.h"
#include "gameplay/bosses/land_mine_attack.h"
#include "gameplay/bosses/missiles_attack.h"
#include "gameplay/bosses/road_warn.h"
#include "gameplay/world/world_lookup.h"

namespace Korvane {

using Halden::EventID;

namespace {

// The boss's name by its table id ("boss 4" for an id the table lacks).
std::string BossName(int32_t id) {
  for (const auto& row : Halden::Excel2Json::Export::TableHelper::AllTables().boss.Data)
    if (row.Id == id) return row.Name;
  return "boss " + std::to_string(id);
}

// A world point as a lateral offset beside the carrier, and the motorbike's own.
bool BesideRider(const engine::Vec3& at, float& lane, float& rider) {
  // Returns false without a carrier, and the caller then leaves the lanes out of its line. The
  // point is taken into the carrier's own space, so its x is the sideways offset whatever way the
  // road turns.
  const WorldCache* cache = CurrentWorldCache();
  const Character* carrier = cache ? cache->Character.Get() : nullptr;
  if (!carrier) return false;
  lane = carrier->GetTransform().InverseTransformPoint(at).x + 0.f;
  // Two decimals would show -0.004 as "-0.00"; anything nearer than 0.005 becomes plain 0.
  if (std::fabs(lane) < 5e-3f) lane = 0.f;  // no "-0.00"
  
  const Moto* moto = carrier->Moto.Get();
  rider = moto ? moto->GetTransform().LocalPosition().x : 0.f;
  return true;
}

}  // namespace

class BossTrace::Listener final : public Halden::IHandleEvent {
 public:
  explicit Listener(BossTrace& trace) : trace_(trace) {
    listener_ = std::make_unique<Halden::EventListener>(this, true);
  }
  ~Listener() override {
    if (listener_) listener_->Dispose();
  }
  // An id listed here needs its case in HandleEvent, as the default drops it without a line.
  std::vector<EventID> EventList() override {
    return {EventID::OnBossAppearWarn, EventID::OnBossAppear, EventID::OnBossDisappear, EventID::OnBossHpChanged,
            EventID::BossDead, EventID::OnLandMineDisappear};
  }
  void HandleEvent(EventID id, const std::any& data) override {
    const WorldCache* cache = CurrentWorldCache();
    const Boss* boss = cache ? cache->Boss.Get() : nullptr;
    // Without a world the id is 0, which gives "boss 0" unless the table has such a row.
    const std::string name = BossName(cache ? cache->BossId : 0);
    switch (id) {
      case EventID::OnBossAppearWarn: {
        // The stage times live in the BossAI ability; a boss without it is told with 0.000 s.
        const auto* ai = boss ? boss->FindAbility<BossAI>() : nullptr;
        trace_.Tell("boss: warning, %s on stage at %.3f s", name.c_str(), ai ? ai->AppearTime : 0.f);
        return;
      }
      case EventID::OnBossAppear: {
        const auto* ai = boss ? boss->FindAbility<BossAI>() : nullptr;
        const BossBlackboard* board = boss ? boss->Blackboard : nullptr;
        trace_.Tell("boss: %s on stage until %.3f s, %d of %d hit points", name.c_str(),
                    ai ? ai->DisappearTime : 0.f, board ? board->Hp() : 0, board ? board->MaxHp : 0);
        return;
      }
      case EventID::OnBossDisappear:
        trace_.Tell("boss: %s leaves the stage", name.c_str());
        return;
      case EventID::OnBossHpChanged:
        // The name comes from the message's own blackboard, not from the cache, so it belongs to
        // the boss whose points changed.
        if (const auto* m = std::any_cast<OnBossHpChangedMessage>(&data); m && m->Blackboard)
          trace_.Tell("boss: %s hit points %d (%+d)", BossName(m->Blackboard->Id).c_str(), m->Blackboard->Hp(),
                      m->Modify);
        return;
      case EventID::BossDead:
        trace_.Tell("boss: %s beaten", name.c_str());
        return;
      case EventID::OnLandMineDisappear:
        trace_.Tell("mine: taken off the road");
        return;
      default:
        return;
    }
  }

 private:
  BossTrace& trace_;
  std::unique_ptr<Halden::EventListener> listener_;
};

// Members are destroyed in reverse order of declaration, so the subscriptions and the listener go
// before song_, the teller they call.
BossTrace::BossTrace(Teller song) : song_(std::move(song)), listener_(std::make_unique<Listener>(*this)) {
  // The signal belongs to the class, not to one boss. The flight is the trigger time less t: a
  // shot for 12.5 s fired at 11.0 s has 1.500 s of flight.
  fired_ = MissilesAttack::Fired().Subscribe(
      [this](const MissilesAttack&, const MissilesAttack::AttackActionData& shot, float t) {
        char lanes[64] = "";
        size_t at = 0;
        for (float x : shot.XOffsets)
          at += static_cast<size_t>(std::snprintf(lanes + at, sizeof lanes - at, " %+.2f", x));
        Tell("missile: launch for %.3f s (%.3f s of flight), lanes%s", shot.TriggerTime, shot.TriggerTime - t, lanes);
      });
  // One signal carries both ends of a strip: playing is true when it starts and false when it has
  // faded.
  strips_ = RoadWarn::Played().Subscribe([this](const RoadWarn& warn, bool playing) {
    if (playing) Tell("strip: lane %+.2f, full width in %.2f s", warn.XOffset, warn.WarnDuration);
    else Tell("strip: lane %+.2f faded out", warn.XOffset);
  });
  exploded_ = MissilePoolObject::Exploded().Subscribe(
      [this](const MissilePoolObject&, const engine::Vec3& point, bool hit) {
        float lane = 0.f, rider = 0.f;
        if (BesideRider(point, lane, rider))
          Tell("missile: impact at lane %+.2f, rider at %+.2f: %s", lane, rider, hit ? "hit" : "clear");
        else
          Tell("missile: impact: %s", hit ? "hit" : "clear");
      });
  planted_ = LandMineAttack::Planted().Subscribe(
      [this](const LandMineAttack&, const LandMineAttack::AttackActionData& group, float) {
        char mines[160] = "";
        size_t at = 0;
        // snprintf returns the length it wanted to write, so `at` can pass the buffer's end when
        // the text is cut; the check then stops the loop. XOffsets must have an entry for each
        // clip time.
        for (size_t i = 0; i < group.ClipTimes.size() && at < sizeof mines; ++i)
          at += static_cast<size_t>(
              std::snprintf(mines + at, sizeof mines - at, " %.3f s at %+.2f", group.ClipTimes[i], group.XOffsets[i]));
        Tell("mines: %zu planted:%s", group.ClipTimes.size(), mines);
      });
  mines_ = LandMinePoolObject::Exploded().Subscribe([this](const LandMinePoolObject&, bool hit) {
    Tell(hit ? "mine: exploded under the rider: hit" : "mine: shot down");
  });
}

BossTrace::~BossTrace() = default;

// The arguments go through C varargs, so they must match the format and strings must be passed as
// c_str(). A line is cut at 255 characters.
void BossTrace::Tell(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  song_(text);
}

}  // namespace Korvane
