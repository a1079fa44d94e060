/*
 * Draws one song row of the music list and carries out its taps: preview, like, buy, start, or
 * unlock by video. SetData stores the song and then runs the separate refreshes, which the row or
 * its host can repeat alone after a change; they read the save, the preview player and the stored
 * song. Until the first SetData the row ignores taps and play states. Covers and the enter
 * animation finish later through callbacks that point at the row, so recycling and destruction
 * both cut them off.
 */
#include "ui/items/song_item_in_music.h"

#include <any>
#include <optional>
#include <utility>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "engine/ui/ui_tweens.h"
#include "flow/game_logic.h"
#include "framework/events/event_center.h"
#include "framework/extensions/rect_extension.h"
#include "gameplay/effects/scene_animators.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/music_player.h"
#include "startup/cover_icons.h"
#include "ui/framework/ui_helper.h"
#include "ui/items/item_rules.h"
#include "ui/items/ui_ads.h"
#include "ui/items/ui_sound.h"

namespace Korvane {

namespace {

void SetValid(engine::CanvasGroup* group, bool valid) {
  if (group) Halden::CanvasGroupExtension::SetValid(*group, valid);
}

void SetText(engine::Text* text, std::string value) {
  if (text) text->SetText(std::move(value));
}

void SetIcon(engine::Image* image, engine::SpriteRef sprite) {
  if (image) image->SetSprite(std::move(sprite));
}

const std::string& Localised(int32_t key) { return LanguageManager::Instance().GetValue(key); }

// Null while there is no music center; callers then treat the preview as absent.
MusicPlayer* PreviewPlayer() { return MusicCenter::HasInstance() ? MusicCenter::Instance()->MusicPlayer : nullptr; }

// Built once on the first call, so the frequent play state refreshes do not make a new string each
// time.
const std::string& PlayingIcon() {
  static const std::string name(kSongPlayingIcon);
  return name;
}
const std::string& IdleIcon() {
  static const std::string name(kSongIdleIcon);
  return name;
}

}  // namespace

void SongItemInMusicMediator::Bind() {
  SongItemInMusic::Bind();
  clicks_.clear();
  for (Halden::UI::GenerateCode::MultiImageButton* button :
       {m_Content_MultiImageButton, m_BtnLike, m_BtnBuy_MultiImageButton, m_BtnStart_MultiImageButton,
        m_BtnStartAd_MultiImageButton})
    if (button) clicks_.push_back(button->onClick.Subscribe([this, button] { OnClick(button); }));
}

void SongItemInMusicMediator::OnBeforeRecycle() {
  SongItemInMusic::OnBeforeRecycle();
  ClearCover();
  SetIcon(m_ImgSongCover_Image, UIHelper::GetCoverPlaceholder());
  // The cover turned while its song played; the row's next song starts upright and still.
  if (m_ImgSongCover_RotaLocalZ) {
    m_ImgSongCover_RotaLocalZ->SwitchOff();
    m_ImgSongCover_RotaLocalZ->GetTransform().SetLocalRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
  }
  ResetEnterAnimation();
}

void SongItemInMusicMediator::SetVisible(bool visible) { SetValid(m_SongItemInMusic, visible); }

void SongItemInMusicMediator::SetData(const MusicInfo& info) {
  // A reused row may still be sliding in for its former song, so it is put at rest first.
  // PlayEnterAnimation must therefore be called after SetData, which would otherwise cancel it.
  ResetEnterAnimation();
  info_ = info;
  bound_ = true;
  SetText(m_TxtSongName, ShortenName(info_.musicName));
  SetText(m_TxtAuthor, ShortenName(info_.singerName));
  const std::string& start = Localised(kStartKey);
  SetText(m_TxtStart, start);
  SetText(m_TxtStart_2, start);
  const MusicData& record = SaveData::FindMusicData(info_.musicId);
  SetText(m_TxtScore, std::to_string(record.Score));
  // A song never finished has no grade: with FinishTime 0 the badge is hidden and its old icon
  // does not matter.
  const bool graded = record.FinishTime > 0;
  SetValid(m_LvInfo_CanvasGroup, graded);
  if (graded) SetIcon(m_LvInfo_Image, UIHelper::GetIcon(GameConfig::GetGradeIcon(GameConfig::CalculateGrade(record.TpRatio))));
  RefreshLike();
  RefreshLock();
  // Without a player this call changes nothing, and the row keeps the play state it showed.
  RefreshPlayState(PreviewPlayer());
  RefreshCover();
}

void SongItemInMusicMediator::RefreshLike() {
  SetValid(m_StateLike, SaveData::FindMusicData(info_.musicId).IsLike);
}

void SongItemInMusicMediator::RefreshLock() {
  // A free song counts as unlocked even when the save has no unlock for it. A locked one offers
  // both ways in, coins and video, in place of the start button.
  const bool unlocked = SaveData::FindMusicData(info_.musicId).IsUnlock || info_.IsFree();
  SetValid(m_BtnStart_CanvasGroup, unlocked);
  SetValid(m_BtnBuy_CanvasGroup, !unlocked);
  SetValid(m_BtnStartAd_CanvasGroup, !unlocked);
  if (!unlocked) SetText(m_TxtCoin, std::to_string(info_.GetUnlockCost()));
}

void SongItemInMusicMediator::ClearCover() {
  if (cover_) cover_->Clear();
}

void SongItemInMusicMediator::RefreshCover() {
  // Shown first, so that every early return below, and the wait for an answer, leaves a valid
  // picture and not the cover of the former song.
  SetIcon(m_ImgSongCover_Image, UIHelper::GetCoverPlaceholder());
  ClearCover();
  if (GameConfig::IsLowDevice()) return;
  // With the covers loaded the answer is at hand: no request, nothing to wait for.
  if (engine::SpriteRef picture; CoverIcons::Instance()->FindLoadedCover(info_.musicId, picture)) {
    // A null picture here means the covers are loaded but this song has none; the placeholder
    // stays and nothing is requested.
    if (picture) SetIcon(m_ImgSongCover_Image, std::move(picture));
    return;
  }
  // A box nobody else holds any more (its request was answered) is taken again.
  if (!cover_ || cover_.use_count() > 1) cover_ = std::make_shared<Halden::ActionHandler<engine::SpriteRef>>();
  // The action points at this row, so the box must be emptied before the row goes away; recycling
  // and OnDestroyed do that.
  cover_->Bind([this](engine::SpriteRef picture) {
    SetIcon(m_ImgSongCover_Image, picture ? std::move(picture) : UIHelper::GetCoverPlaceholder());
  });
  // The request's callbacks hold the box weakly: a request that outlives the row does not keep the
  // box alive, and its answer is dropped.
  std::weak_ptr<Halden::ActionHandler<engine::SpriteRef>> box = cover_;
  CoverIcons::Instance()->LoadCoverAsync(
      info_.musicId,
      [box](engine::SpriteRef picture) {
        if (auto b = box.lock()) b->Invoke(std::move(picture));
      },
      [box] {
        // A failed load is passed on as a null picture, which the action above turns into the
        // placeholder.
        if (auto b = box.lock()) b->Invoke(nullptr);
      });
}

void SongItemInMusicMediator::RefreshPlayState(const MusicPlayer* player) {
  if (!bound_ || !player) return;
  const PreviewClipState state = player->GetClipState(info_.musicId);
  const bool loading = state == PreviewClipState::Loading;
  const bool playing = state == PreviewClipState::Playing;
  // While the clip loads, the play icon is made transparent and the loading mark takes its place.
  // The icon's sprite is not touched until the state is known.
  if (m_StatePlaying_CanvasGroup) m_StatePlaying_CanvasGroup->SetAlpha(loading ? 0.f : 1.f);
  if (!loading) SetIcon(m_StatePlaying_Image, UIHelper::GetIcon(playing ? PlayingIcon() : IdleIcon()));
  SetValid(m_StateLoading, loading);
  if (m_ImgSongCover_RotaLocalZ) {
    if (playing)
      m_ImgSongCover_RotaLocalZ->SwitchOn();
    else
      m_ImgSongCover_RotaLocalZ->SwitchOff();
  }
  // Loading already marks the row as active, so a tap shows at once, while the cover turns only
  // when the song really plays.
  SetValid(m_StateActive, playing || loading);
}

void SongItemInMusicMediator::HighlightIfMusic(std::string_view musicId) {
  // The host can pass one id to every row; a row without a song gets the normal colour.
  if (m_Bg) m_Bg->SetColor(bound_ && musicId == info_.musicId ? kHighlightColor : kNormalColor);
}

void SongItemInMusicMediator::OnClick(engine::Button* button) {
  if (!bound_) return;
  // A copy, because the event or the purchase below may lead the host to give this row another
  // song while the id is still needed.
  const std::string musicId = info_.musicId;
  if (button == m_Content_MultiImageButton) {
    UISound::Play(SoundNames::NormalClick);
    if (MusicPlayer* player = PreviewPlayer()) {
      // A tap toggles: a playing song pauses, a paused or stopped one plays, and one still loading
      // is left to finish.
      switch (player->GetClipState(musicId)) {
        case PreviewClipState::Playing: player->Pause(); break;
        case PreviewClipState::Pause:
        case PreviewClipState::Stop: player->PlayBgm(musicId); break;
        case PreviewClipState::Loading: break;
      }
    }
    // Preloading and choosing happen on each tap of the row, also when it paused the song or when
    // there is no player.
    GameLogic::PreloadSongClip(musicId);
    Halden::EventCenter::Instance()->Notice(Halden::EventID::ChooseSongListMusic, std::any(musicId));
  } else if (button == m_BtnLike) {
    // The state is changed first and then read back, so the sound fits the new state: a new like
    // plays Collet, a withdrawn one the plain click.
    SaveData::ChangeLikeState(musicId, true);
    UISound::Play(SaveData::FindMusicData(musicId).IsLike ? SoundNames::Collet : SoundNames::NormalClick);
    RefreshLike();
  } else if (button == m_BtnStart_MultiImageButton) {
    UISound::Play(SoundNames::NormalClick);
    EnterLevel();
  } else if (button == m_BtnBuy_MultiImageButton) {
    UISound::Play(SoundNames::NormalClick);
    const int32_t price = info_.GetUnlockCost();
    // Having exactly the price is enough: 100 coins buy a song that costs 100, while 99 open the
    // coin panel and leave the save untouched.
    if (SaveData::Coin() < price) {
      UIHelper::ShowMessageById(kNotEnoughCoinsKey);
      UIHelper::OpenGetCoinPanel(GetCoinSource::SongList, nullptr);
      UISound::Play(SoundNames::AddCoinBtn);
      return;
    }
    SaveData::BySong(SongSaveInfo::From(info_), true);
    UIHelper::ShowMessageById(kBoughtKey);
    // Reads the unlock from the save, so it has to come after the purchase.
    RefreshLock();
    EnterLevel();
  } else if (button == m_BtnStartAd_MultiImageButton) {
    UISound::Play(SoundNames::NormalClick);
    // Started before the video, so the clip can load while it plays.
    GameLogic::PreloadSongClip(musicId);
    // Captures only the song id and not the row, which may be recycled or show another song by the
    // time the reward is given. That is why it does not use the EnterLevel member, which reads
    // info_.
    auto reward = [musicId] {
      SaveData::UnlockSong(musicId, true);
      GameLogic::EnterLevel(musicId, StartFromType::MusicList, std::nullopt, false,
                            Halden::Excel2Json::Export::EnumSceneStyle::R5);
    };
    if (UIAds::HasVideo())
      UIAds::ShowRewardedVideo(RewardedVideoScene::MusicList, reward, nullptr);
    else
      UIHelper::OpenNoAdPanel(RewardedVideoScene::MusicList, reward, nullptr, nullptr);
  }
}

void SongItemInMusicMediator::EnterLevel() {
  GameLogic::EnterLevel(info_.musicId, StartFromType::MusicList, std::nullopt, false,
                        Halden::Excel2Json::Export::EnumSceneStyle::R5);
}

void SongItemInMusicMediator::ResetEnterAnimation() {
  // The delay is stopped before the tweens; left running, it would start the animation again on a
  // row already at rest.
  if (enterDelay_) enterDelay_->ClearAction();
  alphaTween_.Kill();
  moveTween_.Kill();
  if (m_Content_CanvasGroup) m_Content_CanvasGroup->SetAlpha(1.f);
  if (m_Content_RectTransform) m_Content_RectTransform->SetAnchoredPosition({0.f, 0.f});
}

void SongItemInMusicMediator::PlayEnterAnimation(float delay) {
  alphaTween_.Kill();
  moveTween_.Kill();
  if (enterDelay_) enterDelay_->ClearAction();
  // The start pose is set at once, even with a delay, so the row stays invisible while it waits
  // for its turn.
  if (m_Content_CanvasGroup) m_Content_CanvasGroup->SetAlpha(0.f);
  if (m_Content_RectTransform) m_Content_RectTransform->SetAnchoredPosition({kEnterOffsetX, 0.f});
  // Zero or a negative delay starts within this call, without a timer.
  if (delay <= 0.f) {
    StartEnterTweens();
    return;
  }
  Halden::TimerManager::Instance()->RewaitUpdateTimeToDo(enterDelay_, delay, [this] { StartEnterTweens(); });
}

void SongItemInMusicMediator::StartEnterTweens() {
  if (m_Content_CanvasGroup) {
    // Both tweens are kept in fields so that a later reset can stop them halfway; they run from
    // the current pose to full alpha and position zero.
    alphaTween_ = engine::tweens::Alpha(*m_Content_CanvasGroup, 1.f, kEnterTweenTime);
  }
  if (m_Content_RectTransform) {
    moveTween_ = engine::tweens::AnchorPos(*m_Content_RectTransform, {0.f, 0.f}, kEnterTweenTime);
  }
}

void SongItemInMusicMediator::OnDestroyed() {
  // Everything that could still call into this row, the cover, the timer, the tweens and the
  // clicks, is stopped before the base class tears down the views.
  ClearCover();
  if (enterDelay_) enterDelay_->ClearAction();
  alphaTween_.Kill();
  moveTween_.Kill();
  clicks_.clear();
  SongItemInMusic::OnDestroyed();
}

}  // namespace Korvane
