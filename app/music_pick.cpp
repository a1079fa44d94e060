#include "app/music_pick.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "ui/framework/ui_manager.h"
#include "ui/items/song_item_in_music.h"
#include "ui/screens/home/home_tabs.h"
#include "ui/screens/home/main_panel.h"
#include "ui/widgets/ui_list.h"

namespace tonerun_app {

namespace {
// A drag's length along the list, in canvas units (about two rows).
constexpr float kDragUnits = 450.f;
// The list's glide after a drag settles within this time.
constexpr double kSettleSeconds = 1.0;
}  // namespace

std::string PickSongOnMusicTab(engine::UiDriver& driver, const std::string& musicId) {
  using namespace Korvane;
  auto* home = dynamic_cast<MainPanelMediator*>(UIManager::Instance().Panel(PanelType::Main));
  if (!home || !home->IsVisible()) return "the home screen is not open";
  MusicSubPanelMediator* tab = home->MusicTab();
  if (!tab || !tab->IsVisible()) return "the home screen's Music tab is not open";
  const std::vector<MusicInfo>& songs = tab->Songs();
  const auto at = std::find_if(songs.begin(), songs.end(), [&](const MusicInfo& s) { return s.musicId == musicId; });
  if (at == songs.end()) return "the Music tab does not list " + musicId;
  const int wanted = static_cast<int>(at - songs.begin());
  auto* view = dynamic_cast<Halden::UI::GenerateCode::MusicSubPanel*>(tab->View());
  engine::RectTransform* viewport = view && view->m_Content ? view->m_Content->ViewPort.Get() : nullptr;
  if (!viewport) return "the Music tab has no song list";
  engine::SceneObject* scroller = viewport->Owner().GetTransform().Parent()
                                      ? &viewport->Owner().GetTransform().Parent()->Owner()
                                      : &viewport->Owner();
  const std::string scrollPath = engine::UiDriver::PathOf(*scroller);
  // Each drag brings about two rows in; the whole list is passed well within this many.
  const int attempts = static_cast<int>(songs.size()) + 4;
  for (int i = 0; i < attempts; ++i) {
    int lowest = -1, highest = -1;
    for (const auto& [index, row] : tab->ShownRows()) {
      lowest = lowest < 0 ? index : std::min(lowest, index);
      highest = std::max(highest, index);
      if (index != wanted) continue;
      engine::SceneObject& start = row->m_BtnStart_MultiImageButton->Owner();
      // Pooled rows share one name, so the button is tapped where it is, not found by its path.
      if (driver.WhyNotClickable(start).empty()) {
        driver.Tap(driver.CentreOf(start));
        return {};
      }
    }
    // The row is further down when it is not shown yet past the last row, or shown but cut
    // off below the middle of the list.
    bool down = wanted > highest;
    if (wanted >= lowest && wanted <= highest) {
      for (const auto& [index, row] : tab->ShownRows())
        if (index == wanted)
          down = driver.CentreOf(row->Owner()).y < driver.CentreOf(viewport->Owner()).y;
    }
    driver.Drag(scrollPath, {0.f, down ? kDragUnits : -kDragUnits});
    driver.Advance(kSettleSeconds);
  }
  return "the row of " + musicId + " on the Music tab never came into reach";
}

}  // namespace tonerun_app
