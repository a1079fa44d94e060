#pragma once
// The tones on the road: pooled scene objects that show one element each and react when the
// judge hits them. TonePoolObject is the common base; the six kinds differ only in their
// reaction (OnHit) and in a few pool steps of their own.
//
// Life of a tone (who calls in brackets):
//   Initialize(row)   [its pool, once]  listener made (muted), abilities collected, initialised
//   Bind(node)        [element generator] node and song time taken
//   Appear()          [judge]  high state taken, listener unmuted, abilities' OnAppear
//   OnHighStateChanged notices while shown update IsInHighState, then the abilities
//   Trigger(judge)    [judge, on a hit]  BeforeTrigger, the kind's OnHit, AfterTrigger
//   OnMiss(judge)     [judge, on a missed light]  nothing
//   Disappear()       [judge, fallen behind]  abilities' OnDisappear, back to the pool, where
//                     it is deactivated, its node cleared and its listener muted
// The reactions read the level's stage (ToneStage) for the carrier and the road, the high
// state and the effect manager when they exist, and leave out what they cannot reach.

#include <any>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "data/rules/rule_types.h"
#include "data/tables/table_rows.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/render/renderer.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/pools/mono_pool.h"
#include "framework/singleton/interfaces.h"
#include "gameplay/chart/element_data.h"
#include "gameplay/effects/effect_messages.h"
#include "gameplay/tones/tone_interfaces.h"


namespace Korvane {

class ToneAbility;

// A tone asked to show what it cannot: an element kind outside the six, a node without data.
class ToneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TonePoolObject : public Halden::MonoPoolObject,
                       public Halden::IHandleEvent,
                       public Halden::IInitialize<const Halden::Excel2Json::Export::TableTone&> {
 public:
  ElementNode Node;  // set between Bind and the return to the pool
  float ToneTime = 0.f;  // ms, from the node's data
  bool IsInHighState = false;
  bool IsSpecialJump = false;  // set by the element generator for special jump platforms
  std::vector<ToneAbility*> Abilities;
  const Halden::Excel2Json::Export::TableTone* Row = nullptr;

  TonePoolObject() = default;
  TonePoolObject(const TonePoolObject&) = delete;
  ~TonePoolObject() override;

  // Makes the (muted) listener, collects the abilities of the tone's own object and initialises
  // them.
  void Initialize(const Halden::Excel2Json::Export::TableTone& row) override;

  // --- The tone's operations, in slot order ---
  // Takes the node and its song time. ToneError for a kind outside the six or a node whose
  // slot of its kind is empty.
  virtual void Bind(const ElementNode& node);
  virtual void OnHighStateChanged();
  // The kind's reaction to a hit.
  virtual void OnHit(IToneJudge& judge);
  virtual void Appear();
  virtual void BeforeTrigger(IToneJudge& judge);
  virtual void OnMiss(IToneJudge& judge);
  virtual void Disappear();
  virtual void AfterTrigger(IToneJudge& judge);

  // A hit: BeforeTrigger, OnHit, AfterTrigger.
  void Trigger(IToneJudge& judge);

  bool HasNode() const { return Node.Data() != nullptr; }
  Halden::EventListener* Listener() const { return listener_.get(); }

  // IHandleEvent
  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

  // Pool steps
  void OnBeforeRecycle() override;  // deactivated, node cleared, listener muted
  void OnDispose() override;        // listener disposed, node cleared, object destroyed

 protected:
  void OnDestroyed() override;

  // Helpers of the reactions.
  engine::Vec3 PointAhead() const;
  // Notices PlayToneFx at the point ahead, under the carrier, auto-recycled.
  void PlayToneFx(int32_t fxId) const;
  // Takes an effect, puts it under the carrier and plays it at the carrier's pose.
  static void PlayOnCarrier(int32_t fxId);
  // Lets a supporter carry the effect along the road from the carrier's follow time.
  static void RoadTrail(int32_t fxId);
  static void RoadPlane(float timeScale, float duration, RoadFollowPlaneTexture texture);
  static void NoticeRimEffect();

 private:
  std::unique_ptr<Halden::EventListener> listener_;
};

class ToneLightPoolObject : public TonePoolObject, public IPickPoint {
 public:
  ITonePickTips* PickTips = nullptr;  // the tutorial pick tip attached, or none

  // Holds the tip, moves it to the tone's pose and plays it, with its shadow unless the light
  // is in the air.
  void BindPickTips(ITonePickTips* tips);
  void SetPickTips(ITonePickTips* tips) { BindPickTips(tips); }

  void OnHit(IToneJudge& judge) override;
  void OnBeforeRecycle() override;  // the pick tip goes back too
  engine::Vec3 GetPickPosition() const override;

 private:
  void ReturnPickTips();
};

class ToneHeavyPoolObject : public TonePoolObject, public IPickPoint {
 public:
  void OnHit(IToneJudge& judge) override;
  engine::Vec3 GetPickPosition() const override;
};

class ToneHighPoolObject : public TonePoolObject {
 public:
  void OnHit(IToneJudge& judge) override;
};

class TonePlatformPoolObject : public TonePoolObject {
 public:
  void OnHit(IToneJudge& judge) override;
};

class ToneRushPoolObject : public TonePoolObject, public IPickPoint {
 public:
  void OnHit(IToneJudge& judge) override;
  engine::Vec3 GetPickPosition() const override;
};

class ToneObstaclePoolObject : public TonePoolObject {
 public:
  std::vector<engine::Ref<engine::Renderer>> Renderers;  // of its object and its children
  bool IsActive = true;                      // can still hit
  std::vector<engine::Vec3> PartPositions;   // local positions of the direct children
  std::vector<engine::Vec3> PartAngles;      // their local angles (degrees)

  // Breaks it with a heavy shake (and hits the player) while it is active.
  void OnHit(IToneJudge& judge) override;
  // Inactive from now on; shake, break-apart notice, sound, vibration, renderers off.
  void Break(CameraShakeType shakeType);
  // The same with a light shake: a pet's shot.
  void BreakLight() { Break(CameraShakeType::Light); }
  // Each direct child back to its recorded local pose.
  void RestoreParts();

  void OnPoolObjectInit() override;   // records the parts and the renderers
  void OnPoolObjectReset() override;  // renderers on, active
  void OnBeforeRecycle() override;    // parts restored, active, OnObstacleDisappear
};

}  // namespace Korvane
