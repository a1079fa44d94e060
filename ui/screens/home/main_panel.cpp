/*
 * Drives the home screen, opening one of three tabs at a time and keeping the coin, level and
 * award displays in step with the save. Init creates the tabs and hooks the buttons, and LateInit
 * passes on to the tabs. BeforeShow opens Music, draws the current values and then subscribes to
 * their changes; AfterHide closes the tabs and drops those subscriptions, while the button clicks
 * stay hooked. SwitchTab is where currentTab_ changes, and the tab buttons and the summary follow
 * that value.
 */
#include "ui/screens/home/main_panel.h"

#include <algorithm>

#include "data/localisation/language_manager.h"
#include "data/save/save_data.h"
#include "data/tables/all_tables.h"
#include "data/tables/table_helper.h"
#include "flow/game_logic.h"
#include "framework/extensions/rect_extension.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/songs/music_center.h"
#include "startup/loading_task.h"
#include "ui/items/fly_coin.h"
#include "ui/items/ui_sound.h"
#include "ui/screens/home/home_tabs.h"
#include "ui/screens/home/recommend_tab.h"
#include "ui/screens/home/search_bar.h"
#include "ui/widgets/shop_widgets.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;
using Halden::CanvasGroupExtension;
namespace TableColumns = Halden::Excel2Json::Export::TableColumns;
using Halden::Excel2Json::Export::TableHelper;

const engine::Color MainPanelMediator::LevelBarColor{0.34509805f, 0.2784314f, 0.9372549f, 1.f};
const engine::Color MainPanelMediator::MaxLevelBarColor{0.95686275f, 0.7647059f, 0.23529412f, 1.f};

namespace {
// The name keys of the tabs, in tab order.
constexpr int32_t kTabNameKeys[] = {1002001, 1002002, 1002003};
constexpr int32_t kLevelKey = 1002011;

void SetValid(engine::CanvasGroup* group, bool valid) {
  if (group) CanvasGroupExtension::SetValid(*group, valid);
}
}  // namespace

// With an upExp of 200, a progress of 50 gives 0.25, 260 is held at 1 and -10 at 0. The early
// return also keeps the division away from zero.
float LevelBarFill(int32_t progress, int32_t upExp) {
  if (upExp <= 0) return 1.f;
  return std::clamp(static_cast<float>(progress) / static_cast<float>(upExp), 0.f, 1.f);
}

// The panel owns its tabs as raw pointers; they are null until Init, and deleting null does
// nothing. The search bar is a component on the view's object, so it is not deleted here.
MainPanelMediator::~MainPanelMediator() {
  delete recommendTab_;
  delete musicTab_;
  delete roomTab_;
}

// The cast is unchecked, so this mediator must be paired with a MainPanel view.
views::MainPanel* MainPanelMediator::view() const { return static_cast<views::MainPanel*>(View()); }

const char* MainPanelMediator::TabName(SubPanelType tab) {
  switch (tab) {
    case SubPanelType::Recommend: return "Recommend";
    case SubPanelType::Music: return "Music";
    case SubPanelType::Room: return "Room";
  }
  // Reached only by a value outside the enum, such as one cast from a number.
  return "?";
}

void MainPanelMediator::Init() {
  UIPanel::Init();
  views::MainPanel* v = view();
  recommendTab_ = UISubPanel::CreateInstance<RecommendSubPanelMediator, views::RecommendSubPanel>(&v->m_RecommendSubPanel->Owner());
  musicTab_ = UISubPanel::CreateInstance<MusicSubPanelMediator, views::MusicSubPanel>(&v->m_MusicSubPanel->Owner());
  roomTab_ = UISubPanel::CreateInstance<RoomSubPanelMediator, views::RoomSubPanel>(&v->m_RoomSubPanel->Owner());
  // The order must match SubPanelType, because RefreshTabButtons uses the tab's number as the
  // index.
  tabStates_ = {CanvasGroupSwitch(v->m_StateActive), CanvasGroupSwitch(v->m_StateActive_2),
                CanvasGroupSwitch(v->m_StateActive_3)};
  searchBar_ = v->m_SearchBar->Owner().Add<SearchBarMediator>();
  searchBar_->Bind(v->m_SearchBar);
  SetValid(v->m_Tag_CanvasGroup, false);
  // These clicks are subscribed once for the panel's life, unlike the save's signals, which are
  // taken anew at every showing.
  for (engine::Button* btn : std::initializer_list<engine::Button*>{v->m_BtnAddCoin, v->m_BtnRecommond_MultiImageButton,
                                                                   v->m_BtnMusic_MultiImageButton, v->m_BtnMoto_MultiImageButton,
                                                                   v->m_BtnAdminInfo_MultiImageButton,
                                                                   v->m_BtnMoreGame_MultiImageButton})
    clicks_.push_back(btn->onClick.Subscribe([this, btn] { OnBtnClick(btn); }));
  SetValid(v->m_BtnAdminInfo_CanvasGroup, false);
}

void MainPanelMediator::LateInit() {
  UIPanel::LateInit();
  recommendTab_->LateInit();
  musicTab_->LateInit();
  roomTab_->LateInit();
}

void MainPanelMediator::LoadStaticTxt() {
  UIPanel::LoadStaticTxt();
  if (engine::SceneObject* root = ViewObject()) LoadKeyedTexts(*root);
  views::MainPanel* v = view();
  engine::Text* names[] = {v->m_TxtName, v->m_TxtName_2, v->m_TxtName_3};
  for (size_t i = 0; i < 3; ++i) names[i]->SetText(LanguageManager::Instance().GetValue(kTabNameKeys[i]));
}

void MainPanelMediator::OnLanguageChanged() {
  UIPanel::OnLanguageChanged();
  // A hidden screen changes nothing here. The level text is built from a format and a number,
  // outside LoadStaticTxt, so it needs its own refresh.
  if (IsVisible()) {
    LoadStaticTxt();
    _isSetStaticTxtInfo = true;
    RefreshLevel();
  }
}

void MainPanelMediator::BeforeShow() {
  UIPanel::BeforeShow();
  LoadingView::DeactivateCamera();
  // The song is picked before a tab opens, so a tab that asks for it finds the one for this
  // showing; AfterHide clears it again.
  if (GameManager::HasInstance()) GameManager::Instance()->PickRecommendSong();
  SwitchTab(SubPanelType::Music);
  RefreshCoin();
  RefreshLevel();
  // Subscriptions replace the ones before, so a handler is never registered twice.
  coinChanged_ = SaveData::OnCoinValueChanged.Subscribe([this] { RefreshCoin(); });
  expChanged_ = SaveData::OnExpChanged.Subscribe([this] { RefreshLevel(); });
  awardChanged_ = SaveData::OnCareerAwardStateChanged.Subscribe([this] { RefreshCareerAwardTag(); });
  coinFlying_ = FlyCoinController::OnCoinModifyEvent().Subscribe([this](int32_t value) { ShowCoinValue(value); });
}

void MainPanelMediator::AfterHide() {
  UIPanel::AfterHide();
  CloseAllTabs();
  Unsubscribe();
  if (GameManager::HasInstance()) GameManager::Instance()->ClearRecommendSong();
}

void MainPanelMediator::Unsubscribe() {
  coinChanged_.Reset();
  expChanged_.Reset();
  awardChanged_.Reset();
  coinFlying_.Reset();
}

// The other two tabs are closed before the chosen one opens, so two are not left open together.
// Choosing the current tab again still calls its Open and refreshes the buttons.
void MainPanelMediator::SwitchTab(SubPanelType tab) {
  currentTab_ = tab;
  switch (tab) {
    case SubPanelType::Recommend:
      musicTab_->Close();
      roomTab_->Close();
      recommendTab_->Open();
      break;
    case SubPanelType::Music:
      recommendTab_->Close();
      roomTab_->Close();
      musicTab_->Open();
      break;
    case SubPanelType::Room:
      recommendTab_->Close();
      musicTab_->Close();
      roomTab_->Open();
      break;
  }
  RefreshTabButtons();
}

void MainPanelMediator::RefreshTabButtons() {
  views::MainPanel* v = view();
  GraphicColorSelectorGroup* colours[] = {v->m_BtnRecommond_GraphicColorSelectorGroup, v->m_BtnMusic_GraphicColorSelectorGroup,
                                          v->m_BtnMoto_GraphicColorSelectorGroup};
  // Every group first gets the unselected colour, index 1, and the last statement gives index 0 to
  // the current tab. With Room open (tab 2) the three end as 1, 1, 0.
  for (GraphicColorSelectorGroup* c : colours)
    if (c) c->SetIndex(1);
  if (v->m_BtnMoreGame_MultiImageButton) v->m_BtnMoreGame_MultiImageButton->Owner().SetActive(false);
  const size_t current = static_cast<size_t>(currentTab_);
  for (size_t i = 0; i < tabStates_.size(); ++i)
    if (tabStates_[i].Group) {
      if (i == current) tabStates_[i].Show();
      else tabStates_[i].Hide();
    }
  if (colours[current]) colours[current]->SetIndex(0);
}

void MainPanelMediator::OnBtnClick(engine::Button* btn) {
  UIPanel::OnBtnClick(btn);
  views::MainPanel* v = view();
  if (btn == v->m_BtnAddCoin) {
    UIHelper::OpenGetCoinPanel(GetCoinSource::GetCoinBtn, nullptr);
    UISound::Play(SoundNames::AddCoinBtn);
  } else if (btn == v->m_BtnRecommond_MultiImageButton) {
    SwitchTab(SubPanelType::Recommend);
    UISound::Play(SoundNames::PanelSwitch);
  } else if (btn == v->m_BtnMusic_MultiImageButton) {
    SwitchTab(SubPanelType::Music);
    UISound::Play(SoundNames::PanelSwitch);
  } else if (btn == v->m_BtnMoto_MultiImageButton) {
    SwitchTab(SubPanelType::Room);
    UISound::Play(SoundNames::PanelSwitch);
  }
  // The admin-info and more-games buttons do nothing.
}

engine::RectTransform* MainPanelMediator::GetCoinFlyPoint() { return view() ? view()->m_ImgCoin : nullptr; }

void MainPanelMediator::RefreshCoin() { ShowCoinValue(SaveData::Coin()); }

void MainPanelMediator::ShowCoinValue(int32_t value) { view()->m_TxtCoin->SetText(std::to_string(value)); }

void MainPanelMediator::RefreshLevel() {
  views::MainPanel* v = view();
  const int32_t level = SaveData::GetPlayerLv();
  v->m_TxtLv->SetText(LanguageManager::Instance().GetValueToFormat(kLevelKey, {std::to_string(level)}));
  // The highest level has no next one to fill towards, so the bar is simply full, in its own
  // colour, and the table is not read.
  if (level == GameLogic::GetMaxPlayerLevel()) {
    v->m_LvInfo->SetFillAmount(1.f);
    v->m_LvInfo->SetColor(MaxLevelBarColor);
    return;
  }
  // Set on every refresh, since an earlier one may have left the highest level's colour on the
  // bar.
  v->m_LvInfo->SetColor(LevelBarColor);
  const auto* tables = Halden::Excel2Json::Export::AllTables::Current();
  // Missing tables or a missing row leave upExp at 0, which LevelBarFill turns into a full bar.
  const int32_t upExp = tables && tables->exp.Has(TableColumns::Id, level) ? tables->FindTableExpById(level).UpExp : 0;
  int32_t progress = SaveData::Exp();
  // The saved experience is a running total, while the bar shows only the part gained within this
  // level, so the level's threshold is taken off. If level 3 starts at 300 and spans 200, a total
  // of 380 gives 80 / 200 = 0.4. Level 1 uses the total as it is, and so does a level without a
  // threshold.
  if (level != 1) {
    const auto& thresholds = GameLogic::GetLevelExpThresholds();
    if (const auto at = thresholds.find(level); at != thresholds.end()) progress -= at->second;
  }
  v->m_LvInfo->SetFillAmount(LevelBarFill(progress, upExp));
}

void MainPanelMediator::RefreshCareerAwardTag() {
  const int32_t level = SaveData::GetPlayerLv();
  bool unclaimed = false;
  for (const LvAwardData& award : SaveData::GetLvAwardData())
    if (!award.IsReceive && award.LvAwardId < level) {
      unclaimed = true;
      break;
    }
  SetValid(view()->m_Tag_CanvasGroup, unclaimed);
}

void MainPanelMediator::CloseAllTabs() {
  musicTab_->Close();
  roomTab_->Close();
  recommendTab_->Close();
}

MainPanelMediator::Summary MainPanelMediator::Shown() const {
  Summary s;
  s.tab = TabName(currentTab_);
  s.songs = currentTab_ == SubPanelType::Music
                ? musicTab_->SongCount()
                : (MusicCenter::HasInstance() ? static_cast<int>(MusicCenter::Instance()->ValidMusic.size()) : 0);
  // Read from the text on screen, not from the save, so while coins fly it gives the count the
  // flight shows.
  s.coins = view()->m_TxtCoin->GetText();
  s.level = SaveData::GetPlayerLv();
  return s;
}

}  // namespace Korvane
