#pragma once
// The judgement feedback of the game HUD: a perfect word with the combo, a great word or a miss
// word for every judged tone.
//
// Perfect items are pooled (four made at start); a new perfect interrupts the ones still on
// screen, newest first, so a quick streak stacks short-lived items. An item lives for the length
// of its show clip in game time, or ends at once when interrupted after that clip stopped. Great
// and miss each have one fixed item that replays; either recycles every perfect item.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/types.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/timers/timer_manager.h"
#include "ui/views/item_views.h"

namespace Korvane {

class PerfectItemMediator : public Halden::UI::GenerateCode::PerfectItem {
 public:
  static constexpr const char* ANIM_SHOW = "UI_Perfect_Show";
  static constexpr const char* ANIM_INTERRUPT = "UI_Perfect_Interrupt";
  static constexpr const char* ComboPrefix = "COMBO ";

  void Bind() override;
  const char* ViewName() const override { return "PerfectItemMediator"; }
  void SetVisible(bool visible) override;

  // Shows the word with `combo`; `onDone` runs once when the item finishes, before it goes
  // back to its pool.
  void Play(int32_t combo, std::function<void()> onDone);
  // Plays the interrupt clip; the running finish timer then ends the item. An item whose show
  // clip has already stopped finishes now; a second interrupt changes nothing.
  void Interrupt();
  float ShowTime() const { return showTime_; }

  void OnBeforeRecycle() override;

 private:
  void Finish();
  void RestPositions();

  float showTime_ = 0.f;
  std::function<void()> onDone_;
  Halden::TimerManager::Handle timer_;
  engine::RectTransform* perfectRect_ = nullptr;
  engine::RectTransform* comboRect_ = nullptr;
  engine::Vec2 perfectRest_{0.f};
  engine::Vec2 comboRest_{0.f};
};

// The one great item and the one miss item of the combo view.
class GreatItemMediator : public engine::Component, public Halden::IBuildBind<Halden::UI::GenerateCode::GreatItem*> {
 public:
  static constexpr const char* ANIM_SHOW = "UI_Great_Show";
  void OnBuildBindSuccess(Halden::UI::GenerateCode::GreatItem* view) override { view_ = view; }
  void Show();
  void Hide();

 private:
  Halden::UI::GenerateCode::GreatItem* view_ = nullptr;
};

class MissItemMediator : public engine::Component, public Halden::IBuildBind<Halden::UI::GenerateCode::MissItem*> {
 public:
  static constexpr const char* ANIM_SHOW = "UI_Miss_Show";
  void OnBuildBindSuccess(Halden::UI::GenerateCode::MissItem* view) override { view_ = view; }
  void Show();
  void Hide();

 private:
  Halden::UI::GenerateCode::MissItem* view_ = nullptr;
};

class ComboViewMediator : public engine::Component,
                          public Halden::IBuildBind<Halden::UI::GenerateCode::ComboView*>,
                          public Halden::IHandleEvent {
 public:
  static constexpr const char* ANIM_BG = "UI_Perfect_Bg";
  // The perfect items a quick streak keeps out at once (an item lives for its 0.6 s show even
  // when interrupted): the pool holds this many when the view switches on, so a run makes none.
  static constexpr int STREAK_ITEMS = 8;

  ComboViewMediator() = default;
  ComboViewMediator(const ComboViewMediator&) = delete;

  // Keeps the view, listens from now on, binds the great and miss items and hides them.
  void OnBuildBindSuccess(Halden::UI::GenerateCode::ComboView* view) override;

  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

  // Fills the perfect items' pool to STREAK_ITEMS and hides the great and miss items.
  void SwitchOn();
  // Mutes the listener, recycles every perfect item and hides the great and miss items.
  void SwitchOff();
  void Dispose();

  // The perfect items out of their pool, oldest first.
  const std::vector<PerfectItemMediator*>& LiveItems() const { return items_; }
  GreatItemMediator* Great() const { return great_; }
  MissItemMediator* Miss() const { return miss_; }
  Halden::UI::GenerateCode::ComboView* View() const { return view_; }

  void OnPerfect(int32_t combo);
  void OnGreat();
  void OnMiss();

 protected:
  void OnDestroyed() override { Dispose(); }

 private:
  void RecycleAll();
  void StopBackground();

  Halden::UI::GenerateCode::ComboView* view_ = nullptr;
  std::unique_ptr<Halden::EventListener> listener_;
  std::vector<PerfectItemMediator*> items_;
  GreatItemMediator* great_ = nullptr;
  MissItemMediator* miss_ = nullptr;
};

}  // namespace Korvane
