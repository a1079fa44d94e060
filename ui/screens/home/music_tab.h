#pragma once
// The home screen's Music tab: the catalogue's songs as a list of pooled rows in one of three
// modes (all songs, the ten newest with the newest first, the player's favourites), filtered by
// the search bar's text within the mode. Every showing starts on all songs, previews a random
// shown song and highlights it; a tapped row takes the highlight, and every shown row follows
// the preview player's state. An empty catalogue shows no row and plays no preview.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/timers/timer_manager.h"
#include "gameplay/songs/music_info.h"
#include "ui/framework/ui_panel.h"
#include "ui/views/home_views.h"

namespace Korvane {

class MusicPlayer;
class SongItemInMusicMediator;

class MusicSubPanelMediator : public UISubPanel, public Halden::IHandleEvent {
 public:
  enum class ListMode : int { AllSong = 0, NewSong = 1, Favourite = 2 };

  static constexpr int kNewSongCount = 10;
  static constexpr float kEntryDelayStep = 0.05f;
  // The mode names' language keys, in mode order.
  static constexpr int32_t kModeNameKeys[] = {1002005, 1002006, 1002007};

  ~MusicSubPanelMediator() override;

  void Init() override;
  void OnBtnClick(engine::Button* btn) override;
  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID id, const std::any& data) override;

  ListMode Mode() const { return mode_; }
  // The songs the list shows, in row order.
  const std::vector<MusicInfo>& Songs() const { return songs_; }
  int SongCount() const { return static_cast<int>(songs_.size()); }
  const std::string& HighlightId() const { return highlightId_; }
  // The rows on screen now, in item order (index, row).
  std::vector<std::pair<int, SongItemInMusicMediator*>> ShownRows() const;

  // The songs of a mode, from the catalogue's valid songs and the save's likes.
  static std::vector<MusicInfo> BuildSongList(ListMode mode);

 protected:
  void BeforeShow() override;
  void LoadStaticTxt() override;
  void AfterHide() override;
  void BeforeDispose() override;

 private:
  Halden::UI::GenerateCode::MusicSubPanel* view() const;
  void SetMode(ListMode mode, bool onlyIfChanged);
  void BindRows();
  void RenderItem(int index, SongItemInMusicMediator* row);
  void RefreshModeButtons();
  void PlayEntryAnimation();
  void Search(const std::string& text);
  void RefreshHighlight();
  void OnPlayerStateChanged(MusicPlayer& player);
  void PlayRandomPreview();

  ListMode mode_ = ListMode::AllSong;
  std::vector<MusicInfo> songs_;
  std::string highlightId_;
  Halden::TimerManager::Handle interstitialTimer_;
  std::unique_ptr<Halden::EventListener> listener_;
  std::vector<engine::Subscription> clicks_;
  engine::Subscription playerState_;
};

}  // namespace Korvane
