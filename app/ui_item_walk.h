#pragma once
// What the game's UI walk adds for the pooled items: `row SONG` and `item CLASS ID [room|game]`
// take a song row or a shop item (PetItem, SkinItem, MotoItem_v2, MotorItem_v3, RoleItem,
// ShopTabItem, GameShopTabItem) from its pool onto a test canvas ("Items/Row1",
// "Items/PetItem1", ...), bind it from the game's data and print what it shows; `coins N` sets
// the balance. The walk stands in for the items' hosts: it handles their events as the shops
// do (buys without a price check, equips, takes off, drives, selects the asked-for tab) and
// refreshes every item, and its log tells the notices, the host's answers and the screens
// that opened or closed.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_driver.h"

namespace tonerun_app {

// `log` receives each line the items' walk has to tell.
bool ItemLine(engine::UiDriver& driver, const std::vector<std::string>& tokens, std::ostream& out,
              const std::function<void(std::string)>& log);
// "Items/..." below the test canvas; null for any other path.
engine::SceneObject* ResolveItemPath(std::string_view path);
// The screens that opened or closed since the last call, as log lines.
void TellScreenChanges(const std::function<void(std::string)>& log);

}  // namespace tonerun_app
