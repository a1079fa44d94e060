/*
 * Drives a screen of three remembered choices, one shared options window and a start button. Init
 * sends every button's click to OnBtnClick, which closes, starts, or passes a list type to
 * ShowOptions; that binds the one pooled list to the matching refresh handler. A click on a row
 * stores the choice, updates its label and ends in HideOptions. BeforeShow has to come before
 * ShowOptions, because it fills the optional lists whose sizes ShowOptions reads without a check.
 */
#include "ui/screens/test/test_panel.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "data/tables/all_tables.h"
#include "data/tables/table_helper.h"
#include "flow/global_commands.h"
#include "framework/events/event_center.h"
#include "gameplay/songs/music_center.h"
#include "ui/framework/ui_manager.h"
#include "ui/widgets/ui_list.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;
using Halden::Excel2Json::Export::AllTables;
using Halden::Excel2Json::Export::TableHelper;

namespace {

// An empty text counts as blank too, since all_of holds over no characters. The unsigned char
// parameter matters: isspace is undefined for the negative values a plain char can give.
bool Blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Alpha and raycast blocking change together, so that a window at alpha 0 does not go on catching
// clicks.
void SetOptionsWindow(engine::CanvasGroup* group, bool valid) {
  if (!group) return;
  group->SetAlpha(valid ? 1.f : 0.f);
  group->SetBlocksRaycasts(valid);
}

}  // namespace

// ---- The text row ----------------------------------------------------------------------------

void StringOptionMediator::SetData(const std::string& text, std::function<void()> onClick) {
  m_TxtContent->SetText(text);
  onClick_ = std::move(onClick);
}

void StringOptionMediator::OnPoolObjectInit() {
  views::StringOption::OnPoolObjectInit();
  // The handler reads onClick_ at click time, so SetData can give a reused row a new action
  // without subscribing again.
  click_ = m_StringOption->onClick.Subscribe([this] {
    // A copy: the callback may recycle this row (a pick closes the options window).
    if (std::function<void()> call = onClick_) call();
  });
}

// ---- The screen ------------------------------------------------------------------------------

views::TestPanel* TestPanelMediator::view() const { return static_cast<views::TestPanel*>(View()); }

void TestPanelMediator::Init() {
  UIPanel::Init();
  views::TestPanel* v = view();
  // btn is captured by value because the loop variable is gone when a click arrives.
  for (engine::Button* btn : std::initializer_list<engine::Button*>{v->m_BtnSelectSong, v->m_BtnSelectScene, v->m_BtnSelectMotor,
                                                                   v->m_BtnClose, v->m_BtnClose_2, v->m_BtnStart})
    clicks_.push_back(btn->onClick.Subscribe([this, btn] { OnBtnClick(btn); }));
}

std::string TestPanelMediator::SongName(const std::string& id) const {
  // find, unlike operator[], adds no entry for an unknown id; such an id, or the empty one left by
  // an empty catalogue, gives an empty name.
  const auto name = musicNames_.find(id);
  return name == musicNames_.end() ? std::string() : name->second;
}

void TestPanelMediator::BeforeShow() {
  UIPanel::BeforeShow();
  const AllTables* tables = AllTables::Current();
  // The optional tells "not read yet" from "read and empty", so a list that came out empty is not
  // read again either. The default choice is set inside the same branch, which is why a later
  // opening keeps the user's pick.
  if (!motorNames_) {
    motorNames_.emplace();
    if (tables)
      for (const auto& row : tables->moto.Data) motorNames_->push_back(row.Name);
    motorName_ = motorNames_->empty() ? std::string() : motorNames_->front();
  }
  if (!musicIds_) {
    musicIds_.emplace();
    if (MusicCenter::HasInstance())
      for (const MusicInfo& song : MusicCenter::Instance()->ValidMusic) {
        musicIds_->push_back(song.musicId);
        musicNames_[song.musicId] = song.musicName;
      }
    musicId_ = musicIds_->empty() ? std::string() : musicIds_->front();
  }
  if (!sceneStyles_) {
    sceneStyles_.emplace();
    if (tables)
      for (const auto& row : tables->sceneStyle.Data) sceneStyles_->push_back(row.Name);
    sceneStyle_ = sceneStyles_->empty() ? std::string() : sceneStyles_->front();
  }
  views::TestPanel* v = view();
  // With no valid song the song row stays empty.
  v->m_TxtSongName->SetText(SongName(musicId_));
  v->m_TxtSceneName->SetText(sceneStyle_);
  v->m_TxtMotorName->SetText(motorName_);
  HideOptions();
}

void TestPanelMediator::AfterHide() {
  UIPanel::AfterHide();
  HideOptions();
}

void TestPanelMediator::LoadStaticTxt() {
  if (engine::SceneObject* root = ViewObject()) LoadKeyedTexts(*root);
}

void TestPanelMediator::OnBtnClick(engine::Button* btn) {
  views::TestPanel* v = view();
  if (btn == v->m_BtnClose) {
    UIManager::Instance().ClosePanel(PanelType());
  } else if (btn == v->m_BtnStart) {
    // A choice is blank when its list was empty, so returning here keeps the lookups below from
    // searching for a row without a name.
    if (Blank(musicId_) || Blank(sceneStyle_) || Blank(motorName_)) return;
    const AllTables& tables = TableHelper::AllTables();
    Halden::EntryTestLevelOption option;
    option.MusicId = musicId_;
    // The screen keeps names for motor and style; they become the table's id and enum value only
    // at this point.
    option.MotorId = tables.FindTableMotoByName(motorName_).Id;
    option.SceneStyle = tables.FindTableSceneStyleByName(sceneStyle_).__Enum();
    Halden::EventCenter::Instance()->Notice(Halden::EventID::EntryTestLevel, option);
  } else if (btn == v->m_BtnClose_2) {
    HideOptions();
  } else if (btn == v->m_BtnSelectMotor) {
    ShowOptions(OptionType::Motor);
  } else if (btn == v->m_BtnSelectScene) {
    ShowOptions(OptionType::Scene);
  } else if (btn == v->m_BtnSelectSong) {
    ShowOptions(OptionType::Song);
  }
}

void TestPanelMediator::ShowOptions(OptionType type) {
  views::TestPanel* v = view();
  SetOptionsWindow(v->m_OptionsWindow, true);
  shown_ = type;
  // The list is shared, so the rows of the kind shown before are cleared before the new binding.
  // Each count is its list's size, which keeps the row index in range for at() in the refresh
  // handlers.
  v->m_Content->ClearResetAll();
  switch (type) {
    case OptionType::Song:
      v->m_Content->BindItemsRenderHandle<StringOptionMediator>(
          [this](int i, StringOptionMediator* row) { OnSongOptionsRefresh(i, row); }, static_cast<int>(musicIds_->size()));
      break;
    case OptionType::Motor:
      v->m_Content->BindItemsRenderHandle<StringOptionMediator>(
          [this](int i, StringOptionMediator* row) { OnMotorOptionsRefresh(i, row); }, static_cast<int>(motorNames_->size()));
      break;
    case OptionType::Scene:
      v->m_Content->BindItemsRenderHandle<StringOptionMediator>(
          [this](int i, StringOptionMediator* row) { OnSceneOptionRefresh(i, row); }, static_cast<int>(sceneStyles_->size()));
      break;
  }
}

void TestPanelMediator::HideOptions() {
  views::TestPanel* v = view();
  SetOptionsWindow(v->m_OptionsWindow, false);
  shown_.reset();
  v->m_Content->ClearResetAll();
}

void TestPanelMediator::OnSongOptionsRefresh(int index, StringOptionMediator* row) {
  const std::string id = musicIds_->at(static_cast<size_t>(index));
  // The choice is the id and the name is only its label, so two songs of the same name stay
  // distinct. HideOptions goes last, as it clears the list that holds the clicked row.
  row->SetData(SongName(id), [this, id] {
    musicId_ = id;
    view()->m_TxtSongName->SetText(SongName(id));
    HideOptions();
  });
}

void TestPanelMediator::OnSceneOptionRefresh(int index, StringOptionMediator* row) {
  const std::string name = sceneStyles_->at(static_cast<size_t>(index));
  row->SetData(name, [this, name] {
    sceneStyle_ = name;
    view()->m_TxtSceneName->SetText(name);
    HideOptions();
  });
}

void TestPanelMediator::OnMotorOptionsRefresh(int index, StringOptionMediator* row) {
  const std::string name = motorNames_->at(static_cast<size_t>(index));
  row->SetData(name, [this, name] {
    motorName_ = name;
    view()->m_TxtMotorName->SetText(name);
    HideOptions();
  });
}

}  // namespace Korvane
