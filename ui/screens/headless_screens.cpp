#include "ui/screens/headless_screens.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "data/localisation/language_manager.h"
#include "data/save/save_data.h"
#include "data/tables/table_helper.h"
#include "engine/io/log.h"
#include "framework/events/event_center.h"
#include "engine/core/engine.h"
#include "gameplay/level/level_messages.h"
#include "ui/framework/ui_manager.h"
#include "ui/screens/game/in_level_panels.h"
#include "ui/screens/result/notice_popups.h"
#include "ui/views/game_views.h"
#include "ui/views/home_views.h"

namespace Korvane {

namespace {

using namespace Halden::Excel2Json::Export;

struct State {
  HeadlessScreens::Options options;
  engine::Subscription tips, messages, bossNotice;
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

// The open data a screen needs; a screen opened without it is a programming error.
template <typename Data>
const Data& Need(const std::any& data, PanelType type) {
  const Data* record = std::any_cast<Data>(&data);
  if (!record) throw UIError(std::string(PanelTypeName(type)) + " opened without its open data");
  return *record;
}

// The popup queue of the result screen now open (the three-choose-one pick goes to its front).
std::shared_ptr<RewardPopupQueue>& OpenQueue() {
  static std::shared_ptr<RewardPopupQueue> queue;
  return queue;
}

std::function<void()> TakeThreeOne(const ThreeOneRewardOpenData& data) {
  if (data.Rewards.empty()) {
    Say("three-choose-one: nothing offered");
    return data.OnCloseHandler;
  }
  std::string offers;
  for (const ThreeOneRewardModel& model : data.Rewards) offers += (offers.empty() ? "" : ", ") + Describe(model);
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
  return data.OnCloseHandler;
}

std::string OneLine(std::string text) {
  for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at)) text.replace(at, 2, " ");
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

}  // namespace

void HeadlessScreens::Install(Options options) {
  S().options = std::move(options);
  S().tips = NpcTipsPanelMediator::Shown().Subscribe([](const std::string& text) { Say("tip: " + OneLine(text)); });
  S().messages = MessagePanelMediator::Shown().Subscribe([](const std::string& text) { Say("message: " + OneLine(text)); });
  // The boss notice is the game's own; the player accepts it at once.
  S().bossNotice = BossNotificationPanelMediator::Shown().Subscribe([](BossNotificationPanelMediator& notice) {
    S().opened.push_back(PanelTypeName(PanelType::BossNotification));
    Say("popup: the next level brings a boss");
    notice.Accept();
  });
}
const std::optional<WinFailData>& HeadlessScreens::LastResult() { return S().last; }
const std::vector<std::string>& HeadlessScreens::Opened() { return S().opened; }

void HeadlessScreens::Reset() {
  OpenQueue().reset();
  S() = State{};
}

void StandInPanel::LoadStaticTxt() {
  if (engine::SceneObject* view = ViewObject()) LoadKeyedTexts(*view);
}

void StandInPanel::AfterShow() { S().opened.push_back(PanelTypeName(PanelType())); }

void StandInResultPanel::AfterShow() {
  StandInPanel::AfterShow();
  const WinFailData& data = Need<WinFailData>(_dataOpen, PanelType());
  S().last = data;
  Say("result: " + std::string(data.GameWinFlag ? "won " : "lost ") + data.CurentMusicID);
  OpenQueue() = data.PopUpQueue;
  auto done = [this] {
    OpenQueue().reset();
    Close({});
    if (S().options.onResultClosed) S().options.onResultClosed();
  };
  // The count-up is over at once; then the popups, one after the other.
  if (!data.PopUpQueue) done();
  else data.PopUpQueue->Run(done);
}

void StandInRewardPopup::AfterShow() {
  StandInPanel::AfterShow();
  switch (PanelType()) {
    case Korvane::PanelType::GetMoto: {
      const auto& data = Need<GetMotoOpenData>(_dataOpen, PanelType());
      Say("popup: new motorbike " + MotorName(data.Motor) + (SaveData::DriveMotoId() == data.Motor ? " (now driven)" : ""));
      callback_ = data.CallBack;
      break;
    }
    case Korvane::PanelType::GetPet: {
      const auto& data = Need<GetPetOpenData>(_dataOpen, PanelType());
      Say("popup: new pet " + PetName(data.PetId) + (SaveData::CurrentEquipPet() == data.PetId ? " (now along)" : ""));
      callback_ = data.CallBack;
      break;
    }
    case Korvane::PanelType::GetSkin: {
      const auto& data = Need<GetSkinOpenData>(_dataOpen, PanelType());
      const bool wearing = SaveData::GetRoleData(SaveData::CurrentSelectRole()).SkinId == data.SkinId;
      Say("popup: new skin " + SkinName(data.SkinId) + (wearing ? " (now worn)" : ""));
      callback_ = data.CallBack;
      break;
    }
    case Korvane::PanelType::ThreeOneReward:
      callback_ = TakeThreeOne(Need<ThreeOneRewardOpenData>(_dataOpen, PanelType()));
      break;
    case Korvane::PanelType::RateUs:
      Say("popup: rate the game? (later)");
      callback_ = Need<RateUsOpenData>(_dataOpen, PanelType()).OnClose;
      break;
    default:
      break;
  }
  Close({});
}

void StandInRewardPopup::AfterHide() {
  std::function<void()> callback = std::exchange(callback_, nullptr);
  if (callback) callback();
}

void StandInOfferPanel::AfterShow() {
  StandInPanel::AfterShow();
  const int32_t motorId = Need<int32_t>(_dataOpen, PanelType());
  Say("offer: ride the motorbike " + MotorName(motorId) + " for a video (no video here: closed)");
  Close({});
}

void StandInLoadErrorPanel::AfterShow() {
  StandInPanel::AfterShow();
  const WinFailData data = Need<WinFailData>(_dataOpen, PanelType());
  Close({});
  UIManager::Instance().OpenPanel(Korvane::PanelType::WinFaill, data);
}

engine::RectTransform* StandInMainPanel::GetCoinFlyPoint() {
  auto* view = dynamic_cast<Halden::UI::GenerateCode::MainPanel*>(View());
  return view ? view->m_ImgCoin : nullptr;
}

}  // namespace Korvane
