/*
 * Keeps a song list for the current mode and shows it through pooled rows. songs_ is the shared
 * state: SetMode and Search rebuild it, BindRows tells the list its length, and RenderItem fills a
 * row from it on request. Work on visible rows, such as highlighting, play state and the entry
 * animation, goes through ShownRows. The event listener and the player subscription are active
 * only between BeforeShow and AfterHide.
 */
#include "ui/screens/home/music_tab.h"

#include <algorithm>

#include "data/localisation/language_manager.h"
#include "data/save/save_data.h"
#include "engine/math/random.h"
#include "framework/components/graphic_colors.h"
#include "framework/events/event_center.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/music_player.h"
#include "ui/items/song_item_in_music.h"
#include "ui/items/ui_ads.h"
#include "ui/items/ui_sound.h"
#include "ui/screens/home/song_search.h"
#include "ui/widgets/ui_list.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;
using Halden::EventID;

namespace {
// Null while there is no music centre, so callers test the result before use.
MusicPlayer* PreviewPlayer() { return MusicCenter::HasInstance() ? MusicCenter::Instance()->MusicPlayer : nullptr; }

void SetAlpha(engine::CanvasGroup* group, float alpha) {
  if (group) group->SetAlpha(alpha);
}
}  // namespace

MusicSubPanelMediator::~MusicSubPanelMediator() { UIAds::CancelInter(interstitialTimer_); }

views::MusicSubPanel* MusicSubPanelMediator::view() const { return static_cast<views::MusicSubPanel*>(View()); }

std::vector<EventID> MusicSubPanelMediator::EventList() {
  return {EventID::OnSearchInputSubmit, EventID::ChooseSongListMusic};
}

// The payload is read as a string. A highlight event without one is ignored, while a search
// without one counts as an empty search and brings back the mode's full list.
void MusicSubPanelMediator::HandleEvent(EventID id, const std::any& data) {
  const auto* text = std::any_cast<std::string>(&data);
  if (id == EventID::ChooseSongListMusic) {
    if (!text) return;
    highlightId_ = *text;
    RefreshHighlight();
  } else if (id == EventID::OnSearchInputSubmit) {
    Search(text ? *text : std::string());
  }
}

void MusicSubPanelMediator::Init() {
  UISubPanel::Init();
  views::MusicSubPanel* v = view();
  for (engine::Button* btn : std::initializer_list<engine::Button*>{v->m_BtnAllSong, v->m_BtnNewSong, v->m_BtnFavourite,
                                                                   v->m_BtnSearch})
    clicks_.push_back(btn->onClick.Subscribe([this, btn] { OnBtnClick(btn); }));
  // The listener is created disabled: BeforeShow switches it on and AfterHide off, so a hidden tab
  // does not react to searches or highlight changes.
  listener_ = std::make_unique<Halden::EventListener>(this, true);
  listener_->DisableAll();
}

void MusicSubPanelMediator::LoadStaticTxt() {
  UISubPanel::LoadStaticTxt();
  views::MusicSubPanel* v = view();
  engine::Text* names[] = {v->m_TxtName_Text, v->m_TxtName_Text_2, v->m_TxtName_Text_3};
  for (size_t i = 0; i < 3; ++i) names[i]->SetText(LanguageManager::Instance().GetValue(kModeNameKeys[i]));
}

void MusicSubPanelMediator::BeforeShow() {
  UISubPanel::BeforeShow();
  listener_->EnableAll();
  // Every showing starts on all songs: a filter or another mode does not survive hiding.
  SetMode(ListMode::AllSong, false);
  if (MusicPlayer* player = PreviewPlayer())
    playerState_ = player->OnMusicPlayerStateChanged.Subscribe([this](MusicPlayer& p) { OnPlayerStateChanged(p); });
  // This has to follow SetMode, because the preview is picked from the rows that SetMode has just
  // bound.
  PlayRandomPreview();
  UIAds::CancelInter(interstitialTimer_);
  interstitialTimer_ = UIAds::ShowInter(InterstitialScene::MusicList, 0.5f);
}

// The pick is made among the rows on screen, not the whole of songs_, so the highlighted song is
// one the player can see. A row without a music id ends the attempt and leaves the old highlight.
void MusicSubPanelMediator::PlayRandomPreview() {
  const std::vector<std::pair<int, SongItemInMusicMediator*>> rows = ShownRows();
  // No row (an empty catalogue): no preview.
  if (rows.empty()) return;
  const int pick = engine::Random::Shared().Range(0, static_cast<int>(rows.size()));
  SongItemInMusicMediator* row = rows[static_cast<size_t>(pick)].second;
  const std::string id = row ? row->GetMusicId() : std::string();
  if (id.empty()) return;
  if (MusicPlayer* player = PreviewPlayer()) player->PlayBgm(id);
  highlightId_ = id;
  RefreshHighlight();
}

void MusicSubPanelMediator::AfterHide() {
  UISubPanel::AfterHide();
  listener_->DisableAll();
  UIAds::CancelInter(interstitialTimer_);
  view()->m_Content->ClearResetAll();
  playerState_.Reset();
  Halden::EventCenter::Instance()->Notice(EventID::OnMusicSubPanelClose, std::any());
}

void MusicSubPanelMediator::BeforeDispose() {
  UISubPanel::BeforeDispose();
  playerState_.Reset();
  if (listener_) listener_->Dispose();
}

void MusicSubPanelMediator::OnBtnClick(engine::Button* btn) {
  UISubPanel::OnBtnClick(btn);
  views::MusicSubPanel* v = view();
  if (btn == v->m_BtnSearch) {
    UISound::Play(SoundNames::NormalClick);
    Halden::EventCenter::Instance()->Notice(EventID::ShowSearchBar, std::any());
    return;
  }
  const ListMode modes[] = {ListMode::AllSong, ListMode::NewSong, ListMode::Favourite};
  engine::Button* buttons[] = {v->m_BtnAllSong, v->m_BtnNewSong, v->m_BtnFavourite};
  for (size_t i = 0; i < 3; ++i)
    if (btn == buttons[i]) {
      UISound::Play(SoundNames::NormalClick);
      SetMode(modes[i], true);
    }
}

// With onlyIfChanged set, tapping the current mode's button does nothing, so a search filter stays
// in place. BeforeShow passes false to force a rebuild, which also picks up likes changed while
// the tab was hidden. songs_ must be filled before BindRows, which takes its row count from it,
// and the animation comes last because it needs bound rows.
void MusicSubPanelMediator::SetMode(ListMode mode, bool onlyIfChanged) {
  if (onlyIfChanged && mode == mode_) return;
  mode_ = mode;
  songs_ = BuildSongList(mode);
  BindRows();
  RefreshModeButtons();
  PlayEntryAnimation();
}

std::vector<MusicInfo> MusicSubPanelMediator::BuildSongList(ListMode mode) {
  std::vector<MusicInfo> list;
  if (!MusicCenter::HasInstance()) return list;
  const std::vector<MusicInfo>& all = MusicCenter::Instance()->ValidMusic;
  switch (mode) {
    case ListMode::AllSong:
      list = all;
      break;
    case ListMode::NewSong: {
      // The catalogue's last songs, the last one first.
      const size_t n = std::min(all.size(), static_cast<size_t>(kNewSongCount));
      // With 25 songs this takes indices 24 down to 15; with only 4 it takes 3 down to 0, the
      // minimum keeping the iterator inside the list.
      list.assign(all.rbegin(), all.rbegin() + static_cast<std::ptrdiff_t>(n));
      break;
    }
    case ListMode::Favourite:
      // Favourites keep the catalogue's order. The save is asked whether it has an entry before
      // the entry is read.
      for (const MusicInfo& info : all)
        if (SaveData::HasMusicData(info.musicId) && SaveData::FindMusicData(info.musicId).IsLike) list.push_back(info);
      break;
  }
  return list;
}

void MusicSubPanelMediator::BindRows() {
  view()->m_Content->BindItemsRenderHandle<SongItemInMusicMediator>(
      [this](int index, SongItemInMusicMediator* row) { RenderItem(index, row); }, static_cast<int>(songs_.size()));
}

// The index comes from the list widget, so one outside the current songs_ is ignored. The
// highlight is set again at each render because a pooled row may have shown another song before.
void MusicSubPanelMediator::RenderItem(int index, SongItemInMusicMediator* row) {
  if (!row || index < 0 || static_cast<size_t>(index) >= songs_.size()) return;
  row->SetData(songs_[static_cast<size_t>(index)]);
  row->HighlightIfMusic(highlightId_);
}

void MusicSubPanelMediator::RefreshModeButtons() {
  views::MusicSubPanel* v = view();
  Halden::GraphicColorSelector* colours[] = {v->m_TxtName_GraphicColorSelector, v->m_TxtName_GraphicColorSelector_2,
                                     v->m_TxtName_GraphicColorSelector_3};
  engine::CanvasGroup* states[] = {v->m_StateSelected, v->m_StateSelected_2, v->m_StateSelected_3};
  // The mode's enum value doubles as the index into both arrays, so their order must follow
  // ListMode. Colour 0 marks the selected mode and colour 1 the others.
  const size_t current = static_cast<size_t>(mode_);
  for (Halden::GraphicColorSelector* c : colours)
    if (c) c->SetIndex(1);
  for (size_t i = 0; i < 3; ++i) SetAlpha(states[i], i == current ? 1.f : 0.f);
  if (colours[current]) colours[current]->SetIndex(0);
}

std::vector<std::pair<int, SongItemInMusicMediator*>> MusicSubPanelMediator::ShownRows() const {
  std::vector<std::pair<int, SongItemInMusicMediator*>> rows;
  for (const UIListElement& e : view()->m_Content->GetRendererElements())
    if (auto* row = dynamic_cast<SongItemInMusicMediator*>(e.Com)) rows.emplace_back(e.Index, row);
  // Sorting by item index gives callers the order of the list, which the staggered entry animation
  // relies on.
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return rows;
}

// Rows start one step apart from the top: 0, 0.05, 0.10 and so on.
void MusicSubPanelMediator::PlayEntryAnimation() {
  float delay = 0.f;
  for (const auto& [index, row] : ShownRows()) {
    row->PlayEnterAnimation(delay);
    delay += kEntryDelayStep;
  }
}

// Each search starts again from the mode's full list, so a second query replaces the first instead
// of narrowing its result. A blank text therefore removes the filter.
void MusicSubPanelMediator::Search(const std::string& text) {
  songs_ = BuildSongList(mode_);
  if (!IsBlank(text)) {
    // The query is folded once here, outside the loop over the songs.
    const std::string query = FoldCase(text);
    std::erase_if(songs_, [&query](const MusicInfo& song) { return !SongMatches(song, query); });
  }
  BindRows();
}

void MusicSubPanelMediator::RefreshHighlight() {
  for (const auto& [index, row] : ShownRows()) row->HighlightIfMusic(highlightId_);
}

void MusicSubPanelMediator::OnPlayerStateChanged(MusicPlayer& player) {
  for (const auto& [index, row] : ShownRows()) row->RefreshPlayState(&player);
}

}  // namespace Korvane
