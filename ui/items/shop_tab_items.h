#pragma once
// The tab buttons both shops switch their lists with (motorbikes, rider skins, pets). A tab
// shows its icon at the size the shop-tab table gives for its shop and whether it is the
// selected one; a tap asks for the tab through the event centre, even on the selected tab.
// The host decides which tab is selected and tells every tab.

#include <vector>

#include "data/rules/rule_types.h"
#include "engine/core/event.h"
#include "engine/math/color.h"
#include "ui/views/item_views.h"

namespace Korvane {

// The Room tab's tabs: the selected icon takes colour preset 0, the others preset 1.
class ShopTabItemMediator : public Halden::UI::GenerateCode::ShopTabItem {
 public:
  ShopTabType TabType = ShopTabType::Motor;

  ShopTabItemMediator() = default;
  ShopTabItemMediator(const ShopTabItemMediator& other) : ShopTabItem(other) {}
  const char* ViewName() const override { return "ShopTabItemMediator"; }
  void Bind() override;
  // KeyNotFoundError for a tab the shop-tab table lacks.
  void SetTab(ShopTabType tab);
  void SetSelectedTab(ShopTabType selected);

 private:
  std::vector<engine::Subscription> clicks_;
};

// The in-game shop's tabs: the selected icon is white, the others tinted.
class GameShopTabItemMediator : public Halden::UI::GenerateCode::GameShopTabItem {
 public:
  static constexpr engine::Color kUnselectedTint{0.5f, 0.4f, 0.96f, 1.f};
  ShopTabType TabType = ShopTabType::Motor;

  GameShopTabItemMediator() = default;
  GameShopTabItemMediator(const GameShopTabItemMediator& other) : GameShopTabItem(other) {}
  const char* ViewName() const override { return "GameShopTabItemMediator"; }
  void Bind() override;
  // KeyNotFoundError for a tab the shop-tab table lacks.
  void SetTab(ShopTabType tab);
  void SetSelectedTab(ShopTabType selected);

 private:
  std::vector<engine::Subscription> clicks_;
};

}  // namespace Korvane
