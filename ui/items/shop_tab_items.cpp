/*
 * Draws the shop tabs and asks for a tab when one is tapped. Both tab classes share two templates:
 * one looks up the icon and its size, the other wires the tap. A tap only sends ChangeShopTab; the
 * look changes when the host calls SetSelectedTab, which compares with the type stored by SetTab,
 * so SetTab has to come first.
 */
#include "ui/items/shop_tab_items.h"

#include <any>
#include <string>

#include "data/rules/game_config.h"
#include "data/tables/table_errors.h"
#include "framework/components/graphic_colors.h"
#include "framework/events/event_center.h"
#include "framework/extensions/rect_extension.h"
#include "ui/framework/ui_helper.h"

namespace Korvane {

namespace {

// Binds a tab: its type, and the icon the shop-tab table names at the size for its shop.
template <typename Tab>
void SetTabOf(Tab& item, ShopTabType tab, engine::Image* icon, float ShopTabItemBinding::*scale) {
  // Looked up before anything is changed, so a tab missing from the table throws and leaves the
  // item as it was.
  auto it = GameConfig::ShopTabIcons.find(tab);
  if (it == GameConfig::ShopTabIcons.end())
    throw Halden::Excel2Json::Export::KeyNotFoundError("no shop tab icon for tab " +
                                                       std::to_string(static_cast<int32_t>(tab)));
  item.TabType = tab;
  if (!icon) return;
  // The member pointer picks the Room or the in-game size from the same table row.
  const float size = it->second.*scale;
  icon->SetSprite(UIHelper::GetIcon(it->second.Icon));
  icon->GetTransform().SetLocalScale({size, size, size});
}

void SetValid(engine::CanvasGroup* group, bool valid) {
  if (group) Halden::CanvasGroupExtension::SetValid(*group, valid);
}

template <typename Tab>
void NoticeOnTap(Tab& tab, std::vector<engine::Subscription>& clicks) {
  // The handler refers to the tab itself and reads TabType at the tap, so Bind may run before
  // SetTab. The event carries a ShopTabType, not an integer.
  clicks.clear();
  if (auto* content = tab.m_Content)
    clicks.push_back(content->onClick.Subscribe(
        [&tab] { Halden::EventCenter::Instance()->Notice(Halden::EventID::ChangeShopTab, std::any(tab.TabType)); }));
}

}  // namespace

void ShopTabItemMediator::Bind() {
  ShopTabItem::Bind();
  NoticeOnTap(*this, clicks_);
}

void ShopTabItemMediator::SetTab(ShopTabType tab) { SetTabOf(*this, tab, m_Icon_Image, &ShopTabItemBinding::ScaleInRoom); }

void ShopTabItemMediator::SetSelectedTab(ShopTabType selected) {
  const bool mine = selected == TabType;
  SetValid(m_StateActive, mine);
  if (m_Icon_GraphicColorSelector) m_Icon_GraphicColorSelector->SetIndex(mine ? 0 : 1);
}

void GameShopTabItemMediator::Bind() {
  GameShopTabItem::Bind();
  NoticeOnTap(*this, clicks_);
}

void GameShopTabItemMediator::SetTab(ShopTabType tab) { SetTabOf(*this, tab, m_Icon, &ShopTabItemBinding::ScaleInGame); }

void GameShopTabItemMediator::SetSelectedTab(ShopTabType selected) {
  const bool mine = selected == TabType;
  SetValid(m_StateSelected, mine);
  if (m_Icon) m_Icon->SetColor(mine ? engine::Color::White() : kUnselectedTint);
}

}  // namespace Korvane
