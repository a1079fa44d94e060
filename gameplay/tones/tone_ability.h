#pragma once
// The base of the small behaviours a tone template carries beside its tone: the tone calls
// these hooks on each of them, in the order it collected them, at fixed moments of its life.
// All are empty here; a behaviour overrides the ones it needs.

#include "engine/core/component.h"

namespace Korvane {

class IToneJudge;
class TonePoolObject;

class ToneAbility : public engine::Component {
 public:
  ToneAbility() = default;
  // A copy from a template belongs to no tone until its tone initialises.
  ToneAbility(const ToneAbility& other) : engine::Component(other) {}

  // The tone that owns the behaviour; set just before OnInitialize.
  TonePoolObject* Tone = nullptr;
  // The owning tone's high-state flag (false before a tone owns it).
  bool IsHighState() const;

  // After the tone's own reaction to a hit.
  virtual void AfterTrigger(IToneJudge& judge) { (void)judge; }
  // Once, when the pooled tone is created.
  virtual void OnInitialize() {}
  // Each time the tone is placed on the road, after it took the current high state.
  virtual void OnAppear() {}
  // Each time the high state changes while the tone is shown.
  virtual void OnHighStateChanged() {}
  // When the tone is removed, just before it returns to its pool.
  virtual void OnDisappear() {}
  // Before the tone's own reaction to a hit.
  virtual void BeforeTrigger(IToneJudge& judge) { (void)judge; }
};

}  // namespace Korvane
