#pragma once
// The strip of level marks shown before a level starts: finished levels to the left, the
// coming one enlarged and highlighted, later ones to the right, boss levels marked by the boss
// symbol instead of their number, and a warning with the boss's icon when the coming level is
// a boss level. The level reward page lays its rewards on the marks.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "ui/items/reward_items.h"

namespace Korvane {

class LevelProcessItem : public engine::Component, public ILevelRewardMark {
 public:
  enum class State { Disable = 0, Complete = 1, Active = 2, Future = 3 };

  struct ElementSetting {
    engine::Color BgColor;
    engine::Color FontColor;
    float Scale = 0.6f;
  };

  static constexpr engine::Color BrightColor{0.8f, 0.f, 1.f, 1.f};
  static constexpr engine::Color DimColor{0.34f, 0.f, 1.f, 1.f};
  static constexpr float SmallScale = 0.6f;
  static constexpr float ActiveScale = 1.f;
  // The look of each state; a state missing from the table takes the default.
  static const ElementSetting& SettingOf(State state);

  engine::Ref<engine::CanvasGroup> View;
  engine::Ref<engine::CanvasGroup> BossView;
  engine::Ref<engine::CanvasGroup> Active;
  engine::Ref<engine::CanvasGroup> TxtNumberCanvasGroup;
  engine::Ref<engine::Image> ImgBg;
  engine::Ref<engine::Image> ImgBoss;
  engine::Ref<engine::Text> TxtNumber;
  engine::Ref<engine::ClipPlayer> ActiveAnimation;

  State CurrentState = State::Disable;
  int32_t LevelNumber = 0;

  // The mark's number, or the boss symbol when not showNumber.
  void Setup(int32_t levelNumber, bool showNumber);
  void MarkComplete() { Mark(State::Complete); }
  void MarkActive() { Mark(State::Active); }
  void MarkFuture() { Mark(State::Future); }
  void MarkDisabled() { Mark(State::Disable); }
  bool ShowsNumber() const { return showNumber_; }

  // The reward page lays its item for this level on the mark.
  int32_t RewardLevelNumber() const override { return LevelNumber; }
  bool RewardMarkActive() const override { return CurrentState == State::Active; }
  // The pivot as the strip's layout placed it (the layout moves the rectangle, not the plain
  // transform position).
  engine::Vec3 RewardMarkPosition() const override;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  void Mark(State state);

  bool showNumber_ = true;
  std::string number_;
};

class LevelProcessInfo : public engine::Component {
 public:
  static constexpr engine::Color LineBright{0.8f, 0.f, 1.f, 1.f};
  static constexpr engine::Color LineDim{0.34f, 0.f, 1.f, 1.f};

  std::vector<engine::Ref<LevelProcessItem>> Items;
  std::vector<engine::Ref<engine::Image>> LinesImg;
  engine::Ref<engine::CanvasGroup> View;
  engine::Ref<engine::CanvasGroup> BossAttackNotificationView;
  engine::Ref<engine::CanvasGroup> IconView;
  engine::Ref<engine::CanvasGroup> TopMarkView;
  engine::Ref<engine::Image> BossIcon;
  engine::Ref<engine::ClipPlayer> BossAttackNotificationAnimation;
  engine::Ref<engine::ClipPlayer> BossAttackIconBeatAnimation;
  engine::Ref<engine::CanvasGroup> NextBossView;
  engine::Ref<engine::Image> NextBoss;
  engine::Ref<engine::Text> TxtNextBoss;

  // The level index of the first mark for `finished` levels done and `marks` marks: the
  // coming level sits in the middle (left of it for an even count), never before level 1.
  static int32_t FirstIndex(int32_t finished, int32_t marks);

  // Lays the marks around the coming level, then notices OnLevelProcessItemUpdate.
  void Show();
  void Hide();
  bool BossWarningShown() const;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;
};

}  // namespace Korvane
