// The home screen, its Recommend tab and the settings screen on their shipped templates, over
// the bundled catalogue and a save of the test's own.
#include <cmath>
#include <string>
#include <vector>

#include "data/localisation/language_manager.h"
#include "data/save/save_data.h"
#include "engine/io/files.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_driver.h"
#include "flow/game_logic.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/level/game_manager.h"
#include "tests/ui/bundled_ui_test.h"
#include "ui/items/fly_coin.h"
#include "ui/items/ui_sound.h"
#include "ui/screens/headless_screens.h"
#include "ui/screens/home/home_tabs.h"
#include "ui/screens/home/main_panel.h"
#include "ui/screens/home/recommend_tab.h"
#include "ui/screens/home/setting_panel.h"
#include "ui/views/home_views.h"

namespace flow_test {
namespace {

namespace views = Halden::UI::GenerateCode;
using Tab = MainPanelMediator::SubPanelType;

// Tests here prepare the save and the catalogue first, then call Build and then show a screen. The
// screens read their starting state as they are built and shown, so a change made later needs an
// event or a new showing.
class HomeScreensTest : public BundledUITest {
 protected:
  void SetUp() override {
    BundledUITest::SetUp();
    // State left by an earlier test is cleared before the bind table and the screens are
    // installed. Both must be in place before a test calls Build, which makes the panels.
    HeadlessScreens::Reset();
    UIServices::Current().BindTable = BindGameUI;
    HeadlessScreens::Install({[this](const std::string& line) { lines.push_back(line); }});
    // The subscription is kept in a member, as the handler writes into this fixture and must not
    // outlive it.
    sounds_ = UISound::Requested().Subscribe([this](SoundNames name) { sounds.push_back(name); });
  }
  void TearDown() override {
    // The subscription goes first, so no sound raised during the rest of the teardown is recorded.
    // The base fixture is taken down last, after the driver and the panels that were set up on top
    // of it.
    sounds_.Reset();
    driver_.reset();
    UIManager::Reset();
    HeadlessScreens::Reset();
    BundledUITest::TearDown();
  }
  // The casts in these accessors are dereferenced without a check, and a panel of another type
  // would give null. Call them only after Build.
  MainPanelMediator& Home() { return *dynamic_cast<MainPanelMediator*>(UIManager::Instance().Panel(PanelType::Main)); }
  views::MainPanel& HomeView() { return *dynamic_cast<views::MainPanel*>(Home().View()); }
  RecommendSubPanelMediator& Recommend() { return *Home().RecommendTab(); }
  views::RecommendSubPanel& RecommendView() { return *dynamic_cast<views::RecommendSubPanel*>(Recommend().View()); }
  void ShowHome() {
    UIManager::Instance().OpenPanel(PanelType::Main);
    // A frame of no length lets the UI act on the change while animations stay where they are.
    driver_->Advance(0.0);
  }
  void HideHome() {
    UIManager::Instance().ClosePanel(PanelType::Main);
    driver_->Advance(0.0);
  }
  void Click(engine::Button* button) {
    // Goes straight to the panel's click handler and not through a pointer event, so the button
    // need not be visible or able to take a click. The handler itself has to decide whether the
    // click counts.
    UIManager::Instance().Panel(PanelType::Main)->OnBtnClick(button);
    driver_->Advance(0.0);
  }
  // A button of the Recommend tab, pressed through the tab's click route.
  void Press(engine::Button* button) {
    Recommend().OnBtnClick(button);
    driver_->Advance(0.0);
  }
  void ShowRecommend() {
    ShowHome();
    Home().OnBtnClick(HomeView().m_BtnRecommond_MultiImageButton);
    driver_->Advance(0.0);
  }
  // Shown means both fully opaque and able to take clicks. A group that is invisible but still
  // blocks raycasts, or is half faded, counts as not shown.
  static bool Valid(const engine::CanvasGroup* group) { return group->Alpha() == 1.f && group->BlocksRaycasts(); }
  // Start, Buy, Start-after-video: which the tab offers.
  std::vector<bool> Buttons() {
    views::RecommendSubPanel& v = RecommendView();
    return {Valid(v.m_BtnStart_CanvasGroup), Valid(v.m_BtnBuy_CanvasGroup), Valid(v.m_BtnStartAd_CanvasGroup)};
  }
  // The catalogue reduced to the songs given, before the UI is built.
  static void KeepSongs(const std::vector<std::string>& ids) {
    // Reads MusicInfos and replaces only ValidMusic. The test of the buttons reduces the catalogue
    // once per case to a different song, so it relies on the full list staying as it was.
    MusicCenter& songs = *MusicCenter::Instance();
    std::vector<MusicInfo> kept;
    // The kept songs follow the order of the ids given. An id that is not in the catalogue is
    // skipped without a failure, and an empty list leaves no song at all.
    for (const std::string& id : ids)
      for (const MusicInfo& info : *songs.MusicInfos)
        if (info.musicId == id) kept.push_back(info);
    songs.ValidMusic = kept;
    songs.MusicIndex.clear();
    // The index has to be rebuilt with the list, since the old positions would point past its end
    // or at another song.
    for (size_t i = 0; i < kept.size(); ++i) songs.MusicIndex[kept[i].musicId] = static_cast<int>(i);
  }
  static void Lock(const std::string& id) { SaveData::FindMusicData(id).IsUnlock = false; }
  // A glide run to its end.
  void Glide() { Step(60); }
  bool Saw(SoundNames name) const { return std::find(sounds.begin(), sounds.end(), name) != sounds.end(); }

  // What the headless screens report, one line each. Message boxes start with "message: ".
  std::vector<std::string> lines;
  std::vector<SoundNames> sounds;

 private:
  engine::Subscription sounds_;
};

// ---- The home screen ------------------------------------------------------------------------

TEST_F(HomeScreensTest, EveryShowingOpensTheMusicTabAndAClickOnTheOpenTabStillSounds) {
  Build();
  ShowHome();
  EXPECT_EQ(Home().CurrentTab(), Tab::Music);
  EXPECT_TRUE(Home().MusicTab()->IsVisible());
  Click(HomeView().m_BtnMoto_MultiImageButton);
  EXPECT_EQ(Home().CurrentTab(), Tab::Room);
  EXPECT_TRUE(Home().RoomTab()->IsVisible());
  EXPECT_FALSE(Home().MusicTab()->IsVisible());
  EXPECT_FALSE(Home().RecommendTab()->IsVisible());
  // The state groups: only the current tab's is shown.
  EXPECT_EQ(HomeView().m_StateActive_3->Alpha(), 1.f);
  EXPECT_EQ(HomeView().m_StateActive_2->Alpha(), 0.f);

  // Hidden while the Room tab is open, so the next showing proves that the last tab is not
  // remembered.
  HideHome();
  EXPECT_FALSE(Home().RoomTab()->IsVisible());
  ShowHome();
  EXPECT_EQ(Home().CurrentTab(), Tab::Music);
  EXPECT_TRUE(Home().MusicTab()->IsVisible());
  EXPECT_FALSE(Home().RoomTab()->IsVisible());

  // The earlier showings and clicks may have sounded too, so the list is emptied to count this
  // click alone.
  sounds.clear();
  Click(HomeView().m_BtnMusic_MultiImageButton);
  EXPECT_EQ(sounds, std::vector<SoundNames>{SoundNames::PanelSwitch});
  EXPECT_EQ(Home().CurrentTab(), Tab::Music);
}

TEST_F(HomeScreensTest, TheCoinTextFollowsTheBalanceAndTheFlyingCoinsOnlyWhileShown) {
  SaveData::SetCoin(400);
  Build();
  ShowHome();
  EXPECT_EQ(HomeView().m_TxtCoin->GetText(), "400");
  SaveData::ModifyCoin(150, CoinChangeReason::unknown, false);
  EXPECT_EQ(HomeView().m_TxtCoin->GetText(), "550");
  // The event carries the number to show and not a change to add: the text becomes 420 while the
  // save still holds 550.
  FlyCoinController::OnCoinModifyEvent().Raise(420);
  EXPECT_EQ(HomeView().m_TxtCoin->GetText(), "420");
  HideHome();
  FlyCoinController::OnCoinModifyEvent().Raise(1);
  SaveData::ModifyCoin(1, CoinChangeReason::unknown, false);
  // Both changes happened while the screen was hidden, so the text keeps the last number shown.
  // The next showing reads the save again, 550 + 1 = 551.
  EXPECT_EQ(HomeView().m_TxtCoin->GetText(), "420");
  ShowHome();
  EXPECT_EQ(HomeView().m_TxtCoin->GetText(), "551");
  EXPECT_EQ(Home().Shown().coins, "551");
}

TEST_F(HomeScreensTest, TheGetCoinsButtonOpensTheGetCoinsScreenThenSounds) {
  Build();
  ShowHome();
  // Drops whatever sounded while the home screen opened, so the comparison below can demand
  // exactly one sound.
  sounds.clear();
  Click(HomeView().m_BtnAddCoin);
  EXPECT_TRUE(UIManager::Instance().Panel(PanelType::GetCoin)->IsVisible());
  EXPECT_EQ(sounds, std::vector<SoundNames>{SoundNames::AddCoinBtn});
}

TEST(LevelBarFill, IsTheShareOfTheSpanClampedAndFullForASpanOfNothing) {
  struct Case {
    int32_t progress, upExp;
    float fill;
  };
  // The fill is progress over span, held between 0 and 1: 25 of 100 is 0.25, 150 of 100 is 1 and
  // -20 is 0. A span of zero or less gives a full bar before any division.
  for (const Case c : {Case{0, 100, 0.f}, Case{25, 100, 0.25f}, Case{100, 100, 1.f}, Case{150, 100, 1.f},
                       Case{-20, 100, 0.f}, Case{10, 0, 1.f}, Case{10, -5, 1.f}}) {
    const float fill = LevelBarFill(c.progress, c.upExp);
    EXPECT_FALSE(std::isnan(fill));
    EXPECT_FLOAT_EQ(fill, c.fill) << c.progress << " of " << c.upExp;
  }
}

TEST_F(HomeScreensTest, TheLevelBarIsFullInItsOwnColourAtTheTopLevel) {
  const auto& thresholds = GameLogic::GetLevelExpThresholds();
  const int32_t top = GameLogic::GetMaxPlayerLevel();
  // With a single level, the top level and level 1 would be the same, and the second half of the
  // test could not expect another colour.
  ASSERT_GT(top, 1);
  // The thresholds are looked up by level, and experience equal to a level's threshold already
  // counts as that level, as the check of GetPlayerLv below confirms.
  SaveData::SetExp(thresholds.at(top));
  Build();
  ShowHome();
  ASSERT_EQ(SaveData::GetPlayerLv(), top);
  EXPECT_EQ(HomeView().m_LvInfo->FillAmount(), 1.f);
  EXPECT_EQ(HomeView().m_LvInfo->GetColor(), MainPanelMediator::MaxLevelBarColor);
  // Back at level 1 the experience fills its share of the first span.
  SaveData::SetExp(0);
  // The event is raised by hand so that the bar is sure to hear of the new value. With no
  // experience, the bar shows 0 of the first span.
  SaveData::OnExpChanged.Raise();
  EXPECT_EQ(HomeView().m_LvInfo->FillAmount(), 0.f);
  EXPECT_EQ(HomeView().m_LvInfo->GetColor(), MainPanelMediator::LevelBarColor);
}

TEST_F(HomeScreensTest, TheCareerAwardDotChangesOnlyWhenTheSaveSaysSo) {
  SaveData::SetExp(GameLogic::GetLevelExpThresholds().at(3));
  ASSERT_EQ(SaveData::GetPlayerLv(), 3);
  // Every award received but the one of the player's own level.
  for (const LvAwardData& award : SaveData::GetLvAwardData()) SaveData::FindAwardData(award.LvAwardId).IsReceive = true;
  // Only the award of level 3, the player's own, is still open. An award is due when its level
  // lies below the player's, so this one must not light the dot.
  SaveData::FindAwardData(3).IsReceive = false;
  Build();
  ShowHome();
  const engine::CanvasGroup* dot = HomeView().m_Tag_CanvasGroup;
  SaveData::OnCareerAwardStateChanged.Raise();
  EXPECT_FALSE(Valid(dot)) << "an award at the player's own level is not yet due";
  // Level 2 is below level 3, so this award is due at once, yet the dot waits for the event before
  // it looks at the save.
  SaveData::FindAwardData(2).IsReceive = false;
  EXPECT_FALSE(Valid(dot)) << "nothing changes the dot without the event";
  SaveData::OnCareerAwardStateChanged.Raise();
  EXPECT_TRUE(Valid(dot));
  // Hidden, the dot keeps its state and hears nothing.
  HideHome();
  SaveData::FindAwardData(2).IsReceive = true;
  SaveData::OnCareerAwardStateChanged.Raise();
  ShowHome();
  // The open award has been received by now, but the event came while the screen was hidden.
  // Showing the screen does not work the dot out again, so it stays lit until the next event.
  EXPECT_TRUE(Valid(dot));
}

// ---- The Recommend tab ----------------------------------------------------------------------

TEST(RecommendRelease, AHalfItemStaysAndMoreMovesOne) {
  struct Case {
    float target;
    int steps;
  };
  // An item is 700 wide and half of it is 350. Exactly 350 stays in either direction, and 350.5
  // moves one step with the sign of the target. A change of the item width has to carry over to
  // these numbers.
  for (const Case c : {Case{350.f, 0}, Case{-350.f, 0}, Case{350.5f, 1}, Case{-350.5f, -1}, Case{700.f, 1},
                       Case{-700.f, -1}, Case{0.f, 0}, Case{349.f, 0}})
    EXPECT_EQ(RecommendSubPanelMediator::ReleaseSteps(c.target), c.steps) << c.target;
}

TEST_F(HomeScreensTest, ADragOfFourHundredLandsOnTheNextSongAndAZeroLengthFrameAddsNoSpeed) {
  Build();
  ShowRecommend();
  RecommendSubPanelMediator& tab = Recommend();
  // The tab may open on any song, so the expected index is counted from this one and wraps around
  // at the last song.
  const int first = tab.CurrentIndex();
  const int n = static_cast<int>(MusicCenter::Instance()->ValidMusic.size());
  ASSERT_GE(first, 0);

  tab.OnBeginDrag();
  EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false})) << "dragging hides the buttons";
  // The list moves 1.5 times as far as the finger, as the 100 and 150 below show. 400 therefore
  // gives an offset of 600, well past the 350 needed for a step.
  tab.OnDrag(400.f, 1.f / 60.f);
  tab.OnEndDrag(0.f, 1.f / 60.f);
  EXPECT_TRUE(tab.IsScrolling());
  Glide();
  EXPECT_FALSE(tab.IsScrolling());
  EXPECT_EQ(tab.CurrentIndex(), (first + 1) % n);
  // After the glide the new song is the centre one and the offset starts again from 0, so the next
  // drag is measured afresh.
  EXPECT_EQ(tab.Offset(), 0.f);

  // Frames of no length: the finger's movement counts, its speed does not.
  tab.OnBeginDrag();
  tab.OnDrag(100.f, 0.f);
  // Speed is movement over frame time, and a frame of no length would make it infinite. The offset
  // still takes the movement: 100 · 1.5 = 150, short of 350.
  EXPECT_EQ(tab.DragVelocity(), 0.f);
  EXPECT_FLOAT_EQ(tab.Offset(), 150.f);
  tab.OnEndDrag(30.f, 0.f);
  EXPECT_TRUE(std::isfinite(tab.DragVelocity()));
  Glide();
  EXPECT_EQ(tab.CurrentIndex(), (first + 1) % n) << "a release short of half an item stays";
}

TEST_F(HomeScreensTest, WithOneSongPreviousCurrentAndNextAreThatSong) {
  KeepSongs({"tr_first_ride"});
  Build();
  ShowRecommend();
  RecommendSubPanelMediator& tab = Recommend();
  EXPECT_EQ(tab.CurrentMusicId(), "tr_first_ride");
  tab.OnBeginDrag();
  // -300 gives an offset of -450, enough for a step back. With one song that step wraps around to
  // the same song, so all three covers must hold it.
  tab.OnDrag(-300.f, 1.f / 60.f);
  RecommendCoverAnimation& covers = *tab.CoverAnimation();
  EXPECT_EQ(covers.Cur()->SongId(), "tr_first_ride");
  EXPECT_EQ(covers.Next()->SongId(), "tr_first_ride");
  EXPECT_EQ(covers.Last()->SongId(), "tr_first_ride");
  tab.OnEndDrag(0.f, 1.f / 60.f);
  Glide();
  EXPECT_EQ(tab.CurrentMusicId(), "tr_first_ride");
}

TEST_F(HomeScreensTest, AnEmptyCatalogueShowsNoSongAndNoButton) {
  // The catalogue has to be emptied before Build, so that the tab never sees a song.
  KeepSongs({});
  Build();
  ShowRecommend();
  RecommendSubPanelMediator& tab = Recommend();
  EXPECT_EQ(tab.CurrentMusicId(), "");
  EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(Valid(RecommendView().m_NameInfo));
  // Dragging, gliding and pressing Start must all get by without a song: wrapping an index around
  // a count of zero would divide by zero.
  tab.OnBeginDrag();
  tab.OnDrag(400.f, 1.f / 60.f);
  tab.OnEndDrag(0.f, 1.f / 60.f);
  Glide();
  Press(RecommendView().m_BtnStart_MultiImageButton);
  EXPECT_EQ(tab.CurrentMusicId(), "");
}

TEST_F(HomeScreensTest, TheButtonsFollowTheSongsLockAndPrice) {
  struct Case {
    const char* song;
    bool locked;
    std::vector<bool> buttons;  // Start, Buy, Start-after-video
  };
  // Being locked does not by itself bring up Buy: "tr_first_ride" is locked and still offers
  // Start. "tr_city_lights" is locked with a price of 300, and offers Buy and the video instead.
  for (const Case& c : {Case{"tr_city_lights", false, {true, false, false}},
                        Case{"tr_first_ride", true, {true, false, false}},
                        Case{"tr_city_lights", true, {false, true, true}}}) {
    SCOPED_TRACE(std::string(c.song) + (c.locked ? " locked" : " unlocked"));
    // Each case needs its UI built anew, because the catalogue and the lock are set before Build.
    // The panels of the last case are dropped first.
    UIManager::Reset();
    KeepSongs({c.song});
    SaveData::FindMusicData(c.song).IsUnlock = !c.locked;
    Build();
    ShowRecommend();
    EXPECT_EQ(Buttons(), c.buttons);
    if (c.buttons[1]) {
      EXPECT_EQ(RecommendView().m_TxtCost->GetText(), "300");
    }
  }
}

TEST_F(HomeScreensTest, BuyingWithExactlyThePricePaysUnlocksAndEntersOneCoinShortSpendsNothing) {
  KeepSongs({"tr_city_lights"});
  Lock("tr_city_lights");
  // The price is 300, so 299 is one coin short. The refused purchase must leave both the coins and
  // the lock alone, open the screen for getting coins and show a message.
  SaveData::SetCoin(299);
  Build();
  ShowRecommend();
  Press(RecommendView().m_BtnBuy_MultiImageButton);
  EXPECT_EQ(SaveData::Coin(), 299);
  EXPECT_FALSE(SaveData::FindMusicData("tr_city_lights").IsUnlock);
  EXPECT_TRUE(UIManager::Instance().Panel(PanelType::GetCoin)->IsVisible());
  // Asserted because back() on an empty vector is undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "message: " + LanguageManager::Instance().GetValue(1005001));
  UIManager::Instance().ClosePanel(PanelType::GetCoin);

  SaveData::SetCoin(300);
  // Exactly the price is enough: 300 - 300 leaves 0. The song is unlocked in the save and the
  // buttons change to Start in the same press, before the level is entered.
  Press(RecommendView().m_BtnBuy_MultiImageButton);
  EXPECT_EQ(SaveData::Coin(), 0);
  EXPECT_TRUE(SaveData::FindMusicData("tr_city_lights").IsUnlock);
  EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, false}));
  // The request to enter is read after the clip loads have finished and one more frame has run.
  // Checked straight after the press, it might not be filled in yet.
  FinishClipLoads();
  Step();
  const GameManager& request = *GameManager::Instance();
  EXPECT_EQ(request.LevelMusicId, "tr_city_lights");
  EXPECT_EQ(request.StartFromType, StartFromType::Main);
}

TEST_F(HomeScreensTest, StartEntersFromHomeOnTheDrivenMotorWithoutAStyleOverride) {
  KeepSongs({"tr_neon_drive"});
  Build();
  ShowRecommend();
  Press(RecommendView().m_BtnStart_MultiImageButton);
  FinishClipLoads();
  Step();
  const GameManager& request = *GameManager::Instance();
  EXPECT_EQ(request.LevelMusicId, "tr_neon_drive");
  EXPECT_EQ(request.StartFromType, StartFromType::Main);
  // The motor comes from the save and not from the song, so it is compared with whatever the save
  // holds.
  EXPECT_EQ(request.LevelMotoId, SaveData::DriveMotoId());
  EXPECT_FALSE(request.IsOverrideSceneStyle);
}

TEST_F(HomeScreensTest, ARecordSetWhileTheTabWasHiddenShowsAtItsNextShowing) {
  KeepSongs({"tr_neon_drive"});
  Build();
  ShowRecommend();
  EXPECT_EQ(RecommendView().m_TxtScore->GetText(), "0");
  EXPECT_FALSE(Valid(RecommendView().m_Grade_CanvasGroup)) << "never finished: no grade";
  // Opening the Music tab hides the Recommend tab. The record is then changed through a plain
  // reference that raises no event, so only the next showing can pick it up.
  Click(HomeView().m_BtnMusic_MultiImageButton);
  MusicData& record = SaveData::FindMusicData("tr_neon_drive");
  record.Score = 4321;
  // A finish count above zero is what brings up the grade, which stayed hidden while the song had
  // never been finished.
  record.FinishTime = 1;
  record.TpRatio = 0.99f;
  Click(HomeView().m_BtnRecommond_MultiImageButton);
  EXPECT_EQ(RecommendView().m_TxtScore->GetText(), "4321");
  EXPECT_TRUE(Valid(RecommendView().m_Grade_CanvasGroup));
}

// ---- The settings screen --------------------------------------------------------------------

class SettingsScreenTest : public HomeScreensTest {
 protected:
  // Has the same limit as the home accessors: the cast is not checked, so the UI must be built
  // first.
  SettingPanelMediator& Settings() {
    return *dynamic_cast<SettingPanelMediator*>(UIManager::Instance().Panel(PanelType::SettingPanel));
  }
  views::SettingPanel& SettingsView() { return *dynamic_cast<views::SettingPanel*>(Settings().View()); }
  void Open() {
    UIManager::Instance().OpenPanel(PanelType::SettingPanel);
    driver_->Advance(0.0);
  }
  void Close() {
    UIManager::Instance().ClosePanel(PanelType::SettingPanel);
    driver_->Advance(0.0);
  }
};

TEST_F(SettingsScreenTest, OpenedThreeTimesEachControlHasOneListenerAndNoneWhileHidden) {
  Build();
  views::SettingPanel& v = SettingsView();
  // The controls may have listeners of their own, so the counts are compared with those before the
  // first opening. If closing failed to unsubscribe, the second opening would give one more than
  // allowed.
  const size_t before[] = {v.m_MusicSlider->onValueChanged.Count(), v.m_SoundSlider->onValueChanged.Count(),
                           v.m_SensitiveSlider->onValueChanged.Count(), v.m_LanguageDropDown->onValueChanged.Count()};
  for (int i = 0; i < 3; ++i) {
    Open();
    EXPECT_EQ(v.m_MusicSlider->onValueChanged.Count(), before[0] + 1);
    EXPECT_EQ(v.m_SoundSlider->onValueChanged.Count(), before[1] + 1);
    EXPECT_EQ(v.m_SensitiveSlider->onValueChanged.Count(), before[2] + 1);
    EXPECT_EQ(v.m_LanguageDropDown->onValueChanged.Count(), before[3] + 1);
    Close();
    EXPECT_EQ(v.m_MusicSlider->onValueChanged.Count(), before[0]);
  }
}

TEST_F(SettingsScreenTest, AValueTextFollowsItsSliderAndTheSettingsAreWrittenAtHide) {
  Halden::LocalSettings::SetMusicVolume(0.5f);
  // Saving first makes the stored settings match those in memory, so the unsaved change seen below
  // can only come from the slider.
  Halden::LocalSettings::Save();
  Build();
  Open();
  views::SettingPanel& v = SettingsView();
  EXPECT_EQ(v.m_TxtMusicValue->GetText(), "50%");
  // Setting the value notifies the listener, which updates both the text and the setting in
  // memory. The write waits for the close, so dragging a slider does not save on each movement.
  v.m_MusicSlider->SetValue(0.8f);
  EXPECT_EQ(v.m_TxtMusicValue->GetText(), "80%");
  EXPECT_FLOAT_EQ(Halden::LocalSettings::GetMusicVolume(), 0.8f);
  EXPECT_TRUE(engine::Settings::Stored().HasUnsavedChanges()) << "moving a slider writes nothing yet";
  Close();
  EXPECT_FALSE(engine::Settings::Stored().HasUnsavedChanges());
}

TEST_F(SettingsScreenTest, VibrationTwiceSaysOffThenOnAndEndsOn) {
  Halden::LocalSettings::SetVibration(true);
  Build();
  Open();
  views::SettingPanel& v = SettingsView();
  Settings().OnBtnClick(v.m_BtnVibration);
  EXPECT_FALSE(Halden::LocalSettings::GetVibration());
  // The two state groups exclude each other, so both are checked: exactly one may be shown after a
  // click.
  EXPECT_TRUE(Valid(v.m_StateOff));
  EXPECT_FALSE(Valid(v.m_StateOn));
  Settings().OnBtnClick(v.m_BtnVibration);
  EXPECT_TRUE(Halden::LocalSettings::GetVibration());
  std::vector<std::string> messages;
  // Other screens report into the same list, so only lines that begin with the message prefix are
  // kept. rfind with position 0 matches at the start or not at all.
  for (const std::string& line : lines)
    if (line.rfind("message: ", 0) == 0) messages.push_back(line);
  // The order is part of the check: the click that turns vibration off reports text 1005008, and
  // the one that turns it on again reports 1005007.
  EXPECT_EQ(messages, (std::vector<std::string>{"message: " + LanguageManager::Instance().GetValue(1005008),
                                                "message: " + LanguageManager::Instance().GetValue(1005007)}));
}

}  // namespace
}  // namespace flow_test
