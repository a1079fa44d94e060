/*
 * Runs the in-level screen from the wait before a run until the screen hides. BeforeShow resets
 * the HUD, shows the home controls and stores the start action in pendingStart_. The first
 * accepted tap takes that action, which shows the battle view and raises StartGame, and then puts
 * the pre-run parts away. Level events come through a listener that is enabled in BeforeShow and
 * disabled in AfterHide; they drive the boss bar, the combo layout and the touch block. The
 * delayed end of a boss phase uses one timer entry, bossPhase_, for the panel's whole life.
 */
#include "ui/screens/game/game_panel.h"

#include <utility>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/services/ab_test.h"
#include "data/tables/table_helper.h"
#include "engine/ui/text_units.h"
#include "flow/game_logic.h"
#include "framework/events/event_center.h"
#include "framework/singleton/component_builder.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/bosses/boss_ai.h"
#include "gameplay/input/input_controller.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_messages.h"
#include "gameplay/songs/music_center.h"
#include "startup/loading_task.h"
#include "ui/framework/pointer_handle_event.h"
#include "ui/framework/ui_helper.h"
#include "ui/items/combo_view.h"
#include "ui/items/ui_ads.h"
#include "ui/items/ui_sound.h"
#include "ui/screens/game/hud_group.h"
#include "ui/screens/game/level_process_info.h"
#include "ui/screens/game/pet_skill_widgets.h"
#include "ui/screens/game/screen_reports.h"
#include "ui/screens/game/status_widgets.h"
#include "ui/screens/home/game_shop.h"
#include "ui/screens/result/level_reward_page.h"
#include "ui/views/game_views.h"
#include "ui/widgets/layout_fitters.h"
#include "ui/widgets/pet_selector_page.h"
#include "ui/widgets/trail_particle_view.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;
using Halden::EventCenter;
using Halden::EventID;
using namespace Halden::Excel2Json::Export;

namespace {

// Null when there is no game manager, so callers test the result before reading from it.
GameManager* Request() { return GameManager::HasInstance() ? GameManager::Instance() : nullptr; }
// Without a game manager the level counts as a normal one.
bool TutorialLevel() { return Request() && Request()->IsTutorialLevel; }

// Accepts null, so a view that lacks an optional part needs no check at the call.
void SetActive(engine::Component* part, bool active) {
  if (part) part->Owner().SetActive(active);
}

}  // namespace

GamePanelMediator::GamePanelMediator() = default;

GamePanelMediator::~GamePanelMediator() {
  // The entry's action captures this panel, so it must not be left armed once the panel is gone.
  if (bossPhase_) bossPhase_->ClearAction();
}

// Null when there is no view or it is of another type; Init throws in that case, and several
// methods simply return.
views::GamePanel* GamePanelMediator::view() const { return dynamic_cast<views::GamePanel*>(View()); }

PointerHandleEvent* GamePanelMediator::InputNode() const {
  views::GamePanel* v = view();
  return v ? v->m_InputView : nullptr;
}

void GamePanelMediator::Init() {
  UIPanel::Init();
  if (!bossPhase_) bossPhase_ = Halden::TimerManager::IdleUpdateEntry();  // armed at a boss's end
  views::GamePanel* v = view();
  if (!v) throw UIError("Game: the view is not a GamePanel");
  input_ = Halden::ComponentBuilder::BuildBind<InputController, PointerHandleEvent*>(&v->m_InputView->Owner(),
                                                                                       v->m_InputView);
  // The shop is optional. Without its view shop_ stays null, which is why later uses test it
  // first.
  if (v->m_SkinSubPanel) {
    shop_.reset(new SkinSubPanelMediator());
    shop_->Attach(v->m_SkinSubPanel);
    shop_->Init();
  }
  SetActive(v->m_Privacy, false);
  SetActive(v->m_StartTips, false);
  // Buttons missing from the view are skipped. Each lambda captures its own copy of btn, so
  // OnBtnClick can tell which button was pressed.
  for (engine::Button* btn : std::initializer_list<engine::Button*>{v->m_BtnPause, v->m_BtnPrivacy, v->m_BtnHome_MultiImageButton,
                                                                    v->m_BtnSkin_MultiImageButton})
    if (btn) clicks_.push_back(btn->onClick.Subscribe([this, btn] { OnBtnClick(btn); }));
  widgets_.Init(*v);
  listener_ = std::make_unique<Halden::EventListener>(this, true);
  // Level events stay off until the first BeforeShow, when the widgets have been set up to receive
  // them.
  listener_->DisableAll();
}

void GamePanelMediator::LateInit() {
  UIPanel::LateInit();
  if (shop_) shop_->LateInit();
  if (views::GamePanel* v = view()) v->m_PetSelectorPage->LateInit();
  widgets_.BuildRewards();
}

void GamePanelMediator::LoadStaticTxt() {
  UIPanel::LoadStaticTxt();
  if (engine::SceneObject* root = ViewObject()) LoadKeyedTexts(*root);  // the boss warning, the shop's back
  views::GamePanel* v = view();
  const LanguageManager& lang = LanguageManager::Instance();
  if (v->m_TxtStart) v->m_TxtStart->SetText(lang.GetValue(kStartTipKey));
  if (v->m_TxtPurchasableTips) v->m_TxtPurchasableTips->SetText(lang.GetValue(kPurchasableTipKey));
  v->m_LevelRewardPage->LoadStaticTxt();
}

void GamePanelMediator::BeforeShow() {
  UIPanel::BeforeShow();
  views::GamePanel& v = *view();
  v.m_HpBoard->SwitchOn();
  if (input_) input_->SwitchOn();
  v.m_HitPanel->Reset();
  v.m_BossStatus->SwitchOff();

  hud::Show(v.m_BattleView, false);
  // The action runs at the tap, not here, so it fetches the view again. It shows the battle view
  // before StartGame is raised, so the HUD is up when the run begins.
  ShowStartTips([this] {
    if (views::GamePanel* shown = view()) hud::Show(shown->m_BattleView, true);
    EventCenter::Instance()->Notice(EventID::StartGame);
  });

  if (ComboViewMediator* combo = widgets_.Combo()) combo->SwitchOn();
  listener_->EnableAll();

  ResetBossWarning();
  // A boss ending still waiting from an earlier run would otherwise act on the layout and bar of
  // this one.
  if (bossPhase_) bossPhase_->ClearAction();
  SetComboLayout(0);

  if (shop_) shop_->Close();

  widgets_.BuildRewards();
  v.m_EnergyCubeView->SwitchOn();
  v.m_SkillInfo->SwitchOn();
  v.m_PetSelectorPage->SwitchOn();
  v.m_LevelRewardPage->SwitchOn();

  SetActive(v.m_BtnPause, false);
  // The object's active flag and its canvas group are separate switches. RefreshHomeButtons sets
  // only the group, so the button appears only when both are on.
  SetActive(v.m_BtnHome_MultiImageButton, true);  // each level decides again below
  RefreshHomeButtons();
  hud::Show(v.m_HomeView, true);

  // Must follow the SwitchOn calls above, because it takes two of them back for a tutorial level.
  if (TutorialLevel()) {
    SetActive(v.m_BtnPause, false);
    v.m_PetSelectorPage->SwitchOff();
    v.m_LevelRewardPage->SwitchOff();
  }

  hud::Show(v.m_NameInfo, true);
  RefreshSongInfo();

  if (TutorialLevel()) v.m_LevelProcessInfo->Hide();
  else v.m_LevelProcessInfo->Show();

  const ABTest& remote = ABTest::Instance();
  // The default text counts as the show value, so an unset test shows the banner; any other text
  // that differs from kBannerShowValue leaves it out.
  const std::string banner =
      remote.rc_game_is_show_banner == ABTestTexts::Default ? std::string(kBannerShowValue) : remote.rc_game_is_show_banner;
  if (banner == kBannerShowValue) UIAds::ShowBanner(BannerScene::Game);

  // Both the remote value and a start from the splash recommendation are needed. This comes after
  // the button was made active above, or it would be undone; later RefreshHomeButtons calls do not
  // bring the button back, since they leave the active flag alone.
  if (remote.rc_old_user_is_show_home_btn == kHideHomeButtonValue && Request() &&
      Request()->StartFromType == StartFromType::SplashRecommend)
    SetActive(v.m_BtnHome_MultiImageButton, false);

  // The tip's clip is stopped and its group hidden on each show, so a tip from an earlier show
  // does not remain when no locked motor is affordable now.
  hud::Stop(v.m_PurchasableTips_Animation);
  hud::Show(v.m_PurchasableTips_CanvasGroup, false);
  if (GameLogic::CanAffordLockedMotor()) hud::PlayFirst(v.m_PurchasableTips_Animation);

  // The same switch as the start-up's check: any value but the default asks for the network.
  networkCheck_ = remote.rc_network_check_time != ABTestTexts::NetworkCheckDefault;
  // Closing the notice needs no callback here: OnTap tests the same two values, so the start stays
  // blocked until the connection is back.
  if (networkCheck_ && !GameConfig::NetworkConnect) UIHelper::OpenNetworkErrorPanel(nullptr, nullptr);
}

void GamePanelMediator::AfterHide() {
  UIPanel::AfterHide();
  views::GamePanel& v = *view();
  if (input_) input_->SwitchOff();
  v.m_EnergyCubeView->SwitchOff();
  v.m_SkillInfo->SwitchOff();
  v.m_BossStatus->SwitchOff();
  // Dropping the action and the tap subscription together means a start that was never tapped
  // cannot fire after the hide.
  pendingStart_ = nullptr;
  tap_.Reset();
  if (ComboViewMediator* combo = widgets_.Combo()) combo->SwitchOff();
  v.m_HpBoard->SwitchOff();
  listener_->DisableAll();
  if (bossPhase_) bossPhase_->ClearAction();
  // Sent even when BeforeShow asked for no banner, so the hide need not remember that choice.
  UIAds::HideBanner(BannerScene::Game);
  v.m_LevelRewardPage->SwitchOff();
  v.m_PetSelectorPage->SwitchOff();
  v.m_LevelProcessInfo->Hide();
}

void GamePanelMediator::BeforeDispose() {
  UIPanel::BeforeDispose();
  if (ComboViewMediator* combo = widgets_.Combo()) combo->Dispose();
  if (listener_) listener_->Dispose();
  pendingStart_ = nullptr;
  tap_.Reset();
}

void GamePanelMediator::OnBtnClick(engine::Button* btn) {
  UIPanel::OnBtnClick(btn);
  views::GamePanel* v = view();
  if (!v || !btn) return;
  if (btn == v->m_BtnPause) {
    EventCenter::Instance()->Notice(EventID::GamePause);
  } else if (btn == v->m_BtnHome_MultiImageButton) {
    UISound::Play(SoundNames::NormalClick);
    // The loading view covers the level while the home scene loads.
    LoadingView::ShowView();
    GameLogic::BackMain(nullptr);
    ScreenReports::GameUiAction("click_btn_home");
  } else if (btn == v->m_BtnSkin_MultiImageButton) {
    UISound::Play(SoundNames::NormalClick);
    OpenSubPanel(SubPanelType::Skin);
    ScreenReports::GameUiAction("click_btn_skin");
  }
}

void GamePanelMediator::OpenSubPanel(SubPanelType type) {
  // Skin is the only sub panel handled here; other types, or a view without the shop, are ignored.
  if (type != SubPanelType::Skin || !shop_) return;
  shop_->Open();
  // Must come after Open, since it reads the shop's visibility to decide whether the home view is
  // hidden.
  RefreshHomeButtons();
}

bool GamePanelMediator::ShopOpen() const { return shop_ && shop_->IsVisible(); }

void GamePanelMediator::RefreshHomeButtons() {
  views::GamePanel* v = view();
  if (!v) return;
  // Both groups are hidden first and shown again only if the conditions hold, so the result does
  // not depend on the earlier state.
  hud::Show(v->m_BtnHome_CanvasGroup, false);
  hud::Show(v->m_BtnSkin_CanvasGroup, false);
  const bool shop = ShopOpen();
  // The count must pass 2: at 2 entries both buttons stay hidden, at 3 they appear, provided the
  // shop is closed.
  if (SaveData::GetTotalEnterTimes() > 2 && !shop) {
    hud::Show(v->m_BtnHome_CanvasGroup, true);
    hud::Show(v->m_BtnSkin_CanvasGroup, true);
  }
  hud::Show(v->m_HomeView, !shop);
}

std::string GamePanelMediator::CutSongInfo(std::string_view text) {
  // Length is counted in UTF-16 units, not bytes, so the limit does not shrink for non-Latin
  // titles. A text of exactly kSongInfoUnits stays whole; one unit more is cut back to the limit
  // and gets the suffix, which comes on top of the limit.
  if (engine::Utf16Length(text) <= kSongInfoUnits) return std::string(text);
  return engine::Utf16Cut(text, kSongInfoUnits) + std::string(kSongInfoCutSuffix);
}

void GamePanelMediator::RefreshSongInfo() {
  views::GamePanel* v = view();
  GameManager* request = Request();
  // This and the later early returns leave the label's previous text in place.
  if (!v || !v->m_TxtSongInfo || !request) return;
  std::string text;
  if (request->IsTutorialLevel) {
    const AllTables& tables = TableHelper::AllTables();
    // The row is checked before it is fetched, so an unknown tutorial id never reaches the lookup.
    if (!tables.TutorialLevel.Has(TableColumns::Id, request->TutorialLevelId)) return;
    const TableTutorialLevel& row = tables.FindTableTutorialLevelById(request->TutorialLevelId);
    text = row.SongName + std::string(kSongInfoSeparator) + row.Singer + std::string(kSongInfoClosing);
  } else {
    if (!MusicCenter::HasInstance() || !MusicCenter::Instance()->HasMusic(request->LevelMusicId)) return;
    const MusicInfo* info = MusicCenter::Instance()->FindMusicInfo(request->LevelMusicId);
    if (!info) return;
    text = info->musicName + std::string(kSongInfoSeparator) + info->singerName;
  }
  v->m_TxtSongInfo->SetText(CutSongInfo(text));
}

void GamePanelMediator::ShowStartTips(std::function<void()> action) {
  views::GamePanel* v = view();
  if (!v) return;
  // A later call replaces the waiting action, so the ShowStartTips event can put its own action in
  // place of the one from BeforeShow. Only the newest one runs at the tap.
  pendingStart_ = std::move(action);
  SetActive(v->m_StartTips, true);
  tap_ = v->m_InputView->OnDown.Subscribe([this](PointerEventData&) { OnTap(); });
}

void GamePanelMediator::OnTap() {
  // The tap is ignored but the subscription and the action are kept, so a later tap can still
  // start the run once the network is back.
  if (networkCheck_ && !GameConfig::NetworkConnect) return;
  views::GamePanel& v = *view();
  // A shop still open at the start puts the saved look back before the run.
  const bool shopWasOpen = ShopOpen();
  if (shopWasOpen) RestoreSavedLook();
  // Taken out of the member before it is called, so the same action cannot be run twice.
  std::function<void()> action = std::exchange(pendingStart_, nullptr);
  // The run's pause button; the splash-recommended tutorial takes it away again below.
  SetActive(v.m_BtnPause, true);
  if (action) action();
  SetActive(v.m_StartTips, false);
  v.m_LevelRewardPage->SwitchOff();
  v.m_LevelProcessInfo->Hide();
  v.m_PetSelectorPage->SwitchOff();
  if (Request() && Request()->IsSplashRecommendLevel && Request()->IsTutorialLevel) SetActive(v.m_BtnPause, false);
  hud::Show(v.m_BtnSkin_CanvasGroup, false);
  hud::Show(v.m_BtnHome_CanvasGroup, false);
  if (shopWasOpen && shop_) shop_->Close();
  hud::Show(v.m_NameInfo, false);
  // Ends the wait: further presses on the input view do not reach this method until ShowStartTips
  // subscribes again.
  tap_.Reset();
}

// Announces the pet, motor and role skin held in the save data, so a look that was only tried on
// in the shop does not carry over into the run.
void GamePanelMediator::RestoreSavedLook() {
  EventCenter& center = *EventCenter::Instance();
  center.Notice(EventID::ChangePet, ChangePetMessage{SaveData::CurrentEquipPet()});
  center.Notice(EventID::TryMotor, TryMotorMsg{SaveData::DriveMotoId(), nullptr});
  center.Notice(EventID::ChangeRoleSkin, SaveData::GetRoleData(SaveData::CurrentSelectRole()).SkinId);
}

void GamePanelMediator::ResetBossWarning() {
  views::GamePanel* v = view();
  if (!v || !v->m_BossAppearTips) return;
  // The clip is stopped before the groups are hidden, so it cannot go on animating them
  // afterwards.
  hud::Stop(v->m_BossAppearTips->m_BossAppearTips);
  hud::Show(v->m_BossAppearTips->m_Content, false);
  hud::Show(v->m_BossAppearTips->m_OnHitTips, false);
}

// BeforeShow and the end of a boss phase ask for layout 0, the boss warning for layout 1. A view
// without the selector is left as it is.
void GamePanelMediator::SetComboLayout(int index) {
  views::GamePanel* v = view();
  if (v && v->m_ComboView && v->m_ComboView->m_ComboView_RectTransformLayoutSelector)
    v->m_ComboView->m_ComboView_RectTransformLayoutSelector->SetLayout(index);
}

void GamePanelMediator::EndBossPhase(bool barOff) {
  // Waits again on the same entry, so the last call decides. If BossDead is followed by
  // OnBossDisappear within the wait, the time starts over and barOff becomes false, which is
  // harmless because that event switches the bar off itself.
  Halden::TimerManager::Instance()->RewaitUpdateTimeToDo(bossPhase_, kBossPhaseEndSeconds, [this, barOff] {
    SetComboLayout(0);
    if (views::GamePanel* v = view(); v && barOff) v->m_BossStatus->SwitchOff();
  });
}

// The view's own group: a show and a hide set its touches anew, so a pet change cut off while
// hidden leaves no dead HUD.
void GamePanelMediator::SetTouchable(bool touchable) {
  // A request that comes while the panel is hidden is dropped, not stored for the next show.
  if (views::GamePanel* v = view(); v && v->Group() && IsVisible()) v->Group()->SetBlocksRaycasts(touchable);
}

bool GamePanelMediator::TouchBlocked() const {
  views::GamePanel* v = view();
  // A missing view or group counts as not blocked.
  return v && v->Group() && !v->Group()->BlocksRaycasts();
}

std::vector<EventID> GamePanelMediator::EventList() {
  // Each event handled in HandleEvent must also be listed here, because the listener takes its
  // events from this list; a new case alone would not be reached.
  return {EventID::ShowStartTips,          EventID::OnCloseGameSkinSub,     EventID::DamagePlayer,
          EventID::OnBossDisappear,        EventID::OnBossAppear,           EventID::OnBossAppearWarn,
          EventID::OnClaimNewMotorDelivery, EventID::OnChangedPetLoadingStart, EventID::OnChangedPetLoadingEnd,
          EventID::BossDead};
}

void GamePanelMediator::HandleEvent(EventID id, const std::any& data) {
  views::GamePanel* v = view();
  if (!v) return;
  switch (id) {
    case EventID::ShowStartTips:
      // The payload must hold exactly a std::function<void()>. A bare lambda stored in the
      // std::any has its own type, so it would not match and the event would be ignored.
      if (const auto* action = std::any_cast<std::function<void()>>(&data)) ShowStartTips(*action);
      break;
    case EventID::OnCloseGameSkinSub: {
      EventCenter& center = *EventCenter::Instance();
      center.Notice(EventID::ChangePet, ChangePetMessage{SaveData::CurrentEquipPet()});
      // Brings the home view back, and the buttons too if the entry count allows, now that the
      // shop is closing.
      RefreshHomeButtons();
      center.Notice(EventID::TryMotor, TryMotorMsg{SaveData::DriveMotoId(), nullptr});
      center.Notice(EventID::ChangeRoleSkin, SaveData::GetRoleData(SaveData::CurrentSelectRole()).SkinId);
      break;
    }
    case EventID::DamagePlayer:
      v->m_HitPanel->Play();
      break;
    case EventID::OnBossDisappear:
      // The bar goes at once below, while the combo layout returns only after
      // kBossPhaseEndSeconds.
      EndBossPhase(false);
      v->m_BossStatus->SwitchOff();
      break;
    case EventID::OnBossAppear:
      // A message of another type or without a blackboard leaves the bar as it was.
      if (const auto* m = std::any_cast<OnBossAppearMessage>(&data); m && m->Blackboard)
        v->m_BossStatus->Show(*m->Blackboard);
      break;
    case EventID::OnBossAppearWarn: {
      const int32_t* bossId = std::any_cast<int32_t>(&data);
      // An id without a table row keeps the previous icon but still plays the warning. Even with
      // no id at all, the combo layout below moves to its boss position.
      if (bossId && v->m_BossAppearTips) {
        const AllTables& tables = TableHelper::AllTables();
        if (tables.boss.Has(TableColumns::Id, *bossId) && v->m_BossAppearTips->m_Icon)
          v->m_BossAppearTips->m_Icon->SetSprite(UIHelper::GetIcon(tables.FindTableBossById(*bossId).Icon));
        hud::PlayFirst(v->m_BossAppearTips->m_BossAppearTips);
      }
      SetComboLayout(1);
      break;
    }
    case EventID::OnClaimNewMotorDelivery:
      // Only the groups are hidden, so the next RefreshHomeButtons may show the buttons again.
      hud::Show(v->m_BtnHome_CanvasGroup, false);
      hud::Show(v->m_BtnSkin_CanvasGroup, false);
      break;
    case EventID::OnChangedPetLoadingStart:
      // Start and end work as a pair: touches stay blocked until the loading end arrives or the
      // panel is shown anew.
      SetTouchable(false);
      break;
    case EventID::OnChangedPetLoadingEnd:
      SetTouchable(true);
      break;
    case EventID::BossDead:
      // Here the bar stays up through the wait and goes off together with the layout's return.
      EndBossPhase(true);
      break;
    default:
      break;
  }
}

}  // namespace Korvane
