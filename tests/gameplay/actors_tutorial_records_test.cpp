// The tutorial's manager and pick-tips pool, the channel-setting cache and the pet
// recommendation's reward.
#include <gtest/gtest.h>

#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/save/save_storage.h"
#include "data/services/game_services.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/actors/event_messages.h"
#include "gameplay/actors/tutorial/tutorial_manager.h"
#include "gameplay/actors/tutorial/tutorial_workshop.h"
#include "gameplay/input/level_records.h"
#include "gameplay/level/level_messages.h"
#include "gameplay/songs/note_json_library.h"
#include "tests/gameplay/actors_test_support.h"
#include "tests/gameplay/songs_test_support.h"
#include "tests/gameplay/ui_stub_support.h"

namespace {

using actors_test::ActorsTest;
using actors_test::EventLog;
using Halden::EventID;
using Korvane::TutorialManager;

// Loads are finished by hand: assets_ records each clip request and a test decides when it
// completes and with what length. TearDown puts an empty clip loader in place, since assets_ dies
// with the fixture and must not be called afterwards.
class TutorialTest : public ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    assets_.Install();
    // The chart texts come from the real content folder, so the MusicJsonTxt check below needs
    // songs/charts to hold tr_first_ride.json.
    Korvane::NoteJsonLibrary::Instance()->SetDatabase(Korvane::TextAssetDatabase::FromFolder(
        std::string(TONERUN_CONTENT_DIR) + "/songs/charts", ".json", 1u << 20));
  }
  void TearDown() override {
    Korvane::SetClipAssetLoader({});
    ActorsTest::TearDown();
  }
  songs_test::ManualAssets assets_;
};

TEST_F(TutorialTest, NeedTutorialOnlyWhileNoProgressIsStored) {
  EXPECT_TRUE(TutorialManager::NeedTutorial());
  Halden::LocalSettings::SetTutorialProgress(Halden::TutorialProgress::CompleteTutorialLevel1, true);
  EXPECT_FALSE(TutorialManager::NeedTutorial());
  // A second progress value, made by a cast, is stored on top of the first: storing more progress
  // does not bring the tutorial back.
  Halden::LocalSettings::SetTutorialProgress(static_cast<Halden::TutorialProgress>(7), true);
  EXPECT_FALSE(TutorialManager::NeedTutorial());
}

TEST_F(TutorialTest, ASecondLoadReleasesTheFirstClipBeforeItStarts) {
  TutorialManager& manager = *TutorialManager::Instance();
  EXPECT_TRUE(manager.Owner().SurvivesSceneLoads());
  // The first load adds 1 and the second adds 10, so the final 11 shows that each callback ran
  // exactly once. A first callback fired again by the second load would give 12.
  int completed = 0;
  manager.LoadLevelResource(127, [&] { ++completed; });
  EXPECT_EQ(manager.SongId, "tr_first_ride");
  EXPECT_FALSE(manager.MusicJsonTxt.empty()) << "the chart text of tr_first_ride.json";
  ASSERT_EQ(assets_.started.size(), 1u);
  EXPECT_EQ(assets_.started[0].first, "Songs/tr_first_ride");
  assets_.FinishAll(3.0);
  // Completion is checked after an engine step, which gives the manager a frame in which to take
  // up the finished load.
  Eng().Step(0.01);
  EXPECT_EQ(completed, 1);
  ASSERT_TRUE(manager.Clip);

  // The second load: the first handle released and the clip gone before it starts.
  manager.LoadLevelResource(116, [&] { completed += 10; });
  EXPECT_TRUE(assets_.started[0].second->released);
  EXPECT_FALSE(manager.Clip);
  EXPECT_EQ(manager.SongId, "tr_sunset_run");
  assets_.FinishAll(0.0);  // a failed load still completes, without a clip
  Eng().Step(0.01);
  EXPECT_EQ(completed, 11);
  EXPECT_FALSE(manager.Clip);
}

TEST_F(TutorialTest, AMissingLevelIdChangesNothing) {
  TutorialManager& manager = *TutorialManager::Instance();
  // The id must be resolved before any state is touched: after the throw no clip request has gone
  // out and SongId is still empty.
  EXPECT_ANY_THROW(manager.LoadLevelResource(99999, nullptr));
  EXPECT_TRUE(assets_.started.empty());
  EXPECT_TRUE(manager.SongId.empty());
}

TEST_F(TutorialTest, TheWorkshopPreloadsTenTipsAndMakesMoreOnDemand) {
  engine::SceneObject* tip = Eng().CreateTemplate("PickTip");
  auto& workshop = *Korvane::TutorialWorkShop::Instance();
  EXPECT_EQ(workshop.GetPickTips(), nullptr) << "no pool before Initialize";
  workshop.Initialize(tip);
  EXPECT_EQ(workshop.PickTIpsPool->FreeCount(), 10u);
  std::vector<Korvane::TutorialPickTipsPoolObject*> taken;
  // Eleven are taken from a pool of ten, so the last has to be created on demand. Count() then
  // covers all 11, and FreeCount() goes from 0 to 1 when one comes back.
  for (int i = 0; i < 11; ++i) taken.push_back(workshop.GetPickTips());
  for (auto* t : taken) ASSERT_NE(t, nullptr);
  EXPECT_EQ(workshop.PickTIpsPool->Count(), 11u);
  taken[0]->ReturnToPool();
  EXPECT_EQ(workshop.PickTIpsPool->FreeCount(), 1u);
}

// The channel cache and the stub interface are process-wide, so both are cleared here or the next
// test would start with this one's row and panel handlers.
class RecordsTest : public ActorsTest {
 protected:
  void TearDown() override {
    Korvane::ChannelSettingCache::Reset();
    ui_stub::StubUI::Reset();
    ActorsTest::TearDown();
  }
};

TEST_F(RecordsTest, TheChannelRowIsLookedUpOncePerProcess) {
  Korvane::ChannelSettingCache::Reset();
  const auto* row = Korvane::ChannelSettingCache::Get();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Id, static_cast<int32_t>(Korvane::AppChannel::Tez));
  // The source changes after the row is cached. The same pointer and a count still at 1 show that
  // the source is not consulted again.
  Korvane::DataServices::Current().BuildChannelSource = [] { return Korvane::AppChannel::Google; };
  EXPECT_EQ(Korvane::ChannelSettingCache::Get(), row) << "the channel does not change in a run";
  EXPECT_EQ(Korvane::ChannelSettingCache::LookupCount(), 1);

  // A channel without a row stays empty, and is not looked up again either.
  Korvane::ChannelSettingCache::Reset();
  Korvane::DataServices::Current().BuildChannelSource = [] { return Korvane::AppChannel::WeChat; };
  EXPECT_EQ(Korvane::ChannelSettingCache::Get(), nullptr);
  // The second call must not take the null result for "not looked up yet". If it did, the count
  // would be 2.
  EXPECT_EQ(Korvane::ChannelSettingCache::Get(), nullptr);
  EXPECT_EQ(Korvane::ChannelSettingCache::LookupCount(), 1);
}

TEST_F(RecordsTest, ABeforeEventMessageNoticedWithoutListenersStaysAllowed) {
  // The message travels as a shared pointer, so the sender can read Allow back after Notice
  // returns. With nobody to refuse, it keeps its starting value.
  auto msg = std::make_shared<Korvane::BeforeEventMessage>();
  Halden::EventCenter::Instance()->Notice(EventID::BeforeTriggerDamagePlayer, std::any(msg));
  EXPECT_TRUE(msg->Allow);
}

TEST_F(RecordsTest, ThePetRecommendationRewardUnlocksEquipsShowsAndAnnouncesThePet) {
  Korvane::SaveDataTool::Build();
  EventLog& log = Log({EventID::ChangePet});
  const int32_t pet = Korvane::GameConfig::RecommendPet;
  // Without the interface the reward is still given.
  Korvane::RecommendPetReward::Run();
  EXPECT_TRUE(Korvane::SaveData::GetPetData(pet).IsUnlocked);
  EXPECT_EQ(Korvane::SaveData::CurrentEquipPet(), pet);
  ASSERT_EQ(log.Count(EventID::ChangePet), 1u);
  EXPECT_EQ(std::any_cast<Korvane::ChangePetMessage>(log.entries[0].data).Pet, pet);

  // Starts at -1 so that a panel that was not opened fails the comparison. This second run also
  // shows that a pet already unlocked and equipped is still presented.
  int shown = -1;
  ui_stub::StubUI::Build();
  ui_stub::StubUI::Handle(Korvane::PanelType::GetPet, [&](const std::any& data) {
    shown = std::any_cast<const Korvane::GetPetOpenData&>(data).PetId;
  });
  Korvane::RecommendPetReward::Run();
  EXPECT_EQ(shown, pet);
  Korvane::SaveDataTool::DataSetNull();
}

}  // namespace
