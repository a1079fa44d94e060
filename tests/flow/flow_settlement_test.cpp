// Settling a won level: coins with the motorbike's buff, the song's record, the tutorial win,
// the level reward against the three-choose-one offer, the next song, and what the result
// screen is given.
#include <cmath>
#include <functional>

#include "data/save/tutorial_record.h"
#include "engine/settings/settings.h"
#include "framework/prefs/player_prefs.h"

#include "gameplay/actors/vehicle/character.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/world/world_systems.h"

#include "tests/flow/flow_test_support.h"

namespace flow_test {
namespace {

constexpr int32_t kAurora = 6;  // Buff 0.25

class WinSettlementTest : public FlowTest {
 protected:
  std::vector<RewardPopupType> Queued(const WinFailData& data) {
    std::vector<RewardPopupType> types;
    for (const RewardPopupItem& item : data.PopUpQueue->Items()) types.push_back(item.Type);
    return types;
  }
};

TEST_F(WinSettlementTest, CoinsCarryTheMotorbikeBuff) {
  SaveData::UnlockMoto(kAurora, MotorUnlockReason::shop, std::nullopt, false);
  SaveData::DriveMoto(kAurora, false);
  PlayAs(kFirstRide);
  // 306 coins of the result; 0.25 x 306 + 306 = 382.5, truncated.
  const WinFailData data = Win(Board(40, 10, 10), Chart(60));
  EXPECT_EQ(data.CoinNum, 382);
  EXPECT_EQ(SaveData::Coin(), 382);
  EXPECT_EQ(data.ExpNum, 99);
  EXPECT_EQ(SaveData::Exp(), 99);
  EXPECT_EQ(data.Score, 460);
  EXPECT_NEAR(data.TpRatio, 460.f / 600.f, 1e-6f);
  EXPECT_NEAR(data.MissRatio, 10.f / 60.f, 1e-6f);
  EXPECT_EQ(data.PercentNum, 100);
  EXPECT_TRUE(data.GameWinFlag);
  EXPECT_EQ(data.CurentMusicID, kFirstRide);
  ASSERT_EQ(results.size(), 1u);  // the result screen was opened with the same record
  EXPECT_EQ(results[0].CoinNum, 382);
  EXPECT_EQ(results[0].PopUpQueue, data.PopUpQueue);
}

TEST_F(WinSettlementTest, AMotorbikeTheTablesDoNotKnowBringsNoBonus) {
  PlayAs(kFirstRide);
  const NoteJson notes = Chart(60);
  const WinFailData data = WinSettlement::Settle(WonLevel{Board(40, 10, 10), &notes, 999, 60.f, 60.f});
  EXPECT_EQ(data.CoinNum, 306);
  EXPECT_EQ(SaveData::FindMusicData(kFirstRide).FinishTime, 1);
}

TEST_F(WinSettlementTest, TheSongRecordKeepsTheBestAndIsOnDisk) {
  PlayAs(kNeonDrive);
  const WinFailData first = Win(Board(10, 0, 10), Chart(20), 0.5f);
  EXPECT_TRUE(first.NewRecordFlag);
  EXPECT_EQ(first.PercentNum, 50);
  const WinFailData worse = Win(Board(5, 0, 15), Chart(20));
  EXPECT_FALSE(worse.NewRecordFlag);
  SaveDataTool::DataSetNull();  // read back what the settlement wrote
  const MusicData& song = SaveData::FindMusicData(kNeonDrive);
  EXPECT_EQ(song.FinishTime, 2);
  EXPECT_EQ(song.Score, 100);
  EXPECT_FLOAT_EQ(song.TpRatio, 0.5f);
  EXPECT_EQ(SaveData::Coin(), first.CoinNum + worse.CoinNum);
}

TEST_F(WinSettlementTest, AChartWithoutCountedNotesScoresZeroNotNaN) {
  PlayAs(kNeonDrive);
  const WinFailData data = Win(Board(3, 0, 0), Chart(0, 0, 0, 0, 4));
  EXPECT_FALSE(std::isnan(data.TpRatio));
  EXPECT_EQ(data.TpRatio, 0.f);
  EXPECT_EQ(data.CoinNum, 0);
  EXPECT_EQ(data.ExpNum, 66);  // the ride still counts
  EXPECT_EQ(SaveData::FindMusicData(kNeonDrive).TpRatio, 0.f);
  // Nothing judged at all: no miss ratio either.
  EXPECT_EQ(Win(Board(0, 0, 0), Chart(0)).MissRatio, 0.f);
}

TEST_F(WinSettlementTest, ATutorialWinIsSavedAndUnlocksTheNextSong) {
  // The next song the catalogue picks is the first one not won: City Lights, still locked.
  // (Three levels finished: no level reward, no boss notice.)
  SetWins(kFirstRide, 1);
  SetWins(kNeonDrive, 2);
  ASSERT_FALSE(SaveData::FindMusicData(kCityLights).IsUnlock);
  PlayAs(kFirstRide, /*tutorial=*/true);
  const WinFailData data = Win(Board(30, 0, 0), Chart(30));
  EXPECT_TRUE(data.NewRecordFlag);
  EXPECT_TRUE(data.IsTutorial);
  EXPECT_EQ(data.TutorialLevelId, 127);
  EXPECT_EQ(data.NextSong, kCityLights);

  SaveDataTool::DataSetNull();  // the win reached the disk like any other
  EXPECT_EQ(SaveData::Coin(), 400);
  EXPECT_EQ(SaveData::Exp(), 110);
  EXPECT_EQ(SaveData::FindMusicData(kFirstRide).FinishTime, 1);  // no song win counted
  EXPECT_EQ(SaveData::FindMusicData(kFirstRide).Score, 0);
  EXPECT_TRUE(SaveData::FindMusicData(kCityLights).IsUnlock);
}

// The end cut-scene marks the tutorial done 1.5 s before its win reaches the save. A process
// stopped anywhere in between must leave the two in agreement at the next start: done with its
// reward, or not done and the tutorial comes again.
TEST_F(WinSettlementTest, ATutorialMarkAndItsWinAgreeAfterAStopAnywhereBetweenThem) {
  using Halden::LocalSettings;
  using Halden::TutorialProgress;
  // What the next start reads: the settings and the save from the disk, then the reconciling.
  const auto restart = [] {
    engine::Settings::ResetStored();
    SaveDataTool::DataSetNull();
    return TutorialRecord::Reconcile();
  };
  const auto win = [] {
    const NoteJson notes = Chart(30);
    WinSettlement::Settle(WonLevel{Board(30, 0, 0), &notes, kRookie, 30.f, 30.f});
  };
  struct Case {
    const char* name;
    // Runs after the mark, given the settings file as the mark left it; then the process "dies".
    std::function<void(const std::string& settingsAfterMark)> stop;
    bool tutorialDone;
    int32_t coins;
  };
  const Case cases[] = {
      {"before the win", [](const std::string&) {}, false, 0},
      {"as the win's save is written",
       [&](const std::string&) {
         SaveDataTool::SetFileWriter([](const std::filesystem::path&, std::string_view) { throw engine::IoError("killed"); });
         EXPECT_THROW(win(), engine::IoError);
       },
       false, 0},
      {"after the win's save, before the settings lose the note",
       [&](const std::string& settingsAfterMark) {
         win();
         // The settings' flush that cleared the note never reached the disk.
         engine::WriteFile(engine::Settings::Stored().File(), settingsAfterMark);
       },
       true, 400},
      {"after the whole win", [&](const std::string&) { win(); }, true, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveDataTool::SetFileWriter(nullptr);
    LocalSettings::SetTutorialProgress(TutorialProgress::None, true);
    SaveData::SetCoin(0);
    SaveData::SetExp(0);
    SaveDataTool::SaveWithVersion();
    PlayAs(kFirstRide, /*tutorial=*/true);
    TutorialRecord::MarkDone();  // as the end cut-scene does
    c.stop(engine::ReadFile(engine::Settings::Stored().File()));
    SaveDataTool::SetFileWriter(nullptr);
    restart();
    EXPECT_EQ(LocalSettings::GetTutorialProgress() == TutorialProgress::CompleteTutorialLevel1, c.tutorialDone);
    EXPECT_EQ(SaveData::Coin(), c.coins);
    EXPECT_FALSE(restart()) << "a second start finds them agreeing";
    EXPECT_EQ(Halden::PlayerPrefTools::GetString(TutorialRecord::WIN_PENDING_KEY, ""), "");
  }
}

TEST_F(WinSettlementTest, OnlyTheFirstWinOfASongUnlocksTheNext) {
  SaveData::FindMusicData(kNeonDrive).IsUnlock = false;  // the next song after First Ride
  PlayAs(kFirstRide);
  EXPECT_EQ(Win(Board(20, 0, 0), Chart(20)).NextSong, kNeonDrive);
  EXPECT_TRUE(SaveData::FindMusicData(kNeonDrive).IsUnlock);

  SaveData::FindMusicData(kNeonDrive).IsUnlock = false;
  Win(Board(20, 0, 0), Chart(20));
  EXPECT_FALSE(SaveData::FindMusicData(kNeonDrive).IsUnlock);
}

TEST_F(WinSettlementTest, ANewLevelRewardMotorIsUnlockedDrivenAndAnnounced) {
  SetWins(kNeonDrive, 4);  // this win is the fifth: the level-5 reward, Viper
  PlayAs(kFirstRide);
  const WinFailData data = Win(Board(20, 0, 0), Chart(20));
  EXPECT_TRUE(SaveData::FindMotoData(kViper).IsUnlock);
  ASSERT_EQ(Queued(data), (std::vector<RewardPopupType>{RewardPopupType::GetMotor}));
  const auto& popup = std::any_cast<const GetMotorPopupData&>(data.PopUpQueue->Items()[0].Data);
  EXPECT_EQ(popup.MotoId, kViper);
  EXPECT_EQ(popup.Reason, MotorUnlockReason::level_reward);
  EXPECT_EQ(popup.LevelRewardId, 5);
  EXPECT_TRUE(popup.AutoDrive);
  EXPECT_EQ(SaveData::DriveMotoId(), kRookie);  // switched when the popup shows
}

TEST_F(WinSettlementTest, AnOwnedLevelRewardBecomesAThreeChooseOneOffer) {
  SaveData::UnlockMoto(kViper, MotorUnlockReason::shop, std::nullopt, false);
  SetWins(kNeonDrive, 4);
  PlayAs(kFirstRide);
  const WinFailData data = Win(Board(20, 0, 0), Chart(20));
  ASSERT_EQ(Queued(data), (std::vector<RewardPopupType>{RewardPopupType::ThreeOne}));
  const auto& offer = std::any_cast<const ThreeOnePopupData&>(data.PopUpQueue->Items()[0].Data);
  ASSERT_EQ(offer.Rewards.size(), 3u);
  EXPECT_EQ(offer.Rewards[0].Type, ThreeOneRewardType::Motor);
  EXPECT_EQ(offer.Rewards[1].Type, ThreeOneRewardType::Motor);
  EXPECT_EQ(offer.Rewards[2].Type, ThreeOneRewardType::Coin);
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(SaveData::FindMotoData(offer.Rewards[i].MotorId).IsUnlock);
  // The reward is settled once: the next win brings nothing.
  EXPECT_TRUE(Win(Board(20, 0, 0), Chart(20)).PopUpQueue->Items().empty());
}

TEST_F(WinSettlementTest, ACoinLevelRewardIsShownWithTheCoinsAndQueuesNothing) {
  SetWins(kNeonDrive, 9);  // this win is the tenth: 500 coins
  PlayAs(kFirstRide);
  const WinFailData data = Win(Board(20, 0, 0), Chart(20));
  EXPECT_EQ(data.CoinNum, 400 + 500);
  EXPECT_EQ(SaveData::Coin(), 900);
  EXPECT_TRUE(data.PopUpQueue->Items().empty());
}

TEST_F(WinSettlementTest, TheBossNoticeComesBeforeTheFirstBossLevel) {
  SetWins(kNeonDrive, 1);  // this win is the second; the third level brings the first boss
  PlayAs(kFirstRide);
  const WinFailData data = Win(Board(20, 0, 0), Chart(20));
  EXPECT_EQ(Queued(data), (std::vector<RewardPopupType>{RewardPopupType::BossAttack}));
}

TEST_F(WinSettlementTest, TheRateUsOfferIsMadeOncePerInstallation) {
  DataServices::Current().BuildChannelSource = [] { return AppChannel::Google; };
  GameConfig::GooglePopUpRateUsFlag = true;
  SetWins(kNeonDrive, 5);
  PlayAs(kFirstRide);
  const auto first = Queued(Win(Board(20, 0, 0), Chart(20)));
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back(), RewardPopupType::RateUs);
  EXPECT_TRUE(Halden::LocalSettings::GetBool(Halden::BoolPrefKey::pop_up_rate_us));
  const auto second = Queued(Win(Board(20, 0, 0), Chart(20)));
  EXPECT_EQ(std::count(second.begin(), second.end(), RewardPopupType::RateUs), 0);
}

TEST_F(WinSettlementTest, ReportsTotalsAndAnnouncesTheWin) {
  std::vector<FlowServices::UserProperties> sent;
  FlowServices::Current().UserPropertySink = [&](const FlowServices::UserProperties& p) { sent.push_back(p); };
  struct Counter : Halden::IHandleEvent {
    int wins = 0;
    std::vector<EventID> EventList() override { return {EventID::OnGameWin}; }
    void HandleEvent(EventID, const std::any&) override { ++wins; }
  } counter;
  Halden::EventListener listener(&counter, true);
  SaveData::AddLevelEnterTimes(kFirstRide, false);
  PlayAs(kFirstRide);
  Win(Board(20, 0, 0), Chart(20));
  EXPECT_EQ(counter.wins, 1);
  ASSERT_EQ(sent.size(), 1u);
  const FlowServices::UserProperties expected{{"level_total_finish_times", 1},
                                              {"level_total_finish_times_with_diff_song", 1},
                                              {"level_total_enter_times", 1},
                                              {"level_total_enter_times_with_diff_song", 1}};
  EXPECT_EQ(sent[0], expected);
}

TEST_F(WinSettlementTest, TheLoadErrorScreenTakesTheResultWhileResourcesAreMissing) {
  GameConfig::IsLoadResourceError = true;
  std::vector<WinFailData> waiting;
  ui_stub::StubUI::Handle(PanelType::LoadErrorPanel, [&](const std::any& data) {
    waiting.push_back(std::any_cast<WinFailData>(data));
  });
  PlayAs(kFirstRide);
  Win(Board(20, 0, 0), Chart(20));
  EXPECT_EQ(waiting.size(), 1u);
  EXPECT_TRUE(results.empty());
}

TEST_F(WinSettlementTest, GameWinIsSettledByTheSettlerWithTheLevelsResult) {
  const NoteJson notes = Chart(10);
  GameWinSettler settler([&notes] { return WonLevel{Board(10, 0, 0), &notes, kRookie, 30.f, 60.f}; });
  PlayAs(kNeonDrive);
  EventCenter::Instance()->Notice(EventID::GameWin);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].PercentNum, 50);
  EXPECT_EQ(results[0].ExpNum, 33 + 44);
}

TEST_F(WinSettlementTest, TheWorldsWinSystemSettlesWhatTheWorldCacheHolds) {
  WorldCache& cache = *WorldCache::Instance();
  cache.ScoreBlackboard = std::make_shared<ScoreBlackboard>(Board(15, 5, 0));
  cache.NoteJson = std::make_shared<NoteJson>(Chart(20));
  cache.MotorId = kRookie;
  cache.SongClip = engine::AudioClip::FromSamples("song", std::vector<float>(6000, 0.f), 1, 100);  // 60 s
  auto* character = engine_->CreateObject("Character")->Add<Character>();
  character->FollowTime = 45.f;
  cache.Character = engine::Ref<Character>(character);
  auto system = BaseSystem::Make<GameWinSystem>();
  PlayAs(kNeonDrive);
  EventCenter::Instance()->Notice(EventID::GameWin);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Score, 180);
  EXPECT_EQ(results[0].PercentNum, 75);
  EXPECT_EQ(results[0].ExpNum, 49 + 39);  // trunc(0.75 x 66) + trunc(0.9 x 44)
  system->Dispose();
}

}  // namespace
}  // namespace flow_test
