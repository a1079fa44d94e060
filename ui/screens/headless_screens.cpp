#include "ui/screens/headless_screens.h"

#include <memory>
#include <utility>

#include "data/localisation/language_manager.h"
#include "data/save/save_data.h"
#include "data/tables/table_helper.h"
#include "engine/io/log.h"
#include "framework/events/event_center.h"
#include "gameplay/level/level_messages.h"
#include "ui/framework/ui_manager.h"

namespace Korvane {

namespace {

using namespace Halden::Excel2Json::Export;

struct State {
  HeadlessScreens::Options options;
  std::optional<WinFailData> last;
  std::vector<std::string> opened;
};

State& S() {
  static State state;
  return state;
}

void Say(const std::string& line) {
  if (S().options.narrator) S().options.narrator(line);
}

template <typename Rows>
std::string NameOf(const Rows& rows, int32_t id) {
  return rows.Has(TableColumns::Id, id) ? rows(TableColumns::Id, id).Name : "#" + std::to_string(id);
}

std::string MotorName(int32_t id) { return NameOf(TableHelper::AllTables().moto, id); }
std::string PetName(int32_t id) { return NameOf(TableHelper::AllTables().pet, id); }
std::string SkinName(int32_t id) { return NameOf(TableHelper::AllTables().roleSkin, id); }

std::string Describe(const ThreeOneRewardModel& model) {
  switch (model.Type) {
    case ThreeOneRewardType::Motor: return "motorbike " + MotorName(model.MotorId);
    case ThreeOneRewardType::Pet: return "pet " + PetName(model.PetId);
    case ThreeOneRewardType::Skin: return "skin " + SkinName(model.SkinId);
    case ThreeOneRewardType::Coin: return std::to_string(model.Coin) + " coins";
  }
  return "?";
}

// Opens a screen: recorded, then handled.
template <typename Data>
void Register(PanelType type, std::function<void(const Data&)> handle) {
  UIManager::Instance().RegisterPanel(type, [type, handle = std::move(handle)](const std::any& data) {
    S().opened.push_back(PanelTypeName(type));
    const Data* record = std::any_cast<Data>(&data);
    if (!record) throw UIError(std::string(PanelTypeName(type)) + " opened without its open data");
    handle(*record);
  });
}

// The popup queue of the result screen now open (the three-choose-one pick goes to its front).
std::shared_ptr<RewardPopupQueue>& OpenQueue() {
  static std::shared_ptr<RewardPopupQueue> queue;
  return queue;
}

void ShowResult(const WinFailData& data) {
  S().last = data;
  Say("result: " + std::string(data.GameWinFlag ? "won " : "lost ") + data.CurentMusicID);
  OpenQueue() = data.PopUpQueue;
  if (!data.PopUpQueue) {
    if (S().options.onResultClosed) S().options.onResultClosed();
    return;
  }
  // The count-up is over at once; then the popups, one after the other.
  data.PopUpQueue->Run([] {
    OpenQueue().reset();
    if (S().options.onResultClosed) S().options.onResultClosed();
  });
}

// The three-choose-one screen: the player takes one offer; the screen grants it.
void TakeThreeOne(const ThreeOneRewardOpenData& data) {
  if (data.Rewards.empty()) {
    Say("three-choose-one: nothing offered");
    if (data.OnCloseHandler) data.OnCloseHandler();
    return;
  }
  std::string offers;
  for (const ThreeOneRewardModel& model : data.Rewards)
    offers += (offers.empty() ? "" : ", ") + Describe(model);
  const size_t pick = std::min(S().options.threeOnePick, data.Rewards.size() - 1);
  const ThreeOneRewardModel& model = data.Rewards[pick];
  Say("three-choose-one: offered " + offers + "; took " + Describe(model));
  const std::shared_ptr<RewardPopupQueue> queue = OpenQueue();
  switch (model.Type) {
    case ThreeOneRewardType::Coin:
      SaveData::ModifyCoin(model.Coin, CoinChangeReason::three_one, true);
      break;
    case ThreeOneRewardType::Motor:
      SaveData::UnlockMoto(model.MotorId, MotorUnlockReason::three_one, std::nullopt, true);
      if (queue) queue->AddGetMotor(model.MotorId, MotorUnlockReason::three_one, true, std::nullopt, true);
      break;
    case ThreeOneRewardType::Pet:
      SaveData::UnlockPet(model.PetId, PetUnlockReason::three_one, std::nullopt, true);
      if (queue) queue->AddGetPet(model.PetId, PetUnlockReason::three_one, true, true);
      break;
    case ThreeOneRewardType::Skin:
      SaveData::UnlockSkin(model.SkinId, SkinUnlockReason::three_one, std::nullopt, true);
      if (queue) queue->AddGetSkin(model.SkinId, SkinUnlockReason::three_one, true, true);
      break;
  }
  if (data.OnCloseHandler) data.OnCloseHandler();
}

}  // namespace

void HeadlessScreens::Install(Options options) {
  S().options = std::move(options);
  UIManager& ui = UIManager::Instance();
  ui.Initialize();
  Register<WinFailData>(PanelType::WinFaill, ShowResult);
  // The result's resources are always there in a headless run: straight to the result.
  Register<WinFailData>(PanelType::LoadErrorPanel, [](const WinFailData& data) {
    UIManager::Instance().OpenPanel(PanelType::WinFaill, data);
  });
  Register<GetMotoOpenData>(PanelType::GetMoto, [](const GetMotoOpenData& data) {
    Say("popup: new motorbike " + MotorName(data.MotoId) +
        (SaveData::DriveMotoId() == data.MotoId ? " (now driven)" : ""));
    if (data.OnClose) data.OnClose();
  });
  Register<GetPetOpenData>(PanelType::GetPet, [](const GetPetOpenData& data) {
    Say("popup: new pet " + PetName(data.PetId) +
        (SaveData::CurrentEquipPet() == data.PetId ? " (now along)" : ""));
    if (data.OnClose) data.OnClose();
  });
  Register<GetSkinOpenData>(PanelType::GetSkin, [](const GetSkinOpenData& data) {
    const bool wearing = SaveData::GetRoleData(SaveData::CurrentSelectRole()).SkinId == data.SkinId;
    Say("popup: new skin " + SkinName(data.SkinId) + (wearing ? " (now worn)" : ""));
    if (data.OnClose) data.OnClose();
  });
  Register<ThreeOneRewardOpenData>(PanelType::ThreeOneReward, TakeThreeOne);
  // The guide's tips: their text, on one line.
  Register<NpcTipOpenData>(PanelType::NPCTips, [](const NpcTipOpenData& data) {
    std::string text = LanguageManager::HasInstance() ? LanguageManager::Instance().GetValue(data.LanguageKey)
                                                      : std::to_string(data.LanguageKey);
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at)) text.replace(at, 2, " ");
    for (char& c : text)
      if (c == '\n') c = ' ';
    Say("tip: " + text);
  });
  // The revival offer asks for a rewarded video, which a headless run has not: declined, the
  // level is lost.
  ui.RegisterPanel(PanelType::Revival, [](const std::any&) {
    S().opened.push_back(PanelTypeName(PanelType::Revival));
    Say("revival: offered for a video (no video here: declined)");
    Halden::EventCenter::Instance()->Notice(Halden::EventID::GameFail, GameFailMessage{true});
  });
  // The in-game screen: nothing to show headless.
  ui.RegisterPanel(PanelType::Game, [](const std::any&) { S().opened.push_back(PanelTypeName(PanelType::Game)); });
  // The new-motorbike offer claims through a rewarded video, which a headless run has not.
  Register<int32_t>(PanelType::NewMotorDelivery, [](const int32_t& motorId) {
    Say("offer: ride the motorbike " + MotorName(motorId) + " for a video (no video here: closed)");
  });
  Register<BossNotificationOpenData>(PanelType::BossNotification, [](const BossNotificationOpenData& data) {
    Say("popup: the next level brings a boss");
    if (data.OnNext) data.OnNext();
  });
  Register<RateUsOpenData>(PanelType::RateUs, [](const RateUsOpenData& data) {
    Say("popup: rate the game? (later)");
    if (data.OnClose) data.OnClose();
  });
}

const std::optional<WinFailData>& HeadlessScreens::LastResult() { return S().last; }
const std::vector<std::string>& HeadlessScreens::Opened() { return S().opened; }

void HeadlessScreens::Reset() {
  OpenQueue().reset();
  S() = State{};
}

}  // namespace Korvane
