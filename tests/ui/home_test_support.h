#pragma once
// A fixture for the home screen and its tabs on their shipped templates: the stand-in screens
// telling their lines, the click sounds recorded, and the home screen shown and hidden.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/bundled_ui_test.h"
#include "ui/items/ui_sound.h"
#include "ui/screens/headless_screens.h"
#include "ui/screens/home/main_panel.h"
#include "ui/views/home_views.h"

namespace flow_test {

class HomeTest : public BundledUITest {
 protected:
  void SetUp() override {
    BundledUITest::SetUp();
    HeadlessScreens::Reset();
    UIServices::Current().BindTable = BindGameUI;
    HeadlessScreens::Install({[this](const std::string& line) { lines.push_back(line); }});
    sounds_ = UISound::Requested().Subscribe([this](SoundNames name) { sounds.push_back(name); });
  }
  void TearDown() override {
    sounds_.Reset();
    driver_.reset();
    UIManager::Reset();
    HeadlessScreens::Reset();
    BundledUITest::TearDown();
  }
  MainPanelMediator& Home() { return *dynamic_cast<MainPanelMediator*>(UIManager::Instance().Panel(PanelType::Main)); }
  Halden::UI::GenerateCode::MainPanel& HomeView() {
    return *dynamic_cast<Halden::UI::GenerateCode::MainPanel*>(Home().View());
  }
  void ShowHome() {
    UIManager::Instance().OpenPanel(PanelType::Main);
    driver_->Advance(0.0);
  }
  void HideHome() {
    UIManager::Instance().ClosePanel(PanelType::Main);
    driver_->Advance(0.0);
  }
  bool Saw(SoundNames name) const { return std::find(sounds.begin(), sounds.end(), name) != sounds.end(); }

  std::vector<std::string> lines;
  std::vector<SoundNames> sounds;

 private:
  engine::Subscription sounds_;
};

}  // namespace flow_test
