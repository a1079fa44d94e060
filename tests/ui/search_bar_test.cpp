// The search bar: one submit 0.8 s after the last key, the clear button's two submits, the
// close button and the Music tab's close.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "framework/singleton/component_builder.h"
#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"
#include "framework/timers/timer_manager.h"
#include "ui/screens/home/search_bar.h"
#include "ui/views/item_views.h"
#include "ui/views/view_parts.h"

namespace {

using namespace Korvane;
using Halden::EventID;
namespace views = Halden::UI::GenerateCode;

// Keeps the text of each OnSearchInputSubmit in arrival order, so a test can check both the number
// of submits and what each one carried.
class Submits : public Halden::IHandleEvent {
 public:
  std::vector<EventID> EventList() override { return {EventID::OnSearchInputSubmit}; }
  // The cast is by value and throws std::bad_any_cast when the payload is not a std::string, so
  // the sender has to keep that exact type.
  void HandleEvent(EventID, const std::any& data) override { texts.push_back(std::any_cast<std::string>(data)); }
  std::vector<std::string> texts;
};

class SearchBarTest : public ::testing::Test {
 protected:
  SearchBarTest() {
    Halden::EventCenter::Reset();
    views::RegisterViewParts();
    Halden::TimerManager::Instance();
    engine::SceneObject* object = eng.Clone(*views::SearchBar::MakeTestTemplate(eng));
    view = Halden::ComponentBuilder::BuildBind<views::SearchBar>(object);
    bar = object->Add<SearchBarMediator>();
    bar->Bind(view);
    // Registered last, so texts holds only what is submitted once the bar is built and bound.
    listener = std::make_unique<Halden::EventListener>(&submits, true);
  }
  ~SearchBarTest() override {
    // The listener was given a pointer to submits and goes first, while the event center it was
    // registered under is still in place.
    listener.reset();
    Halden::TimerManager::SetInstanceNull();
    Halden::EventCenter::Reset();
  }
  // Runs frames of 0.1 s. Adding 0.5 rounds to the nearest frame, so 0.7 s becomes 7.5, cut to 7
  // frames.
  void Seconds(double s) { eng.RunFrames(static_cast<int>(s * 10 + 0.5), 0.1); }
  void Type(const std::string& text) { view->m_InputSearch->SetText(view->m_InputSearch->GetText() + text); }

  engine::Engine eng;
  views::SearchBar* view = nullptr;
  SearchBarMediator* bar = nullptr;
  Submits submits;
  std::unique_ptr<Halden::EventListener> listener;
};

TEST_F(SearchBarTest, TypingSubmitsOnceEightTenthsOfASecondAfterTheLastKey) {
  Halden::EventCenter::Instance()->Notice(EventID::ShowSearchBar);
  EXPECT_TRUE(bar->IsOn());
  EXPECT_FLOAT_EQ(view->m_SearchBar_CanvasGroup->Alpha(), 1.f);
  Type("Ro");
  Seconds(0.5);
  Type("ad ");
  EXPECT_FLOAT_EQ(view->m_StateSearching->Alpha(), 1.f);
  // This is 1.2 s after "Ro" but only 0.7 s after "ad ", so a pause counted from the first key
  // would already have submitted. The next 0.2 s makes it 0.9 s, past the 0.8 s limit.
  Seconds(0.7);
  EXPECT_TRUE(submits.texts.empty()) << "each key restarts the pause";
  Seconds(0.2);
  EXPECT_EQ(submits.texts, std::vector<std::string>{"Road "}) << "as typed, not trimmed";
  EXPECT_FLOAT_EQ(view->m_StateSearching->Alpha(), 0.f);
  Seconds(2);
  EXPECT_EQ(submits.texts.size(), 1u);
}

TEST_F(SearchBarTest, ClearingATypedTextSubmitsAtOnceAndAgainAfterThePause) {
  bar->SwitchOn();
  Type("abc");
  // The click submits the empty text itself. Emptying the field is also a change of text, which
  // starts the pause again and brings the second submit. "abc" is not submitted, as its own pause
  // had not run out.
  bar->OnBtnClick(view->m_BtnClearInput);
  EXPECT_EQ(submits.texts, std::vector<std::string>{""});
  Seconds(1);
  EXPECT_EQ(submits.texts, (std::vector<std::string>{"", ""}));
  // Clearing an empty field is no change: one submit only.
  bar->OnBtnClick(view->m_BtnClearInput);
  Seconds(1);
  EXPECT_EQ(submits.texts.size(), 3u);
}

TEST_F(SearchBarTest, TheCloseButtonLeavesTheBarOnUntilTheMusicTabCloses) {
  Halden::EventCenter::Instance()->Notice(EventID::OnMusicSubPanelClose);
  EXPECT_TRUE(submits.texts.empty()) << "switching off a bar that is off submits nothing";
  bar->SwitchOn();
  bar->OnBtnClick(view->m_BtnCloseSearchBar);
  EXPECT_EQ(submits.texts, std::vector<std::string>{""});
  EXPECT_TRUE(bar->IsOn());
  EXPECT_FLOAT_EQ(view->m_SearchBar_CanvasGroup->Alpha(), 1.f);
  // No frames run in this test, so the second empty text comes from switching the bar off and not
  // from a pause that ended.
  Halden::EventCenter::Instance()->Notice(EventID::OnMusicSubPanelClose);
  EXPECT_FALSE(bar->IsOn());
  EXPECT_FLOAT_EQ(view->m_SearchBar_CanvasGroup->Alpha(), 0.f);
  EXPECT_EQ(submits.texts, (std::vector<std::string>{"", ""}));
}

}  // namespace
