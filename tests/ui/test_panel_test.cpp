// The developer's test-level screen on its shipped template: the three lists read once, the
// options window that a choice button fills and a picked row closes, and Start, whose notice
// the level flow turns into a test level with the chosen motorbike and style.
#include <any>
#include <string>
#include <vector>

#include "data/localisation/language_manager.h"
#include "data/tables/all_tables.h"
#include "data/tables/table_helper.h"
#include "engine/io/files.h"
#include "engine/ui/ui_driver.h"
#include "flow/global_commands.h"
#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"
#include "tests/ui/bundled_ui_test.h"
#include "ui/screens/test/test_panel.h"
#include "ui/views/test_views.h"

namespace flow_test {
namespace {

namespace views = Halden::UI::GenerateCode;
using Halden::Excel2Json::Export::TableHelper;

// Every EntryTestLevel notice, beside the global command.
class NoticeLog final : public Halden::IHandleEvent {
 public:
  // Listening begins with construction, so a log has to be made before the press whose notice it
  // should catch.
  NoticeLog() : listener_(this, true) {}
  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::EntryTestLevel}; }
  void HandleEvent(Halden::EventID, const std::any& data) override {
    // The cast throws for any other type, so it also pins the notice's data to an
    // EntryTestLevelOption held by value.
    options.push_back(std::any_cast<Halden::EntryTestLevelOption>(data));
  }
  std::vector<Halden::EntryTestLevelOption> options;

 private:
  // Declared after options, so it is made last and destroyed first: the vector exists for as long
  // as notices can arrive.
  Halden::EventListener listener_;
};

class TestPanelTest : public BundledUITest {
 protected:
  // Only the binding is chosen here. Each test calls Build itself, which leaves room to change the
  // binding or the song list before the UI is made.
  void SetUp() override {
    BundledUITest::SetUp();
    UIServices::Current().BindTable = [] {
      BindGameUI();
      BindTestPanel();
    };
  }
  // The result is dereferenced unchecked, so this is only for tests in which the Test panel is
  // registered; the last test asks the manager directly instead.
  TestPanelMediator& Screen() { return *dynamic_cast<TestPanelMediator*>(UIManager::Instance().Panel(PanelType::Test)); }
  views::TestPanel& View() { return *dynamic_cast<views::TestPanel*>(Screen().View()); }
  void OpenScreen() {
    UIManager::Instance().OpenPanel(PanelType::Test);
    driver_->Advance(0.0);
  }
  // The tap goes to a point on the screen, not to the button itself, so whatever lies on top there
  // receives it.
  void Press(engine::Component* button) {
    driver_->Tap(driver_->CentreOf(button->Owner()));
    driver_->Advance(0.0);
  }
  // The rows the options window shows, in order.
  std::vector<StringOptionMediator*> Rows() {
    std::vector<StringOptionMediator*> rows;
    // Elements that are not renderers are skipped, so an index counts shown rows: Rows()[3] is the
    // fourth option. Fetch the rows again after a press, because a pick empties the list.
    for (const UIListElement& e : View().m_Content->GetRendererElements())
      if (e.IsRenderer) rows.push_back(dynamic_cast<StringOptionMediator*>(e.Com));
    return rows;
  }
  std::vector<std::string> RowTexts() {
    std::vector<std::string> texts;
    for (StringOptionMediator* row : Rows()) texts.push_back(row->m_TxtContent->GetText());
    return texts;
  }
  // The window counts as open only when fully opaque and taking touches; one of the two alone is
  // not enough.
  bool OptionsOpen() {
    const engine::CanvasGroup* group = View().m_OptionsWindow;
    return group->Alpha() == 1.f && group->BlocksRaycasts();
  }
  // Reads the catalogue as it is now, which can differ from the list the screen took when it was
  // first read.
  static std::vector<std::string> SongIds() {
    std::vector<std::string> ids;
    for (const MusicInfo& song : MusicCenter::Instance()->ValidMusic) ids.push_back(song.musicId);
    return ids;
  }
  static const auto& Tables() { return TableHelper::AllTables(); }
};

TEST_F(TestPanelTest, StartWithTheDefaultsEntersTheFirstSongAsATestLevelAndStaysOpen) {
  Build();
  NoticeLog notices;
  OpenScreen();
  const MusicInfo& first = MusicCenter::Instance()->ValidMusic.front();
  EXPECT_EQ(View().m_TxtSongName->GetText(), first.musicName);
  EXPECT_EQ(View().m_TxtMotorName->GetText(), Tables().moto.Data.front().Name);
  EXPECT_EQ(View().m_TxtSceneName->GetText(), Tables().sceneStyle.Data.front().Name);
  EXPECT_FALSE(OptionsOpen());

  Press(View().m_BtnStart);
  ASSERT_EQ(notices.options.size(), 1u);
  EXPECT_EQ(notices.options[0].MusicId, first.musicId);
  EXPECT_EQ(notices.options[0].MotorId, Tables().moto.Data.front().Id);
  // The option holds an enum and the table a number; the cast relies on the enum's values being
  // the table's ids.
  EXPECT_EQ(static_cast<int32_t>(notices.options[0].SceneStyle), Tables().sceneStyle.Data.front().Id);
  EXPECT_TRUE(Screen().IsVisible());

  // The notice is out as soon as the button is pressed, but the request is read only after the
  // clip loads have finished and a step has run.
  FinishClipLoads();
  Step();
  GameManager& request = *GameManager::Instance();
  EXPECT_EQ(request.StartFromType, StartFromType::Test);
  EXPECT_EQ(request.LevelMusicId, first.musicId);
  EXPECT_EQ(request.LevelMotoId, Tables().moto.Data.front().Id);
  EXPECT_TRUE(request.IsOverrideSceneStyle);
  EXPECT_EQ(static_cast<int32_t>(request.OverrideSceneStyle), Tables().sceneStyle.Data.front().Id);
}

TEST_F(TestPanelTest, APickedSongSurvivesClosingAndEachOpeningClosesTheOptions) {
  Build();
  const std::vector<std::string> ids = SongIds();
  // The fourth song is picked below, so fewer than four would make the index run out of range.
  ASSERT_GE(ids.size(), 4u);
  OpenScreen();
  Press(View().m_BtnSelectSong);
  ASSERT_TRUE(OptionsOpen());
  ASSERT_EQ(Rows().size(), ids.size());
  Press(Rows()[3]->m_StringOption);
  EXPECT_FALSE(OptionsOpen());
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Screen().ChosenSong(), ids[3]);
  const std::string name = MusicCenter::Instance()->GetMusicInfo(ids[3]).musicName;
  EXPECT_EQ(View().m_TxtSongName->GetText(), name);
  // Exactly one choice changes per pick.
  EXPECT_EQ(Screen().ChosenMotor(), Tables().moto.Data.front().Name);
  EXPECT_EQ(Screen().ChosenScene(), Tables().sceneStyle.Data.front().Name);

  // Leaves the options open on purpose: closing the whole screen must close them too, which is
  // checked both after closing and after opening again.
  Press(View().m_BtnSelectMotor);
  ASSERT_TRUE(OptionsOpen());
  // The open options window covers the screen's close button; the screen is closed from outside.
  Press(View().m_BtnClose);
  EXPECT_TRUE(Screen().IsVisible());
  UIManager::Instance().ClosePanel(PanelType::Test);
  driver_->Advance(0.0);
  EXPECT_FALSE(Screen().IsVisible());
  EXPECT_FALSE(OptionsOpen());
  OpenScreen();
  EXPECT_FALSE(OptionsOpen());
  EXPECT_EQ(View().m_TxtSongName->GetText(), name);
  EXPECT_EQ(Screen().ChosenSong(), ids[3]);
}

TEST_F(TestPanelTest, AChoiceButtonReplacesTheRowsOfAnotherList) {
  Build();
  OpenScreen();
  Press(View().m_BtnSelectSong);
  ASSERT_EQ(Rows().size(), SongIds().size());
  // The options window covers the choice rows; the motor button is pressed as a developer
  // build's code would, through the screen's click route.
  Screen().OnBtnClick(View().m_BtnSelectMotor);
  driver_->Advance(0.0);
  std::vector<std::string> motors;
  for (const auto& row : Tables().moto.Data) motors.push_back(row.Name);
  // The full lists are compared in order, so song rows left behind or motors added after them
  // would fail.
  EXPECT_EQ(RowTexts(), motors);
  EXPECT_EQ(Screen().ShownOptions(), TestPanelMediator::OptionType::Motor);

  Screen().OnBtnClick(View().m_BtnSelectScene);
  driver_->Advance(0.0);
  std::vector<std::string> styles;
  for (const auto& row : Tables().sceneStyle.Data) styles.push_back(row.Name);
  EXPECT_EQ(RowTexts(), styles);
  // The first style is the default, so picking the last one gives a visible change as long as the
  // table has more than one row.
  Press(Rows().back()->m_StringOption);
  EXPECT_EQ(Screen().ChosenScene(), styles.back());
  EXPECT_EQ(View().m_TxtSceneName->GetText(), styles.back());
  EXPECT_FALSE(OptionsOpen());

  NoticeLog notices;
  Press(View().m_BtnStart);
  ASSERT_EQ(notices.options.size(), 1u);
  // The row shows a name but the notice carries an id, so this checks that the pick is led back to
  // the right table row.
  EXPECT_EQ(static_cast<int32_t>(notices.options[0].SceneStyle), Tables().sceneStyle.Data.back().Id);
}

TEST_F(TestPanelTest, TheListsAreReadOnceAndAnEmptyCatalogueLeavesStartDoingNothing) {
  // A copy, because clear empties the catalogue itself. It is emptied before Build, so the
  // screen's first reading finds no songs.
  std::vector<MusicInfo> kept = MusicCenter::Instance()->ValidMusic;
  MusicCenter::Instance()->ValidMusic.clear();
  Build();
  NoticeLog notices;
  OpenScreen();
  EXPECT_EQ(View().m_TxtSongName->GetText(), "");
  Press(View().m_BtnStart);
  EXPECT_TRUE(notices.options.empty());
  Press(View().m_BtnSelectSong);
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(OptionsOpen());
  // This button closes only the options window, and has to come first: while open, that window
  // covers the screen's own close button.
  Press(View().m_BtnClose_2);
  EXPECT_FALSE(OptionsOpen());

  // Songs that become valid later appear only after a restart.
  MusicCenter::Instance()->ValidMusic = kept;
  Press(View().m_BtnClose);
  OpenScreen();
  Press(View().m_BtnSelectSong);
  // The catalogue is full again, yet the screen still offers the empty list from its first
  // opening.
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Screen().ChosenSong(), "");
}

TEST_F(TestPanelTest, WithoutTheDeveloperRegistrationTestIsAnUnregisteredType) {
  // Replaces the binding from SetUp, and must come before Build. The type is then unknown: asking
  // for the panel gives null, while opening it throws.
  UIServices::Current().BindTable = BindGameUI;
  Build();
  EXPECT_EQ(UIManager::Instance().Panel(PanelType::Test), nullptr);
  EXPECT_ANY_THROW(UIManager::Instance().OpenPanel(PanelType::Test));
}

}  // namespace
}  // namespace flow_test
