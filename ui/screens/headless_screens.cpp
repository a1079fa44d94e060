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
#include "ui/screens/result/notice_popups.h"
#include "ui/views/game_views.h"
#include "ui/views/home_views.h"

namespace Korvane {

namespace {

using namespace Halden::Excel2Json::Export;

struct State {
  HeadlessScreens::Options options;
  engine::Subscription tips, messages;
  std::vector<std::string> opened;
};

State& S() {
  static State state;
  return state;
}

void Say(const std::string& line) {
  if (S().options.narrator) S().options.narrator(line);
}

// The open data a screen needs; a screen opened without it is a programming error.
template <typename Data>
const Data& Need(const std::any& data, PanelType type) {
  const Data* record = std::any_cast<Data>(&data);
  if (!record) throw UIError(std::string(PanelTypeName(type)) + " opened without its open data");
  return *record;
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
}
const std::vector<std::string>& HeadlessScreens::Opened() { return S().opened; }

void HeadlessScreens::Reset() { S() = State{}; }

void StandInPanel::LoadStaticTxt() {
  if (engine::SceneObject* view = ViewObject()) LoadKeyedTexts(*view);
}

void StandInPanel::AfterShow() { S().opened.push_back(PanelTypeName(PanelType())); }

void StandInRewardPopup::AfterShow() {
  StandInPanel::AfterShow();
  switch (PanelType()) {
    case Korvane::PanelType::BossNotification:
      Say("popup: the next level brings a boss");
      callback_ = Need<BossNotificationOpenData>(_dataOpen, PanelType()).OnNext;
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

void StandInRevivalPanel::AfterShow() {
  StandInPanel::AfterShow();
  const bool accept = S().options.acceptRevival;
  Say(accept ? "revival: offered for a video; watched, the rider rides on"
             : "revival: offered for a video (no video here: declined)");
  Close({});
  if (accept) Halden::EventCenter::Instance()->Notice(Halden::EventID::GameRevivel);
  else Halden::EventCenter::Instance()->Notice(Halden::EventID::GameFail, GameFailMessage{true});
}

void StandInGamePanel::Init() {
  StandInPanel::Init();
  listener_ = std::make_unique<Halden::EventListener>(this, true);
  if (auto* view = dynamic_cast<Halden::UI::GenerateCode::GamePanel*>(View())) widgets_.Init(*view);
}

void StandInGamePanel::AfterShow() {
  StandInPanel::AfterShow();
  widgets_.SwitchOn();
}

void StandInGamePanel::AfterHide() {
  widgets_.SwitchOff();
  StandInPanel::AfterHide();
}

void StandInGamePanel::HandleEvent(Halden::EventID id, const std::any& data) {
  if (id != Halden::EventID::ShowStartTips) return;
  const auto* resume = std::any_cast<std::function<void()>>(&data);
  Say("start tips: tapped, the ride goes on");
  if (resume && *resume) (*resume)();
}

}  // namespace Korvane
