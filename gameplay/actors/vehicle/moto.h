#pragma once
// The player's motorbike: the root component of a motor template, which assembles the
// behaviour parts on the root object, initialises them from the motor's table row and the
// shared curve asset, and measures the body rig.
//
// The motorbike hangs under the carrier with a zero local pose; its local x is the steering
// position. Its event receiver routes the three events that concern it (drags, platform
// triggers, drop-downs) to its parts while it lives; a destroyed or reloaded motorbike hears
// nothing more.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/tables/table_rows.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/events/event_interfaces.h"
#include "framework/singleton/interfaces.h"
#include "gameplay/actors/actor_interfaces.h"
#include "gameplay/chart/level_inputs.h"

namespace engine {
class ClipPlayer;
}

namespace Halden {
class EventListener;
}

namespace Korvane {

using Halden::Excel2Json::Export::TableMoto;

class MotoBody;
class MotoLean;
class MotoWheel;
class MotoRush;
class MotoMovingX;
class MotoJump;
class MotoFinish;
class MotoDead;
class MotoVfx;
class RimEffectPro;
class MotoTrail;
class MotorPowerRush;
class MotoEngine;
class Moto;

class MotoEventReceiver : public engine::Component,
                          public Halden::IHandleEvent,
                          public Halden::IInitialize<Korvane::Moto*>,
                          public IReload {
 public:
  MotoEventReceiver();
  ~MotoEventReceiver() override;

  engine::Ref<Korvane::Moto> Moto;
  std::unique_ptr<Halden::EventListener> Listener;

  // Keeps the motorbike and registers the listener (once).
  void Initialize(Korvane::Moto* moto) override;
  // Disposes the listener and forgets it.
  void Reload() override;

  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnDestroyed() override { Reload(); }
};

class Moto : public engine::Component,
             public Halden::IBuildBind<>,
             public Halden::IInitialize<const TableMoto&, const MotoCurveData&> {
 public:
  int32_t MotorId = 0;
  // The root's clip player, played by the finish and crash parts.
  engine::Ref<engine::ClipPlayer> Animation;
  engine::Ref<Korvane::MotoBody> MotoBody;
  engine::Ref<Korvane::MotoLean> MotoLean;
  engine::Ref<Korvane::MotoWheel> MotoWheel;
  engine::Ref<Korvane::MotoRush> MotoRush;
  engine::Ref<Korvane::MotoMovingX> MotoMovingX;
  engine::Ref<Korvane::MotoJump> MotoJump;
  engine::Ref<Korvane::MotoFinish> MotoFinish;
  engine::Ref<Korvane::MotoDead> MotoDead;
  engine::Ref<Korvane::MotoVfx> MotoVfx;
  engine::Ref<RimEffectPro> RimEffect;
  engine::Ref<Korvane::MotoTrail> MotoTrail;
  engine::Ref<Korvane::MotorPowerRush> MotorPowerRush;
  engine::Ref<Korvane::MotoEventReceiver> MotoEventReceiver;
  // The engine sound sits on the template with its audio source; bind only looks it up.
  engine::Ref<Korvane::MotoEngine> MotoEngine;
  MotoCurveData Curves;
  // Forward distance from the root to the centre of the drawn bounds (world units).
  float RenderCenterForwardOffset = 0.f;

  // Looks up the clip player and the engine sound, then adds the parts in their fixed order.
  void OnBuildBindSuccess() override;
  // Initialises the parts from the row and the curves; steering stays off.
  void Initialize(const TableMoto& row, const MotoCurveData& curves) override;
  void EnableSteering();
  void DisableSteering();
  // The object the rider sits on: the body, else the motorbike's own object.
  engine::SceneObject* RiderSeat() const;

 private:
  float MeasureRenderCenterForwardOffset() const;
};

}  // namespace Korvane
