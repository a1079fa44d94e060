#pragma once
// The game's table of stand-in screens over templates made in code: bare screens, and the
// generated views' minimal test templates for the seven screens that have one.

#include "tests/gameplay/ui_stub_support.h"
#include "ui/items/stand_in_items.h"
#include "ui/screens/game_ui.h"
#include "ui/screens/headless_screens.h"
#include "ui/views/notice_views.h"
#include "ui/views/view_parts.h"

namespace ui_test {

using namespace Korvane;
namespace views = Halden::UI::GenerateCode;

// The game's own table (ui/screens/game_ui.h).
inline void BindStandIns() { BindGameUI(); }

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
