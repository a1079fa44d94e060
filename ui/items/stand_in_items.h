#pragma once
// Stand-ins for the item controllers that later work gives behaviour: each is its generated
// item view under the registered class name, so that the pools exist, keyed, filled and bound
// as the game's are, before the items behave.

#include "ui/framework/ui_component.h"
#include "ui/items/combo_view.h"
#include "ui/items/fly_coin.h"
#include "ui/views/item_views.h"

namespace Korvane {

#define TONERUN_STAND_IN_ITEM(view) \
  class view##Mediator : public Halden::UI::GenerateCode::view {};

TONERUN_STAND_IN_ITEM(SongItemInMusic)
TONERUN_STAND_IN_ITEM(ThreeOneRewardItem)
TONERUN_STAND_IN_ITEM(MotoItem_v2)
TONERUN_STAND_IN_ITEM(MotorItem_v3)
TONERUN_STAND_IN_ITEM(RoleItem)
TONERUN_STAND_IN_ITEM(SkinItem)
TONERUN_STAND_IN_ITEM(ShopTabItem)
TONERUN_STAND_IN_ITEM(GameShopTabItem)
TONERUN_STAND_IN_ITEM(CounterBlockItem)
TONERUN_STAND_IN_ITEM(PetItem)
TONERUN_STAND_IN_ITEM(LevelRewardItem)

#undef TONERUN_STAND_IN_ITEM

}  // namespace Korvane
