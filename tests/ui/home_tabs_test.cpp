// The home screen's Music and Room tabs on their shipped templates, over the bundled tables, a
// catalogue shaped by each test and a save of the test's own.
#include <algorithm>
#include <string>
#include <vector>

#include "data/localisation/language_manager.h"
#include "data/save/save_data.h"
#include "data/tables/table_helper.h"
#include "gameplay/songs/music_player.h"
#include "tests/ui/home_test_support.h"
#include "ui/items/item_rules.h"
#include "ui/items/shop_items.h"
#include "ui/items/song_item_in_music.h"
#include "ui/items/ui_sound.h"
#include "ui/screens/headless_screens.h"
#include "ui/screens/home/home_tabs.h"
#include "ui/screens/home/main_panel.h"
#include "ui/screens/home/song_search.h"
#include "ui/views/home_views.h"

namespace flow_test {
namespace {

namespace views = Halden::UI::GenerateCode;
using Mode = MusicSubPanelMediator::ListMode;
using BtnMode = RoomSubPanelMediator::BtnMode;

// A test that shapes the catalogue does so before Build and opens the home screen after it. The
// accessors below dereference each pointer and cast unchecked, so they hold only once the panel
// and its tabs exist with the expected view types.
class HomeTabsTest : public HomeTest {
 protected:
  MusicSubPanelMediator& Music() { return *Home().MusicTab(); }
  views::MusicSubPanel& MusicView() { return *dynamic_cast<views::MusicSubPanel*>(Music().View()); }
  RoomSubPanelMediator& Room() { return *Home().RoomTab(); }
  views::RoomSubPanel& RoomView() { return *dynamic_cast<views::RoomSubPanel*>(Room().View()); }

  // The tab button is handed straight to the panel's click handler instead of being raised as in
  // Click, so the frame is stepped here as well.
  void ShowRoom() {
    ShowHome();
    Home().OnBtnClick(HomeView().m_BtnMoto_MultiImageButton);
    driver_->Advance(0.0);
  }
  // Stepping by zero seconds gives the driver a frame to act on the click without letting time
  // pass for clips or tweens.
  void Click(engine::Button* button) {
    button->onClick.Raise();
    driver_->Advance(0.0);
  }
  // The payload is an int32_t inside std::any, which a handler can take out only as that exact
  // type. Events that carry a ShopTabType are therefore noticed directly in the tests and do not
  // go through here.
  void Notice(Halden::EventID id, int32_t value) {
    Halden::EventCenter::Instance()->Notice(id, std::any(value));
    driver_->Advance(0.0);
  }
  // Taking a std::string makes a literal arrive in the std::any as std::string and not as const
  // char*.
  void Search(const std::string& text) {
    Halden::EventCenter::Instance()->Notice(Halden::EventID::OnSearchInputSubmit, std::any(text));
    driver_->Advance(0.0);
  }
  // Reads the mediator's whole list in its order, not the rows on screen, which can be fewer when
  // the list is long.
  std::vector<std::string> ListedIds() {
    std::vector<std::string> ids;
    for (const MusicInfo& song : Music().Songs()) ids.push_back(song.musicId);
    return ids;
  }
  // The row showing the item index (null when it is not shown).
  SongItemInMusicMediator* Row(int index) {
    // The index is the zero-based place in the list, so Row(1) is "song2" in a Numbered catalogue.
    // A place scrolled out of view gives null, hence the ASSERT_NE before a row is used.
    for (const auto& [i, row] : Music().ShownRows())
      if (i == index) return row;
    return nullptr;
  }

  // The catalogue made of the songs given (bundled ids as they are; others copied from the
  // first bundled song under the id, name and singer given), each with a save record.
  struct Song {
    // An empty name or singer keeps the value of the record that was copied.
    std::string id, name, singer;
  };
  // Replaces the valid songs, their index and their save records together, so that the three
  // agree. ValidMusic must not be empty on entry, because the model is its first song; a call with
  // an empty list therefore has to be the last one in a test.
  static void UseCatalogue(const std::vector<Song>& wanted) {
    MusicCenter& center = *MusicCenter::Instance();
    // A copy, not a reference: ValidMusic is assigned anew further down and the model has to
    // outlast its old contents.
    const MusicInfo model = center.ValidMusic.front();
    std::vector<MusicInfo> songs;
    for (const Song& s : wanted) {
      // The search runs over MusicInfos, which this function leaves alone, so a bundled id is
      // still found after an earlier call has narrowed ValidMusic.
      auto bundled = std::find_if(center.MusicInfos->begin(), center.MusicInfos->end(),
                                  [&](const MusicInfo& m) { return m.musicId == s.id; });
      MusicInfo info = bundled != center.MusicInfos->end() ? *bundled : model;
      info.musicId = s.id;
      if (!s.name.empty()) info.musicName = s.name;
      if (!s.singer.empty()) info.singerName = s.singer;
      songs.push_back(info);
    }
    center.ValidMusic = songs;
    // Without the clear, ids of the previous catalogue would keep positions in a list that is
    // gone. The positions are zero-based: in Numbered(8), "song3" maps to 2.
    center.MusicIndex.clear();
    std::vector<SongSaveInfo> records;
    for (size_t i = 0; i < songs.size(); ++i) {
      center.MusicIndex[songs[i].musicId] = static_cast<int>(i);
      records.push_back(SongSaveInfo::From(songs[i]));
    }
    SaveData::UpdateData(records);
  }
  // Ids count from 1 while list places count from 0. All the songs share one singer, so a search
  // for "Song 1" tells them apart by name alone and also matches Song 10, Song 11 and so on.
  static std::vector<Song> Numbered(int n) {
    std::vector<Song> songs;
    for (int i = 1; i <= n; ++i) songs.push_back({"song" + std::to_string(i), "Song " + std::to_string(i), "Band"});
    return songs;
  }
  // A group counts as valid when it is fully opaque and takes input; one caught halfway through a
  // fade does not, and neither does a null pointer.
  static bool Valid(const engine::CanvasGroup* group) { return group && group->Alpha() == 1.f && group->BlocksRaycasts(); }
  static const std::string& Text(int32_t key) { return LanguageManager::Instance().GetValue(key); }
  static const auto& Tables() { return Halden::Excel2Json::Export::TableHelper::AllTables(); }
  // Compares whole lines, and the lines pile up over the test, so one that was told earlier still
  // counts unless the vector is cleared first.
  bool Told(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  bool Open(PanelType type) { return UIManager::Instance().Panel(type)->IsVisible(); }
};

// ---- Search ---------------------------------------------------------------------------------

TEST(SongSearch, FoldsEveryCaseToOneAndKeepsBytesThatAreNotText) {
  struct Case {
    const char* text;
    const char* folded;
  };
  // The results are compared byte for byte, and folding may change the length: the Kelvin sign's
  // three bytes become one. Accents are kept, not stripped. The last literals are split in two
  // because a hex escape runs on through following hex digits and would swallow the B.
  for (const Case& c : {Case{"NEON Drive", "neon drive"},
                        Case{"ΣΟΦΊΑ ς", "σοφία σ"},           // final sigma folds as sigma does
                        Case{"STRAẞE", "straße"},             // capital sharp s to its small form
                        Case{"\xE2\x84\xAA", "k"},             // the Kelvin sign
                        Case{"\xC4\xB0", "\xC4\xB0"},          // dotted capital I has no simple fold
                        Case{"ÀÉÎ", "àéî"},
                        Case{"A\xFF" "B", "a\xFF" "b"}}) {   // not UTF-8: the byte stays
    EXPECT_EQ(FoldCase(c.text), c.folded) << c.text;
  }
  // Blank reaches past ASCII whitespace to two multi-byte characters. A sequence cut short after
  // two of its bytes, or a stray byte, counts as text.
  for (const char* blank : {"", " ", "\t\n ", "\xE3\x80\x80", "\xC2\xA0"}) EXPECT_TRUE(IsBlank(blank)) << blank;
  for (const char* text : {"a", " a ", "\xFF", "\xE3\x80"}) EXPECT_FALSE(IsBlank(text)) << text;
}

TEST_F(HomeTabsTest, SearchFindsNameOrSingerInAnyCaseWithinTheMode) {
  // The places matter: the first two songs are the oldest and fall outside the ten newest, while
  // the last one is inside them.
  std::vector<Song> songs = Numbered(12);
  songs[0] = {"neon_name", "Neon Drive", "Band"};
  songs[1] = {"neon_singer", "Quiet Road", "The NEON Lights"};
  songs[11] = {"greek", "Σοφία", "Χορωδία"};
  UseCatalogue(songs);
  Build();
  ShowHome();
  struct Case {
    Mode mode;
    const char* query;
    std::vector<std::string> ids;
  };
  // Taken before any search or mode change, as the answer a query of nothing but spaces has to
  // give.
  const std::vector<std::string> all = ListedIds();
  ASSERT_EQ(all.size(), 12u);
  // "song 1" would match songs 1, 10, 11 and 12, but 1 and 12 were renamed above, which leaves 11
  // and 10, newest first. Favourites give nothing because no song has been liked.
  for (const Case& c : {Case{Mode::AllSong, "NEON", {"neon_name", "neon_singer"}},
                        Case{Mode::AllSong, "neon l", {"neon_singer"}},
                        Case{Mode::AllSong, "σοφ", {"greek"}},
                        Case{Mode::AllSong, "ΧΟΡΩΔΊΑ", {"greek"}},
                        Case{Mode::AllSong, "zzz", {}},
                        Case{Mode::AllSong, "  ", all},
                        // The ten newest are songs 12 down to 3: the first two are not among them.
                        Case{Mode::NewSong, "neon", {}},
                        Case{Mode::NewSong, "song 1", {"song11", "song10"}},
                        Case{Mode::Favourite, "neon", {}}}) {
    SCOPED_TRACE(std::string(c.query) + " in mode " + std::to_string(static_cast<int>(c.mode)));
    // The array is indexed by the mode's number, so its order has to follow the ListMode values;
    // reordering that enum would press the wrong button.
    engine::Button* buttons[] = {MusicView().m_BtnAllSong, MusicView().m_BtnNewSong, MusicView().m_BtnFavourite};
    Click(buttons[static_cast<int>(c.mode)]);
    Search(c.query);
    EXPECT_EQ(ListedIds(), c.ids);
    EXPECT_EQ(Music().Mode(), c.mode) << "a search keeps the mode";
    // Counts what the view was given, apart from the mediator's list: a list that was filtered but
    // not passed on would get through the check above and fail here.
    EXPECT_EQ(MusicView().m_Content->ItemNum(), static_cast<int>(c.ids.size()));
    // Lifts the filter, so that the next case starts without this one's query.
    Search("");
  }
}

// ---- The Music tab --------------------------------------------------------------------------

TEST_F(HomeTabsTest, TheNewestSongsAreTheLastTenLastFirst) {
  struct Case {
    int songs;
    int first, last;  // the new-song list's numbers, first and last
  };
  // The three sizes lie above, below and exactly at the limit of ten. With 25 songs the list runs
  // from 25 down to 16; with 6 it is simply all of them reversed.
  for (const Case& c : {Case{25, 25, 16}, Case{6, 6, 1}, Case{10, 10, 1}}) {
    SCOPED_TRACE(std::to_string(c.songs) + " songs");
    // Drops the screen of the previous case, so that Build makes a new one over the new catalogue.
    UIManager::Reset();
    UseCatalogue(Numbered(c.songs));
    Build();
    ShowHome();
    Click(MusicView().m_BtnNewSong);
    std::vector<std::string> expected;
    for (int n = c.first; n >= c.last; --n) expected.push_back("song" + std::to_string(n));
    EXPECT_EQ(ListedIds(), expected);
    EXPECT_EQ(MusicView().m_StateSelected_2->Alpha(), 1.f);
    EXPECT_EQ(MusicView().m_StateSelected->Alpha(), 0.f);
    HideHome();
  }
}

TEST_F(HomeTabsTest, FavouritesStartEmptyAndFollowTheRowsLikeButton) {
  UseCatalogue(Numbered(6));
  Build();
  ShowHome();
  Click(MusicView().m_BtnFavourite);
  // The catalogue's fresh save records carry no likes, so both the list and the rows have to be
  // empty.
  EXPECT_TRUE(ListedIds().empty());
  EXPECT_TRUE(Music().ShownRows().empty());
  sounds.clear();
  Click(MusicView().m_BtnFavourite);
  EXPECT_EQ(sounds, std::vector<SoundNames>{SoundNames::NormalClick}) << "the shown mode again only sounds";

  Click(MusicView().m_BtnAllSong);
  SongItemInMusicMediator* second = Row(1);
  ASSERT_NE(second, nullptr);
  sounds.clear();
  // The like has its own sound in place of the normal click. Opening the favourites next shows
  // that the tap reached the data that list is drawn from, not just the row's look.
  Click(second->m_BtnLike);
  EXPECT_EQ(sounds, std::vector<SoundNames>{SoundNames::Collet});
  Click(MusicView().m_BtnFavourite);
  EXPECT_EQ(ListedIds(), std::vector<std::string>{"song2"});
  ASSERT_EQ(Music().ShownRows().size(), 1u);
}

TEST_F(HomeTabsTest, EveryShowingListsAllSongsPreviewsAShownOneAndGivesTheRowsBack) {
  UseCatalogue(Numbered(40));
  Build();
  ShowHome();
  MusicPlayer& player = *MusicCenter::Instance()->MusicPlayer;
  // Which song gets previewed is left open: the test reads the choice, then checks that the player
  // agrees and that a row on screen shows it.
  const std::string previewed = Music().HighlightId();
  EXPECT_FALSE(previewed.empty());
  EXPECT_EQ(player.CurrentPreviewMusicId, previewed);
  bool shown = false;
  for (const auto& [index, row] : Music().ShownRows()) shown = shown || row->GetMusicId() == previewed;
  EXPECT_TRUE(shown) << "the preview is one of the rows on screen";
  const size_t rows = Music().ShownRows().size();
  EXPECT_GT(rows, 0u);
  EXPECT_LE(rows, 20u) << "a 40-song list shows no more rows than the pool holds";

  // Leaves the tab in another mode with a query set, so that the next showing has both to undo.
  // The ten newest are 40 to 31, of which "Song 3" matches the nine from 39 to 31; the query alone
  // would leave 11 of all 40. A count of 40 proves that neither survived.
  Click(MusicView().m_BtnNewSong);
  Search("Song 3");
  HideHome();
  EXPECT_TRUE(Music().ShownRows().empty()) << "hidden, the rows are back in their pool";
  ShowHome();
  EXPECT_EQ(Music().Mode(), Mode::AllSong);
  EXPECT_EQ(Music().SongCount(), 40);
  EXPECT_EQ(Home().Shown().songs, 40);
}

TEST_F(HomeTabsTest, ATappedRowTakesTheHighlightFromEveryOther) {
  UseCatalogue(Numbered(8));
  Build();
  ShowHome();
  SongItemInMusicMediator* third = Row(2);
  ASSERT_NE(third, nullptr);
  Click(third->m_Content_MultiImageButton);
  EXPECT_EQ(Music().HighlightId(), "song3");
  // Showing the tab has already highlighted the previewed song, so going through all the shown
  // rows also catches that one if it kept its colour after the tap.
  for (const auto& [index, row] : Music().ShownRows())
    EXPECT_EQ(row->m_Bg->GetColor(), index == 2 ? SongItemInMusicMediator::kHighlightColor : SongItemInMusicMediator::kNormalColor)
        << index;
}

TEST_F(HomeTabsTest, OneSongIsListedAndPreviewedAndNoSongsPreviewNothing) {
  UseCatalogue({{"tr_first_ride", "", ""}});
  Build();
  ShowHome();
  EXPECT_EQ(ListedIds(), std::vector<std::string>{"tr_first_ride"});
  EXPECT_EQ(Music().HighlightId(), "tr_first_ride");
  EXPECT_EQ(MusicCenter::Instance()->MusicPlayer->CurrentPreviewMusicId, "tr_first_ride");
  HideHome();

  // The player belongs to MusicCenter and outlives the UI reset. Its preview is stopped and its id
  // cleared by hand, or "tr_first_ride" could still be there when the empty catalogue is checked.
  UIManager::Reset();
  MusicCenter::Instance()->MusicPlayer->Stop();
  MusicCenter::Instance()->MusicPlayer->CurrentPreviewMusicId.clear();
  UseCatalogue({});
  Build();
  ShowHome();
  EXPECT_TRUE(ListedIds().empty());
  EXPECT_TRUE(Music().ShownRows().empty());
  EXPECT_EQ(Music().HighlightId(), "");
  EXPECT_EQ(MusicCenter::Instance()->MusicPlayer->CurrentPreviewMusicId, "");
  Search("neon");
  EXPECT_TRUE(ListedIds().empty());
}

// ---- The Room tab ---------------------------------------------------------------------------

TEST_F(HomeTabsTest, TheRoomOpensOnTheMotorsWithTheSavedSelectionEveryTime) {
  // The save is set before the room is built, since the room takes its selection from it.
  // Unlocking motor 4 is what turns its button to Use; the purchase test below finds the same
  // motor locked and offered for sale.
  SaveData::DriveMoto(4, false);
  SaveData::FindMotoData(4).IsUnlock = true;
  Build();
  ShowRoom();
  RoomSubPanelMediator& room = Room();
  EXPECT_EQ(room.CurrentTab(), ShopTabType::Motor);
  EXPECT_EQ(room.PreviewMotor(), 4);
  EXPECT_EQ(room.GetBtnMode(), BtnMode::Use);
  EXPECT_TRUE(Valid(RoomView().m_BtnUse_CanvasGroup));
  EXPECT_TRUE(Valid(RoomView().m_TxtBuff_CanvasGroup));
  EXPECT_NE(RoomView().m_TxtBuff_Text->GetText().find("12"), std::string::npos)
      << "Viper's 0.12 shows 12: " << RoomView().m_TxtBuff_Text->GetText();
  EXPECT_EQ(room.TabItems().size(), 3u);
  // Counted from the table itself, so the expectation follows changes to the data. Skins and pets
  // are compared with their full tables, with no such filter.
  size_t validMotors = 0;
  for (const auto& row : Tables().moto.Data) validMotors += row.IsValid ? 1 : 0;
  EXPECT_EQ(room.MotorItems().size(), validMotors) << "only the motors on offer";
  EXPECT_EQ(room.SkinItems().size(), Tables().roleSkin.Data.size());
  EXPECT_EQ(room.PetItems().size(), Tables().pet.Data.size());

  Notice(Halden::EventID::PreviewMotor, 2);
  // Sent directly because the payload is a ShopTabType; the Notice after it steps the frame for
  // both.
  Halden::EventCenter::Instance()->Notice(Halden::EventID::ChangeShopTab, std::any(ShopTabType::Pet));
  Notice(Halden::EventID::PreviewPet, 1002);
  EXPECT_EQ(room.CurrentTab(), ShopTabType::Pet);
  EXPECT_TRUE(Valid(RoomView().m_PetList));
  EXPECT_FALSE(Valid(RoomView().m_MotorList));
  EXPECT_EQ(SaveData::DriveMotoId(), 4) << "previewing saves nothing";
  Click(HomeView().m_BtnMusic_MultiImageButton);
  EXPECT_TRUE(room.MotorItems().empty()) << "hidden, the items are back in their pools";
  // Coming back has to drop the previews of motor 2 and pet 1002 and read the save again. The
  // motor, skin and pet items are taken anew at each opening, while the tab items stay: making
  // them again would add to the three.
  Click(HomeView().m_BtnMoto_MultiImageButton);
  EXPECT_EQ(room.CurrentTab(), ShopTabType::Motor);
  EXPECT_EQ(room.PreviewMotor(), 4);
  EXPECT_EQ(room.PreviewPet(), SaveData::CurrentEquipPet());
  EXPECT_EQ(room.TabItems().size(), 3u) << "the tab items are made once";
}

TEST_F(HomeTabsTest, APurchaseAtExactlyThePriceBuysAndOneCoinShortOpensTheGetCoinsScreen) {
  struct Case {
    ShopTabType tab;
    Halden::EventID preview;
    int32_t id;
    int32_t price;
    std::optional<PanelType> popup;  // the popup a purchase opens, if any
  };
  // The save carries over from case to case. That does no harm, because each case buys something
  // different and sets its own coins.
  for (const Case& c : {Case{ShopTabType::Motor, Halden::EventID::PreviewMotor, 4, 2200, PanelType::GetMoto},
                        Case{ShopTabType::Skin, Halden::EventID::PreviewSkin, 102, 600, std::nullopt},
                        Case{ShopTabType::Pet, Halden::EventID::PreviewPet, 1002, 800, PanelType::GetPet}}) {
    SCOPED_TRACE("tab " + std::to_string(static_cast<int>(c.tab)));
    UIManager::Reset();
    HeadlessScreens::Install({[this](const std::string& line) { lines.push_back(line); }});
    // Skin 102 belongs to rider 1, so that rider has to be the current one for the purchase to
    // dress it.
    SaveData::ChangeRole(1, false);
    Build();
    ShowRoom();
    Halden::EventCenter::Instance()->Notice(Halden::EventID::ChangeShopTab, std::any(c.tab));
    Notice(c.preview, c.id);
    ASSERT_EQ(Room().GetBtnMode(), BtnMode::Buy);
    EXPECT_EQ(Room().GetPrice(), c.price);
    EXPECT_EQ(RoomView().m_TxtBtnBuy->GetText(), std::to_string(c.price));

    // One coin below the price and then exactly the price, 2199 and 2200 for the motor, pin down
    // the comparison on both sides.
    SaveData::SetCoin(c.price - 1);
    sounds.clear();
    Click(RoomView().m_BtnBuy_MultiImageButton);
    EXPECT_EQ(SaveData::Coin(), c.price - 1) << "nothing spent";
    EXPECT_EQ(Room().GetBtnMode(), BtnMode::Buy);
    EXPECT_TRUE(Open(PanelType::GetCoin));
    EXPECT_EQ(sounds, (std::vector<SoundNames>{SoundNames::NormalClick, SoundNames::AddCoinBtn}));
    // Closed here so that the later check for no get-coins screen speaks of the second purchase
    // and not of this popup left open.
    UIManager::Instance().ClosePanel(PanelType::GetCoin);

    SaveData::SetCoin(c.price);
    lines.clear();
    Click(RoomView().m_BtnBuy_MultiImageButton);
    EXPECT_EQ(SaveData::Coin(), 0);
    EXPECT_FALSE(Open(PanelType::GetCoin));
    // A pet in use can be taken off, so its button changes to that; a motor or skin in use stays
    // at Use.
    EXPECT_EQ(Room().GetBtnMode(), c.tab == ShopTabType::Pet ? BtnMode::TakeOff : BtnMode::Use) << "bought and taken into use";
    if (c.popup) {
      EXPECT_TRUE(Open(*c.popup));
    }
    const int32_t key = c.tab == ShopTabType::Skin ? RoomSubPanelMediator::kSkinBoughtKey : RoomSubPanelMediator::kEquippedKey;
    EXPECT_TRUE(Told("message: " + Text(key)));
    switch (c.tab) {
      case ShopTabType::Motor: EXPECT_TRUE(SaveData::FindMotoData(4).IsUnlock); EXPECT_EQ(SaveData::DriveMotoId(), 4); break;
      case ShopTabType::Skin: EXPECT_EQ(SaveData::GetRoleData(1).SkinId, 102); break;
      case ShopTabType::Pet: EXPECT_EQ(SaveData::CurrentEquipPet(), 1002); break;
    }
    HideHome();
  }
}

TEST_F(HomeTabsTest, ASkinWornByAnotherRiderShowsUse) {
  // Rider 2 owns and wears skin 202 before rider 1 becomes current, so the skin is unlocked and
  // worn, but not by the rider on show. A button that asked only whether somebody wears it would
  // show the wrong state.
  SaveData::UnlockRole(2, false);
  SaveData::UnlockSkin(202, SkinUnlockReason::shop, std::nullopt, false);
  SaveData::EquipSkin(2, 202, false);
  SaveData::ChangeRole(1, false);
  Build();
  ShowRoom();
  Halden::EventCenter::Instance()->Notice(Halden::EventID::ChangeShopTab, std::any(ShopTabType::Skin));
  Notice(Halden::EventID::PreviewSkin, 202);
  EXPECT_EQ(Room().PreviewRole(), 1);
  EXPECT_EQ(Room().GetBtnMode(), BtnMode::Use);
  EXPECT_TRUE(Valid(RoomView().m_BtnUse_CanvasGroup));
  EXPECT_FALSE(Valid(RoomView().m_BtnEquip_CanvasGroup));
}

TEST_F(HomeTabsTest, ThePetTakenOffLeavesNoPetAndNoButton) {
  SaveData::UnlockPet(1001, PetUnlockReason::shop, std::nullopt, false);
  SaveData::EquipPet(1001, false);
  Build();
  ShowRoom();
  Halden::EventCenter::Instance()->Notice(Halden::EventID::ChangeShopTab, std::any(ShopTabType::Pet));
  // The event was noticed directly, without the helper's frame step, so it is made here. The
  // equipped pet is on show without a PreviewPet notice.
  driver_->Advance(0.0);
  ASSERT_EQ(Room().GetBtnMode(), BtnMode::TakeOff);
  EXPECT_EQ(RoomView().m_TxtBtnEquip->GetText(), Text(RoomSubPanelMediator::kTakeOffKey));
  sounds.clear();
  Click(RoomView().m_BtnEquip_MultiImageButton);
  // HasPet decides what counts as no pet, so the test does not depend on the number stored for it.
  EXPECT_FALSE(HasPet(SaveData::CurrentEquipPet()));
  EXPECT_FALSE(HasPet(Room().PreviewPet()));
  EXPECT_EQ(Room().GetBtnMode(), BtnMode::None);
  for (const engine::CanvasGroup* g : {RoomView().m_BtnEquip_CanvasGroup, RoomView().m_BtnBuy_CanvasGroup,
                                       RoomView().m_BtnUse_CanvasGroup})
    EXPECT_FALSE(Valid(g));
  EXPECT_TRUE(Told("message: " + Text(RoomSubPanelMediator::kPetTakenOffKey)));
  EXPECT_EQ(sounds, (std::vector<SoundNames>{SoundNames::NormalClick, SoundNames::CancelClick}));
}

TEST_F(HomeTabsTest, ALockedRiderIsPreviewedWithItsSkinsAndNeverSaved) {
  SaveData::ChangeRole(1, false);
  // The whole test rests on rider 3 being locked; if the default save unlocked it, choosing it
  // could rightly change the current rider.
  ASSERT_FALSE(SaveData::GetRoleData(3).Unlocked);
  Build();
  ShowRoom();
  Notice(Halden::EventID::ChooseRole, 3);
  EXPECT_EQ(Room().PreviewRole(), 3);
  EXPECT_EQ(Room().PreviewSkin(), SaveData::GetRoleData(3).SkinId);
  EXPECT_EQ(SaveData::CurrentSelectRole(), 1);
  // A skin's rider is its id divided by 100 in whole numbers: 301 gives 3 and is shown, 202 gives
  // 2 and is hidden.
  for (SkinItemMediator* skin : Room().SkinItems())
    EXPECT_EQ(Valid(skin->m_SkinItem_CanvasGroup), skin->SkinId / 100 == 3) << skin->SkinId;
  EXPECT_TRUE(Valid(RoomView().m_FakeNextSkinLabHelmet)) << "rider 3 wears helmets";
  EXPECT_FALSE(Valid(RoomView().m_FakeNextSkinLabClothes));

  // The counterpart to the locked rider: the same notice for an unlocked one does reach the save.
  SaveData::UnlockRole(2, false);
  Notice(Halden::EventID::ChooseRole, 2);
  EXPECT_EQ(SaveData::CurrentSelectRole(), 2) << "an unlocked rider becomes the current one";
  EXPECT_FALSE(Valid(RoomView().m_FakeNextSkinLabHelmet));
}

TEST_F(HomeTabsTest, AMotorForALevelRewardShowsItsProgressBesideItsButton) {
  // CanUnlockByLevelReward fills in level with the count the reward needs. The loop stops at the
  // first match, so the level kept belongs to the motor kept.
  int32_t rewarded = 0, level = 0;
  for (const auto& row : Tables().moto.Data)
    if (row.IsValid && Halden::Excel2Json::Export::TableExtension::CanUnlockByLevelReward(row, level)) {
      rewarded = row.Id;
      break;
    }
  if (rewarded == 0) GTEST_SKIP() << "no motor of the bundled tables is a level reward";
  // The progress text makes sense only while the reward is still ahead, so a save that already has
  // enough finished levels stops the test here.
  ASSERT_LT(SaveData::GetTotalFinishLevelTimes(), level);
  Build();
  ShowRoom();
  Notice(Halden::EventID::PreviewMotor, rewarded);
  EXPECT_TRUE(Valid(RoomView().m_TxtMotorSpecialUnlocked_CanvasGroup));
  EXPECT_EQ(RoomView().m_TxtMotorSpecialUnlocked_Text->GetText(),
            LanguageManager::Instance().GetValueToFormat(RoomSubPanelMediator::kLevelProgressKey,
                                                         {std::to_string(SaveData::GetTotalFinishLevelTimes()),
                                                          std::to_string(level)}));
  EXPECT_NE(Room().GetBtnMode(), BtnMode::None);
}

}  // namespace
}  // namespace flow_test
