/*
 * Lays one reward item over each mark of the level strip and keeps the two in step. Building
 * creates and links the items but draws nothing; drawing happens when the page is switched on or
 * the strip's update event arrives, both through the same refresh. One flag, set by switching,
 * decides whether the per-frame pass moves the items.
 */
#include "ui/screens/result/level_reward_page.h"

#include <mutex>

#include "data/rules/game_config.h"
#include "engine/assets/object_layout.h"
#include "framework/extensions/rect_extension.h"
#include "ui/framework/ui_component.h"
#include "ui/widgets/widget_fields.h"

namespace Korvane {

void LevelRewardPage::Build(const std::vector<const ILevelRewardMark*>& items) {
  listener_ = std::make_unique<Halden::EventListener>(this, true);
  ProcessItems = items;
  LevelRewards.reserve(items.size());
  for (const ILevelRewardMark* mark : ProcessItems) {
    auto* item = UIComponent::CreateInstance<LevelRewardItemMediator>();
    item->GetTransform().SetParent(&GetTransform(), false);
    item->ResetTransformPram();
    // Linked before any refresh and stored in the marks' order, so LevelRewards[i] belongs to
    // ProcessItems[i].
    item->LinkTo(mark);
    LevelRewards.push_back(item);
  }
}

void LevelRewardPage::SwitchOn() {
  shown_ = true;
  if (engine::CanvasGroup* view = View.Get()) Halden::CanvasGroupExtension::SetValid(*view, true);
  RefreshItems();
}

void LevelRewardPage::SwitchOff() {
  shown_ = false;
  if (engine::CanvasGroup* view = View.Get()) Halden::CanvasGroupExtension::SetValid(*view, false);
}

void LevelRewardPage::OnLateUpdate() {
  // A hidden page skips the move; the first late update after SwitchOn puts the items back on
  // their marks.
  if (!shown_) return;
  for (LevelRewardItemMediator* item : LevelRewards) item->MoveOntoMark();
}

void LevelRewardPage::RefreshItems() {
  // The count the strip lays its marks by, so items and marks agree.
  const int32_t finished = GameConfig::GetCurrentFinishTimes();
  for (LevelRewardItemMediator* item : LevelRewards) item->Refresh(finished);
}

std::vector<Halden::EventID> LevelRewardPage::EventList() { return {Halden::EventID::OnLevelProcessItemUpdate}; }

void LevelRewardPage::HandleEvent(Halden::EventID, const std::any&) { RefreshItems(); }

void LevelRewardPage::OnDestroyed() {
  // The listener was made with this page as its handler, and is null if Build never ran.
  if (listener_) listener_->Dispose();
  listener_.reset();
}

void RegisterLevelRewardPageComponent() {
  static std::once_flag once;
  // Repeated calls register the maker once.
  std::call_once(once, [] {
    engine::ObjectLayout::RegisterComponent(
        "LevelRewardPage", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          namespace wf = widget_fields;
          wf::Only(f, {"view"}, "LevelRewardPage");
          auto* c = o.Add<LevelRewardPage>();
          wf::Link(o, f, "view", c->View, "CanvasGroup");
        });
  });
}

}  // namespace Korvane
