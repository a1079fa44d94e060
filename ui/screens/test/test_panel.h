#pragma once
// The developer's test-level screen: starts any song with any motorbike and scene style,
// unlocked or not. Three choice rows show the current song, style and motor; each opens the
// options window with every entry of its list as a text row, and a picked row becomes the
// choice and closes the window. Start notices EntryTestLevel with the three choices (the
// global command enters the level with start type Test); the screen stays open.
//
// The lists are read at the first opening (motors and styles in table order, songs in the
// catalogue's valid order) and never again; the choices survive hiding. The options window
// is closed at every opening and hiding.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "ui/framework/ui_component.h"
#include "ui/framework/ui_panel.h"
#include "ui/views/item_views.h"
#include "ui/views/test_views.h"

namespace Korvane {

// A pooled text row of the options window: its text, and what a click on it does.
class StringOptionMediator : public Halden::UI::GenerateCode::StringOption {
 public:
  void SetData(const std::string& text, std::function<void()> onClick);
  void OnPoolObjectInit() override;

 private:
  std::function<void()> onClick_;
  engine::Subscription click_;
};

class TestPanelMediator : public UIPanel {
 public:
  enum class OptionType : int { Song = 0, Motor = 1, Scene = 2 };

  void Init() override;
  void OnBtnClick(engine::Button* btn) override;

  // The current choices (song id, style name, motor name).
  const std::string& ChosenSong() const { return musicId_; }
  const std::string& ChosenScene() const { return sceneStyle_; }
  const std::string& ChosenMotor() const { return motorName_; }
  // The list the options window shows, or none while it is closed.
  std::optional<OptionType> ShownOptions() const { return shown_; }

 protected:
  void BeforeShow() override;
  void AfterHide() override;
  void LoadStaticTxt() override;

 private:
  Halden::UI::GenerateCode::TestPanel* view() const;
  void ShowOptions(OptionType type);
  void HideOptions();
  void OnSongOptionsRefresh(int index, StringOptionMediator* row);
  void OnSceneOptionRefresh(int index, StringOptionMediator* row);
  void OnMotorOptionsRefresh(int index, StringOptionMediator* row);
  std::string SongName(const std::string& id) const;

  std::optional<std::vector<std::string>> musicIds_;
  std::map<std::string, std::string> musicNames_;
  std::optional<std::vector<std::string>> sceneStyles_;
  std::optional<std::vector<std::string>> motorNames_;
  std::string musicId_;
  std::string sceneStyle_;
  std::string motorName_;
  std::optional<OptionType> shown_;
  std::vector<engine::Subscription> clicks_;
};

}  // namespace Korvane
