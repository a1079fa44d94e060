#pragma once
// The hit points on the HUD: the player's hearts, the boss bar shown while a boss is on the
// road, and the red flash of a hit. They learn of the level only through events: hearts from
// OnPlayerHpChanged (the level's PlayerBoard), the bar from OnBossHpChanged.

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"

namespace Korvane {

class BossBlackboard;

// One heart: full, broken (after its break clip) or an empty slot below either.
class HpItemComponent : public engine::Component {
 public:
  engine::Ref<engine::ClipPlayer> Animation;
  engine::Ref<engine::CanvasGroup> ViewNormal;
  engine::Ref<engine::CanvasGroup> ViewBroken;
  engine::Ref<engine::CanvasGroup> ViewBottom;
  std::vector<engine::Ref<engine::Image>> Images;
  bool IsAlive = false;

  // Full or empty at once, no clip.
  void Setup(bool alive);
  // Back to full without the clip; nothing when already full.
  void SetAlive();
  // Full to broken with the break clip; nothing when already broken.
  void Break();

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;
};

class HpBoard : public engine::Component, public Halden::IHandleEvent {
 public:
  HpBoard() = default;
  HpBoard(const HpBoard& other) : engine::Component(other), HpItems(other.HpItems) {}

  std::vector<engine::Ref<HpItemComponent>> HpItems;

  // Makes the listener, muted.
  void Setup();
  // Live again; every heart set from the level's board without clips, slots past MaxHp bare.
  void SwitchOn();
  void SwitchOff();
  // Hearts below hp full again, the others broken (with the clip for those that were full).
  void Refresh();

  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::OnPlayerHpChanged}; }
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;
  void OnDestroyed() override { listener_.reset(); }

 private:
  std::unique_ptr<Halden::EventListener> listener_;
};

// The boss bar: the fill jumps to the boss's hit points; a trail bar behind it drains after a
// loss with a bounce and rises at once with a gain; the beat plays on a loss.
class UIBossStatus : public engine::Component, public Halden::IHandleEvent {
 public:
  static constexpr float TrailTime = 0.5f;
  static constexpr const char* PercentSuffix = "%";

  UIBossStatus() = default;
  UIBossStatus(const UIBossStatus& other)
      : engine::Component(other),
        View(other.View),
        HpBar(other.HpBar),
        HpBarTween(other.HpBarTween),
        Beat(other.Beat),
        BeatView(other.BeatView),
        TxtHp(other.TxtHp) {}

  engine::Ref<engine::CanvasGroup> View;
  engine::Ref<engine::Image> HpBar;
  engine::Ref<engine::Image> HpBarTween;
  engine::Ref<engine::ClipPlayer> Beat;
  engine::Ref<engine::CanvasGroup> BeatView;
  engine::Ref<engine::Text> TxtHp;

  // Listener muted, bar hidden.
  void Setup();
  void SwitchOn();
  void SwitchOff();
  // Switches on and shows the boss's hit points; the trail bar keeps its fill.
  void Show(const BossBlackboard& blackboard);
  void OnHpChanged(const BossBlackboard& blackboard, int32_t modify);
  bool IsShown() const { return shown_; }
  bool TrailRunning() const { return trail_.IsActive(); }

  // The whole percent shown for `hp` of `max`, rounded up: 1 of 3 is 34, 7 of 100 is 7. A
  // maximum of 0 or less, or hit points below 0, show 0.
  static int32_t Percent(int32_t hp, int32_t max);
  // hp over max as the bar's fill, 0 for a maximum of 0 or less.
  static float Ratio(int32_t hp, int32_t max);

  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::OnBossHpChanged}; }
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;
  void OnDestroyed() override;

 private:
  void SetPercent(int32_t percent);
  void KillTrail();

  std::unique_ptr<Halden::EventListener> listener_;
  engine::Tween trail_;
  bool shown_ = false;
  int32_t percentShown_ = -1;
  std::string percentText_;
};

// The red flash of a hit.
class HitPanel : public engine::Component {
 public:
  engine::Ref<engine::ClipPlayer> AnimHitView;
  engine::Ref<engine::ClipPlayer> AnimHitTxt;
  engine::Ref<engine::CanvasGroup> ViewNormal;
  engine::Ref<engine::CanvasGroup> ViewTxt;

  void Reset();
  void Play();

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;
};

}  // namespace Korvane
