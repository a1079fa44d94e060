#pragma once
// Stand-ins for the item controllers that later work gives behaviour: each is its generated
// item view under the registered class name, so that the pools exist, keyed, filled and bound
// as the game's are, before the items behave.

#include "ui/framework/ui_component.h"
#include "ui/items/combo_view.h"
#include "ui/items/fly_coin.h"
#include "ui/items/reward_items.h"
#include "ui/items/shop_items.h"
#include "ui/items/shop_tab_items.h"
#include "ui/items/song_item_in_music.h"
#include "ui/views/item_views.h"

namespace Korvane {

#define TONERUN_STAND_IN_ITEM(view) \
  class view##Mediator : public Halden::UI::GenerateCode::view {};

TONERUN_STAND_IN_ITEM(CounterBlockItem)

#undef TONERUN_STAND_IN_ITEM

}  // namespace Korvane
