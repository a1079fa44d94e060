/*
 * Sets up what the UI is built from: binder rows that tie screens and pooled items to their
 * mediator classes, component types for the object layouts, and the packaged UI database with its
 * sprite catalogue. The sprite document passes through one static read-ahead store:
 * PrefetchBundledUIDatabase starts its reading, and ReadBundledUIDatabase later takes it and loads
 * it. The prefetch may be left out, as the second step then reads the sprite file itself.
 */
#include "ui/screens/game_ui.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/object_layout.h"
#include "engine/io/files.h"
#include "engine/io/read_ahead.h"
#include "engine/ui/ui_system.h"
#include "ui/framework/ui_binder.h"
#include "ui/framework/ui_database.h"
#include "ui/framework/ui_manager.h"
#include "ui/items/stand_in_items.h"
#include "ui/items/ui_effect_panel.h"
#include "ui/screens/errors/load_error_panel.h"
#include "ui/screens/errors/network_error.h"
#include "ui/screens/game/game_panel.h"
#include "ui/screens/game/in_level_panels.h"
#include "ui/screens/home/main_panel.h"
#include "ui/screens/home/setting_panel.h"
#include "ui/screens/result/get_item_popups.h"
#include "ui/screens/result/new_motor_delivery.h"
#include "ui/screens/result/reward_screens.h"
#include "ui/screens/result/win_fail_panel.h"
#include "ui/screens/result/notice_popups.h"
#include "ui/screens/test/test_panel.h"
#include "ui/views/game_views.h"
#include "ui/views/home_views.h"
#include "ui/views/notice_views.h"
#include "ui/views/result_views.h"
#include "ui/views/test_views.h"
#include "ui/views/view_parts.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;

void BindGameUI() {
  // The screens, in the order the manager builds them. Every row is preloaded and never
  // destroyed; the in-level screens without a generated view yet stand on the plain view base.
  UIBinder::BindPanel<MainPanelMediator, views::MainPanel>(PanelType::Main, "MainPanel", CanvasType::Low, true, true);
  // A row ties a mediator and its view class to a panel type, a name and a canvas. Its place in
  // the list matters, so moving a row changes when that screen is built.
  UIBinder::BindPanel<GamePanelMediator, views::GamePanel>(PanelType::Game, "GamePanel", CanvasType::Low, true, true);
  UIBinder::BindPanel<SettingPanelMediator, views::SettingPanel>(PanelType::SettingPanel, "SettingPanel", CanvasType::Mid, true, true);
  UIBinder::BindPanel<NewMotorDeliveryPanelMediator, views::NewMotorDeliveryPanel>(PanelType::NewMotorDelivery, "NewMotorDeliveryPanel",
                                                        CanvasType::Mid, true, true);
  UIBinder::BindPanel<RevivalPanelMediator, views::RevivalPanel_v2>(PanelType::Revival, "RevivalPanel_v2", CanvasType::Mid, true, true);
  UIBinder::BindPanel<WinFailPanelMediator, views::WinFailPanel>(PanelType::WinFaill, "WinFailPanel", CanvasType::Mid, true, true);
  UIBinder::BindPanel<PausePanelMediator, views::PausePanel>(PanelType::PausePanel, "PausePanel", CanvasType::Mid, true, true);
  UIBinder::BindPanel<GetMotoPanelMediator, views::GetMotoPanel>(PanelType::GetMoto, "GetMotoPanel", CanvasType::Height, true, true);
  UIBinder::BindPanel<GetPetPanelMediator, views::GetPetPanel>(PanelType::GetPet, "GetPetPanel", CanvasType::Height, true, true);
  UIBinder::BindPanel<GetSkinPanelMediator, views::GetSkinPanel>(PanelType::GetSkin, "GetSkinPanel", CanvasType::Height, true, true);
  UIBinder::BindPanel<BossNotificationPanelMediator, views::BossNotificationPanel>(PanelType::BossNotification, "BossNotificationPanel",
                                                         CanvasType::Height, true, true);
  UIBinder::BindPanel<ThreeChooseOnePanelMediator, views::ThreeChooseOnePanel>(PanelType::ThreeOneReward, "ThreeChooseOnePanel",
                                                         CanvasType::Height, true, true);
  UIBinder::BindPanel<GetCoinPanelMediator, views::GetCoinPanel>(PanelType::GetCoin, "GetCoinPanel", CanvasType::Height, true, true);
  UIBinder::BindPanel<RateUsPanelMediator, views::RateUsPanel>(PanelType::RateUs, "RateUsPanel", CanvasType::Height, true, true);
  UIBinder::BindPanel<NoAdPanelMediator, views::NoAdPanel>(PanelType::NoAd, "NoAdPanel", CanvasType::Top, true, true);
  UIBinder::BindPanel<NpcTipsPanelMediator, views::NpcTipsPanel>(PanelType::NPCTips, "NpcTipsPanel", CanvasType::Top, true, true);
  // The only row on the NetWorkError canvas; the other rows are grouped by canvas, from Low to
  // Notice.
  UIBinder::BindPanel<NetWorkErrorPanelMediator, views::NetWorkErrorPanel>(PanelType::NetworkErrorPanel, "NetWorkErrorPanel",
                                                              CanvasType::NetWorkError, true, true);
  UIBinder::BindPanel<MessagePanelMediator, views::MessagePanel>(PanelType::Message, "MessagePanel", CanvasType::Notice, true, true);
  UIBinder::BindPanel<UIEffectPanelMediator, views::UIEffectPanel>(PanelType::UIEffect, "UIEffectPanel", CanvasType::Notice, true, true);
  UIBinder::BindPanel<LoadingTipsPanelMediator, views::LoadingTipsPanel>(PanelType::LoadingTips, "LoadingTipsPanel",
                                                                        CanvasType::Notice, true, true);
  UIBinder::BindPanel<LoadErrorPanelMediator, views::LoadErrorPanel>(PanelType::LoadErrorPanel, "LoadErrorPanel",
                                                                    CanvasType::Notice, true, true);
  // The item pools, filled to the counts a screen needs at once.
  UIBinder::BindComponent<SongItemInMusicMediator>("SongItemInMusic", true, 20);
  UIBinder::BindComponent<PerfectItemMediator>("PerfectItem", true, 4);
  UIBinder::BindComponent<UIFlyCoinMediator>("UIFlyCoin", true, 50);
  UIBinder::BindComponent<StringOptionMediator>("StringOption", true, 20);
  UIBinder::BindComponent<ThreeOneRewardItemMediator>("ThreeOneRewardItem", true, 3);
  UIBinder::BindComponent<MotoItem_v2Mediator>("MotoItem_v2", true, 10);
  UIBinder::BindComponent<MotorItem_v3Mediator>("MotorItem_v3", true, 10);
  UIBinder::BindComponent<RoleItemMediator>("RoleItem", true, 5);
  UIBinder::BindComponent<SkinItemMediator>("SkinItem", true, 20);
  UIBinder::BindComponent<ShopTabItemMediator>("ShopTabItem", true, 3);
  UIBinder::BindComponent<GameShopTabItemMediator>("GameShopTabItem", true, 3);
  UIBinder::BindComponent<CounterBlockItemMediator>("CounterBlockItem", true, 5);
  UIBinder::BindComponent<PetItemMediator>("PetItem", true, 5);
  UIBinder::BindComponent<LevelRewardItemMediator>("LevelRewardItem", true, 5);
}

// Kept apart from BindGameUI, so the test panel gets its row only when this is called as well.
void BindTestPanel() {
  UIBinder::BindPanel<TestPanelMediator, views::TestPanel>(PanelType::Test, "TestPanel", CanvasType::Top, true, true);
}

// None of the other functions here calls this, so start-up has to do it as a step of its own.
void RegisterGameUIParts() {
  engine::ObjectLayout::RegisterEngineComponents();
  engine::ObjectLayout::RegisterUiComponents();
  views::RegisterViewParts();
}

namespace {

// The path is also the key of the read-ahead, so the prefetch and the later read both take it from
// here; two spellings of one file would not match.
std::string BundledSpritesFile() { return (engine::Paths::PackagedFolder() / "ui" / "sprites.json").string(); }

// The sprite catalogue's document read ahead, keyed by its file.
engine::ReadAhead<engine::Json>& SpritesAhead() {
  // One store for the process, shared by the prefetch that fills it and the read that empties it.
  static engine::ReadAhead<engine::Json> ahead;
  return ahead;
}

}  // namespace

void PrefetchBundledUIDatabase() {
  PrefetchUIDatabase(engine::Paths::PackagedFolder() / "catalog.json");
  const std::string sprites = BundledSpritesFile();
  // The lambda holds its own copy of the path, because the reading may still run after this
  // function has returned and its local string is gone.
  SpritesAhead().Start(sprites, [sprites] { return engine::SpriteCatalog::ReadDocument(sprites); });
}

std::shared_ptr<UIDatabase> ReadBundledUIDatabase(engine::Engine& eng) {
  engine::UiSystem& ui = engine::UiSystem::Of(eng);
  ui.SetSortingLayers(UIConfig::SortingLayers());
  const std::string sprites = BundledSpritesFile();
  // Taken even when the catalogue turns out to be loaded already, so that a prefetched document
  // does not stay behind in the store. Without a prefetch there is no value, and the file is read
  // below.
  std::optional<engine::Json> ahead = SpritesAhead().Take(sprites);
  // The sprite named "panel" serves as the sign that the catalogue is loaded: once it is there, a
  // later call on the same engine skips the load. A catalogue without that sprite would be loaded
  // again on each call.
  if (!ui.Sprites().Has("panel")) {
    if (ahead) ui.Sprites().Load(*ahead, sprites);
    else ui.Sprites().LoadFile(sprites);
  }
  // The move has to wait until Load has read the document, since it takes the contents out of
  // ahead. This also runs when the load was skipped, so an unused document is handed over for
  // freeing in the same way.
  if (ahead) {
    std::vector<engine::Json> done;
    done.push_back(std::move(*ahead));
    engine::json::FreeInTheBackground(std::move(done));
  }
  // This path has to stay the same as the one given to PrefetchUIDatabase above, or the early read
  // would be for another file.
  return ReadUIDatabase(eng, engine::Paths::PackagedFolder() / "catalog.json");
}

}  // namespace Korvane
