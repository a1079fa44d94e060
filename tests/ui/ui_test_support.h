#pragma once
// The stand-in screens bound as the game binds them (the table of app/ui_build.cpp, which the
// tests cannot link), over templates made in code: bare screens, and the generated views'
// minimal test templates for the seven screens that have one.

#include "tests/gameplay/ui_stub_support.h"
#include "ui/items/stand_in_items.h"
#include "ui/screens/headless_screens.h"
#include "ui/views/notice_views.h"
#include "ui/views/view_parts.h"

namespace ui_test {

using namespace Korvane;
namespace views = Halden::UI::GenerateCode;

inline void BindStandIns() {
  UIBinder::BindPanel<StandInMainPanel, UIPanelObject>(PanelType::Main, "MainPanel", CanvasType::Low, true, true);
  UIBinder::BindPanel<StandInPanel, UIPanelObject>(PanelType::Game, "GamePanel", CanvasType::Low, true, true);
  UIBinder::BindPanel<StandInPanel, UIPanelObject>(PanelType::SettingPanel, "SettingPanel", CanvasType::Mid, true, true);
  UIBinder::BindPanel<StandInOfferPanel, UIPanelObject>(PanelType::NewMotorDelivery, "NewMotorDeliveryPanel", CanvasType::Mid, true, true);
  UIBinder::BindPanel<StandInRevivalPanel, UIPanelObject>(PanelType::Revival, "RevivalPanel_v2", CanvasType::Mid, true, true);
  UIBinder::BindPanel<StandInResultPanel, UIPanelObject>(PanelType::WinFaill, "WinFailPanel", CanvasType::Mid, true, true);
  UIBinder::BindPanel<StandInPanel, UIPanelObject>(PanelType::PausePanel, "PausePanel", CanvasType::Mid, true, true);
  UIBinder::BindPanel<StandInRewardPopup, UIPanelObject>(PanelType::GetMoto, "GetMotoPanel", CanvasType::Height, true, true);
  UIBinder::BindPanel<StandInRewardPopup, UIPanelObject>(PanelType::GetPet, "GetPetPanel", CanvasType::Height, true, true);
  UIBinder::BindPanel<StandInRewardPopup, UIPanelObject>(PanelType::GetSkin, "GetSkinPanel", CanvasType::Height, true, true);
  UIBinder::BindPanel<StandInRewardPopup, UIPanelObject>(PanelType::BossNotification, "BossNotificationPanel", CanvasType::Height, true, true);
  UIBinder::BindPanel<StandInRewardPopup, UIPanelObject>(PanelType::ThreeOneReward, "ThreeChooseOnePanel", CanvasType::Height, true, true);
  UIBinder::BindPanel<StandInPanel, UIPanelObject>(PanelType::GetCoin, "GetCoinPanel", CanvasType::Height, true, true);
  UIBinder::BindPanel<StandInRewardPopup, UIPanelObject>(PanelType::RateUs, "RateUsPanel", CanvasType::Height, true, true);
  UIBinder::BindPanel<StandInNoAdPanel, views::NoAdPanel>(PanelType::NoAd, "NoAdPanel", CanvasType::Top, true, true);
  UIBinder::BindPanel<StandInNpcTipsPanel, views::NpcTipsPanel>(PanelType::NPCTips, "NpcTipsPanel", CanvasType::Top, true, true);
  UIBinder::BindPanel<StandInPanel, views::NetWorkErrorPanel>(PanelType::NetworkErrorPanel, "NetWorkErrorPanel", CanvasType::NetWorkError, true, true);
  UIBinder::BindPanel<StandInMessagePanel, views::MessagePanel>(PanelType::Message, "MessagePanel", CanvasType::Notice, true, true);
  UIBinder::BindPanel<StandInPanel, views::UIEffectPanel>(PanelType::UIEffect, "UIEffectPanel", CanvasType::Notice, true, true);
  UIBinder::BindPanel<StandInLoadingTipsPanel, views::LoadingTipsPanel>(PanelType::LoadingTips, "LoadingTipsPanel", CanvasType::Notice, true, true);
  UIBinder::BindPanel<StandInLoadErrorPanel, views::LoadErrorPanel>(PanelType::LoadErrorPanel, "LoadErrorPanel", CanvasType::Notice, true, true);
}

inline std::shared_ptr<UIDatabase> StandInDatabase(engine::Engine& eng) {
  views::RegisterViewParts();
  auto db = ui_stub::MakeDatabase(eng);
  db->Panels.Add("NoAdPanel", views::NoAdPanel::MakeTestTemplate(eng));
  db->Panels.Add("NpcTipsPanel", views::NpcTipsPanel::MakeTestTemplate(eng));
  db->Panels.Add("NetWorkErrorPanel", views::NetWorkErrorPanel::MakeTestTemplate(eng));
  db->Panels.Add("MessagePanel", views::MessagePanel::MakeTestTemplate(eng));
  db->Panels.Add("UIEffectPanel", views::UIEffectPanel::MakeTestTemplate(eng));
  db->Panels.Add("LoadingTipsPanel", views::LoadingTipsPanel::MakeTestTemplate(eng));
  db->Panels.Add("LoadErrorPanel", views::LoadErrorPanel::MakeTestTemplate(eng));
  return db;
}

// The stand-in UI on the current engine, in place of any earlier one.
inline void BuildStandInUI() {
  UIManager::Reset();
  UIServices::Current().BindTable = BindStandIns;
  UIManager::Instance().Initialize(StandInDatabase(engine::Engine::Current()));
}

}  // namespace ui_test
