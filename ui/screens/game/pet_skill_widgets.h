#pragma once
// The riding pet's skill on the HUD: an energy bar, a row of charges left, or both, picked by
// the pet skill's row when the run starts (ShowPetSkillInfo), with a spell effect when the
// skill fires; and the energy cubes that fly from the road to the gauge.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/pools/mono_pool.h"
#include "ui/widgets/trail_particle_view.h"

namespace Korvane {

class PetBlackboard;
class CounterBlockItemMediator;

enum class SkillInfoStyle : int32_t { Charge = 1, Counter = 2, ChargeCounter = 3 };

// Energy over total as the gauge's fill; an empty gauge for a total of 0 or less.
float EnergyRatio(int32_t energy, int32_t total);

// A listener made muted, kept across copies of the template as nothing.
class HudListener {
 public:
  HudListener() = default;
  HudListener(const HudListener&) {}
  HudListener& operator=(const HudListener&) { return *this; }
  void Make(Halden::IHandleEvent* handler);
  void Live(bool live);
  void Reset() { listener_.reset(); }

 private:
  std::unique_ptr<Halden::EventListener> listener_;
};

class ChargeSkillInfo : public engine::Component, public Halden::IHandleEvent {
 public:
  static constexpr float FillTime = 0.5f;

  engine::Ref<engine::CanvasGroup> View;
  engine::Ref<engine::Image> EnergyBar;

  void Setup();
  void SwitchOn();
  void SwitchOff();
  void Show(const PetBlackboard& blackboard);
  // A gain tweens the bar to its new fill; no gain jumps there.
  void OnEnergyChanged(const PetBlackboard& blackboard, int32_t modify);
  bool Filling() const { return fill_.IsActive(); }

  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::OnEnergyChanged}; }
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;
  void OnDestroyed() override;

 private:
  void KillFill();
  HudListener listener_;
  engine::Tween fill_;
};

class CounterSkillInfo : public engine::Component, public Halden::IHandleEvent {
 public:
  static constexpr const char* CountFormat = "%d/%d";
  static constexpr const char* EmptyCountFormat = "EMPTY %d/%d";

  engine::Ref<engine::CanvasGroup> View;
  engine::Ref<engine::Text> TxtCount;
  engine::Ref<engine::RectTransform> BlockContainer;

  void Setup();
  void SwitchOn();
  void SwitchOff();
  // Rebuilds the blocks for the total and lights the charges held.
  void Show(const PetBlackboard& blackboard);
  const std::vector<CounterBlockItemMediator*>& Blocks() const { return blocks_; }

  std::vector<Halden::EventID> EventList() override {
    return {Halden::EventID::OnResidueCountChanged, Halden::EventID::OnTotalResidueCountChanged};
  }
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;
  void OnDestroyed() override { listener_.Reset(); }

 private:
  void SetCount(int32_t residue, int32_t total);
  void Build(int32_t count);
  void Light(int32_t residue);
  HudListener listener_;
  std::vector<CounterBlockItemMediator*> blocks_;
};

class ChargeCounterSkillInfo : public engine::Component, public Halden::IHandleEvent {
 public:
  static constexpr float FillTime = 0.5f;

  ChargeCounterSkillInfo() = default;
  ChargeCounterSkillInfo(const ChargeCounterSkillInfo& other)
      : engine::Component(other),
        View(other.View),
        EnergyBar(other.EnergyBar),
        CountPrefab(other.CountPrefab),
        CountContainer(other.CountContainer) {}

  engine::Ref<engine::CanvasGroup> View;
  engine::Ref<engine::Image> EnergyBar;
  engine::Ref<engine::SceneObject> CountPrefab;
  engine::Ref<engine::RectTransform> CountContainer;

  void Setup();
  void SwitchOn();
  void SwitchOff();
  void Show(const PetBlackboard& blackboard);
  // Gains and losses alike tween the bar.
  void OnEnergyChanged(const PetBlackboard& blackboard);
  // The count marks made so far: they are cloned once and never destroyed.
  const std::vector<engine::Ref<engine::Image>>& Marks() const { return marks_; }
  bool Filling() const { return fill_.IsActive(); }

  std::vector<Halden::EventID> EventList() override {
    return {Halden::EventID::OnEnergyChanged, Halden::EventID::OnTotalEnergyChanged,
            Halden::EventID::OnTotalResidueCountChanged, Halden::EventID::OnResidueCountChanged};
  }
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnAdded() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override;
  void OnDestroyed() override;

 private:
  void KillFill();
  void Build(int32_t count);
  void Colour(const PetBlackboard& blackboard);
  HudListener listener_;
  engine::Tween fill_;
  std::vector<engine::Ref<engine::Image>> marks_;
};

class UIPetSkillInfo : public engine::Component, public Halden::IHandleEvent {
 public:
  engine::Ref<engine::CanvasGroup> View;
  engine::Ref<engine::ParticleSystem> SpellFx;
  engine::Ref<Korvane::ChargeSkillInfo> ChargeSkillInfo;
  engine::Ref<Korvane::CounterSkillInfo> CounterSkillInfo;
  engine::Ref<Korvane::ChargeCounterSkillInfo> ChargeCounterSkillInfo;

  void Setup();
  // Live again but hidden until the run start says which style the pet shows.
  void SwitchOn();
  void SwitchOff();
  void ShowPetSkillInfo(int32_t style, const PetBlackboard& blackboard);
  void OnPetSpell();

  std::vector<Halden::EventID> EventList() override {
    return {Halden::EventID::OnPetSpell, Halden::EventID::ShowPetSkillInfo};
  }
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;
  void OnDestroyed() override { listener_.Reset(); }

 private:
  void StopSpell();
  void SwitchAllOff();
  HudListener listener_;
};

// Flies each picked energy cube as a pooled trail from where it is seen to this widget's
// object, and gives the pet its energy when the trail lands. The landings wait in fixed
// slots, so a cube allocates nothing.
class EnergyCubeFxController : public engine::Component, public Halden::IHandleEvent {
 public:
  static constexpr float FlightTime = 0.35f;
  // A flight and its hit effect last up to 3.35 s; a cube comes with each picked tone.
  static constexpr size_t LandingSlots = 32;

  // Set in the view: the trail view the cubes fly through, from where the cube is seen to the
  // gauge. Without one a picked cube only lands (the gauge still fills).
  engine::Ref<UITrailParticleView> Trail;

  // Listener live from now on; the trail's pool is made once.
  void Setup();
  void SwitchOn();
  void SwitchOff();

  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::PickEnergyCube}; }
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnDestroyed() override { listener_.Reset(); }
  void OnRemapAfterClone(const engine::CloneMap& map) override { Trail = map.Map(Trail); }

 private:
  HudListener listener_;
  std::vector<std::function<void()>> landings_;
  size_t nextLanding_ = 0;
};

}  // namespace Korvane
