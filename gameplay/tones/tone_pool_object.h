#pragma once
// The tones on the road: pooled scene objects that show one element each and react when the
// judge hits them. The least of them that the ride needs, until the tones' own pool objects
// are merged (same names and calls): every kind binds its node, appears with the high state,
// reacts to a hit with its game effect (a high tone switches the high state, a platform asks
// the motorbike to jump, a rush tone announces the rush, an obstacle hits the player once) and
// goes back to its pool when it disappears. The looks (effects, trails, break-apart) come
// with the tones.

#include <any>
#include <cstdint>
#include <stdexcept>

#include "data/rules/rule_types.h"
#include "data/tables/table_rows.h"
#include "engine/math/types.h"
#include "framework/pools/mono_pool.h"
#include "framework/singleton/interfaces.h"
#include "gameplay/chart/element_data.h"
#include "gameplay/tones/tone_interfaces.h"

namespace Korvane {

// A tone asked to show what it cannot: an element kind outside the six, a node without data.
class ToneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TonePoolObject : public Halden::MonoPoolObject,
                       public Halden::IInitialize<const Halden::Excel2Json::Export::TableTone&> {
 public:
  ElementNode Node;      // set between Bind and the return to the pool
  float ToneTime = 0.f;  // ms, from the node's data
  bool IsInHighState = false;
  bool IsSpecialJump = false;  // set by the element generator for special jump platforms
  const Halden::Excel2Json::Export::TableTone* Row = nullptr;

  void Initialize(const Halden::Excel2Json::Export::TableTone& row) override { Row = &row; }

  // Takes the node and its song time. ToneError for a node without data.
  virtual void Bind(const ElementNode& node);
  virtual void OnHit(IToneJudge& /*judge*/) {}
  // Takes the current high state.
  virtual void Appear();
  virtual void OnMiss(IToneJudge& /*judge*/) {}
  // Back to the pool.
  virtual void Disappear();
  // A hit: the kind's reaction.
  void Trigger(IToneJudge& judge) { OnHit(judge); }

  bool HasNode() const { return Node.Data() != nullptr; }

  void OnBeforeRecycle() override;  // deactivated, node cleared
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
  engine::Vec3 GetPickPosition() const override { return GetTransform().Position(); }

 private:
  void ReturnPickTips();
};

class ToneHeavyPoolObject : public TonePoolObject, public IPickPoint {
 public:
  engine::Vec3 GetPickPosition() const override { return GetTransform().Position(); }
};

class ToneHighPoolObject : public TonePoolObject {
 public:
  // Switches the high state to the node's on/off value.
  void OnHit(IToneJudge& judge) override;
};

class TonePlatformPoolObject : public TonePoolObject {
 public:
  // Asks the motorbike to jump (OnTriggerPlatform, at the judge's road speed).
  void OnHit(IToneJudge& judge) override;
};

class ToneRushPoolObject : public TonePoolObject, public IPickPoint {
 public:
  void OnHit(IToneJudge& judge) override;
  engine::Vec3 GetPickPosition() const override { return GetTransform().Position(); }
};

class ToneObstaclePoolObject : public TonePoolObject {
 public:
  bool IsActive = true;  // can still hit

  // Breaks it (and hits the player) while it is active.
  void OnHit(IToneJudge& judge) override;
  void Break(CameraShakeType shakeType);
  void BreakLight() { Break(CameraShakeType::Light); }

  void OnPoolObjectReset() override;  // active again
  void OnBeforeRecycle() override;    // OnObstacleDisappear
};

}  // namespace Korvane
