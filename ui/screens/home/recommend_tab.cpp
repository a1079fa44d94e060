/*
 * Runs the home screen's song carousel, with its preview, its start and purchase buttons, and the
 * stage picture behind them. Three RecommendCover objects stand for the next, current and previous
 * song, and RecommendCoverAnimation poses them from one signed offset. The mediator turns drags
 * into that offset, glides it to a whole number of items on release, and only then makes the new
 * song current through SelectSong, which resets the offset. BeforeShow sets up the subscriptions,
 * preview and camera that AfterHide takes down, while currentIndex_ survives hiding so that the
 * tab can return to the same song.
 */
#include "ui/screens/home/recommend_tab.h"

#include <algorithm>
#include <cmath>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "engine/math/random.h"
#include "flow/game_logic.h"
#include "framework/extensions/rect_extension.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/music_player.h"
#include "startup/cover_icons.h"
#include "ui/framework/pointer_handle_event.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_manager.h"
#include "ui/items/ui_ads.h"
#include "ui/items/ui_sound.h"
#include "ui/screens/home/ui_model_center.h"
#include "ui/screens/result/result_sdk.h"
#include "ui/widgets/layout_fitters.h"
#include "ui/widgets/mask_moving_text.h"
#include "ui/widgets/music_view.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;
using Halden::CanvasGroupExtension;
using Halden::Excel2Json::Export::EnumSceneStyle;

namespace {
constexpr int32_t kStartKey = 1002004;
constexpr int32_t kSongNameKey = 1000010;
constexpr int32_t kNotEnoughCoins = 1005001;
constexpr int32_t kSongBought = 1005002;

// t is clamped, so the result never leaves the span between a and b.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }
// Runs a swipe fraction at double speed: 0.25 gives 0.5, and from 0.5 on it stays at 1. Scale and
// fade are thus finished by the middle of a swipe while the position still moves.
float C(float v) { return std::clamp(2.f * v, 0.f, 1.f); }
// a modulo n, never negative (n > 0).
int Wrap(int a, int n) { return ((a % n) + n) % n; }

void SetValid(engine::CanvasGroup* group, bool valid) {
  if (group) CanvasGroupExtension::SetValid(*group, valid);
}
void SetAlpha(engine::CanvasGroup* group, float alpha) {
  if (group) group->SetAlpha(alpha);
}
}  // namespace

// ---- The cover ------------------------------------------------------------------------------

void RecommendCover::Setup(engine::CanvasGroup* group, engine::Image* image, engine::SceneObject* loading) {
  Group = engine::Ref<engine::CanvasGroup>(group);
  ImgCover = engine::Ref<engine::Image>(image);
  StateLoading = engine::Ref<engine::SceneObject>(loading);
}

// UpdateCovers calls this on every drag or glide step, so a cover that already has the song
// returns at once and starts no new load.
void RecommendCover::SetSong(const std::string& musicId) {
  if (musicId == songId_) return;
  // The placeholder goes in first, so the old song's picture does not stay under the new song. On
  // a low device, or without CoverIcons, it remains as the cover.
  if (engine::Image* img = ImgCover.Get()) img->SetSprite(UIHelper::GetCoverPlaceholder());
  if (engine::SceneObject* loading = StateLoading.Get()) loading->SetActive(false);
  // Clearing the old handler keeps a picture still loading for the previous song from landing on
  // this cover.
  if (coverLoaded_) coverLoaded_->Clear();
  coverLoaded_.reset();
  if (!GameConfig::IsLowDevice() && CoverIcons::HasInstance()) {
    coverLoaded_ = Halden::ActionHandler<engine::SpriteRef>::Create([this](engine::SpriteRef sprite) {
      if (engine::SceneObject* loading = StateLoading.Get()) loading->SetActive(false);
      if (engine::Image* img = ImgCover.Get()) img->SetSprite(std::move(sprite));
    });
    // The loader's callback gets only a weak pointer. Once this cover has moved on to another song
    // and dropped the handler, the late picture finds nothing to call.
    std::weak_ptr<Halden::ActionHandler<engine::SpriteRef>> handler = coverLoaded_;
    CoverIcons::Instance()->LoadCoverAsync(musicId, [handler](engine::SpriteRef sprite) {
      if (auto h = handler.lock()) h->Invoke(std::move(sprite));
    }, nullptr);
  }
  songId_ = musicId;
}

// Only x is driven here; the anchored y stays as the layout set it.
void RecommendCover::SetPose(float x, float scale, float alpha) {
  auto* rect = Owner().Get<engine::RectTransform>();
  if (rect) {
    const engine::Vec2 at = rect->AnchoredPosition();
    rect->SetAnchoredPosition({x, at.y});
  }
  GetTransform().SetLocalScale({scale, scale, 1.f});
  if (engine::CanvasGroup* g = Group.Get()) g->SetAlpha(alpha);
}

// Only the alpha changes. The song and its picture stay, so SetSong with the same id needs no
// reload.
void RecommendCover::Hide() {
  if (engine::CanvasGroup* g = Group.Get()) g->SetAlpha(0.f);
}

void RecommendCover::PoseAsCurrent(float f) {
  if (f > 0.f) SetPose(Lerp(0.f, MOVE_RIGHT_DISTANCE, f), Lerp(1.f, 0.8f, C(f)), Lerp(1.f, 0.6f, C(f)));
  else SetPose(0.f, Lerp(1.f, 0.4f, C(-f)), Lerp(1.f, 0.f, C(-f)));
}

// The reverse of the current cover's slide to the right. At -0.25 it stands at three quarters of
// the distance with scale 0.9 and alpha 0.8, and towards -1 it reaches the centre at full size.
// For a positive f it is invisible.
void RecommendCover::PoseAsLast(float f) {
  if (f > 0.f) SetPose(MOVE_RIGHT_DISTANCE, 0.8f, 0.f);
  else SetPose(Lerp(MOVE_RIGHT_DISTANCE, 0.f, -f), Lerp(1.f, 0.8f, 1.f - C(-f)), Lerp(1.f, 0.6f, 1.f - C(-f)));
}

// The reverse of the current cover's sinking: at 0.25 the scale is 0.7 and the alpha 0.5, and from
// 0.5 on it is full size in the centre. It is invisible when f is zero or negative.
void RecommendCover::PoseAsNext(float f) {
  if (f > 0.f) SetPose(0.f, Lerp(0.4f, 1.f, C(f)), Lerp(0.f, 1.f, C(f)));
  else SetPose(0.f, 0.4f, 0.f);
}

// ---- The carousel ---------------------------------------------------------------------------

void RecommendCoverAnimation::Bind(views::RecommendSubPanel* view) {
  // Has to run before the other methods, which use view_ and the three covers without a check. The
  // unnumbered image and loading fields belong to the next cover, those ending in _2 to the
  // current one and _3 to the previous one.
  view_ = view;
  nextCover_ = view->m_CoverNext->Owner().Add<RecommendCover>();
  curCover_ = view->m_CoverCur->Owner().Add<RecommendCover>();
  lastCover_ = view->m_CoverLast->Owner().Add<RecommendCover>();
  nextCover_->Setup(view->m_CoverNext, view->m_ImgSong, &view->m_StateLoading->Owner());
  curCover_->Setup(view->m_CoverCur, view->m_ImgSong_2, &view->m_StateLoading_2->Owner());
  lastCover_->Setup(view->m_CoverLast, view->m_ImgSong_3, &view->m_StateLoading_3->Owner());
}

void RecommendCoverAnimation::UpdateCovers(int index, float offset, const std::vector<MusicInfo>& songs) {
  const int n = static_cast<int>(songs.size());
  if (n == 0) return;
  const int step = static_cast<int>(offset / ItemWidth);  // toward zero
  // Whole items move the centre song and the remainder poses the covers. With 5 songs, index 0 and
  // an offset of minus one width, step is -1, a is 4, prev is 3 and nxt is 0, with f at 0. The end
  // of a full swipe is therefore already centred on the new song although the caller's index is
  // unchanged.
  const int a = Wrap(index + step, n);
  const int prev = Wrap(a - 1, n);
  const int nxt = Wrap(a + 1, n);
  nextCover_->SetSong(songs[static_cast<size_t>(nxt)].musicId);
  curCover_->SetSong(songs[static_cast<size_t>(a)].musicId);
  lastCover_->SetSong(songs[static_cast<size_t>(prev)].musicId);
  const float f = std::fmod(offset, ItemWidth) / ItemWidth;
  curCover_->PoseAsCurrent(f);
  lastCover_->PoseAsLast(f);
  nextCover_->PoseAsNext(f);
  // The text changes owner past half an item, just where FadeSongInfo has brought it to alpha 0,
  // so the swap is not seen.
  const int shown = f > 0.5f ? nxt : (f < -0.5f ? prev : a);
  RefreshSongInfo(songs[static_cast<size_t>(shown)].musicId);
  FadeSongInfo(f);
}

// The state at rest: only the centre cover shows, at full size, and the neighbours are hidden
// until the next UpdateCovers poses them.
void RecommendCoverAnimation::ShowSong(const std::string& musicId) {
  curCover_->SetSong(musicId);
  nextCover_->Hide();
  lastCover_->Hide();
  curCover_->SetPose(0.f, 1.f, 1.f);
  RefreshSongInfo(musicId);
  SetValid(view_->m_NameInfo, true);
  SetValid(view_->m_GradeInfo, true);
}

void RecommendCoverAnimation::ShowNothing() {
  curCover_->Hide();
  nextCover_->Hide();
  lastCover_->Hide();
  SetValid(view_->m_NameInfo, false);
  SetValid(view_->m_GradeInfo, false);
}

void RecommendCoverAnimation::ResetCovers() {
  curCover_->ForgetSong();
  nextCover_->ForgetSong();
  lastCover_->ForgetSong();
}

void RecommendCoverAnimation::RefreshSongInfo(const std::string& musicId) {
  // The text is redrawn only for a new song, which keeps the calls made during a drag cheap. When
  // the language or the record changes for the same song, ForgetShownInfo must be called first, or
  // the old text stays.
  if (musicId == shownInfoId_) return;
  const MusicInfo& info = MusicCenter::Instance()->GetMusicInfo(musicId);
  SetValid(view_->m_NameInfo, true);
  SetValid(view_->m_Grade_CanvasGroup, true);
  view_->m_TxtSongName_Text->SetText(
      LanguageManager::Instance().GetValueToFormat(kSongNameKey, {info.musicName, info.singerName}));
  const bool known = SaveData::HasMusicData(musicId);
  const int32_t score = known ? SaveData::FindMusicData(musicId).Score : 0;
  view_->m_TxtScore->SetText(std::to_string(score));
  // A song without a save entry, or one never finished, has no grade: its score line still shows,
  // and the grade group switched on above is switched off again.
  if (!known || SaveData::FindMusicData(musicId).FinishTime < 1) {
    SetValid(view_->m_Grade_CanvasGroup, false);
  } else {
    const GradeLevel grade = GameConfig::CalculateGrade(SaveData::FindMusicData(musicId).TpRatio);
    view_->m_Grade_Image->SetSprite(UIHelper::GetIcon(GameConfig::GetGradeIcon(grade)));
  }
  shownInfoId_ = musicId;
}

// Fades out towards the middle of a swipe and back in after it: |f| of 0 gives 1, 0.25 gives 0.5,
// 0.5 gives 0, 0.75 gives 0.5 and 1 gives 1.
void RecommendCoverAnimation::FadeSongInfo(float f) {
  const float a = std::fabs(f);
  const float alpha = std::clamp(a < 0.5f ? 1.f - 2.f * a : 2.f * a - 1.f, 0.f, 1.f);
  SetAlpha(view_->m_GradeInfo, alpha);
  SetAlpha(view_->m_NameInfo, alpha);
}

// ---- The tab --------------------------------------------------------------------------------

RecommendSubPanelMediator::~RecommendSubPanelMediator() {
  // The scroll tween's callbacks capture this and the mask tween's hold the mask's rectangle, so
  // neither may run on after the panel.
  scrollTween_.Kill();
  maskTween_.Kill();
}

views::RecommendSubPanel* RecommendSubPanelMediator::view() const { return static_cast<views::RecommendSubPanel*>(View()); }

std::vector<Halden::EventID> RecommendSubPanelMediator::EventList() {
  return {Halden::EventID::OnStageMotorShow, Halden::EventID::OnStageRoleShow};
}

void RecommendSubPanelMediator::HandleEvent(Halden::EventID, const std::any&) {}

void RecommendSubPanelMediator::Init() {
  UISubPanel::Init();
  views::RecommendSubPanel* v = view();
  coverAnimation_ = v->m_SongInfo->Owner().Add<RecommendCoverAnimation>();
  coverAnimation_->Bind(v);
  v->m_SongInfo->DoMatch();
  // Both mask widths are taken once from the laid-out size: the resting width, and the one the
  // mask is drawn to during a swipe.
  maskWidth_ = v->m_Mask->Size().x;
  dragMaskWidth_ = maskWidth_ * kDragMaskFactor;
  if (MusicViewImageBar* bars = v->m_MusicView) {
    auto* rect = bars->Owner().Get<engine::RectTransform>();
    const float w = rect ? rect->Size().x : 0.f;
    // The bars share the strip's width less 250. The lower bound of 1 keeps the width positive
    // when the strip is narrow or has no rectangle.
    const float barWidth = std::max(1.f, (w - 250.f) / static_cast<float>(kBarCount));
    const engine::Vec2 item = v->m_MusicBarItem->SizeDelta();
    v->m_MusicBarItem->SetSizeDelta({barWidth, item.y});
    bars->BarCount = kBarCount;
    bars->BarSpacing = barWidth + kBarGap;
    bars->PaddingLeft = barWidth * 0.5f;
    bars->isLimitHeight = true;
    const float itemHeight = v->m_MusicBarItem->Size().y;
    // MaxHeight is a ratio to one bar's own height: a strip 300 high with an item 20 high gives
    // 15. An item of no height is skipped, which avoids dividing by zero.
    if (rect && itemHeight > 0.f) bars->MaxHeight = rect->Size().y / itemHeight;
    if (!bars->Bar.Get()) bars->Bar = engine::Ref<engine::SceneObject>(&v->m_MusicBarItem->Owner());
    // The bars are built last, after their count, spacing, padding and item have been set.
    bars->Build();
  }
  if (v->m_par_fengmian) v->m_par_fengmian->Owner().SetActive(false);
  for (engine::Button* btn : std::initializer_list<engine::Button*>{v->m_BtnSetting_MultiImageButton, v->m_BtnBuy_MultiImageButton,
                                                                   v->m_BtnStart_MultiImageButton,
                                                                   v->m_BtnStartAd_MultiImageButton})
    clicks_.push_back(btn->onClick.Subscribe([this, btn] { OnBtnClick(btn); }));
  clicks_.push_back(v->m_BtnTest_MultiImageButton->onClick.Subscribe(
      [] {
        engine::Log::Info("home: the test button opens the store's review page");
        ResultSdk::OpenReview();
      }));
  listener_ = std::make_unique<Halden::EventListener>(this, true);
  listener_->DisableAll();
}

void RecommendSubPanelMediator::LoadStaticTxt() {
  UISubPanel::LoadStaticTxt();
  const std::string& start = LanguageManager::Instance().GetValue(kStartKey);
  view()->m_TxtStart->SetText(start);
  view()->m_TxtAd->SetText(start);
}

void RecommendSubPanelMediator::OnLanguageChanged() {
  UISubPanel::OnLanguageChanged();
  // Only a visible tab is redrawn here. The shown song is forgotten first, because RefreshSongInfo
  // would otherwise return early for the same id.
  if (IsVisible()) {
    LoadStaticTxt();
    _isSetStaticTxtInfo = true;
    coverAnimation_->ForgetShownInfo();
    if (const std::string id = CurrentMusicId(); !id.empty()) coverAnimation_->RefreshSongInfo(id);
  }
}

void RecommendSubPanelMediator::BeforeShow() {
  UISubPanel::BeforeShow();
  listener_->EnableAll();
  views::RecommendSubPanel* v = view();
  v->m_SongInfo->DoMatch();
  if (v->m_BtnSetting_RectTransformLayoutSelector)
    v->m_BtnSetting_RectTransformLayoutSelector->SetLayout(GameConfig::IsMiniGame() ? 1 : 0);
  // The stage's picture of the rider on its motor; without a stage the image stays off (an
  // empty raw image would draw a white square).
  if (engine::RawImage* preview = v->m_RawImgRole) {
    UIModelCenter* stage = UIModelCenter::HasInstance() ? UIModelCenter::Instance() : nullptr;
    preview->SetTexture(stage ? stage->OpenCamera(kStageTextureSize, kStageTextureSize) : nullptr);
    preview->SetEnabled(stage != nullptr);
  }
  RefreshStagePreview();
  if (v->m_par_fengmian) v->m_par_fengmian->Owner().SetActive(true);
  // This points at the music centre's own list and is no copy, so an index kept from earlier may
  // no longer fit it; CurrentMusicId checks the range at each call.
  songs_ = MusicCenter::HasInstance() ? &MusicCenter::Instance()->ValidMusic : nullptr;
  beginDrag_ = v->m_DragInput->OnBeginDragEvent.Subscribe([this](engine::PointerEventData&) { OnBeginDrag(); });
  drag_ = v->m_DragInput->OnDragEvent.Subscribe([this](engine::PointerEventData& e) {
    OnDrag(e.delta.x, static_cast<float>(engine::Engine::Current().Time().Delta()));
  });
  endDrag_ = v->m_DragInput->OnEndDragEvent.Subscribe([this](engine::PointerEventData& e) {
    OnEndDrag(e.delta.x, static_cast<float>(engine::Engine::Current().Time().Delta()));
  });
  const int count = songs_ ? static_cast<int>(songs_->size()) : 0;
  if (count == 0) {
    // No song: nothing in the carousel, no button.
    currentIndex_ = -1;
    coverAnimation_->ShowNothing();
    HideButtons();
  } else {
    // An index from the last showing is kept if it still fits. The first showing, or one after an
    // empty or shortened list, draws a random song.
    if (currentIndex_ < 0 || currentIndex_ >= count) currentIndex_ = engine::Random::Shared().Range(0, count);
    if (GameManager::HasInstance()) {
      GameManager& game = *GameManager::Instance();
      // A recommended song overrides that choice for one showing. It is marked as shown even when
      // the list does not contain it, so it is not searched for again.
      if (game.HasRecommendSong && !game.HasShowRecommendSong) {
        for (int i = 0; i < count; ++i)
          if ((*songs_)[static_cast<size_t>(i)].musicId == game.RecommendSongId) {
            currentIndex_ = i;
            break;
          }
        game.MarkRecommendSongShown();
      }
    }
    if (v->m_TxtSongName_MaskMovingText) v->m_TxtSongName_MaskMovingText->TurnOn();
    // Selecting comes after the index is settled, so only the final song has its cover loaded and
    // its preview started.
    SelectSong(currentIndex_);
  }
  if (MusicViewImageBar* bars = v->m_MusicView) {
    MusicPlayer* player = MusicCenter::HasInstance() ? MusicCenter::Instance()->MusicPlayer : nullptr;
    bars->SoundSource = engine::Ref<engine::AudioSource>(player ? player->AudioSource : nullptr);
    bars->TurnOn();
  }
  UIAds::CancelInter(interstitialTimer_);
  interstitialTimer_ = UIAds::ShowInter(InterstitialScene::Home, 0.5f);
  driveMoto_ = SaveData::OnDriveMotoChanged.Subscribe([this] { RefreshStagePreview(); });
}

void RecommendSubPanelMediator::AfterHide() {
  UISubPanel::AfterHide();
  listener_->DisableAll();
  // A preview that starts after the tab is hidden finds its handler cleared and no longer touches
  // the loading tip.
  if (previewStarted_) previewStarted_->Clear();
  previewStarted_.reset();
  scrollTween_.Kill();
  maskTween_.Kill();
  // The flag is lowered by hand since the glide is cut short. Left up, the first drag of the next
  // showing would jump to the old glide's target. currentIndex_ still names the song from before
  // that swipe.
  isScrolling_ = false;
  HideButtons();
  views::RecommendSubPanel* v = view();
  if (v->m_TxtSongName_MaskMovingText) v->m_TxtSongName_MaskMovingText->TurnOff();
  beginDrag_.Reset();
  drag_.Reset();
  endDrag_.Reset();
  if (MusicViewImageBar* bars = v->m_MusicView) {
    bars->TurnOff();
    bars->SoundSource = {};
  }
  if (v->m_par_fengmian) v->m_par_fengmian->Owner().SetActive(false);
  if (v->m_ClipLoadingTips) v->m_ClipLoadingTips->Owner().SetActive(false);
  if (engine::RawImage* preview = v->m_RawImgRole) {
    preview->SetTexture(nullptr);
    preview->SetEnabled(false);
  }
  if (UIModelCenter::HasInstance()) UIModelCenter::Instance()->HideCamera();
  coverAnimation_->ResetCovers();
  // A record set while the tab is hidden (the song just played) shows at the next showing.
  coverAnimation_->ForgetShownInfo();
  UIAds::CancelInter(interstitialTimer_);
  driveMoto_.Reset();
}

void RecommendSubPanelMediator::BeforeDispose() {
  UISubPanel::BeforeDispose();
  if (listener_) listener_->Dispose();
}

void RecommendSubPanelMediator::RefreshStagePreview() {
  // The driven motor, the selected rider in its skin and the equipped pet.
  if (!UIModelCenter::HasInstance()) return;
  const int32_t role = SaveData::CurrentSelectRole();
  UIModelCenter::Instance()->ShowHome(SaveData::DriveMotoId(), role, SaveData::GetRoleData(role).SkinId,
                                      SaveData::CurrentEquipPet());
}

// An empty string means that no song is selected; callers test for it instead of checking the
// index themselves.
std::string RecommendSubPanelMediator::CurrentMusicId() const {
  if (!songs_ || currentIndex_ < 0 || static_cast<size_t>(currentIndex_) >= songs_->size()) return {};
  return (*songs_)[static_cast<size_t>(currentIndex_)].musicId;
}

// The one place where a song becomes current. The index and the offset change together, because
// the offset is measured from the current song: a new index with the old offset would show a
// neighbour instead.
void RecommendSubPanelMediator::SelectSong(int index) {
  currentIndex_ = index;
  const std::string id = CurrentMusicId();
  if (id.empty()) return;
  const MusicInfo& info = MusicCenter::Instance()->GetMusicInfo(id);
  coverAnimation_->ShowSong(id);
  PlayPreview(id);
  RefreshButtons(info);
  offset_ = 0.f;
}

void RecommendSubPanelMediator::PlayPreview(const std::string& musicId) {
  engine::SceneObject* tips = view()->m_ClipLoadingTips ? &view()->m_ClipLoadingTips->Owner() : nullptr;
  if (tips) tips->SetActive(true);
  // The previous song's handler is cleared, so its late start cannot hide the tip that now belongs
  // to the new song.
  if (previewStarted_) previewStarted_->Clear();
  previewStarted_ = Halden::ActionHandler<>::Create([tips] {
    if (tips) tips->SetActive(false);
  });
  MusicPlayer* player = MusicCenter::HasInstance() ? MusicCenter::Instance()->MusicPlayer : nullptr;
  if (!player) return;
  std::weak_ptr<Halden::ActionHandler<>> started = previewStarted_;
  // The player holds only a weak pointer, so a callback for a preview that was replaced or ended
  // by hiding does nothing.
  player->PlayBgm(musicId, [started] {
    if (auto s = started.lock()) s->Invoke();
  });
}

// An unlocked or free song offers only the start button. A locked song with a price offers buying
// and the ad start instead, and only then is the cost text set.
void RecommendSubPanelMediator::RefreshButtons(const MusicInfo& info) {
  views::RecommendSubPanel* v = view();
  const bool unlocked = SaveData::HasMusicData(info.musicId) && SaveData::FindMusicData(info.musicId).IsUnlock;
  if (unlocked) {
    SetValid(v->m_BtnStart_CanvasGroup, true);
    SetValid(v->m_BtnBuy_CanvasGroup, false);
    SetValid(v->m_BtnStartAd_CanvasGroup, false);
    return;
  }
  const bool free = info.IsFree();
  SetValid(v->m_BtnStart_CanvasGroup, free);
  SetValid(v->m_BtnBuy_CanvasGroup, !free);
  SetValid(v->m_BtnStartAd_CanvasGroup, !free);
  if (!free) v->m_TxtCost->SetText(info.unlockCost);
}

void RecommendSubPanelMediator::HideButtons() {
  views::RecommendSubPanel* v = view();
  SetValid(v->m_BtnStart_CanvasGroup, false);
  SetValid(v->m_BtnBuy_CanvasGroup, false);
  SetValid(v->m_BtnStartAd_CanvasGroup, false);
}

void RecommendSubPanelMediator::OnBtnClick(engine::Button* btn) {
  UISubPanel::OnBtnClick(btn);
  views::RecommendSubPanel* v = view();
  const std::string id = CurrentMusicId();
  if (btn == v->m_BtnSetting_MultiImageButton) {
    UIManager::Instance().OpenPanel(PanelType::SettingPanel);
    UISound::Play(SoundNames::NormalClick);
    return;
  }
  // Settings, handled above, works without a song; the buttons below act on the selected one and
  // need its id.
  if (id.empty()) return;
  if (btn == v->m_BtnBuy_MultiImageButton) {
    UISound::Play(SoundNames::NormalClick);
    BuySong(id);
  } else if (btn == v->m_BtnStart_MultiImageButton) {
    UISound::Play(SoundNames::NormalClick);
    EnterLevel(id);
  } else if (btn == v->m_BtnStartAd_MultiImageButton) {
    UISound::Play(SoundNames::NormalClick);
    EnterLevelByAd(id);
  }
}

void RecommendSubPanelMediator::EnterLevel(const std::string& musicId) {
  GameLogic::EnterLevel(musicId, StartFromType::Main, std::nullopt, false, EnumSceneStyle::R5);
}

void RecommendSubPanelMediator::BuySong(const std::string& musicId) {
  const MusicInfo& info = MusicCenter::Instance()->GetMusicInfo(musicId);
  const int32_t price = info.GetUnlockCost();
  // A balance equal to the price is enough: with 100 coins a price of 100 goes through, while 99
  // opens the coin panel and leaves the save untouched.
  if (SaveData::Coin() < price) {
    UIHelper::ShowMessageById(kNotEnoughCoins);
    UIHelper::OpenGetCoinPanel(GetCoinSource::Home, nullptr);
    return;
  }
  SaveData::BySong(SongSaveInfo::From(info), true);
  UIHelper::ShowMessageById(kSongBought);
  // The buttons read the unlock state from the save, so they are refreshed after the purchase is
  // recorded.
  RefreshButtons(info);
  EnterLevel(musicId);
}

void RecommendSubPanelMediator::EnterLevelByAd(const std::string& musicId) {
  // The id is captured by value, so the reward unlocks and enters the song that was chosen at the
  // tap, whatever the carousel shows when it runs. The panel for a missing ad gets the same
  // reward.
  auto reward = [this, musicId] {
    SaveData::UnlockSong(musicId, true);
    EnterLevel(musicId);
  };
  if (UIAds::HasVideo())
    UIAds::ShowRewardedVideo(RewardedVideoScene::Home, reward, nullptr);
  else
    UIHelper::OpenNoAdPanel(RewardedVideoScene::Home, reward, nullptr, nullptr);
}

// ---- The swipe ------------------------------------------------------------------------------

void RecommendSubPanelMediator::OnBeginDrag() {
  // A drag that catches a running glide finishes it at once, so the new swipe is measured from the
  // song it was heading for. This must come first, since finishing brings back the buttons and
  // widens the mask, which the next lines undo.
  if (isScrolling_) OnScrollComplete();
  HideButtons();
  scrollTween_.Kill();
  TweenMaskWidth(dragMaskWidth_);
  dragVelocity_ = 0.f;
}

void RecommendSubPanelMediator::OnDrag(float deltaX, float frameSeconds) {
  if (!songs_ || songs_->empty()) return;
  // The clamp limits a single swipe to one song either way.
  offset_ = std::clamp(offset_ + deltaX * kDragFactor, -RecommendCoverAnimation::ItemWidth, RecommendCoverAnimation::ItemWidth);
  coverAnimation_->UpdateCovers(currentIndex_, offset_, *songs_);
  // A frame of no length carries no speed.
  const float speed = frameSeconds > 0.f ? deltaX / frameSeconds : 0.f;
  // The frame's speed is added and the sum is then damped towards zero. If frameSeconds times
  // kVelocityDamping is 0.1, a velocity of 100 and a speed of 50 give 135. A frame of zero length
  // leaves the velocity as it was.
  dragVelocity_ = Lerp(dragVelocity_ + speed, 0.f, frameSeconds * kVelocityDamping);
}

// Under the default rounding mode 0.4 of a width gives 0 steps, 0.6 gives 1, and exactly 0.5 gives
// 0, so a swipe stopped halfway falls back. OnEndDrag clamps its target to one width, so there the
// result is -1, 0 or 1.
int RecommendSubPanelMediator::ReleaseSteps(float targetOffset) {
  // Nearest integer, a half going to the even one.
  return static_cast<int>(std::nearbyint(targetOffset / RecommendCoverAnimation::ItemWidth));
}

void RecommendSubPanelMediator::OnEndDrag(float deltaX, float frameSeconds) {
  if (!songs_ || songs_->empty()) return;
  if (frameSeconds > 0.f) dragVelocity_ += deltaX / frameSeconds;
  const float w = RecommendCoverAnimation::ItemWidth;
  // A flick counts as extra distance: an offset of 0.3 widths with a velocity share of 0.4 makes
  // 0.7, which rounds to one step. From index 4 of 5 songs that step wraps to 0.
  const float target = std::clamp(offset_ + kReleaseFactor * dragVelocity_, -w, w);
  const int steps = ReleaseSteps(target);
  const int index = Wrap(currentIndex_ + steps, static_cast<int>(songs_->size()));
  ScrollTo(index, w * static_cast<float>(steps));
}

void RecommendSubPanelMediator::ScrollTo(int index, float targetOffset) {
  scrollTween_.Kill();
  // The time follows the distance left, so a short correction takes less time than a nearly full
  // item.
  const float duration = std::fabs(targetOffset - offset_) / kGlideSpeed;
  isScrolling_ = true;
  // The target is kept apart from currentIndex_, which must stay on the old song during the glide
  // because the offset is still measured from it.
  targetIndex_ = index;
  scrollTween_ = engine::Tween::To([this] { return offset_; }, [this](float v) { offset_ = v; }, targetOffset, duration)
                     .SetEase(engine::Ease::OutCirc)
                     .OnUpdate([this] {
                       if (songs_) coverAnimation_->UpdateCovers(currentIndex_, offset_, *songs_);
                     })
                     .OnComplete([this] { OnScrollComplete(); });
}

// Reached when the glide ends, or early from OnBeginDrag. A swipe that falls back to the same song
// passes through here too, which is how its buttons and the mask's resting width return.
void RecommendSubPanelMediator::OnScrollComplete() {
  if (!songs_ || songs_->empty()) return;
  const int target = targetIndex_;
  SelectSong(target);
  RefreshButtons(MusicCenter::Instance()->GetMusicInfo((*songs_)[static_cast<size_t>(target)].musicId));
  offset_ = 0.f;
  TweenMaskWidth(maskWidth_);
  isScrolling_ = false;
}

void RecommendSubPanelMediator::TweenMaskWidth(float width) {
  // The running tween is stopped first, so that two of them do not pull the width in different
  // directions. The height is held at its present value.
  maskTween_.Kill();
  engine::RectTransform* mask = view()->m_Mask;
  if (!mask) return;
  maskTween_ = engine::Tween::To([mask] { return mask->SizeDelta(); },
                                 [mask](engine::Vec2 v) { mask->SetSizeDelta(v); },
                                 engine::Vec2{width, mask->SizeDelta().y}, 0.2f);
}

}  // namespace Korvane
