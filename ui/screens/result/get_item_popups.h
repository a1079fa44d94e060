#pragma once
// The get-item popups on the Height canvas: get-coins (a video for 300 coins that fly to the
// opener's coin counter, or home's) and the three that announce an item the caller has already
// unlocked (motorbike, pet, skin). An item popup runs its callback once, after it has closed,
// and only through its close button: another Height screen opening over it closes it without
// the callback. The get-motorbike popup's close button shows after 1 s of game time. Each
// popup's full-screen shade takes every touch, so nothing beneath can be pressed while it is
// open.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "framework/behaviour/action_handler.h"
#include "framework/timers/timer_manager.h"
#include "ui/framework/ui_open_data.h"
#include "ui/items/ui_ads.h"
#include "ui/framework/ui_panel.h"
#include "ui/views/result_views.h"

namespace Korvane {

class YellowHighlightedButton;

struct PopupTexts {
  static constexpr const char* SHOW_CLIP = "Popup_Show";  // the popups' shared show clip
  static constexpr const char* HIDE_CLIP = "Popup_Hide";
  static constexpr int32_t VIDEO_COINS = 300;
};

class GetCoinPanelMediator : public UIPanel {
 public:
  using OpenData = GetCoinOpenData;
  void Init() override;
  void OnBtnClick(engine::Button* btn) override;
  // What the last grant paid and why (for the walk's summary and tests).
  CoinChangeReason LastReason() const { return lastReason_; }
  Halden::UI::GenerateCode::GetCoinPanel* view() const;

 protected:
  void LoadStaticTxt() override;
  void BeforeShow() override;
  void DoShowLogic() override;
  void DoHideLogic() override;
  void AfterHide() override;

 private:
  void GrantVideoCoins();

  std::optional<GetCoinSource> from_;
  engine::Ref<engine::RectTransform> flyTarget_;
  CoinChangeReason lastReason_ = CoinChangeReason::goldshop_passive;
  std::vector<engine::Subscription> clicks_;
};

// What the three item popups share: the label button, the effect, the show clip and sound,
// the close button that closes and then runs the callback once, the ads of its scene.
class GetItemPanel : public UIPanel {
 public:
  void Init() override;
  void OnBtnClick(engine::Button* btn) override;
  // The item's name as shown (the headless player reads it).
  std::string ShownName() const;
  bool CloseShown() const;
  // The motorbike, pet or skin shown.
  int32_t ItemId() const { return itemId_; }
  engine::Button* CloseButton() const;

 protected:
  struct Parts {
    engine::ClipPlayer* clip = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* name = nullptr;
    YellowHighlightedButton* label = nullptr;
    engine::ParticleSystem* fx = nullptr;
    engine::Button* close = nullptr;
  };
  virtual Parts parts() const = 0;
  virtual int32_t LabelKey() const = 0;
  virtual BannerScene Banner() const = 0;
  virtual NativeAdScene Native() const = 0;
  virtual const char* AnalyticsScene() const = 0;
  void LoadStaticTxt() override;
  void BeforeShow() override;
  void DoShowLogic() override;
  void AfterHide() override;
  void ReportUe(const char* action);

  std::function<void()> callback_;
  int32_t itemId_ = 0;
  std::vector<engine::Subscription> clicks_;
};

class GetMotoPanelMediator : public GetItemPanel {
 public:
  using OpenData = GetMotoOpenData;
  static constexpr float CloseDelaySeconds = 1.f;
  void Init() override;
  Halden::UI::GenerateCode::GetMotoPanel* view() const;

 protected:
  Parts parts() const override;
  int32_t LabelKey() const override { return 1004001; }
  BannerScene Banner() const override;
  NativeAdScene Native() const override;
  const char* AnalyticsScene() const override { return "get_motor"; }
  void BeforeShow() override;
  void AfterShow() override;
  void AfterHide() override;

 private:
  std::shared_ptr<Halden::ActionHandler<engine::SpriteRef>> icon_;
  Halden::TimerManager::Handle closeTimer_;
};

class GetPetPanelMediator : public GetItemPanel {
 public:
  using OpenData = GetPetOpenData;
  Halden::UI::GenerateCode::GetPetPanel* view() const;

 protected:
  Parts parts() const override;
  int32_t LabelKey() const override { return 1030001; }
  BannerScene Banner() const override;
  NativeAdScene Native() const override;
  const char* AnalyticsScene() const override { return "get_pet"; }
  void BeforeShow() override;
};

class GetSkinPanelMediator : public GetItemPanel {
 public:
  using OpenData = GetSkinOpenData;
  static constexpr int32_t NameKey = 1031002;
  Halden::UI::GenerateCode::GetSkinPanel* view() const;

 protected:
  Parts parts() const override;
  int32_t LabelKey() const override { return 1031001; }
  BannerScene Banner() const override;
  NativeAdScene Native() const override;
  const char* AnalyticsScene() const override { return "get_skin"; }
  void LoadStaticTxt() override;
  void BeforeShow() override;
};

}  // namespace Korvane
