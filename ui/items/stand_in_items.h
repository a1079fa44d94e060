#pragma once
// Stand-ins for the item controllers that later work builds over their generated item views:
// each is a bare pooled item of the registered class name, so that the pools exist, keyed and
// filled as the game's are, before the items behave.

#include "ui/framework/ui_component.h"

namespace Korvane {

#define TONERUN_STAND_IN_ITEM(name)                                 \
  class name : public UIComponent {                                 \
   public:                                                          \
    const char* ViewName() const override { return #name; }         \
  };

TONERUN_STAND_IN_ITEM(SongItemInMusicMediator)
TONERUN_STAND_IN_ITEM(PerfectItemMediator)
TONERUN_STAND_IN_ITEM(UIFlyCoinMediator)
TONERUN_STAND_IN_ITEM(StringOptionMediator)
TONERUN_STAND_IN_ITEM(ThreeOneRewardItemMediator)
TONERUN_STAND_IN_ITEM(MotoItem_v2Mediator)
TONERUN_STAND_IN_ITEM(MotorItem_v3Mediator)
TONERUN_STAND_IN_ITEM(RoleItemMediator)
TONERUN_STAND_IN_ITEM(SkinItemMediator)
TONERUN_STAND_IN_ITEM(ShopTabItemMediator)
TONERUN_STAND_IN_ITEM(GameShopTabItemMediator)
TONERUN_STAND_IN_ITEM(CounterBlockItemMediator)
TONERUN_STAND_IN_ITEM(PetItemMediator)
TONERUN_STAND_IN_ITEM(LevelRewardItemMediator)

#undef TONERUN_STAND_IN_ITEM

}  // namespace Korvane
