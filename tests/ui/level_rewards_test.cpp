// The reward item views and the level reward page: what a strip mark's reward shows for the
// player's count of finished levels, a pooled item reused for a motor without buff, a broken
// reward row, the page's refresh while hidden, and the three-choose-one cards.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/events/event_center.h"
#include "tests/flow/flow_test_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/items/reward_items.h"
#include "ui/screens/home/moto_icons.h"
#include "ui/screens/result/level_reward_page.h"

namespace flow_test {
namespace {

using Halden::EventID;

// A strip mark as the reward items read it.
struct TestMark final : ILevelRewardMark {
  // Items are linked to a mark by address, so a mark has to outlive their use of it. The fields
  // stay writable so that a test can change a linked mark and refresh again.
  TestMark(int32_t level, bool active, engine::Vec3 at = engine::Vec3(0.f)) : level(level), active(active), at(at) {}
  int32_t RewardLevelNumber() const override { return level; }
  bool RewardMarkActive() const override { return active; }
  engine::Vec3 RewardMarkPosition() const override { return at; }
  int32_t level;
  bool active;
  engine::Vec3 at;
};

bool Valid(const engine::CanvasGroup* g) { return g->Alpha() == 1.f && g->BlocksRaycasts(); }
// Not the opposite of Valid: a group at alpha 0.5, or at alpha 1 with raycasts off, is neither.
// EXPECT_FALSE(Valid(g)) would therefore accept more than Invalid(g) does.
bool Invalid(const engine::CanvasGroup* g) { return g->Alpha() == 0.f && !g->BlocksRaycasts(); }

class LevelRewardsTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    // Level 5 gives 250 coins, level 6 the Rookie (no buff), level 8 the Viper (12 %), level 9 a
    // pet no table has, level 11 nothing.
    LoadEditedTables([](engine::OrderedJson& doc) {
      auto& rows = doc["levelReward"]["Data"];
      // Level 5 is changed in place, while the other levels are appended as new rows by the helper
      // below.
      for (auto& row : rows)
        if (row["Id"] == 5) {
          row["RewardType"] = "Coin";
          row["Arg1"] = "250";
        }
      auto add = [&rows](int id, const char* type, const char* arg) {
        // A copy of the first row, so the new row has every column the table expects. It is taken
        // by value before push_back, which may move the rows in memory.
        engine::OrderedJson row = rows[0];
        row["Id"] = id;
        row["Name"] = "TestReward" + std::to_string(id);
        row["RewardType"] = type;
        row["Arg1"] = arg;
        rows.push_back(row);
      };
      add(6, "Motor", "Rookie");
      add(8, "Motor", "Viper");
      add(9, "Pet", "NoSuchPet");
      add(11, "None", "");
    });
    ui_test::BuildStandInUI();
    song_ = MusicCenter::Instance()->ValidMusic.front().musicId;
    // The motor icons are loaded: a request is answered inside the call.
    for (const char* name : {"moto_icon_02", "moto_icon_04"}) {
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->name = name;
      icons_.Add(name, sprite);
    }
    // The singleton is given the address of a fixture member, so it must be dropped before the
    // fixture is destroyed.
    MotoIcons::Instance()->Database = &icons_;
  }
  void TearDown() override {
    // Drops the pointer to icons_ while icons_ still exists: members are destroyed only after
    // TearDown.
    MotoIcons::SetInstanceNull();
    UIManager::Reset();
    FlowTest::TearDown();
  }
  // Puts all the wins on one song, which is enough because the items go by the total over the
  // save. The count is set, not added: the cases below go from 5 back to 4.
  void Finished(int32_t levels) { SetWins(song_, levels); }
  // Only links the item; what it shows is checked after the caller's own Refresh.
  LevelRewardItemMediator* Item(const TestMark& mark) {
    auto* item = UIComponent::CreateInstance<LevelRewardItemMediator>();
    item->LinkTo(&mark);
    return item;
  }

  std::string song_;
  SpriteDatabase icons_;
};

TEST_F(LevelRewardsTest, AMarksRewardShowsByTheFinishedCountAndTheMarksState) {
  // Two columns are read only under a condition: coinCount when coin is true, and scale when
  // content is true. The 1.f in the last two cases is therefore just a filler.
  struct Case {
    const char* what;
    int32_t level;
    bool active;
    int32_t finished;
    bool content, background, coin, coinCount, complete;
    float scale;
  };
  // A reward counts as taken once the finished count reaches the mark's level: for level 5, 4
  // finished is still to earn and 5 is taken. Full size needs both an active mark and a reward
  // still to earn, so the taken one is at 0.7 although its mark is active.
  const Case cases[] = {
      {"level 5, active, 4 finished: to earn, at full size", 5, true, 4, true, true, true, true, false, 1.f},
      {"level 5, active, 5 finished: taken", 5, true, 5, true, false, false, false, true, 0.7f},
      {"level 5, coming, 4 finished: to earn, count hidden", 5, false, 4, true, true, true, false, false, 0.7f},
      {"level 3 has no reward row", 3, true, 0, false, false, false, false, false, 1.f},
      {"level 11's reward gives nothing", 11, true, 0, false, false, false, false, false, 1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMark mark(c.level, c.active);
    LevelRewardItemMediator* item = Item(mark);
    Finished(c.finished);
    // The count goes through the save instead of straight from the case, so the total must agree
    // with the wins set above.
    item->Refresh(SaveData::GetTotalFinishLevelTimes());
    EXPECT_EQ(Valid(item->m_Content_CanvasGroup), c.content);
    EXPECT_EQ(Valid(item->m_ImgBg_CanvasGroup), c.background);
    EXPECT_EQ(Valid(item->m_CoinReward), c.coin);
    EXPECT_EQ(Valid(item->m_StateComplete), c.complete);
    // Every case is a coin reward or none at all, so these three groups must be fully hidden
    // throughout.
    EXPECT_TRUE(Invalid(item->m_MotoReward) && Invalid(item->m_PetReward) && Invalid(item->m_SkinReward));
    if (c.content) {
      EXPECT_FLOAT_EQ(item->m_Content_RectTransform->GetTransform().LocalScale().x, c.scale);
    }
    if (c.coin) {
      // (The count sits inside the coin group: it matters only while that shows.)
      EXPECT_EQ(Valid(item->m_TxtCoinCount_CanvasGroup), c.coinCount);
      // Checked in the coming case too: the text is filled in even while its own group is hidden.
      EXPECT_EQ(item->m_TxtCoinCount_Text->GetText(), std::string(RewardItemTexts::COIN_PREFIX) + "250");
    }
    // The pool may hand this same item to the next case, which then also shows that Refresh clears
    // what was on it.
    item->RecycleToPool();
  }
}

TEST_F(LevelRewardsTest, AMotorWithoutBuffHidesTheBuffTextTheItemShowedBefore) {
  TestMark viper(8, true), rookie(6, true);
  LevelRewardItemMediator* item = Item(viper);
  item->Refresh(0);
  ASSERT_TRUE(Valid(item->m_MotoReward));
  EXPECT_TRUE(Valid(item->m_TxtBuff_CanvasGroup));
  EXPECT_EQ(item->m_TxtBuff_Text->GetText(), "+12%") << "0.12 as a whole percent, not 11";
  // No frame has run since Refresh: the icon is there already because the database was set
  // beforehand.
  ASSERT_TRUE(item->m_MotorIcon->GetSprite());
  EXPECT_EQ(item->m_MotorIcon->GetSprite()->name, "moto_icon_04");

  // The same item is linked to another mark without going through the pool, so only Refresh can
  // remove the Viper's text.
  item->LinkTo(&rookie);
  item->Refresh(0);
  EXPECT_TRUE(Valid(item->m_MotoReward));
  EXPECT_TRUE(Invalid(item->m_TxtBuff_CanvasGroup)) << "no buff: no buff text, not the Viper's";

  // A coming (not active) motor keeps the text hidden even with a buff.
  viper.active = false;
  // With this mark active the text was shown at the start of the test, so the mark's state alone
  // makes the difference here.
  item->LinkTo(&viper);
  item->Refresh(0);
  EXPECT_TRUE(Invalid(item->m_TxtBuff_CanvasGroup));
}

TEST_F(LevelRewardsTest, ARewardNamingNoRowShowsNothingInsteadOfFailing) {
  TestMark broken(9, true);
  LevelRewardItemMediator* item = Item(broken);
  // The reward row for level 9 exists, but the pet it names doesn't. The item must end up as empty
  // as one without a reward row.
  EXPECT_NO_THROW(item->Refresh(0));
  EXPECT_TRUE(Invalid(item->m_Content_CanvasGroup));
  EXPECT_TRUE(Invalid(item->m_PetReward));
}

class LevelRewardPageTest : public LevelRewardsTest {
 protected:
  void SetUp() override {
    LevelRewardsTest::SetUp();
    root_ = engine_->CreateObject("LevelRewardPage");
    root_->Add<engine::RectTransform>();
    page_ = root_->Add<LevelRewardPage>();
    // View is assigned by hand because the page is put together here from bare components. The
    // tests see SwitchOn and SwitchOff through this group.
    page_->View = root_->Add<engine::CanvasGroup>();
  }
  engine::SceneObject* root_ = nullptr;
  LevelRewardPage* page_ = nullptr;
};

TEST_F(LevelRewardPageTest, ItemsAreMadeOnceOnTheirMarksAndRefreshedWhileThePageIsHidden) {
  TestMark m4(4, false, {100.f, 50.f, 0.f}), m5(5, true, {300.f, 50.f, 0.f}), m6(6, false, {500.f, 50.f, 0.f});
  page_->Build({&m4, &m5, &m6});
  ASSERT_EQ(page_->LevelRewards.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    LevelRewardItemMediator* item = page_->LevelRewards[i];
    EXPECT_EQ(item->GetTransform().Parent(), &root_->GetTransform());
    // LevelRewards and ProcessItems run in parallel: the item at index i belongs to the mark at
    // index i.
    EXPECT_EQ(item->LinkProcessItem(), page_->ProcessItems[i]);
    EXPECT_EQ(item->GetTransform().Position(), page_->ProcessItems[i]->RewardMarkPosition()) << "placed on its mark";
  }

  Finished(4);
  page_->SwitchOn();
  EXPECT_TRUE(Valid(page_->View.Get()));
  EXPECT_TRUE(Valid(page_->LevelRewards[1]->m_CoinReward)) << "level 5 still to earn";

  page_->SwitchOff();
  EXPECT_TRUE(Invalid(page_->View.Get()));
  // The level is won and the strip re-laid while the page is hidden: the items follow at once.
  Finished(5);
  // Changing a mark tells nobody; the items follow only when the event below is raised.
  m5.active = false;
  m6.active = true;
  // The listeners run inside this call, as the checks follow without a frame. The page has to
  // listen while hidden too, or its items would keep the state for 4 finished levels.
  Halden::EventCenter::Instance()->Notice(EventID::OnLevelProcessItemUpdate);
  EXPECT_TRUE(Valid(page_->LevelRewards[1]->m_StateComplete));
  EXPECT_TRUE(Invalid(page_->LevelRewards[1]->m_CoinReward));
  // With 5 finished, level 6 is still to earn and its mark is now active, so it grows from 0.7 to
  // 1.
  EXPECT_FLOAT_EQ(page_->LevelRewards[2]->m_Content_RectTransform->GetTransform().LocalScale().x, 1.f) << "level 6 now current";

  // The page never gives its items back: a second showing uses the same ones.
  std::vector<LevelRewardItemMediator*> before = page_->LevelRewards;
  page_->SwitchOn();
  // Compares pointers, so replacing an item with an equal-looking one would fail.
  EXPECT_EQ(page_->LevelRewards, before);
}

TEST_F(LevelRewardPageTest, AnEmptyStripBuildsNoItemsAndADestroyedPageStopsListening) {
  page_->Build({});
  page_->SwitchOn();
  EXPECT_TRUE(page_->LevelRewards.empty());
  // root_ and page_ dangle from here on. The event raised next would reach a destroyed page if it
  // were still subscribed.
  engine_->DestroyImmediate(root_);
  EXPECT_NO_THROW(Halden::EventCenter::Instance()->Notice(EventID::OnLevelProcessItemUpdate));
}

// ---- The three-choose-one card ------------------------------------------------------------------

TEST_F(LevelRewardsTest, AChoiceCardShowsOnlyItsOwnRewardAndItsButtonRunsTheCallback) {
  auto* card = UIComponent::CreateInstance<ThreeOneRewardItemMediator>();
  int gets = 0;
  // The model is filled by position: the third value is the coin count and the fifth the skin id,
  // with 0 for what this card doesn't use.
  card->SetData(ThreeOneRewardModel{ThreeOneRewardType::Coin, 0, 200, 0, 0}, [&gets] { ++gets; });
  EXPECT_EQ(card->m_TxtCoin->GetText(), "200");
  EXPECT_TRUE(Valid(card->m_CoinReward));
  EXPECT_TRUE(Invalid(card->m_MotorReward) && Invalid(card->m_PetReward) && Invalid(card->m_SkinReward));
  card->m_BtnGet->onClick.Raise();
  EXPECT_EQ(gets, 1);

  // A skin that a rider lists shows the rider's mark.
  card->SetData(ThreeOneRewardModel{ThreeOneRewardType::Skin, 0, 0, 0, 202}, nullptr);
  EXPECT_TRUE(Valid(card->m_SkinReward) && Invalid(card->m_CoinReward));
  EXPECT_TRUE(Valid(card->m_RoleMark));
  // Raising the button with a null callback must do nothing. Had the first callback been kept,
  // gets would now be 2.
  card->m_BtnGet->onClick.Raise();
  EXPECT_EQ(gets, 1) << "the new card has no callback";

  // A type outside the four fails after hiding everything.
  EXPECT_THROW(card->SetData(ThreeOneRewardModel{static_cast<ThreeOneRewardType>(7), 0, 0, 0, 0}, nullptr),
               std::out_of_range);
  // The card showed a skin before the call, so its group being hidden proves that the hiding comes
  // before the throw.
  EXPECT_TRUE(Invalid(card->m_SkinReward) && Invalid(card->m_CoinReward));
}

TEST_F(LevelRewardsTest, ASkinNoRiderListsHidesTheRiderMark) {
  LoadEditedTables([](engine::OrderedJson& doc) {
    auto& rows = doc["roleSkin"]["Data"];
    engine::OrderedJson row = rows[0];
    // The copied row needs an id that no rider in the shipped tables lists; if one ever listed
    // 999, the mark would show and the last check would fail.
    row["Id"] = 999;
    row["Name"] = "Loose_Skin";
    rows.push_back(row);
  });
  auto* card = UIComponent::CreateInstance<ThreeOneRewardItemMediator>();
  card->SetData(ThreeOneRewardModel{ThreeOneRewardType::Skin, 0, 0, 0, 999}, nullptr);
  EXPECT_TRUE(Valid(card->m_SkinReward));
  EXPECT_TRUE(Invalid(card->m_RoleMark));
}

}  // namespace
}  // namespace flow_test
