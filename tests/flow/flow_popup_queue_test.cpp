// The reward popups after a win: one at a time, in order, each opening the next when it
// closes; items put at the front while a popup is open come right after it.
#include "framework/events/event_listener.h"
#include "gameplay/level/level_messages.h"
#include "tests/flow/flow_test_support.h"

namespace flow_test {
namespace {

constexpr int32_t kKaiStreet = 102;  // a skin of the first rider
constexpr int32_t kBolt = 1001;

// Popup screens that keep their close callback until the test closes them.
class PopupQueueTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    auto keep = [this](PanelType type, auto member) {
      using Data = typename decltype(member)::Data;
      ui_stub::StubUI::Handle(type, [this, type](const std::any& data) {
        const Data& record = std::any_cast<const Data&>(data);
        opened.push_back(PanelTypeName(type));
        close = decltype(member)::Close(record);
        if constexpr (std::is_same_v<Data, ThreeOneRewardOpenData>) offered = record.Rewards;
        if constexpr (std::is_same_v<Data, GetMotoOpenData>) drivenWhenShown = SaveData::DriveMotoId();
      });
    };
    keep(PanelType::GetMoto, Closer<GetMotoOpenData, &GetMotoOpenData::CallBack>{});
    keep(PanelType::GetPet, Closer<GetPetOpenData, &GetPetOpenData::CallBack>{});
    keep(PanelType::GetSkin, Closer<GetSkinOpenData, &GetSkinOpenData::CallBack>{});
    keep(PanelType::ThreeOneReward, Closer<ThreeOneRewardOpenData, &ThreeOneRewardOpenData::OnCloseHandler>{});
    keep(PanelType::BossNotification, Closer<BossNotificationOpenData, &BossNotificationOpenData::OnNext>{});
    keep(PanelType::RateUs, Closer<RateUsOpenData, &RateUsOpenData::OnClose>{});
  }
  template <typename D, std::function<void()> D::*M>
  struct Closer {
    using Data = D;
    static std::function<void()> Close(const D& d) { return d.*M; }
  };
  // Closes the popup now open.
  void CloseTop() {
    ASSERT_TRUE(close);
    auto callback = std::exchange(close, nullptr);
    callback();
  }

  std::shared_ptr<RewardPopupQueue> queue = RewardPopupQueue::Create();
  std::vector<std::string> opened;
  std::function<void()> close;
  std::vector<ThreeOneRewardModel> offered;
  int32_t drivenWhenShown = 0;
  int finished = 0;
};

TEST_F(PopupQueueTest, RunningAnEmptyQueueFinishesAtOnce) {
  queue->Run([this] { ++finished; });
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(queue->HasPending());
  EXPECT_TRUE(opened.empty());
}

TEST_F(PopupQueueTest, ShowsOneAfterTheOtherInOrder) {
  SaveData::UnlockMoto(kViper, MotorUnlockReason::level_reward, 5, false);
  queue->AddGetMotor(kViper, MotorUnlockReason::level_reward, true, 5, false);
  queue->AddBossAttack(false);
  queue->AddRateUs();
  queue->Run([this] { ++finished; });
  // The motorbike is driven before its popup opens.
  EXPECT_EQ(drivenWhenShown, kViper);
  EXPECT_EQ(SaveData::DriveMotoId(), kViper);
  EXPECT_EQ(opened, (std::vector<std::string>{"GetMoto"}));
  CloseTop();
  EXPECT_EQ(opened.back(), "BossNotification");
  CloseTop();
  EXPECT_EQ(opened.back(), "RateUs");
  EXPECT_EQ(finished, 0);
  CloseTop();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(queue->HasPending());
}

TEST_F(PopupQueueTest, APickedRewardPutAtTheFrontComesNext) {
  queue->AddThreeOne(GameLogic::CalculateThreeOneRewardModels(ThreeOneRewardType::Pet), false);
  queue->AddBossAttack(false);
  queue->AddRateUs();
  queue->Run([this] { ++finished; });
  ASSERT_EQ(opened, (std::vector<std::string>{"ThreeOneReward"}));
  ASSERT_EQ(offered.size(), 3u);
  // The player picks a pet: the result screen puts its popup first.
  SaveData::UnlockPet(offered[0].PetId, PetUnlockReason::three_one, std::nullopt, false);
  queue->AddGetPet(offered[0].PetId, PetUnlockReason::three_one, true, true);
  CloseTop();
  EXPECT_EQ(opened, (std::vector<std::string>{"ThreeOneReward", "GetPet"}));
  EXPECT_EQ(SaveData::CurrentEquipPet(), offered[0].PetId);
  CloseTop();
  CloseTop();
  EXPECT_EQ(opened, (std::vector<std::string>{"ThreeOneReward", "GetPet", "BossNotification", "RateUs"}));
  CloseTop();
  EXPECT_EQ(finished, 1);
}

TEST_F(PopupQueueTest, PushFrontKeepsTheOthersInTheirOrder) {
  queue->AddBossAttack(false);
  queue->AddGetPet(kBolt, PetUnlockReason::normal, false, false);
  queue->PushFront({RewardPopupType::RateUs, {}});
  queue->AddGetSkin(kKaiStreet, SkinUnlockReason::shop, false, true);
  std::vector<RewardPopupType> types;
  for (const RewardPopupItem& item : queue->Items()) types.push_back(item.Type);
  EXPECT_EQ(types, (std::vector<RewardPopupType>{RewardPopupType::GetSkin, RewardPopupType::RateUs,
                                                 RewardPopupType::BossAttack, RewardPopupType::GetPet}));
}

TEST_F(PopupQueueTest, AutoEquipDressesTheRiderOnlyWhenTheSkinHasOne) {
  SaveData::UnlockSkin(kKaiStreet, SkinUnlockReason::level_reward, 4, false);
  queue->AddGetSkin(kKaiStreet, SkinUnlockReason::level_reward, true, false);
  queue->Run(nullptr);
  EXPECT_EQ(SaveData::GetRoleData(1).SkinId, kKaiStreet);
  EXPECT_EQ(SaveData::CurrentSelectRole(), 1);
  CloseTop();

  // A skin no rider lists opens its popup and changes nothing.
  const SaveDataV16 before = SaveData::Data();
  queue->AddGetSkin(9999, SkinUnlockReason::shop, true, false);
  queue->Run(nullptr);
  EXPECT_EQ(opened.back(), "GetSkin");
  EXPECT_EQ(SaveData::Data().RolesV2, before.RolesV2);
  EXPECT_EQ(SaveData::CurrentSelectRole(), before.CurrentSelectRole);
}

TEST_F(PopupQueueTest, AScreenClosingTwiceAdvancesOnce) {
  queue->AddBossAttack(false);
  queue->AddRateUs();
  queue->Run([this] { ++finished; });
  auto first = close;
  first();
  first();  // a second close of the same screen is ignored
  EXPECT_EQ(opened, (std::vector<std::string>{"BossNotification", "RateUs"}));
  EXPECT_EQ(finished, 0);
  CloseTop();
  EXPECT_EQ(finished, 1);
}

TEST_F(PopupQueueTest, AFinishedQueueMayBeFilledAndRunAgain) {
  queue->AddBossAttack(false);
  queue->Run([this] { ++finished; });
  queue->Dispose();  // drops the callback: closing the popup finishes silently
  CloseTop();
  EXPECT_EQ(finished, 0);
  queue->AddRateUs();
  queue->Run([this] { finished += 2; });
  CloseTop();
  EXPECT_EQ(finished, 2);
}

// A finished callback may fill the queue and run it again from inside itself: the new popup
// shows, and its own finished callback runs once when it closes.
TEST_F(PopupQueueTest, AFinishedCallbackThatRefillsTheQueueIsKept) {
  int again = 0;
  queue->AddBossAttack(false);
  queue->Run([this, &again] {
    ++finished;
    queue->AddRateUs();
    queue->Run([&again] { ++again; });
  });
  CloseTop();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(opened, (std::vector<std::string>{"BossNotification", "RateUs"}));
  EXPECT_EQ(again, 0);
  CloseTop();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(again, 1);
  EXPECT_FALSE(queue->HasPending());
}

TEST_F(PopupQueueTest, ItemsWithoutTheirRecordAreSkipped) {
  queue->Enqueue({RewardPopupType::GetMotor, {}});
  queue->Enqueue({static_cast<RewardPopupType>(42), {}});
  queue->AddRateUs();
  queue->Run([this] { ++finished; });
  EXPECT_EQ(opened, (std::vector<std::string>{"RateUs"}));
  CloseTop();
  EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace flow_test
