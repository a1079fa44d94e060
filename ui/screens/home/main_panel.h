#pragma once
// The home screen between levels: the coin balance with its get-coins button, the player
// level with its bar, the career-award dot, and three tabs (Recommend, Music, Room) of which
// exactly one is open while the screen is shown. Every showing opens the Music tab. The coin
// text follows the save's balance and, while coins fly to the coin icon, the count the flight
// shows. The career-award dot changes only when the save says the award state changed.

#include <array>
#include <string>

#include "engine/core/event.h"
#include "engine/math/color.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_panel.h"
#include "ui/views/home_views.h"

namespace Korvane {

class RecommendSubPanelMediator;
class MusicSubPanelMediator;
class RoomSubPanelMediator;
class SearchBarMediator;

class MainPanelMediator : public UIPanel, public ICoinFlyTarget {
 public:
  enum class SubPanelType : int { Recommend = 0, Music = 1, Room = 2 };

  // (88, 71, 239) and (244, 195, 60), over 255.
  static const engine::Color LevelBarColor;
  static const engine::Color MaxLevelBarColor;

  ~MainPanelMediator() override;

  void Init() override;
  void LateInit() override;
  void OnBtnClick(engine::Button* btn) override;
  engine::RectTransform* GetCoinFlyPoint() override;

  SubPanelType CurrentTab() const { return currentTab_; }
  RecommendSubPanelMediator* RecommendTab() const { return recommendTab_; }
  MusicSubPanelMediator* MusicTab() const { return musicTab_; }
  RoomSubPanelMediator* RoomTab() const { return roomTab_; }

  // What the screen shows, for a line of a headless run.
  struct Summary {
    std::string tab;    // "Music"
    int songs = 0;      // the songs the open tab lists (the catalogue's for Recommend and Room)
    std::string coins;  // the coin text
    int level = 0;
  };
  Summary Shown() const;

  static const char* TabName(SubPanelType tab);

 protected:
  void BeforeShow() override;
  void OnLanguageChanged() override;
  void LoadStaticTxt() override;
  void AfterHide() override;

 private:
  Halden::UI::GenerateCode::MainPanel* view() const;
  void SwitchTab(SubPanelType tab);
  void RefreshTabButtons();
  void RefreshCoin();
  void ShowCoinValue(int32_t value);
  void RefreshLevel();
  void RefreshCareerAwardTag();
  void CloseAllTabs();
  void Unsubscribe();

  RecommendSubPanelMediator* recommendTab_ = nullptr;
  MusicSubPanelMediator* musicTab_ = nullptr;
  RoomSubPanelMediator* roomTab_ = nullptr;
  SubPanelType currentTab_ = SubPanelType::Music;
  std::array<CanvasGroupSwitch, 3> tabStates_{CanvasGroupSwitch(nullptr), CanvasGroupSwitch(nullptr),
                                              CanvasGroupSwitch(nullptr)};
  SearchBarMediator* searchBar_ = nullptr;
  std::vector<engine::Subscription> clicks_;
  engine::Subscription coinChanged_, expChanged_, awardChanged_, coinFlying_;
};

// The fill of the level bar: the share of the level's span the experience has covered, 0..1.
// A span of 0 or less (a broken table row) gives a full bar.
float LevelBarFill(int32_t progress, int32_t upExp);

}  // namespace Korvane
