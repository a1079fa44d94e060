/*
 * Takes song rows and shop items from their pools onto a test canvas, answers their events in
 * place of the shops, and reports as text what they show. ItemLine handles one walk line; the
 * first row or item line makes Host load the game's data and build the one ItemHost that later
 * lines reuse. Each item is bound and placed, then Describe turns its parts into a line. An event
 * enters through HandleEvent, Answer changes the save, and RefreshAll rebinds the items and logs
 * those whose description differs. Walk() holds the state shared with ResolveItemPath and
 * TellScreenChanges, which work before any host exists.
 */
#include "app/ui_item_walk.h"

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "app/game_setup.h"
#include "data/save/save_data.h"
#include "data/tables/table_helper.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"
#include "flow/game_logic.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/songs/clip_asset_loader.h"
#include "gameplay/songs/music_center.h"
#include "startup/cover_icons.h"
#include "startup/loading_task.h"
#include "ui/framework/ui_component.h"
#include "ui/framework/ui_manager.h"
#include "ui/items/shop_items.h"
#include "ui/items/shop_tab_items.h"
#include "ui/items/song_item_in_music.h"

namespace tonerun_app {
namespace {

using namespace Korvane;
using Halden::EventID;
namespace tables = Halden::Excel2Json::Export;

const auto& Tables() { return tables::TableHelper::AllTables(); }

// A part counts as shown only at exactly full alpha and while it blocks raycasts. A group halfway
// through a fade, at 0.5, counts as hidden, and so does a null one.
bool Valid(const engine::CanvasGroup* g) { return g && g->Alpha() == 1.f && g->BlocksRaycasts(); }
std::string Shown(const engine::Text* t) { return t ? t->GetText() : std::string(); }
// A missing image and an image without a sprite both read "none", so the line keeps its shape.
std::string Sprite(const engine::Image* i) { return i && i->GetSprite() ? i->GetSprite()->name : "none"; }

// One item on the canvas: its name there and what it is.
struct Placed {
  std::string name;
  engine::Ref<engine::SceneObject> object;
  // A raw pointer beside the Ref: it may be followed only after `object` still gives its object,
  // the order RefreshAll keeps.
  UIComponent* item = nullptr;
  std::string told;  // what the walk said it shows, last
};

// The song rows' and shop items' states, one line each.
std::string Describe(UIComponent* item) {
  // The class is found by trying each cast in turn. An item of no listed class gives an empty
  // string.
  std::string s;
  // Both arguments are evaluated even when `on` is false, so the text of a hidden part is read
  // too; Shown and Sprite accept null for that case.
  auto add = [&s](bool on, const std::string& what) {
    if (on) s += (s.empty() ? "" : ", ") + what;
  };
  if (auto* row = dynamic_cast<SongItemInMusicMediator*>(item)) {
    s = row->GetMusicId() + " \"" + Shown(row->m_TxtSongName) + "\" score " + Shown(row->m_TxtScore);
    add(Valid(row->m_LvInfo_CanvasGroup), "grade " + Sprite(row->m_LvInfo_Image));
    add(Valid(row->m_StateLike), "liked");
    add(Valid(row->m_BtnStart_CanvasGroup), "start");
    add(Valid(row->m_BtnBuy_CanvasGroup), "buy " + Shown(row->m_TxtCoin));
    add(Valid(row->m_BtnStartAd_CanvasGroup), "video");
    add(Valid(row->m_StateLoading), "loading");
    // The playing mark is told exactly when the loading state is not, so a row's line holds one of
    // the two.
    add(!Valid(row->m_StateLoading), "mark " + Sprite(row->m_StatePlaying_Image));
    add(true, "cover " + Sprite(row->m_ImgSongCover_Image));
  } else if (auto* pet = dynamic_cast<PetItemMediator*>(item)) {
    s = "pet " + std::to_string(pet->PetId) + " icon " + Sprite(pet->m_Icon);
    add(Valid(pet->m_BtnBuy_CanvasGroup), "buy " + Shown(pet->m_TxtBtnBuy_Text));
    add(Valid(pet->m_BtnEquip_CanvasGroup), "equip");
    add(Valid(pet->m_BtnDrop_CanvasGroup), "take off");
  } else if (auto* skin = dynamic_cast<SkinItemMediator*>(item)) {
    s = "skin " + std::to_string(skin->SkinId) + " icon " + Sprite(skin->m_Icon) + " grade " + Sprite(skin->m_Grade);
    add(Valid(skin->m_BtnBuy_CanvasGroup), "buy " + Shown(skin->m_TxtBtnBuy_Text));
    add(Valid(skin->m_BtnEquip_CanvasGroup), "equip");
    add(Valid(skin->m_StateEquiped), "worn");
  } else if (auto* moto = dynamic_cast<MotoItem_v2Mediator*>(item)) {
    s = "motor " + std::to_string(moto->Data().MotoId) + " \"" + Shown(moto->m_TxtName) + "\" grade " + Sprite(moto->m_Grade);
    add(Valid(moto->m_BtnBuy_CanvasGroup), "buy " + Shown(moto->m_TxtBtnBuy_Text));
    add(Valid(moto->m_BuffBg), "buff \"" + Shown(moto->m_TxtBuff_Text) + "\"");
    add(Valid(moto->m_SpecialUnlock), "\"" + Shown(moto->m_TxtSpecialUnlock_Text) + "\"");
    add(Valid(moto->m_BtnEquip_CanvasGroup), "drive");
    add(Valid(moto->m_StateEquiped), "driven");
  } else if (auto* room = dynamic_cast<MotorItem_v3Mediator*>(item)) {
    s = "motor " + std::to_string(room->GetMotoId()) + " \"" + Shown(room->m_TxtName) + "\"";
    add(Valid(room->m_BottomTips), "\"" + Shown(room->m_TxtBottom_Text) + "\"");
    add(Valid(room->m_BuffBg), "buff \"" + Shown(room->m_TxtBuff_Text) + "\"");
  } else if (auto* role = dynamic_cast<RoleItemMediator*>(item)) {
    s = "rider " + std::to_string(role->RoleId) + " icon " + Sprite(role->m_Icon);
    add(Valid(role->m_StateSlectFrame), "chosen");
  } else if (auto* tab = dynamic_cast<ShopTabItemMediator*>(item)) {
    // std::to_string writes six decimals and the first four characters are kept: a scale of 1.2
    // becomes "1.200000", then "1.20".
    s = std::string("room tab ") + Sprite(tab->m_Icon_Image) + " scale " +
        std::to_string(tab->m_Icon_Image->GetTransform().LocalScale().x).substr(0, 4);
    add(Valid(tab->m_StateActive), "selected");
  } else if (auto* game = dynamic_cast<GameShopTabItemMediator*>(item)) {
    s = std::string("game tab ") + Sprite(game->m_Icon) + " scale " +
        std::to_string(game->m_Icon->GetTransform().LocalScale().x).substr(0, 4);
    add(Valid(game->m_StateSelected), "selected");
  }
  return s;
}

// A song clip that stays on its way: the walk shows a level entry and the preview's loading
// state, never a level or a decode on another thread (whose end no frame count could fix).
class PendingClip final : public ClipAssetHandle {
 public:
  // Since this stays false, whoever polls the handle keeps waiting, and the null Result below is
  // not a finished clip.
  bool IsDone() const override { return false; }
  float PercentComplete() const override { return 0.f; }
  engine::ClipPtr Result() const override { return nullptr; }
  std::string Error() const override { return {}; }
  void Release() override {}
};

// The stand-in host of the items: the test canvas, what is on it, and the answers to the
// items' events.
class ItemHost final : public Halden::IHandleEvent {
 public:
  explicit ItemHost(std::function<void(std::string)> log) : log_(std::move(log)), listener_(this, true) {}

  // Answer has no case for the three Preview events or for ChooseSongListMusic: they end as a
  // notice line and refresh nothing.
  std::vector<EventID> EventList() override {
    return {EventID::ChooseSongListMusic, EventID::PreviewPet,  EventID::EquipPet,   EventID::BuyPet,
            EventID::DropPet,             EventID::PreviewSkin, EventID::EquipSkin,  EventID::BuySkin,
            EventID::PreviewMotor,        EventID::EquipMotor,  EventID::BuyMotor,   EventID::ChooseRole,
            EventID::ChangeShopTab};
  }

  void HandleEvent(EventID id, const std::any& data) override {
    // The pointer form of any_cast gives null on a type mismatch, so at most one of the three
    // suffixes is added. The match is exact: a ShopTabType is not found as an int32_t and needs
    // its own line, which prints its number.
    std::string line = std::string("notice: ") + Halden::EventIDName(id);
    if (const auto* s = std::any_cast<std::string>(&data)) line += " " + *s;
    if (const auto* i = std::any_cast<int32_t>(&data)) line += " " + std::to_string(*i);
    if (const auto* tab = std::any_cast<ShopTabType>(&data)) line += " " + std::to_string(static_cast<int32_t>(*tab));
    log_(line);
    // The notice is already logged here, so the log reads in order of cause: notice, the host's
    // answer, then the items that changed.
    if (Answer(id, data)) RefreshAll();
  }

  Placed& Place(UIComponent* item, const std::string& kind) {
    // Numbers run per kind from 1, so the second PetItem is named "PetItem2". That name is also
    // its path below "Items", which Find looks up.
    const int n = ++counts_[kind];
    engine::SceneObject& object = item->Owner();
    object.SetName(kind + std::to_string(n));
    object.GetTransform().SetParent(&Canvas().GetTransform(), false);
    item->ResetTransformPram();
    item->SetVisible(true);
    if (auto* rect = object.Get<engine::RectTransform>()) {
      const bool row = kind == "Row";
      // Rows and shop items count their slots apart, so adding a row does not shift the grid of
      // items below.
      const int slot = row ? rows_++ : others_++;
      rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      // Rows down the top half; shop items, at a smaller size, six to a line below them.
      rect->SetAnchoredPosition(row ? engine::Vec2{0.f, 800.f - 230.f * static_cast<float>(slot)}
                                    : engine::Vec2{-440.f + 176.f * static_cast<float>(slot % 6),
                                                   -160.f - 250.f * static_cast<float>(slot / 6)});
      if (!row) object.GetTransform().SetLocalScale({0.6f, 0.6f, 0.6f});
    }
    placed_.push_back({object.Name(), engine::Ref<engine::SceneObject>(&object), item, {}});
    // The reference holds until the next Place, whose push_back may move the entries. Callers
    // finish with it within their own walk line.
    return placed_.back();
  }

  engine::SceneObject* Find(std::string_view path) {
    // The canvas is made by the first Place, so until then no path resolves.
    if (!canvas_.Get()) return nullptr;
    if (path == "Items") return canvas_.Get();
    // Drops the six characters of "Items/", leaving "Row1" of "Items/Row1". The path must be
    // "Items" or start with "Items/", which ResolveItemPath checks; substr would throw on a
    // shorter one.
    engine::Transform* t = canvas_.Get()->GetTransform().Find(std::string(path.substr(6)));
    return t ? &t->Owner() : nullptr;
  }

  // ItemLine adds each tab it makes to one of these lists, and Answer passes a tab change on to
  // both.
  std::vector<ShopTabItemMediator*> roomTabs;
  std::vector<GameShopTabItemMediator*> gameTabs;

 private:
  engine::SceneObject& Canvas() {
    // Made on first use, and made anew if the object behind the Ref is gone.
    if (!canvas_.Get()) {
      engine::Transform& low = UIManager::Instance().GetCanvas(CanvasType::Low)->Owner().GetTransform();
      engine::SceneObject* items = engine::Engine::Current().CreateObject("Items", &low);
      auto* rect = items->GetOrAdd<engine::RectTransform>();
      // Anchors at opposite corners with no size delta stretch the canvas over the whole of its
      // parent.
      rect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
      rect->SetSizeDelta({0.f, 0.f});
      canvas_ = engine::Ref<engine::SceneObject>(items);
    }
    return *canvas_.Get();
  }

  // What the shops do with an event; true when the save changed.
  bool Answer(EventID id, const std::any& data) {
    if (id == EventID::ChangeShopTab) {
      // This form of any_cast throws std::bad_any_cast for a payload of another type, unlike the
      // pointer form used for the ids below.
      const ShopTabType tab = std::any_cast<ShopTabType>(data);
      for (auto* t : roomTabs) t->SetSelectedTab(tab);
      for (auto* t : gameTabs) t->SetSelectedTab(tab);
      log_("host: selects tab " + std::to_string(static_cast<int32_t>(tab)));
      // The tabs have just been updated directly and the save is untouched, so no refresh is asked
      // for.
      return false;
    }
    const auto* idp = std::any_cast<int32_t>(&data);
    // The cases below need an id; an event with any other payload ends here with its notice as the
    // only trace.
    if (!idp) return false;
    const int32_t v = *idp;
    switch (id) {
      case EventID::BuyPet: SaveData::UnlockPet(v, PetUnlockReason::shop, std::nullopt, true); break;
      case EventID::EquipPet: SaveData::EquipPet(v, true); break;
      case EventID::DropPet: SaveData::DropPet(true); break;
      case EventID::BuySkin: SaveData::UnlockSkin(v, SkinUnlockReason::shop, std::nullopt, true); break;
      // The event carries only the skin, while the save equips a skin on a rider, so the rider is
      // looked up first.
      case EventID::EquipSkin: SaveData::EquipSkin(RiderOf(v), v, true); break;
      case EventID::BuyMotor: SaveData::UnlockMoto(v, MotorUnlockReason::shop, std::nullopt, true); break;
      case EventID::EquipMotor: SaveData::DriveMoto(v, true); break;
      case EventID::ChooseRole: SaveData::ChangeRole(v, true); break;
      // Returning from here skips both the "done" line and the refresh, as nothing was changed.
      default: return false;
    }
    log_(std::string("host: ") + Halden::EventIDName(id) + " " + std::to_string(v) + " done");
    return true;
  }

  static int32_t RiderOf(int32_t skinId) {
    // Roles list their skins by name, not by id, so the id is first turned into a name. The first
    // role listing that name wins; if none does, the currently selected rider is used.
    const std::string& name = Tables().FindTableRoleSkinById(skinId).Name;
    for (const auto& role : Tables().role.Data)
      for (const std::string& skin : role.Skins.Element)
        if (skin == name) return role.Id;
    return SaveData::CurrentSelectRole();
  }

  // Every shop item is rebound, not just the one that sent the event, because one change can alter
  // others: equipping a pet may take the worn state from another. Song rows and tabs fall through
  // to the last `continue`.
  void RefreshAll() {
    for (Placed& p : placed_) {
      // Tested before `item` is touched, since the component goes with its object.
      if (!p.object.Get()) continue;
      // Pets, skins and riders reread the save themselves. The two motor items hold data handed to
      // them, so they get a fresh record by id, and MotorItem_v3 keeps its own scene.
      if (auto* pet = dynamic_cast<PetItemMediator*>(p.item)) pet->Refresh();
      else if (auto* skin = dynamic_cast<SkinItemMediator*>(p.item)) skin->Refresh();
      else if (auto* moto = dynamic_cast<MotoItem_v2Mediator*>(p.item)) moto->SetData(SaveData::FindMotoData(moto->Data().MotoId));
      else if (auto* room = dynamic_cast<MotorItem_v3Mediator*>(p.item))
        room->SetData(SaveData::FindMotoData(room->GetMotoId()), room->UseScene);
      else if (auto* role = dynamic_cast<RoleItemMediator*>(p.item)) role->Refresh();
      else continue;
      std::string now = Describe(p.item);
      // An item going from "buy 300" to "equip" is logged; one whose text is the same stays
      // silent.
      if (now != p.told) log_("  " + p.name + ": " + now);
      p.told = std::move(now);
    }
  }

  std::function<void(std::string)> log_;
  Halden::EventListener listener_;
  engine::Ref<engine::SceneObject> canvas_;
  std::vector<Placed> placed_;
  std::map<std::string, int> counts_;
  int rows_ = 0;
  int others_ = 0;
};

// Members are destroyed in reverse order, so the host goes before the catalogue made ahead of it.
struct ItemWalk {
  std::unique_ptr<engine::AssetCatalog> catalog;
  std::unique_ptr<ItemHost> host;
  // The visible screens as of the last TellScreenChanges, which compares the next look with them.
  std::set<std::string> openScreens;
  bool loading = false;            // the level loading view was shown at the last look
  float levelStart = 0.f;          // and the level request's start time then
};

ItemWalk& Walk() {
  // One walk for the whole process, made empty on first use; Host fills in the catalogue and the
  // host.
  static ItemWalk walk;
  return walk;
}

// The game's data, the save and the picture databases, on the first item line.
ItemHost& Host(const std::function<void(std::string)>& log) {
  ItemWalk& walk = Walk();
  // The host doubles as the mark that loading is done. It is set last, so a failure on the way
  // leaves it null and the next row or item line starts over. The host keeps the `log` of the call
  // that made it.
  if (walk.host) return *walk.host;
  if (!StartGameData("ui", "the game's data")) throw engine::DriverError("the game's data cannot be loaded");
  engine::CatalogOptions options;
  options.manifest = engine::Paths::PackagedFolder() / "catalog.json";
  walk.catalog = std::make_unique<engine::AssetCatalog>(engine::Engine::Current(), options);
  RegisterSpriteDatabaseAsset(*walk.catalog);
  walk.catalog->LoadManifest();
  // From here on each request to this loader gets its own PendingClip, so a chosen song stays in
  // its loading state.
  SetClipAssetLoader([](const std::string&) { return std::make_shared<PendingClip>(); });
  walk.host = std::make_unique<ItemHost>(log);
  return *walk.host;
}

int32_t Number(const std::string& text, const char* what) {
  try {
    size_t used = 0;
    const long value = std::stol(text, &used);
    // The whole text must be used: "12a" parses as 12 with 2 of 3 characters read and is refused.
    // The range test matters where long has 64 bits: 3000000000 parses but exceeds INT32_MAX. Text
    // without digits makes stol throw, which ends in the same error below.
    if (used == text.size() && value >= INT32_MIN && value <= INT32_MAX) return static_cast<int32_t>(value);
  } catch (const std::exception&) {
  }
  throw engine::DriverError(std::string(what) + " must be a whole number, not \"" + text + "\"");
}

UIItemUseScene Scene(const std::vector<std::string>& t, UIItemUseScene otherwise) {
  // Without a fourth word the caller's default holds: the game shop for pets and skins, the room
  // for MotorItem_v3.
  if (t.size() < 4) return otherwise;
  if (t[3] == "room") return UIItemUseScene::MainRoom;
  if (t[3] == "game") return UIItemUseScene::GameRoom;
  throw engine::DriverError("an item's shop is room or game, not \"" + t[3] + "\"");
}

ShopTabType Tab(const std::string& name) {
  if (name == "Motor") return ShopTabType::Motor;
  if (name == "Skin") return ShopTabType::Skin;
  if (name == "Pet") return ShopTabType::Pet;
  throw engine::DriverError("a tab is Motor, Skin or Pet, not \"" + name + "\"");
}

// Turns an empty result into a DriverError, so the callers use the item without a null check.
template <typename T>
T* Take() {
  T* item = UIComponent::CreateInstance<T>();
  if (!item) throw engine::DriverError("the item pool gave nothing");
  return item;
}

}  // namespace

bool ItemLine(engine::UiDriver& driver, const std::vector<std::string>& t, std::ostream& out,
              const std::function<void(std::string)>& log) {
  // The line must hold at least one token. False means the verb belongs to someone else, while a
  // bad line with a known verb throws.
  const std::string& verb = t[0];
  if (verb != "row" && verb != "item" && verb != "coins") return false;
  // The balance alone needs no stand-in host (the game's screens answer their own events).
  if (verb == "coins") {
    if (t.size() != 2) throw engine::DriverError("usage: coins N");
    SaveData::SetCoin(Number(t[1], "coins"));
    // Read back from the save, so the line tells the balance it now holds.
    out << "  " << SaveData::Coin() << " coins\n";
    return true;
  }
  ItemHost& host = Host(log);
  if (verb == "row") {
    if (t.size() != 2) throw engine::DriverError("usage: row SONG");
    const MusicCenter& center = *MusicCenter::Instance();
    // Checked before Take, so an unknown song takes no row from the pool.
    if (center.MusicIndex.find(t[1]) == center.MusicIndex.end()) throw engine::DriverError("no song \"" + t[1] + "\"");
    auto* row = Take<SongItemInMusicMediator>();
    Placed& placed = host.Place(row, "Row");
    row->SetData(center.GetMusicInfo(t[1]));
    // Advances by zero seconds, so no walk time passes between binding the row and describing it.
    driver.Advance(0.0);
    // The text is not kept in `told`, because RefreshAll passes over song rows.
    out << "  " << placed.name << ": " << Describe(row) << "\n";
    return true;
  }
  if (t.size() < 3 || t.size() > 4) throw engine::DriverError("usage: item CLASS ID [room|game]");
  // The class word also becomes the object's name stem in Place: "item PetItem 3" gives
  // "PetItem1", whatever the id.
  const std::string& kind = t[1];
  UIComponent* item = nullptr;
  if (kind == "PetItem") {
    auto* pet = Take<PetItemMediator>();
    pet->SetData(Number(t[2], "a pet id"), Scene(t, UIItemUseScene::GameRoom));
    item = pet;
  } else if (kind == "SkinItem") {
    auto* skin = Take<SkinItemMediator>();
    skin->SetData(Number(t[2], "a skin id"), Scene(t, UIItemUseScene::GameRoom));
    item = skin;
  } else if (kind == "MotoItem_v2") {
    auto* moto = Take<MotoItem_v2Mediator>();
    moto->SetData(SaveData::FindMotoData(Number(t[2], "a motor id")));
    item = moto;
  } else if (kind == "MotorItem_v3") {
    auto* room = Take<MotorItem_v3Mediator>();
    room->SetData(SaveData::FindMotoData(Number(t[2], "a motor id")), Scene(t, UIItemUseScene::MainRoom));
    item = room;
  } else if (kind == "RoleItem") {
    auto* role = Take<RoleItemMediator>();
    role->SetData(Number(t[2], "a rider id"));
    item = role;
  } else if (kind == "ShopTabItem") {
    auto* tab = Take<ShopTabItemMediator>();
    tab->SetTab(Tab(t[2]));
    // A new tab starts with Motor as the selection, whichever tab it stands for, until a
    // ChangeShopTab event names another.
    tab->SetSelectedTab(ShopTabType::Motor);
    host.roomTabs.push_back(tab);
    item = tab;
  } else if (kind == "GameShopTabItem") {
    auto* tab = Take<GameShopTabItemMediator>();
    tab->SetTab(Tab(t[2]));
    tab->SetSelectedTab(ShopTabType::Motor);
    host.gameTabs.push_back(tab);
    item = tab;
  } else {
    throw engine::DriverError("no item class \"" + kind + "\"");
  }
  Placed& placed = host.Place(item, kind);
  driver.Advance(0.0);
  // Kept as the base for RefreshAll, so the first event after this logs only real differences.
  placed.told = Describe(item);
  out << "  " << placed.name << ": " << placed.told << "\n";
  return true;
}

engine::SceneObject* ResolveItemPath(std::string_view path) {
  // rfind from position 0 is a prefix test: "Items/Row1" passes, "ItemsRow1" does not.
  if (path != "Items" && path.rfind("Items/", 0) != 0) return nullptr;
  ItemWalk& walk = Walk();
  return walk.host ? walk.host->Find(path) : nullptr;
}

void TellScreenChanges(const std::function<void(std::string)>& log) {
  ItemWalk& walk = Walk();
  // Without a manager the remembered set stays as it was and nothing is told.
  if (!UIManager::HasInstance()) return;
  std::set<std::string> open;
  for (const auto& [type, panel] : UIManager::Instance().Panels())
    if (panel->IsVisible()) open.insert(PanelTypeName(type));
  // Two set differences, told in name order. With A and B open before and B and C now, the lines
  // are "C opened", then "A closed".
  for (const std::string& name : open)
    if (!walk.openScreens.count(name)) log("screen: " + name + " opened");
  for (const std::string& name : walk.openScreens)
    if (!open.count(name)) log("screen: " + name + " closed");
  // Moved only after both loops, which need the old and the new set whole.
  walk.openScreens = std::move(open);
  // A level entry: the loading view comes up with the request.
  if (!GameManager::HasInstance()) return;
  const bool loading = LoadingView::IsShow();
  const GameManager& request = *GameManager::Instance();
  // Told once per request: when the view has just come up, or when it stayed up but the start time
  // differs, meaning another request took over between two looks.
  if (loading && (!walk.loading || request.LevelStartLoadTime != walk.levelStart)) {
    log(std::string("level: loading, from ") + StartFromTypeName(request.StartFromType) + ", motor " +
        std::to_string(request.LevelMotoId));
  }
  // Stored on every look, shown or not, so that the view's next appearance counts as new.
  walk.loading = loading;
  walk.levelStart = request.LevelStartLoadTime;
}

}  // namespace tonerun_app
