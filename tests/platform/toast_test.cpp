// The built-in toast overlay: its layout on narrow, middle and wide screens and at the smallest
// size, its ids and replacement, its real-time duration, its drawing depth, and its missing
// background.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/gui/gui.h"
#include "engine/io/files.h"
#include "platform/sdk/toast_gui.h"
#include "tests/platform/facade_test_support.h"

namespace {

using namespace Orvex;
using platform_test::FacadeTest;
namespace fs = std::filesystem;

// Drives the toast overlay through engine frames and reads back what it drew from the GUI
// recorder. A test sizes the screen, calls ShowToast and then runs Step(), since the label and the
// rectangles are checked once a frame has drawn them. The recorder holds the latest frame's
// commands, so an ended toast shows up as a count of zero. The toast instance keeps its id counter
// and its picture between calls, so a test that needs another background resets the SDK and asks
// for the instance again.
class ToastTest : public FacadeTest {
 protected:
  // Changes the two screen sizes in a copy of the device facts and sets the copy back, so the
  // other facts keep their values. The default height of 1920 is what puts the expected vertical
  // centre at 960.
  void Screen(int width, int height = 1920) {
    engine::DeviceFacts facts = engine::Device::Facts();
    facts.screenWidth = width;
    facts.screenHeight = height;
    engine::Device::Set(facts);
  }
  const engine::GuiRecorder& Drawn() { return engine::GuiSystem::Of(*eng_).Recorder(); }
  // Gives the first label of the drawn frame, or null when none was drawn; callers assert on null
  // before they read it.
  const engine::GuiCommand* Label() {
    for (const auto& c : Drawn().Commands())
      if (c.kind == engine::GuiCommandKind::Label) return &c;
    return nullptr;
  }
};

// With the engine's fixed-advance measure a narrow letter is half the font size wide, a space a
// quarter, a line 1.25 sizes high; the style's padding adds 2 on each side.
TEST_F(ToastTest, LaysOutTheLargestSizeNarrowerThanFourFifthsOfTheBackground) {
  // At 48 the 26 letters take 26 * 24 = 624 and the space 12, so 636, and the padding makes it
  // 640. That is exactly four fifths of the 800 wide background, and the limit itself does not
  // fit. At 32 the width is 416 + 8 + 4 = 428.
  const std::string edge = std::string(13, 'a') + " " + std::string(13, 'a');  // 640 wide at 48
  struct Case {
    const char* name;
    int screen;
    std::string text;
    int fontSize;
    float bgWidth;
    // The width includes the padding: "OK" at 118 is 2 * 59 + 4 = 122. The 80 letters at 24 come
    // to 964, wider than their 800 background, because 24 is used even when it does not fit.
    float labelWidth;
  } cases[] = {
      {"middle", 1000, "OK", 118, 800.f, 122.f},
      {"narrowClampsTo600", 700, "OK", 118, 600.f, 122.f},
      {"wideClampsTo1920", 3000, "OK", 118, 1920.f, 122.f},
      {"fitsAt48", 1000, std::string(20, 'x'), 48, 800.f, 484.f},
      {"exactlyAtTheLimitIsTooWide", 1000, edge, 32, 800.f, 428.f},
      {"tooLongFallsBackTo24", 1000, std::string(80, 'x'), 24, 800.f, 964.f},
  };
  ToastGUI& toast = *ToastGUI::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen(c.screen);
    toast.ShowToast(c.text, 3.f);
    Step();
    const engine::GuiCommand* label = Label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->fontSize, c.fontSize);
    EXPECT_EQ(label->shownText, c.text);
    EXPECT_FLOAT_EQ(toast.RectBg.width, c.bgWidth);
    EXPECT_FLOAT_EQ(toast.RectLabel.width, c.labelWidth);
    // One line of text plus 2 of padding above and below: at 118 this is 147.5 + 4 = 151.5, and
    // the background is 44 higher, 195.5.
    const float labelHeight = 1.25f * static_cast<float>(c.fontSize) + 4.f;
    EXPECT_FLOAT_EQ(toast.RectLabel.height, labelHeight);
    EXPECT_FLOAT_EQ(toast.RectBg.height, labelHeight + 44.f);
    // Both centred on the screen; the text is not clipped to the background.
    EXPECT_FLOAT_EQ(toast.RectBg.Center().x, static_cast<float>(c.screen) / 2.f);
    EXPECT_FLOAT_EQ(toast.RectBg.Center().y, 960.f);
    EXPECT_FLOAT_EQ(toast.RectLabel.Center().x, static_cast<float>(c.screen) / 2.f);
    EXPECT_FLOAT_EQ(toast.RectLabel.Center().y, 960.f);
    EXPECT_TRUE(label->rect == toast.RectLabel);
    EXPECT_EQ(label->textColor, engine::Color::White());
    EXPECT_EQ(label->alignment, engine::GuiAnchor::MiddleCenter);
  }
}

TEST_F(ToastTest, IdsCountUpAndANewToastReplacesTheShownOne) {
  std::vector<std::string> shown;
  auto watch = ToastGUI::ToastShown.Subscribe(
      [&](int id, const std::string& text, float duration) {
        // The duration is written in tenths of a second as a whole number, so 1.5 becomes "15" and
        // the lists compare as plain text.
        shown.push_back(std::to_string(id) + " " + text + " " + std::to_string(static_cast<int>(duration * 10)));
      });
  ToastGUI& toast = *ToastGUI::Instance();
  EXPECT_EQ(toast.PopUpID(), 0);
  EXPECT_EQ(toast.ShowToast("first", 1.5f), 1);
  Step();
  EXPECT_EQ(toast.ShowToast("second", 2.f), 2);
  Step();
  ASSERT_NE(Label(), nullptr);
  EXPECT_EQ(Label()->shownText, "second");
  EXPECT_EQ(Drawn().FindLabel("first"), nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"1 first 15", "2 second 20"}));
}

TEST_F(ToastTest, AToastStaysForItsDurationInRealTimeAlsoWhileTheGameIsPaused) {
  // With the game scale at zero, game time stands still, so only real time can end the toast.
  engine::time::SetScale(0.0);
  ToastGUI& toast = *ToastGUI::Instance();
  toast.ShowToast("paused", 2.f);
  // 19 frames of 0.1 make 1.9 seconds, just short of the 2 asked for. The two further frames reach
  // 2.1, so the check does not hang on rounding at exactly 2.0.
  Step(19, 0.1);
  EXPECT_TRUE(toast.IsPlaying);
  EXPECT_NE(Drawn().FindLabel("paused"), nullptr);
  Step(2, 0.1);
  EXPECT_FALSE(toast.IsPlaying);
  EXPECT_EQ(Drawn().Count(), 0u);
  engine::time::SetScale(1.0);

  // A toast of no duration goes with the first frame that takes any time.
  toast.ShowToast("blink", 0.f);
  Step(1, 0.0);
  EXPECT_TRUE(toast.IsPlaying);
  Step(1, 0.01);
  EXPECT_FALSE(toast.IsPlaying);
}

TEST_F(ToastTest, TheBackgroundIsDrawnBehindTheTextAtTheToastsDepthWhenThereIsOne) {
  // No picture among the resources: only the text.
  ToastGUI* plain = ToastGUI::Instance();
  EXPECT_FALSE(plain->TextureBg);
  plain->ShowToast("plain", 3.f);
  Step();
  ASSERT_EQ(Drawn().Count(), 1u);
  EXPECT_EQ(Drawn().Commands()[0].depth, SdkTexts::ToastDepth);
  plain->IsPlaying = false;

  // The picture is already there when Instance() returns, so the SDK is reset and the file written
  // before the instance is asked for again.
  PlatformSdk::ResetForTests();
  fs::create_directories(Packaged() / "resources" / "ui");
  engine::WriteFile(Packaged() / "resources" / "ui" / "toast_background.json",
                    R"({"name": "toast", "width": 128, "height": 64})");
  ToastGUI& toast = *ToastGUI::Instance();
  ASSERT_TRUE(toast.TextureBg);
  EXPECT_EQ(toast.TextureBg->name, "toast");
  toast.ShowToast("framed", 3.f);
  Step();
  // Both commands have the same depth, so the order within that depth is what keeps the text in
  // front of the picture.
  const auto order = Drawn().DrawOrder();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0]->kind, engine::GuiCommandKind::Texture);
  EXPECT_TRUE(order[0]->rect == toast.RectBg);
  EXPECT_EQ(order[1]->kind, engine::GuiCommandKind::Label);
  for (const auto* c : order) EXPECT_EQ(c->depth, SdkTexts::ToastDepth);

  // A broken picture document: a warning, and the text alone.
  toast.IsPlaying = false;
  PlatformSdk::ResetForTests();
  engine::WriteFile(Packaged() / "resources" / "ui" / "toast_background.json", R"({"width": -4})");
  // Empties the captured log so that the warning found below can only come from the broken
  // document.
  log_.sink().Clear();
  ToastGUI& broken = *ToastGUI::Instance();
  EXPECT_FALSE(broken.TextureBg);
  EXPECT_TRUE(log_.sink().Contains(engine::LogLevel::Warning, "toast background"));
  broken.ShowToast("bare", 3.f);
  Step();
  EXPECT_EQ(Drawn().Count(), 1u);
}

TEST_F(ToastTest, TheFacadeWithoutAChannelSdkAndTheShortcutEndHere) {
  UseChannel(AppChannel::Tez);
  // Both ways in end at the same ToastGUI and share its counter: the facade's toast gets id 1, the
  // shortcut's gets 2.
  EXPECT_EQ(SdkToast::Toast("one", true, 1.f), 1);
  EXPECT_EQ(PlatformSdk::Instance()->ShowToast("two", false, 1.f), 2);
  EXPECT_EQ(ToastGUI::Instance()->PopUpID(), 2);
}

}  // namespace
