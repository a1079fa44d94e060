// Settling a lost level through the world's fail system: once per level, the run stopped,
// coins with the motorbike's buff (also 0), experience only above 0, the song's best score,
// the share of the song reached truncated, the in-game screen closed before OnGameFail and the
// result screen.
#include "data/save/save_data.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/world/world_systems.h"

#include "tests/flow/flow_test_support.h"

namespace flow_test {
namespace {

constexpr int32_t kAurora = 6;  // Buff 0.25

class FailSettlementTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    LevelServices::Current().SettleFail = [](const LostLevel& lost) { WinSettlement::SettleFail(lost); };
  }
  // The world cache of a level of `clipSeconds` ridden to `followTime`, with these results,
  // and the fail system listening.
  void LoseAt(float followTime, const ScoreBlackboard& board, const NoteJson& notes, float clipSeconds = 100.f) {
    WorldCache& cache = *WorldCache::Instance();
    cache.ScoreBlackboard = std::make_shared<ScoreBlackboard>(board);
    cache.NoteJson = std::make_shared<NoteJson>(notes);
    const auto samples = static_cast<size_t>(clipSeconds * 100.f);
    cache.SongClip = engine::AudioClip::FromSamples("song", std::vector<float>(samples, 0.f), 1, 100);
    auto* character = engine_->CreateObject("Character")->Add<Character>();
    character->FollowTime = followTime;
    character->IsMoving = true;
    cache.Character = engine::Ref<Character>(character);
    system_ = BaseSystem::Make<LevelFailSystem>();
    EventCenter::Instance()->Notice(EventID::GameFail, GameFailMessage{true});
  }
  void TearDown() override {
    if (system_) system_->Dispose();
    FlowTest::TearDown();
  }
  std::shared_ptr<LevelFailSystem> system_;
};

TEST_F(FailSettlementTest, ALostLevelIsSettledOnceWithTheBuffAndTheShareRidden) {
  SaveData::UnlockMoto(kAurora, MotorUnlockReason::shop, std::nullopt, false);
  SaveData::DriveMoto(kAurora, false);
  PlayAs(kNeonDrive);
  const int32_t coinsBefore = SaveData::Coin();
  // The in-game screen is up during the ride; it is closed before OnGameFail.
  UIManager::Instance().OpenPanel(PanelType::Game);
  ASSERT_TRUE(ui_stub::StubUI::IsOpen(PanelType::Game));
  struct Watch : Halden::IHandleEvent {
    std::vector<bool> gameOpen;  // at each OnGameFail
    std::vector<EventID> EventList() override { return {EventID::OnGameFail}; }
    void HandleEvent(EventID, const std::any&) override {
      gameOpen.push_back(ui_stub::StubUI::IsOpen(PanelType::Game));
    }
  } watch;
  Halden::EventListener listener(&watch, true);

  LoseAt(99.9f, Board(40, 10, 10), Chart(60));
  ASSERT_EQ(results.size(), 1u);
  const WinFailData& data = results[0];
  EXPECT_FALSE(data.GameWinFlag);
  EXPECT_FALSE(data.NewRecordFlag);
  EXPECT_EQ(data.PercentNum, 99) << "99.9 % is shown as 99";
  // 306 coins of the result; 0.25 x 306 + 306 = 382.5, truncated.
  EXPECT_EQ(data.CoinNum, 382);
  EXPECT_EQ(SaveData::Coin() - coinsBefore, 382);
  EXPECT_GT(data.ExpNum, 0);
  EXPECT_EQ(SaveData::Exp(), data.ExpNum);
  EXPECT_EQ(data.TpRatio, 0.f);
  EXPECT_NEAR(data.MissRatio, 10.f / 60.f, 1e-6f);
  EXPECT_EQ(data.CurentMusicID, kNeonDrive);
  EXPECT_EQ(data.NextSong, kNeonDrive) << "the same song again when the catalogue has it";
  EXPECT_EQ(SaveData::FindMusicData(kNeonDrive).Score, data.Score);
  EXPECT_EQ(SaveData::FindMusicData(kNeonDrive).FinishTime, 0) << "a loss is no finish";
  EXPECT_EQ(watch.gameOpen, std::vector<bool>{false});
  EXPECT_TRUE(GameManager::Instance()->LevelDone);
  EXPECT_FALSE(WorldCache::Instance()->Character->IsMoving) << "the run stops";

  // A second failure, or a crash after it, changes nothing.
  EventCenter::Instance()->Notice(EventID::GameFail, GameFailMessage{true});
  EXPECT_EQ(results.size(), 1u);
  EXPECT_EQ(SaveData::Coin() - coinsBefore, 382);
}

TEST_F(FailSettlementTest, NothingEarnedStillOpensTheResultWithZeroCoinsAndGrantsNoExperience) {
  PlayAs(kNeonDrive);
  const int32_t coinsBefore = SaveData::Coin();
  const int32_t expBefore = SaveData::Exp();
  // Nothing judged at the very start: coin base 0, experience 0.
  LoseAt(0.f, Board(0, 0, 0), Chart(20));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].CoinNum, 0);
  EXPECT_EQ(results[0].PercentNum, 0);
  EXPECT_LE(results[0].ExpNum, 0);
  EXPECT_EQ(SaveData::Coin(), coinsBefore);
  EXPECT_EQ(SaveData::Exp(), expBefore);
}

TEST_F(FailSettlementTest, ATutorialLossKeepsTheSongsRecordButSavesTheEarnings) {
  PlayAs(kFirstRide, true);
  const int32_t scoreBefore = SaveData::FindMusicData(kFirstRide).Score;
  LoseAt(50.f, Board(20, 0, 0), Chart(20));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].IsTutorial);
  EXPECT_EQ(results[0].TutorialLevelId, 127);
  EXPECT_EQ(SaveData::FindMusicData(kFirstRide).Score, scoreBefore);
  SaveDataTool::DataSetNull();  // read back what the settlement wrote
  EXPECT_EQ(SaveData::Coin(), results[0].CoinNum);
}

}  // namespace
}  // namespace flow_test
