/*
 * Presents how a finished song went and takes the player on from there. BeforeShow copies the
 * opening data, looks up the songs and subscribes to the music player and the coin events;
 * DoShowLogic then parks the widgets off to the sides and slides them in. The coin row's landing
 * starts the count-up, and a timer of the same length brings the buttons and runs the popup queue.
 * The stages pass their state on through fields, so a stage must not run before the one that fills
 * them. AfterHide cancels tweens, subscriptions and the count-up timer, so that nothing acts on a
 * hidden panel.
 */
#include "ui/screens/result/win_fail_panel.h"

#include <algorithm>
#include <memory>
#include <cmath>
#include <utility>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/services/ab_test.h"
#include "data/tables/table_helper.h"
#include "engine/anim/animator.h"
#include "engine/io/log.h"
#include "engine/render/particle_system.h"
#include "flow/game_logic.h"
#include "framework/components/animation_event_loader.h"
#include "framework/events/event_center.h"
#include "framework/extensions/rect_extension.h"
#include "framework/prefs/player_prefs.h"
#include "framework/tools/tools_util.h"
#include "gameplay/chart/level_inputs.h"
#include "gameplay/effects/scene_animators.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_messages.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/play/start_in.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/music_player.h"
#include "ui/items/fly_coin.h"
#include "ui/items/ui_ads.h"
#include "ui/items/ui_sound.h"
#include "ui/screens/result/result_sdk.h"
#include "ui/widgets/layout_fitters.h"
#include "ui/widgets/shop_widgets.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;
using Halden::CanvasGroupExtension;
using Halden::EventID;
namespace TableColumns = Halden::Excel2Json::Export::TableColumns;
using Halden::Excel2Json::Export::TableHelper;

namespace {

// Fixed analytics texts of the screen.
constexpr const char* kSceneWin = "win";
constexpr const char* kSceneFail = "fail";
constexpr const char* kUeEvent = "ue";

// Like the helpers below, accepts a null widget and does nothing, so callers pass view fields
// without testing them.
void SetValid(engine::CanvasGroup* group, bool valid) {
  if (group) CanvasGroupExtension::SetValid(*group, valid);
}
void SetLayout(LayoutElementView* layout, bool valid) {
  if (layout) layout->SetValid(valid);
}
void StopAndClear(engine::ParticleSystem* fx) {
  if (!fx) return;
  fx->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
  fx->Clear();
}
void SetRotationZero(engine::RectTransform* rect) {
  if (rect) rect->GetTransform().SetLocalEulerAngles({0.f, 0.f, 0.f});
}
engine::Vec2 PositionOf(engine::RectTransform* rect) { return rect ? rect->AnchoredPosition() : engine::Vec2(0.f); }
// Moves the rectangle sideways only: the current y is read back and written again.
void SetX(engine::RectTransform* rect, float x) {
  if (rect) rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
}
// A missing rectangle counts as zero wide, which turns the slide and roll distances built on it
// into zero.
float WidthOf(engine::RectTransform* rect) { return rect ? rect->Size().x : 0.f; }

// A tween of a rectangle's anchored position, on the entrance's ease.
engine::Tween MoveTo(engine::RectTransform* rect, engine::Vec2 end, float delay) {
  // The tween holds a Ref, not the raw pointer, because it may still tick after the rectangle is
  // gone; the getter then yields zero and the setter does nothing.
  engine::Ref<engine::RectTransform> ref(rect);
  return engine::Tween::To([ref] { return ref.Get() ? ref.Get()->AnchoredPosition() : engine::Vec2(0.f); },
                           [ref](engine::Vec2 v) {
                             if (engine::RectTransform* r = ref.Get()) r->SetAnchoredPosition(v);
                           },
                           end, WinFailPanelMediator::EntranceSeconds)
      .SetEase(engine::Ease::OutCirc)
      .SetDelay(delay);
}

// With no WorldCache instance the answer is false, so the callers treat the level as an ordinary
// one.
bool InLoopScene() {
  return WorldCache::HasInstance() && WorldCache::Instance()->LoadSceneType == LoadSceneType::LoopScene;
}

}  // namespace

float WinFailPanelMediator::CountUpSeconds(int32_t percent) {
  const float t = std::clamp(static_cast<float>(percent) / 100.f, 0.f, 1.f);
  // For 40 percent t is 0.4 and the result 0.5 + 0.5 * 0.4 = 0.7 s. Percentages below 0 or above
  // 100 are clamped first, so the result stays between 0.5 and 1 s.
  return MinCountSeconds + (MaxCountSeconds - MinCountSeconds) * t;
}

// The entrance tweens' completion callbacks capture this, so they must be killed before the object
// goes.
WinFailPanelMediator::~WinFailPanelMediator() { KillTweens(); }

// An unchecked cast: it holds only while the panel is bound to a WinFailPanel view.
views::WinFailPanel* WinFailPanelMediator::view() const { return static_cast<views::WinFailPanel*>(View()); }

// The same total-coin widget that BeforeShow hands to PlayFlyCoin; null while there is no view.
engine::RectTransform* WinFailPanelMediator::GetCoinFlyPoint() { return view() ? view()->m_ImgTotalCoin : nullptr; }

bool WinFailPanelMediator::WaitsForPlayer() const {
  // countedUp_ comes first because hasPopupQueue_ is not set until OnCountUpDone; before that a
  // false there would look like "no queue".
  return IsVisible() && countedUp_ && (!hasPopupQueue_ || queueDone_);
}

// One-time wiring: button clicks, clip events and the event listener. What has to be fresh on a
// show is reset again in BeforeShow.
void WinFailPanelMediator::Init() {
  UIPanel::Init();
  views::WinFailPanel* v = view();
  StopAndClear(v->m_VFX_BtnVideo);
  StopAndClear(v->m_VFX_CD);
  if (v->m_CDRing) v->m_CDRing->SwitchOff();
  for (engine::Button* btn : std::initializer_list<engine::Button*>{
           v->m_BtnReplay_MultiImageButton, v->m_BtnReturn_MultiImageButton, v->m_BtnVideoNext_MultiImageButton,
           v->m_BtnLike, v->m_BtnGiveUp_MultiImageButton, v->m_BtnShare_MultiImageButton, v->m_CoinInfo})
    if (btn) clicks_.push_back(btn->onClick.Subscribe([this, btn] { OnBtnClick(btn); }));
  SetLayout(v->m_BtnReplayLayout, false);
  SetLayout(v->m_BtnVideoNextLayout, false);
  // The ring pulses ride on the buttons' drop and idle clips.
  for (engine::Animator* animator : {v->m_BtnReplay_Animator, v->m_BtnVideoNext_Animator}) {
    if (!animator) continue;
    Halden::AnimatorEventLoader* loader = Halden::AnimatorEventLoader::BuildBind(*animator, true);
    // Clips are looked up by name; a name the animator lacks gives an empty ClipRef instead of
    // inserting a map entry.
    const auto clips = Halden::StaticUtlis::GetAnimatorClipsToDic(*animator);
    auto clip = [&](const char* name) {
      auto it = clips.find(name);
      return it == clips.end() ? Halden::ClipRef() : it->second;
    };
    const Halden::ClipRef start = clip(WinFailTexts::RETRY_START), loop = clip(WinFailTexts::RETRY_LOOP);
    // One run of the drop clip fires three pulses and one run of the idle clip two, at these times
    // into the clip.
    for (float at : {0.11f, 0.556f, 0.778f}) loader->AddEvent(start, at, [this] { PlayRingEffect(); });
    for (float at : {0.667f, 0.833f}) loader->AddEvent(loop, at, [this] { PlayRingEffect(); });
  }
  ResetRingEffects();
  listener_ = std::make_unique<Halden::EventListener>(this, true);
  // The listener starts disabled; BeforeShow enables it and AfterHide disables it again, so
  // HandleEvent reacts only while the panel is up.
  listener_->DisableAll();
}

// The keyed texts (the title, the score's, the buttons'), once per language.
void WinFailPanelMediator::LoadStaticTxt() {
  UIPanel::LoadStaticTxt();
  if (engine::SceneObject* root = ViewObject()) LoadKeyedTexts(*root);
}

void WinFailPanelMediator::BeforeShow() {
  UIPanel::BeforeShow();
  // The pointer form of any_cast gives null for empty data or another type, so a wrong opening
  // ends in the UIError below instead of a bad_any_cast.
  const auto* open = std::any_cast<WinFailData>(&_dataOpen);
  if (!open) throw UIError("WinFaill opened without its WinFailData");
  data_ = *open;
  // Shared with whoever opened the screen, and it may be null: OnCountUpDone and HandleEvent test
  // it before use.
  queue_ = data_.PopUpQueue;
  UISound::Play(SoundNames::SuccessAni);
  // The banner is on by default: it is skipped only when the AB test service exists and its value
  // is the off switch.
  if (!ABTest::HasInstance() || ABTest::Instance().rc_end_panel_is_show_banner != StartIn::kSwitchOff)
    UIAds::ShowBanner(BannerScene::WinFail);
  views::WinFailPanel* v = view();
  SetLayout(v->m_BtnReplayLayout, false);
  SetLayout(v->m_BtnVideoNextLayout, false);
  SetLayout(v->m_BtnGiveUp_LayoutElementView, false);
  SetValid(v->m_BtnShare_CanvasGroup, false);
  StopAndClear(v->m_VFX_CD);
  ResetRingEffects();
  if (v->m_CDRing) v->m_CDRing->SwitchOff();
  // Must come before the NextUnlocked call below, which looks up the nextId_ that SetData fills.
  SetData();
  // The ad mark shows while the next song is locked, when Next leads to a video instead of
  // straight into the level.
  SetLayout(v->m_ImgAD, !NextUnlocked());
  if (v->m_ImgCDCover) v->m_ImgCDCover->SetSprite(UIHelper::GetCoverPlaceholder());
  // The run's coins are already in the balance; the label shows the balance without them and
  // the flying coins count it up, so it never drops back before it rises.
  const int64_t arriving = data_.CoinNum >= 1 ? data_.CoinNum : 0;
  // With a balance of 520 and 20 coins won the label starts at 500. A negative CoinNum counts as
  // 0, and the max keeps the label from going below zero.
  v->m_TxtTotalCoin->SetText(std::to_string(std::max<int64_t>(SaveData::Coin() - arriving, 0)));
  UIHelper::PlayFlyCoin(v->m_MusicBar, v->m_ImgTotalCoin, data_.CoinNum);
  // Drops what an earlier show may have left connected, so that the player's signal is not handled
  // twice.
  Unsubscribe();
  if (MusicCenter::HasInstance() && MusicCenter::Instance()->MusicPlayer) {
    // The player is remembered beside the connection id, so that Unsubscribe can tell whether the
    // music centre still has the same one.
    watchedPlayer_ = MusicCenter::Instance()->MusicPlayer;
    playerWatch_ = watchedPlayer_->OnMusicPlayerStateChanged.Connect(
        [this](MusicPlayer& player) { OnMusicPlayerStateChanged(player); });
  }
  // Two sources write this label: a change of the saved balance sets the true total, while the
  // flying coins set the running value they carry.
  coinChanged_ = SaveData::OnCoinValueChanged.Subscribe(
      [this] { view()->m_TxtTotalCoin->SetText(std::to_string(SaveData::Coin())); });
  coinFlying_ = FlyCoinController::OnCoinModifyEvent().Subscribe(
      [this](int32_t value) { view()->m_TxtTotalCoin->SetText(std::to_string(value)); });
  // The configuration decides when the interstitial comes: here, as the screen opens, or later on
  // the ways into the next level (OnNextClick, OnVideoUnlockSuccess, AutoNext).
  // TryShowInterstitial reads data_, so data_ must be filled by now.
  if (!GameConfig::ShowWinFailInterAfter()) TryShowInterstitial();
  listener_->EnableAll();
  // The count-down is kept but counts nothing: only its label is cleared.
  int32_t downTime = ABTest::HasInstance() ? ABTest::Instance().rc_end_panel_down_time : 0;
  // A setting of -1 is turned into 0 and written back to the AB test service, so later readers see
  // 0 as well.
  if (downTime == -1) {
    downTime = 0;
    if (ABTest::HasInstance()) ABTest::Instance().rc_end_panel_down_time = 0;
  }
  countDownTime_ = static_cast<float>(downTime);
  countDown_ = true;
  const auto& google = ResultSdkServices::Current().GoogleChannel;
  // The label is also cleared when no channel function is set, as the test needs both the function
  // and a true answer.
  if (!(google && google()) || downTime == 0) StopCountDown();
  const int32_t backBtn = ABTest::HasInstance() ? ABTest::Instance().rc_close_settle_back_btn : -1;
  // Only the value 1 takes the return button away; the fallback of -1, used without the AB test
  // service, leaves it shown.
  SetValid(v->m_BtnReturn_CanvasGroup, backBtn != 1);
  // A win in a loop scene moves the loop map on.
  if (data_.GameWinFlag && InLoopScene()) {
    GameConfig::LoopSceneIndex += 1;
    // The index wraps to the first map: with a maximum of 3, index 2 becomes 3, and 3 <= 3 sets it
    // to 0. The wrapped value is the one saved below.
    if (GameConfig::LoopSceneMaxIndex <= static_cast<float>(GameConfig::LoopSceneIndex)) GameConfig::LoopSceneIndex = 0;
    Halden::PlayerPrefTools::SetString(StartIn::kLoopSceneIndexKey, std::to_string(GameConfig::LoopSceneIndex));
    Halden::PlayerPrefTools::Save();
  }
}

void WinFailPanelMediator::SetData() {
  const MusicInfo& next = MusicCenter::Instance()->GetMusicInfo(data_.NextSong);
  nextId_ = next.musicId;
  // Clears the stage flags of the previous show; WaitsForPlayer would otherwise answer true before
  // this count-up has run.
  hasPopupQueue_ = false;
  queueDone_ = false;
  countedUp_ = false;
  const auto& tutorials = TableHelper::AllTables().TutorialLevel;
  // A tutorial level takes its names from its own table row; if that row is missing, the ordinary
  // song record is used instead.
  if (data_.IsTutorial && tutorials.Has(TableColumns::Id, data_.TutorialLevelId)) {
    const auto& row = tutorials(TableColumns::Id, data_.TutorialLevelId);
    songName_ = row.SongName;
    singer_ = row.Singer;
  } else {
    const MusicInfo& current = MusicCenter::Instance()->GetMusicInfo(data_.CurentMusicID);
    songName_ = current.musicName;
    singer_ = current.singerName;
  }
}

bool WinFailPanelMediator::NextUnlocked() const {
  // A song with no saved record counts as locked. The Has test goes first, so FindMusicData is
  // asked only for songs that have one.
  return SaveData::HasMusicData(nextId_) && SaveData::FindMusicData(nextId_).IsUnlock;
}

void WinFailPanelMediator::DoShowLogic() {
  UIPanel::DoShowLogic();
  ResetView();
  PlayEntrance();
}

// Puts the widgets into their state before the entrance. It must run before PlayEntrance, which
// reads the rowPositions_ stored here.
void WinFailPanelMediator::ResetView() {
  views::WinFailPanel* v = view();
  // Blocks touches until OnCountUpDone lifts it, so no button can be pressed during the slide and
  // the count.
  SetValid(v->m_TouchForbid, true);
  if (v->m_ImgGrade_RectTransform) v->m_ImgGrade_RectTransform->GetTransform().SetLocalScale({0.f, 0.f, 0.f});
  // The circle and its percentage belong to a failure and the grade to a win; the two sets are
  // switched opposite to each other.
  SetValid(v->m_Circle, !data_.GameWinFlag);
  SetValid(v->m_TxtPercentNum2_CanvasGroup, !data_.GameWinFlag);
  SetValid(v->m_ImgGrade_CanvasGroup, data_.GameWinFlag);
  SetValid(v->m_ImgUnFinish, false);
  SetValid(v->m_ImgNewRecord, false);
  if (data_.GameWinFlag) {
    if (v->m_ImgBgLight_CanvasGroup) v->m_ImgBgLight_CanvasGroup->SetAlpha(0.f);
    v->m_ImgGrade_Image->SetSprite(UIHelper::GetIcon(GameConfig::GetGradeIcon(GameConfig::CalculateGrade(data_.TpRatio))));
  } else if (v->m_ImgBgLight_CanvasGroup) {
    v->m_ImgBgLight_CanvasGroup->SetAlpha(1.f);
  }
  for (engine::Text* text : {v->m_TxtPerfectScore, v->m_TxtGreatScore, v->m_TxtMIssScore, v->m_TxtScoreNum,
                             v->m_TxtCoinNum, v->m_TxtExpNum})
    text->SetText(WinFailTexts::COUNT_START);
  v->m_TxtPercentNum2_Text->SetText(WinFailTexts::PERCENT_START);
  v->m_circle1->SetFillAmount(0.f);
  v->m_TxtCrnSongName->SetText(songName_ + WinFailTexts::NAME_SEPARATOR + singer_ + WinFailTexts::NAME_END);
  // The width of the main area is the slide distance, wide enough to scale with the layout.
  const float w = WidthOf(v->m_main);
  SetX(v->m_MusicBar, w);
  engine::RectTransform* rows[] = {v->m_perfectbg, v->m_greatbg, v->m_missbg, v->m_scorebg, v->m_coinbg, v->m_expbg};
  for (size_t i = 0; i < std::size(rows); ++i) {
    // The resting place is recorded before SetX moves the row away; the other way round, the row
    // would slide to its off-side position. With a width of 1000 the first three rows start at x
    // -1000 and the last three at 1000.
    rowPositions_[i] = PositionOf(rows[i]);
    SetX(rows[i], i < 3 ? -w : w);
  }
  ShowNextSong();
}

void WinFailPanelMediator::PlayEntrance() {
  views::WinFailPanel* v = view();
  // Clears the last show's tweens first, so that two tweens never pull the same row.
  KillTweens();
  // The music bar rests at x 0 and keeps its y. The preview waits for it to arrive, and the
  // player's reply to that preview is what sets the disc spinning.
  tweens_.push_back(MoveTo(v->m_MusicBar, {0.f, PositionOf(v->m_MusicBar).y}, 0.f).OnComplete([this] {
    PlayNextSongPreview();
  }));
  // Same order as in ResetView: index i must mean the same row here, in kDelays and in
  // rowPositions_.
  engine::RectTransform* rows[] = {v->m_perfectbg, v->m_greatbg, v->m_missbg, v->m_scorebg, v->m_coinbg, v->m_expbg};
  constexpr float kDelays[] = {0.f, 0.1f, 0.2f, 0.2f, 0.1f, 0.f};
  for (size_t i = 0; i < 6; ++i) {
    engine::Tween move = MoveTo(rows[i], rowPositions_[i], kDelays[i]);
    // Index 4 is the coin row: it lands after 0.1 + 0.5 = 0.6 s, and the count starts then, 0.1 s
    // before the two rows delayed by 0.2 s are in place.
    if (i == 4) move.OnComplete([this] { StartCountUp(); });
    tweens_.push_back(std::move(move));
  }
}

void WinFailPanelMediator::StartCountUp() {
  views::WinFailPanel* v = view();
  // One length drives the counters, the failure circle, the settlement sound and the closing
  // timer, so they end together.
  const float d = CountUpSeconds(data_.PercentNum);
  if (data_.GameWinFlag) {
    engine::Ref<engine::RectTransform> grade(v->m_ImgGrade_RectTransform);
    engine::Ref<engine::CanvasGroup> light(v->m_ImgBgLight_CanvasGroup);
    // ResetView left the grade at scale 0; it is set to the tween's first value here, then shrinks
    // to 1 as if stamped on.
    if (grade.Get()) grade.Get()->GetTransform().SetLocalScale({10.f, 10.f, 10.f});
    engine::Sequence seq = engine::Sequence::Create();
    seq.Append(engine::Tween::Value(10.f, 1.f, 0.3f, [grade](float s) {
                 if (engine::RectTransform* r = grade.Get()) r->GetTransform().SetLocalScale({s, s, s});
               }).SetEase(engine::Ease::InCirc));
    // Runs after the stamp, so the win sequence takes 0.3 + 0.5 = 0.8 s whatever d is.
    seq.Append(engine::Tween::Value(0.f, 1.f, 0.5f, [light](float a) {
      if (engine::CanvasGroup* g = light.Get()) g->SetAlpha(a);
    }));
    tweens_.push_back(seq);
  } else {
    engine::Ref<engine::Text> text(v->m_TxtPercentNum2_Text);
    engine::Ref<engine::Image> fill(v->m_circle1);
    engine::Ref<engine::CanvasGroup> unfinished(v->m_ImgUnFinish);
    // The label shows whole percents rounded down while the circle fills smoothly: at 45.7 it
    // reads 45% with a fill of 0.457. The unfinished mark appears when the count stops.
    tweens_.push_back(engine::Tween::Value(0.f, static_cast<float>(data_.PercentNum), d,
                                           [text, fill](float value) {
                                             if (engine::Text* t = text.Get())
                                               t->SetText(std::to_string(static_cast<int>(std::floor(value))) +
                                                          WinFailTexts::PERCENT_SUFFIX);
                                             if (engine::Image* f = fill.Get()) f->SetFillAmount(value / 100.f);
                                           })
                          .SetEase(engine::Ease::Linear)
                          .OnComplete([unfinished] {
                            if (engine::CanvasGroup* g = unfinished.Get()) SetValid(g, true);
                          }));
  }
  const std::pair<engine::Text*, int32_t> counters[] = {{v->m_TxtPerfectScore, data_.PerfectNum}, {v->m_TxtGreatScore, data_.GreatNum},
                                                        {v->m_TxtMIssScore, data_.MissNum},       {v->m_TxtScoreNum, data_.Score},
                                                        {v->m_TxtCoinNum, data_.CoinNum},         {v->m_TxtExpNum, data_.ExpNum}};
  for (const auto& [label, target] : counters) {
    // The callbacks capture a Ref to the label and not this, so a late tick finds a missing label
    // and returns.
    engine::Ref<engine::Text> text(label);
    const bool coins = label == v->m_TxtCoinNum;
    // The coin sound follows the counter's changes, but no closer together than the fly-coin
    // sound's gap: a large count changes its text every frame.
    auto lastSound = std::make_shared<double>(-1e9);
    tweens_.push_back(engine::Tween::Value(0.f, static_cast<float>(target), d, [text, coins, lastSound](float value) {
      engine::Text* t = text.Get();
      if (!t) return;
      const std::string shown = std::to_string(static_cast<int>(std::floor(value)));
      // Compares with the text on the label, so frames that round down to the same number are
      // silent, and a run without coins stays at 0 and makes no sound.
      if (coins && shown != t->GetText()) {
        const double now = t->GetEngine().Time().Now();
        if (now - *lastSound >= FlyCoinController::CoinSoundGap) {
          *lastSound = now;
          UISound::Play(SoundNames::GetCoin);
        }
      }
      t->SetText(shown);
    }));
  }
  UISound::Requested().Raise(SoundNames::ScoreSettlement);
  if (Sounds::HasInstance()) {
    // A failing sound is logged and passed over; an exception leaving this method would skip the
    // timer below, and the buttons would never come.
    try {
      Sounds::Instance()->PlayPingPong(SoundNames::ScoreSettlement, d);
    } catch (const std::exception& e) {
      engine::Log::Warning("result: ", e.what());
    }
  }
  if (countUpEnd_) countUpEnd_->ClearAction();
  // This timer, not a tween's completion, ends the count-up. The handle is kept so that AfterHide
  // can cancel it.
  countUpEnd_ = Halden::TimerManager::Instance()->WaitUpdateTimeToDo(d, [this] { OnCountUpDone(); });
}

void WinFailPanelMediator::OnCountUpDone() {
  countUpEnd_.reset();
  views::WinFailPanel* v = view();
  // A record mark needs a win too: a failed run with NewRecordFlag set shows none.
  if (data_.NewRecordFlag && data_.GameWinFlag) SetValid(v->m_ImgNewRecord, true);
  // The buttons are set up before the touch block is lifted, so the first touch already meets the
  // right ones.
  ShowButtons();
  SetValid(v->m_TouchForbid, false);
  countedUp_ = true;
  // From here on WaitsForPlayer also waits for queueDone_, and ReportUiAction stays silent if
  // there is a queue.
  hasPopupQueue_ = static_cast<bool>(queue_);
  ResultSdk::ReportWinFailOpen(data_.GameWinFlag, hasPopupQueue_);
  if (!queue_) return;
  // Worked out before the queue runs and captured by value: with FirstBossLevelId 3, two finished
  // songs give 2 + 1 <= 3 and the game moves on, three do not.
  const bool autoNext = GameConfig::GetCurrentFinishTimes() + 1 <= GameConfig::FirstBossLevelId;
  queue_->Run([this, autoNext] {
    queueDone_ = true;
    if (autoNext) AutoNext();
  });
}

void WinFailPanelMediator::ShowButtons() {
  views::WinFailPanel* v = view();
  // The recording is stopped before CanShareRecord is asked, so the answer is about the finished
  // recording.
  ResultSdk::StopRecord();
  SetValid(v->m_BtnShare_CanvasGroup, ResultSdk::CanShareRecord());
  // Replay and Next exclude each other: a failure offers the first, a win the second.
  SetLayout(v->m_BtnReplayLayout, !data_.GameWinFlag);
  SetLayout(v->m_BtnVideoNextLayout, data_.GameWinFlag);
  if (data_.GameWinFlag) {
    if (v->m_VFX_BtnVideo) v->m_VFX_BtnVideo->Play();
    // After a win with a locked next song the share button just set is taken away again, and both
    // ads of this screen are hidden.
    if (!NextUnlocked()) {
      SetValid(v->m_BtnShare_CanvasGroup, false);
      UIAds::HideBanner(BannerScene::WinFail);
      UIAds::HideNative(NativeAdScene::WinFail);
    }
  }
  UISound::Play(SoundNames::ButtonDrop04);
  if (landSound_) landSound_->ClearAction();
  // Follows the drop sound by 0.3 s; the handle lets AfterHide cancel it when the panel closes
  // sooner.
  landSound_ = Halden::TimerManager::Instance()->WaitUpdateTimeToDo(0.3f, [] { UISound::Play(SoundNames::ButtonLanding02); });
  engine::Animator* animator = data_.GameWinFlag ? v->m_BtnVideoNext_Animator : v->m_BtnReplay_Animator;
  if (animator) {
    animator->ResetTrigger(WinFailTexts::TRIGGER_PLAY);
    animator->SetTrigger(WinFailTexts::TRIGGER_PLAY);
  }
}

void WinFailPanelMediator::PlayRingEffect() {
  views::WinFailPanel* v = view();
  ++ringCounter_;
  // The counter is raised first, so call 1 uses ring pair 2, call 2 pair 1, and so on. Alternating
  // lets a pulse fade out on one pair while the next starts on the other.
  const bool second = ringCounter_ % 2 == 1;
  engine::CanvasGroup* groups[] = {second ? v->m_RingEffect2_CanvasGroup : v->m_RingEffect1_CanvasGroup,
                                   second ? v->m_RingEffect2_CanvasGroup_2 : v->m_RingEffect1_CanvasGroup_2};
  engine::ClipPlayer* clips[] = {second ? v->m_RingEffect2_Animation : v->m_RingEffect1_Animation,
                                 second ? v->m_RingEffect2_Animation_2 : v->m_RingEffect1_Animation_2};
  // Both halves of the pair are stopped and hidden before either plays, so they restart from the
  // beginning together.
  for (int i = 0; i < 2; ++i) {
    if (groups[i]) groups[i]->SetAlpha(0.f);
    if (clips[i]) clips[i]->Stop();
  }
  for (engine::ClipPlayer* clip : clips)
    if (clip) clip->Play(WinFailTexts::BTN_NEXT_BOTTOM);
}

void WinFailPanelMediator::ResetRingEffects() {
  views::WinFailPanel* v = view();
  for (engine::CanvasGroup* g : {v->m_RingEffect1_CanvasGroup, v->m_RingEffect2_CanvasGroup, v->m_RingEffect1_CanvasGroup_2,
                                 v->m_RingEffect2_CanvasGroup_2})
    if (g) g->SetAlpha(0.f);
  for (engine::ClipPlayer* c : {v->m_RingEffect1_Animation, v->m_RingEffect2_Animation, v->m_RingEffect1_Animation_2,
                                v->m_RingEffect2_Animation_2})
    if (c) c->Stop();
}

void WinFailPanelMediator::ShowNextSong() {
  views::WinFailPanel* v = view();
  nameRoll_.Kill();
  discSpin_.Kill();
  SetValid(v->m_MusicGrade_CanvasGroup, false);
  SetRotationZero(v->m_CD);
  // The resting x is half the mask's width to the left: -150 for a mask of 300. SongNameRoll
  // starts from here.
  SetX(v->m_TxtNexSongName_RectTransform, -WidthOf(v->m_MaskNextSongName) / 2.f);
  const MusicInfo& next = MusicCenter::Instance()->GetMusicInfo(nextId_);
  v->m_TxtNexSongName_Text->SetText(next.musicName + WinFailTexts::NAME_SEPARATOR + next.singerName + WinFailTexts::NAME_END);
  // Null for a song never saved; it then shows a score of 0 and no like mark.
  const MusicData* record = SaveData::HasMusicData(nextId_) ? &SaveData::FindMusicData(nextId_) : nullptr;
  v->m_TxtNextScoreNum->SetText(std::to_string(record ? record->Score : 0));
  // The grade indicator stays hidden; a finished song's grade is set for when it shows.
  if (record && record->FinishTime > 0)
    if (auto* image = v->m_MusicGrade_CanvasGroup ? v->m_MusicGrade_CanvasGroup->Owner().Get<engine::Image>() : nullptr)
      image->SetSprite(UIHelper::GetIcon(GameConfig::GetGradeIcon(GameConfig::CalculateGrade(record->TpRatio))));
  SetValid(v->m_ImgLike, record && record->IsLike);
}

void WinFailPanelMediator::PlayNextSongPreview() {
  // The preview is off unless the setting says on, so without the AB test service nothing plays
  // and the disc stays still.
  if (ABTest::HasInstance() && ABTest::Instance().rc_is_end_play_music == StartIn::kSwitchOn && MusicCenter::HasInstance() &&
      MusicCenter::Instance()->MusicPlayer)
    MusicCenter::Instance()->MusicPlayer->PlayBgm(nextId_);
}

void WinFailPanelMediator::OnMusicPlayerStateChanged(MusicPlayer& player) {
  // The disc's particles are cleared on any state change and come back only if the player is now
  // playing this screen's next song.
  StopAndClear(view()->m_VFX_CD);
  if (player.CurrentPreviewMusicId == nextId_ && player.GetClipState(nextId_) == PreviewClipState::Playing) StartDiscSpin();
}

void WinFailPanelMediator::StartDiscSpin() {
  views::WinFailPanel* v = view();
  if (v->m_VFX_CD) v->m_VFX_CD->Play();
  if (v->m_CDRing) v->m_CDRing->SwitchOn();
  discSpin_.Kill();
  engine::Ref<engine::RectTransform> cd(v->m_CD);
  // One full turn takes 5 s, or 72 degrees a second, repeated without end; the angle returns to
  // zero after each turn.
  discSpin_ = engine::Tween::Value(0.f, -360.f, 5.f, [cd](float z) {
                if (engine::RectTransform* r = cd.Get()) r->GetTransform().SetLocalEulerAngles({0.f, 0.f, z});
              })
                  .SetEase(engine::Ease::Linear)
                  .SetLoops(-1)
                  .OnStepComplete([cd] { SetRotationZero(cd.Get()); });
  SongNameRoll();
}

void WinFailPanelMediator::SongNameRoll() {
  views::WinFailPanel* v = view();
  const float m = WidthOf(v->m_MaskNextSongName);
  const float w = v->m_TxtNexSongName_Text->PreferredWidth();
  // A name narrower than the mask fits and stays at rest.
  if (w < m) return;
  nameRoll_.Kill();
  engine::Ref<engine::RectTransform> name(v->m_TxtNexSongName_RectTransform);
  auto setX = [name](float x) { SetX(name.Get(), x); };
  const float from = PositionOf(name.Get()).x;
  engine::Sequence seq = engine::Sequence::Create();
  // At 100 units a second from the resting x: with a mask of 300 and a name of 500 it goes from
  // -150 to -650 in 5 s, jumps to 150 and comes back to -150 in 3 s. Ending at the starting x is
  // what makes the loop seamless.
  seq.Append(engine::Tween::Value(from, -m / 2.f - w, w / 100.f, setX).SetEase(engine::Ease::Linear));
  seq.AppendCallback([setX, m] { setX(m / 2.f); });
  seq.Append(engine::Tween::Value(m / 2.f, -m / 2.f, m / 100.f, setX).SetEase(engine::Ease::Linear));
  seq.SetLoops(-1);
  nameRoll_ = seq;
}

// Called on the ways out of the screen; the disc and the name are put back at rest, not frozen
// midway.
void WinFailPanelMediator::StopNextSongMotion() {
  views::WinFailPanel* v = view();
  nameRoll_.Kill();
  discSpin_.Kill();
  SetRotationZero(v->m_CD);
  SetX(v->m_TxtNexSongName_RectTransform, -WidthOf(v->m_MaskNextSongName) / 2.f);
}

void WinFailPanelMediator::StopCountDown() {
  countDown_ = false;
  view()->m_DownTimeText->SetText("");
}

void WinFailPanelMediator::TryShowInterstitial() {
  // The failure is tested first, so a lost tutorial counts as Lose and not as a tutorial scene.
  const InterstitialScene scene = !data_.GameWinFlag ? InterstitialScene::Lose
                                  : data_.IsTutorial ? InterstitialScene::TutorialWin
                                                     : InterstitialScene::Win;
  // The second argument is the loop map counted from one, or 0 outside a loop scene: index 2 is
  // sent as 3.
  ResultSdk::TryShowInter(scene, std::to_string(InLoopScene() ? GameConfig::LoopSceneIndex + 1 : 0));
}

void WinFailPanelMediator::ReportUiAction(const char* action) {
  // Reports a press only on a screen without a popup queue; ReportUe is sent in both cases and
  // names the queue's state instead.
  if (hasPopupQueue_) return;
  ResultSdk::ReportEvent(kUeEvent, {{"scene", data_.GameWinFlag ? kSceneWin : kSceneFail}, {"ue_action", action}});
}

void WinFailPanelMediator::ReportUe() {
  ResultSdk::Report(kUeEvent, {{"result", data_.GameWinFlag ? "win" : "fail"},
                                       {"panel", "win_fail"},
                                       {"song", data_.CurentMusicID},
                                       {"queue", queue_ && queue_->HasPending() ? "pending" : "empty"}});
}

// Matches the pressed button by pointer; GiveUp and Return both lead home.
void WinFailPanelMediator::OnBtnClick(engine::Button* btn) {
  UIPanel::OnBtnClick(btn);
  views::WinFailPanel* v = view();
  if (btn == v->m_BtnVideoNext_MultiImageButton) OnNextClick();
  else if (btn == v->m_BtnReplay_MultiImageButton) OnReplayClick();
  else if (btn == v->m_BtnGiveUp_MultiImageButton || btn == v->m_BtnReturn_MultiImageButton) OnHomeClick();
  else if (btn == v->m_BtnLike) OnLikeClick();
  else if (btn == v->m_BtnShare_MultiImageButton) OnShareClick();
  else if (btn == v->m_CoinInfo) {
    UISound::Play(SoundNames::NormalClick);
    UIHelper::OpenGetCoinPanelFor(GetCoinSource::GetCoinBtn, *this);
  }
}

void WinFailPanelMediator::OnNextClick() {
  StopNextSongMotion();
  UISound::Play(SoundNames::NormalClick);
  ReportUe();
  const RewardedVideoScene scene = data_.GameWinFlag ? RewardedVideoScene::Win : RewardedVideoScene::Lose;
  if (NextUnlocked()) {
    ReportUiAction("click_btn_next_level");
    // Counts the songs played on to in a row; OnVideoUnlockSuccess and AutoNext raise it too, and
    // OnHomeClick reports and clears it for a new user.
    if (GameManager::HasInstance()) GameManager::Instance()->contineSongNum += 1;
    if (GameConfig::ShowWinFailInterAfter()) TryShowInterstitial();
    GameConfig::nextMusicId = nextId_;
    // The result goes as the next level starts loading; it would stay over the new level.
    Close({});
    GameLogic::EnterNextLevel(nextId_, std::nullopt, data_.GameWinFlag, false);
  } else if (UIAds::HasVideo()) {
    // The level is not entered here: OnVideoUnlockSuccess does it once the video has been watched.
    // With no video ready, the no-ad panel gets the same callback.
    UIAds::ShowRewardedVideo(scene, [this] { OnVideoUnlockSuccess(); }, {});
  } else {
    UIHelper::OpenNoAdPanel(scene, [this] { OnVideoUnlockSuccess(); }, {}, {});
  }
  engine::Button* next = view()->m_BtnVideoNext_MultiImageButton;
  // The lock covers all three branches, so a second press cannot start another video or level for
  // 3 s. On the unlocked branch this runs after Close, so the view has to outlast that call.
  next->SetInteractable(false);
  if (nextUnlock_) nextUnlock_->ClearAction();
  // The timer may fire after the panel is gone, so it holds a Ref to the button and not this.
  engine::Ref<engine::Button> ref(next);
  nextUnlock_ = Halden::TimerManager::Instance()->WaitUpdateTimeToDo(NextLockSeconds, [ref] {
    if (engine::Button* b = ref.Get()) b->SetInteractable(true);
  });
}

void WinFailPanelMediator::OnVideoUnlockSuccess() {
  // The song is unlocked in the save before the level is entered; the rest repeats the unlocked
  // branch of OnNextClick.
  SaveData::UnlockSong(nextId_, true);
  if (GameManager::HasInstance()) GameManager::Instance()->contineSongNum += 1;
  if (GameConfig::ShowWinFailInterAfter()) TryShowInterstitial();
  GameConfig::nextMusicId = nextId_;
  Close({});
  GameLogic::EnterNextLevel(nextId_, std::nullopt, data_.GameWinFlag, false);
}

void WinFailPanelMediator::OnReplayClick() {
  ReportUiAction("click_btn_retry");
  ReportUe();
  UISound::Play(SoundNames::NormalClick);
  StopNextSongMotion();
  // The retry restarts the level in its own scene: the result must go, or it stays over the ride.
  Close({});
  // RetryFrom is fixed to Fail because ShowButtons offers Replay only after a failure.
  Halden::EventCenter::Instance()->Notice(EventID::GameRetry, RetryFrom::Fail);
}

void WinFailPanelMediator::OnHomeClick() {
  if (GameManager::HasInstance()) {
    GameManager& game = *GameManager::Instance();
    // Both conditions must hold, and the flag is cleared at once, so later trips home do not send
    // the property until it is set again.
    if (game.firstBackMainPanel && Halden::BoolPlayerPref::Get(Halden::BoolPrefKey::is_new_user)) {
      game.firstBackMainPanel = false;
      ResultSdk::SetUserProperty("new_user_contine_song_num", std::to_string(game.contineSongNum));
      game.contineSongNum = 0;
    }
  }
  ReportUiAction("click_btn_home");
  UISound::Play(SoundNames::NormalClick);
  StopNextSongMotion();
  // Closing is left to BackMain's callback, so the result stays up until BackMain calls it.
  GameLogic::BackMain([this] { Close({}); });
}

void WinFailPanelMediator::OnLikeClick() {
  SaveData::ChangeLikeState(nextId_, true);
  // The state is read back from the save after the change, so the sound and the mark follow what
  // was stored.
  const bool liked = SaveData::HasMusicData(nextId_) && SaveData::FindMusicData(nextId_).IsLike;
  UISound::Play(liked ? SoundNames::Collet : SoundNames::NormalClick);
  SetValid(view()->m_ImgLike, liked);
}

void WinFailPanelMediator::OnShareClick() {
  UISound::Play(SoundNames::NormalClick);
  // Asked again at the press, as the answer may have changed since ShowButtons.
  if (!ResultSdk::CanShareRecord()) return;
  // Once the share has succeeded the recording is cleared and the button hidden, so one recording
  // is shared once.
  ResultSdk::ShareRecord(songName_, [this] {
    ResultSdk::ClearRecord();
    SetValid(view()->m_BtnShare_CanvasGroup, false);
    UIHelper::ShowMessageById(1005011);
  });
}

void WinFailPanelMediator::AutoNext() {
  if (GameConfig::ShowWinFailInterAfter()) TryShowInterstitial();
  StopNextSongMotion();
  // With a locked next song the panel stays open and waits for the player; the interstitial and
  // the stop above have happened by then.
  if (!NextUnlocked()) return;
  if (GameManager::HasInstance()) GameManager::Instance()->contineSongNum += 1;
  Close({});
  GameLogic::EnterNextLevel(nextId_, std::nullopt, true, false);
}

void WinFailPanelMediator::HandleEvent(EventID id, const std::any& data) {
  // Any panel opening over this one ends the count-down.
  if (id == EventID::OnPanelOpen) {
    StopCountDown();
    return;
  }
  if (id != EventID::GetThreeOneReward || !queue_) return;
  // A payload of another type gives null and is ignored.
  const auto* model = std::any_cast<ThreeOneRewardModel>(&data);
  if (!model) return;
  switch (model->Type) {
    case ThreeOneRewardType::Motor:
      queue_->AddGetMotor(model->MotorId, MotorUnlockReason::three_one, true, std::nullopt, true);
      break;
    case ThreeOneRewardType::Pet:
      queue_->AddGetPet(model->PetId, PetUnlockReason::three_one, true, true);
      break;
    case ThreeOneRewardType::Skin:
      queue_->AddGetSkin(model->SkinId, SkinUnlockReason::three_one, true, true);
      break;
    // Coins need no popup; this case keeps them out of the log line below.
    case ThreeOneRewardType::Coin:
      break;
    default:
      engine::Log::Info("result: a three-choose-one pick of kind ", static_cast<int32_t>(model->Type), " queues nothing");
  }
}

// Also kills tweens that have finished or were never started, such as nameRoll_ before the first
// roll.
void WinFailPanelMediator::KillTweens() {
  for (engine::Tween& t : tweens_) t.Kill();
  tweens_.clear();
  nameRoll_.Kill();
  discSpin_.Kill();
}

void WinFailPanelMediator::Unsubscribe() {
  // The raw pointer is used only if the music centre still holds that very player; one that has
  // been replaced may be gone, and its connection with it.
  if (watchedPlayer_ && playerWatch_ && MusicCenter::HasInstance() && MusicCenter::Instance()->MusicPlayer == watchedPlayer_)
    watchedPlayer_->OnMusicPlayerStateChanged.Unsubscribe(playerWatch_);
  watchedPlayer_ = nullptr;
  playerWatch_ = 0;
  coinChanged_.Reset();
  coinFlying_.Reset();
}

// Returns the widgets to their hidden state and cuts what could call back. nextUnlock_ is left to
// run: its callback touches only the button, which must become pressable again for the next show.
void WinFailPanelMediator::AfterHide() {
  UIPanel::AfterHide();
  views::WinFailPanel* v = view();
  KillTweens();
  if (v->m_ImgCDCover) v->m_ImgCDCover->SetSprite(UIHelper::GetCoverPlaceholder());
  SetLayout(v->m_BtnReplayLayout, false);
  SetLayout(v->m_BtnVideoNextLayout, false);
  StopAndClear(v->m_VFX_BtnVideo);
  StopAndClear(v->m_VFX_CD);
  ResetRingEffects();
  UIAds::HideNative(NativeAdScene::WinFail);
  UIAds::HideBanner(BannerScene::WinFail);
  Unsubscribe();
  listener_->DisableAll();
  // Without this, closing during the count would let OnCountUpDone show buttons and run the queue
  // on a hidden panel.
  if (countUpEnd_) countUpEnd_->ClearAction();
  countUpEnd_.reset();
  if (landSound_) landSound_->ClearAction();
  landSound_.reset();
}

void WinFailPanelMediator::BeforeDispose() {
  KillTweens();
  Unsubscribe();
  // The listener is null if Init never ran.
  if (listener_) listener_->Dispose();
}

}  // namespace Korvane
