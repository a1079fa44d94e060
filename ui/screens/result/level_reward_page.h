#pragma once
// The rewards of the pre-start level strip: one level reward item laid over each mark of the
// strip, showing which coming level gives a motor, a pet, a skin or coins and which rewards are
// taken. The page is part of the game screen's view and has no screen of its own.
//
// Not built -> built (the items taken from their pool once, linked to their marks, kept for the
// page's life) -> shown / hidden any number of times. The items are refreshed at every SwitchOn
// and at every OnLevelProcessItemUpdate (the strip re-laid its marks), shown or not, so they are
// current whenever the page shows.

#include <any>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "gameplay/actors/actor_interfaces.h"
#include "ui/items/reward_items.h"

namespace Korvane {

class LevelRewardPage : public engine::Component, public ISwitch, public Halden::IHandleEvent {
 public:
  // The page's group, shown or hidden as a whole.
  engine::Ref<engine::CanvasGroup> View;
  std::vector<const ILevelRewardMark*> ProcessItems;
  std::vector<LevelRewardItemMediator*> LevelRewards;

  LevelRewardPage() = default;
  LevelRewardPage(const LevelRewardPage& other) : engine::Component(other), View(other.View) {}

  // Once, with the strip's marks in order: listens from now on and lays one item on each mark.
  void Build(const std::vector<const ILevelRewardMark*>& items);
  // Shows the page and refreshes the items.
  void SwitchOn() override;
  void SwitchOff() override;
  void LoadStaticTxt() {}
  // Every item redrawn for the player's count of finished levels.
  void RefreshItems();

  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnDestroyed() override;
  // While shown, keeps the items on their marks: the strip's layout places the marks after the
  // page was built, and again when it is re-laid.
  void OnLateUpdate() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override { View = map.Map(View); }

 private:
  std::unique_ptr<Halden::EventListener> listener_;
  bool shown_ = false;
};

// The object-layout maker "LevelRewardPage" ("view" is the path of its canvas group).
void RegisterLevelRewardPageComponent();

}  // namespace Korvane
