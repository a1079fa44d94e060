#pragma once
// The reward item views: a choice card of the three-choose-one screen, and the reward marker
// that the level reward page lays on each mark of the pre-start level strip.
//
// A level reward item's look is a pure function of its mark (level number, active or not),
// the level-reward table and the count of finished levels:
//   no reward row, or a type that gives nothing  -> nothing shows
//   level already finished                        -> the completed mark at 0.7
//   still to earn, mark not active                -> background and reward at 0.7, texts hidden
//   still to earn, mark active                    -> active background and reward at 1, texts shown
// A motor reward whose motor has no buff keeps its buff text hidden (a reused item would
// otherwise show the buff of the motor it showed before).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/rules/rule_types.h"
#include "data/tables/table_rows.h"
#include "engine/core/event.h"
#include "engine/math/types.h"
#include "engine/ui/sprite.h"
#include "framework/behaviour/action_handler.h"
#include "ui/views/item_views.h"

namespace Korvane {

// The fixed texts and icon names of the reward items.
struct RewardItemTexts {
  // The item's background, and the current level's.
  static constexpr const char* BG_NORMAL = "icon_level_reward_bg";
  static constexpr const char* BG_ACTIVE = "icon_level_reward_bg_active";
  // Before the coin amount of a coin reward.
  static constexpr const char* COIN_PREFIX = "x";
  // Around the whole buff percent of a motor reward ("+12%").
  static constexpr const char* BUFF_BEFORE = "+";
  static constexpr const char* BUFF_AFTER = "%";
  // The titles of the pet and skin choice cards.
  static constexpr int32_t PET_TITLE_KEY = 1027002;
  static constexpr int32_t SKIN_TITLE_KEY = 1027003;
};

// What a level reward item reads of the strip mark it sits on. The strip's mark implements it.
class ILevelRewardMark {
 public:
  virtual ~ILevelRewardMark() = default;
  // The level number the mark shows.
  virtual int32_t RewardLevelNumber() const = 0;
  // Whether the mark is the current level's (its Active state).
  virtual bool RewardMarkActive() const = 0;
  // The mark's world position, where the item is placed.
  virtual engine::Vec3 RewardMarkPosition() const = 0;
};

class ThreeOneRewardItemMediator : public Halden::UI::GenerateCode::ThreeOneRewardItem {
 public:
  const char* ViewName() const override { return "ThreeOneRewardItemMediator"; }

  // Shows the card of `model`; a click on the get button runs `onGet`. A type outside the
  // four raises std::out_of_range after the four groups were hidden.
  void SetData(const ThreeOneRewardModel& model, std::function<void()> onGet);

  void OnPoolObjectInit() override;
  void OnBeforeRecycle() override;

 private:
  void DropPendingIcon();

  std::function<void()> onGet_;
  std::shared_ptr<Halden::ActionHandler<engine::SpriteRef>> motorIcon_;
  engine::Subscription click_;
};

class LevelRewardItemMediator : public Halden::UI::GenerateCode::LevelRewardItem {
 public:
  static constexpr float COMPLETED_SCALE = 0.7f;
  static constexpr float NORMAL_SCALE = 0.7f;
  static constexpr float ACTIVE_SCALE = 1.f;

  const char* ViewName() const override { return "LevelRewardItemMediator"; }

  // Remembers the mark and moves onto its world position.
  void LinkTo(const ILevelRewardMark* mark);
  // Redraws the item for the player's count of finished levels. A reward row naming no motor,
  // pet or skin is logged and leaves the item showing nothing.
  void Refresh(int32_t finishedLevels);

  const ILevelRewardMark* LinkProcessItem() const { return mark_; }

  // Moves onto the mark where the strip's layout put it (the layout moves the rectangles).
  void MoveOntoMark();

  void OnBeforeRecycle() override;

 private:
  void Reset();
  void ShowReward(Halden::Excel2Json::Export::EnumRewardType kind, const std::string& arg, bool active);
  void DropPendingIcon();

  const ILevelRewardMark* mark_ = nullptr;
  std::shared_ptr<Halden::ActionHandler<engine::SpriteRef>> motorIcon_;
};

}  // namespace Korvane
