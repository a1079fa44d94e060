/*
 * Walks through the screens after a level without a person. At the end of a frame it looks first
 * at the result screen, then at the popups, and answers by raising the click events of buttons
 * that a touch could reach. What must survive from one frame to the next sits in a single State
 * record, so a look compares what is visible now with what was seen before. Install starts with a
 * fresh record; Uninstall, Hold and ForgetResult change that same record, which LastResult and
 * ResultLeft read.
 */
#include "ui/screens/result/result_player.h"

#include <algorithm>
#include <utility>

#include "data/save/save_data.h"
#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "ui/framework/ui_manager.h"
#include "ui/items/reward_items.h"
#include "ui/screens/result/get_item_popups.h"
#include "ui/screens/result/new_motor_delivery.h"
#include "ui/screens/result/reward_screens.h"
#include "ui/screens/result/win_fail_panel.h"

namespace Korvane {

namespace {

namespace TableColumns = Halden::Excel2Json::Export::TableColumns;
using Halden::Excel2Json::Export::TableHelper;

// Falls back to the id when the table has no such row, so a narrated line can still be built: id
// 18 without a row reads "#18".
template <typename Rows>
std::string NameOf(const Rows& rows, int32_t id) {
  return rows.Has(TableColumns::Id, id) ? rows(TableColumns::Id, id).Name : "#" + std::to_string(id);
}

std::string Describe(const ThreeOneRewardModel& model) {
  const auto& t = TableHelper::AllTables();
  switch (model.Type) {
    case ThreeOneRewardType::Motor: return "motorbike " + NameOf(t.moto, model.MotorId);
    case ThreeOneRewardType::Pet: return "pet " + NameOf(t.pet, model.PetId);
    case ThreeOneRewardType::Skin: return "skin " + NameOf(t.roleSkin, model.SkinId);
    case ThreeOneRewardType::Coin: return std::to_string(model.Coin) + " coins";
  }
  // Reached only by a Type value outside the four kinds above.
  return "?";
}

// A press as the player makes it: only on a button that shows and takes touches.
bool Press(engine::Button* btn) {
  // Null is accepted so that view fields can be passed straight in. The result tells the caller
  // whether the click was really raised, and a refused press can be tried again in a later frame.
  if (!btn || !btn->Owner().ActiveInHierarchy() || !btn->IsInteractable()) return false;
  btn->onClick.Raise();
  return true;
}

// No manager, no such panel, a hidden panel and a panel of another class give the same null, so
// callers need just one test for "not on screen".
template <typename T>
T* Shown(PanelType type) {
  UIPanel* panel = UIManager::HasInstance() ? UIManager::Instance().Panel(type) : nullptr;
  return panel && panel->IsVisible() ? dynamic_cast<T*>(panel) : nullptr;
}

struct State {
  ResultPlayer::Options options;
  engine::Subscription frame;
  std::optional<WinFailData> last;
  ResultPlayer::Left left = ResultPlayer::Left::None;
  bool resultSeen = false, homePressed = false, offerSeen = false, held = false;
  int reviewStep = 0;  // rate-us: 0 stars to give, 1 waiting for the review page, 2 away
};

State& S() {
  static State state;
  return state;
}

// The line is dropped when no narrator was given.
void Say(const std::string& line) {
  if (S().options.narrator) S().options.narrator(line);
}

// Runs at each frame's end, so resultSeen turns the look into two single reactions: one when the
// screen appears and one when it is gone.
void LookAtResult() {
  State& s = S();
  auto* result = Shown<WinFailPanelMediator>(PanelType::WinFaill);
  if (!result) {
    if (s.resultSeen) {
      s.resultSeen = false;
      // A result that closes without this player's Home press counts as going on to the next song.
      s.left = s.homePressed ? ResultPlayer::Left::Home : ResultPlayer::Left::NextLevel;
      if (!s.homePressed) Say("result: on to the next song");
    }
    return;
  }
  if (!s.resultSeen) {
    s.resultSeen = true;
    s.homePressed = false;
    s.left = ResultPlayer::Left::Shown;
    // Kept as a copy, so LastResult still answers after the screen has closed.
    s.last = result->Data();
    Say("result: " + std::string(result->Data().GameWinFlag ? "won " : "lost ") + result->Data().CurentMusicID);
  }
  if (s.options.pressHome && !s.homePressed && result->WaitsForPlayer()) {
    auto* v = result->view();
    // The give-up button is tried only when the return button refuses. homePressed is set only by
    // a press that went through; otherwise the next frame tries again.
    if (Press(v->m_BtnReturn_MultiImageButton) || Press(v->m_BtnGiveUp_MultiImageButton)) {
      s.homePressed = true;
      Say("result: Home");
    }
  }
}

void LookAtPopups() {
  State& s = S();
  using Item = std::pair<PanelType, const char*>;
  for (const Item& item : {Item{PanelType::GetMoto, "new motorbike "}, Item{PanelType::GetPet, "new pet "},
                           Item{PanelType::GetSkin, "new skin "}}) {
    auto* popup = Shown<GetItemPanel>(item.first);
    // A popup whose close button has not appeared yet is left for a later frame, and it is
    // narrated in the same frame in which it is closed.
    if (!popup || !popup->CloseShown()) continue;
    // The skin popup's name line is a fixed text: the skin is named from its table.
    const std::string name = item.first == PanelType::GetSkin ? NameOf(TableHelper::AllTables().roleSkin, popup->ItemId())
                                                              : popup->ShownName();
    std::string line = "popup: " + std::string(item.second) + name;
    if (item.first == PanelType::GetMoto && SaveData::DriveMotoId() == popup->ItemId()) line += " (now driven)";
    if (item.first == PanelType::GetPet && SaveData::CurrentEquipPet() == popup->ItemId()) line += " (now along)";
    Say(line);
    Press(popup->CloseButton());
  }
  if (auto* three = Shown<ThreeChooseOnePanelMediator>(PanelType::ThreeOneReward)) {
    const auto& shown = three->Shown();
    // Guards the size() - 1 below, which is unsigned and would wrap for an empty list. It also
    // leaves the rate-us and offer checks to a later frame.
    if (shown.empty()) return;
    // With three cards, a pick of 7 becomes min(7, 2) = 2, the last card.
    const size_t pick = std::min(s.options.threeOnePick, shown.size() - 1);
    std::string offers;
    for (const ThreeOneRewardModel& model : shown) offers += (offers.empty() ? "" : ", ") + Describe(model);
    Say("three-choose-one: offered " + offers + "; took " + Describe(shown[pick]));
    Press(three->Cards()[pick]->m_BtnGet);
  }
  if (auto* rate = Shown<RateUsPanelMediator>(PanelType::RateUs)) {
    auto* v = rate->view();
    if (s.options.rate < 1 || s.options.rate > 5) {
      Say("popup: rate the game? (later)");
      Press(v->m_BtnClose);
    } else if (s.reviewStep == 0) {
      engine::Button* stars[] = {v->m_BtnStar1, v->m_BtnStar2, v->m_BtnStar3, v->m_BtnStar4, v->m_BtnStar5};
      Press(stars[s.options.rate - 1]);
      Say("rate-us: " + std::to_string(s.options.rate) + " star" + (s.options.rate == 1 ? "" : "s"));
      // Fewer than five stars start no review timer in the screen, so nothing is left to wait for
      // and it is closed at once.
      if (s.options.rate < 5) {
        Press(v->m_BtnClose);
      } else {
        s.reviewStep = 1;
      }
    } else if (s.reviewStep == 1 && rate->Checker().IsOn) {
      Say("rate-us: the review page opened; the player leaves and comes back");
      // Focus is lost in this frame and given back in a later one. The rate-us screen rewards a
      // return only after it has seen the player leave.
      engine::Engine::Current().SetApplicationFocus(false);
      s.reviewStep = 2;
    } else if (s.reviewStep == 2) {
      engine::Engine::Current().SetApplicationFocus(true);
      s.reviewStep = 0;
    }
  } else if (s.reviewStep == 2) {
    // The screen went away while the player was out: focus is still given back, so the application
    // does not stay unfocused.
    engine::Engine::Current().SetApplicationFocus(true);
    s.reviewStep = 0;
  } else {
    s.reviewStep = 0;
  }
  auto* offer = Shown<NewMotorDeliveryPanelMediator>(PanelType::NewMotorDelivery);
  if (offer && !s.offerSeen) {
    Say("offer: ride the motorbike " + NameOf(TableHelper::AllTables().moto, offer->MotorId()) +
        " for a video (no video taken: it times out)");
  }
  // Follows the offer's visibility, so it is narrated once per opening.
  s.offerSeen = offer != nullptr;
}

}  // namespace

void ResultPlayer::Install(Options options) {
  // Resets the whole record, including held, so a Hold made before Install has no effect
  // afterwards.
  Uninstall();
  S().options = std::move(options);
  S().frame = engine::Engine::Current().FrameEnd.Subscribe([] {
    if (!UIManager::HasInstance() || S().held) return;
    LookAtResult();
    LookAtPopups();
  });
}

void ResultPlayer::Uninstall() { S() = State{}; }

// Refers to the live record: the next result replaces the value and ForgetResult empties it.
const std::optional<WinFailData>& ResultPlayer::LastResult() { return S().last; }

ResultPlayer::Left ResultPlayer::ResultLeft() { return S().left; }

void ResultPlayer::Hold(bool held) { S().held = held; }

// resultSeen stays as it is, so a result still open is not recorded a second time, while its
// closing still sets left.
void ResultPlayer::ForgetResult() {
  S().last.reset();
  S().left = Left::None;
}

}  // namespace Korvane
