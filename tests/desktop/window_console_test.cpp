// The debug console over a played level in a real window: nine clicks in the top-left corner
// open it, a click gives the input line the focus, the password and a command line are typed
// through SDL's event queue (text input and Return), and the console's window shows in the
// picture, drawn by the same back end as the scene.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "console/cheat_engine.h"
#include "console/console_texts.h"
#include "engine/core/primary_pointer.h"
#include "engine/desktop/desktop_window.h"
#include "engine/desktop/draw_list.h"
#include "engine/desktop/gui_painter.h"
#include "engine/desktop/png_file.h"
#include "engine/desktop/text_overlay.h"
#include "engine/render/camera.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_system.h"
#include "platform/sdk/toast_gui.h"
#include "tests/desktop/window_support.h"
#include "tests/support/loopback_http.h"

namespace {

namespace desktop = engine::desktop;
namespace T = Korvane::ConsoleTexts;
using Korvane::CheatEngine;
using window_test::LevelStage;
using window_test::PushButton;
using window_test::PushKey;

const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new window_test::VirtualDisplay);

constexpr int kWidth = 540, kHeight = 960;

void PushText(const std::string& text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  ASSERT_LT(text.size(), sizeof e.text.text);
  std::copy(text.begin(), text.end(), e.text.text);
  window_test::Push(e);
}

void Click(int x, int y) {
  PushButton(SDL_MOUSEBUTTONDOWN, x, y);
  PushButton(SDL_MOUSEBUTTONUP, x, y);
}

struct ConsoleWindow {
  explicit ConsoleWindow(LevelStage& stage) : stage(stage) {
    desktop::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.vsync = false;
    std::string error;
    window = desktop::DesktopWindow::Open(options, error);
    EXPECT_TRUE(window) << error;
    if (!window) return;
    text = desktop::TextOverlay::Open(window->Renderer(), 28, error);
    painter = std::make_unique<desktop::GuiPainter>(window->Renderer(), text.get());
  }
  // One frame as `tonerun play --window` runs it: the hands, the step, the picture.
  void Frame() {
    window->PollEvents();
    auto& pointer = engine::PrimaryPointer::Of(stage.eng);
    for (const desktop::PointerEvent& p : window->Pointers()) {
      if (p.phase == desktop::PointerPhase::Down) pointer.Press(p.position);
      if (p.phase == desktop::PointerPhase::Up) pointer.Release(p.position);
    }
    window->QueueGuiEvents(stage.eng);
    stage.eng.Step(1.0 / 60.0);
    list.Clear();
    painter->Paint(list, engine::GuiSystem::Of(stage.eng).Recorder(),
                   desktop::FitFrame(window->DrawableWidth(), window->DrawableHeight(), engine::Screen::Width(),
                                     engine::Screen::Height()),
                   window->DrawableHeight(), engine::GuiSystem::ScreenSize(),
                   engine::UiSystem::Of(stage.eng).Measurer());
    window->Draw(stage.eng, &list);
  }
  template <typename Pred>
  bool FramesUntil(Pred done, int limit = 20000) {
    for (int i = 0; i < limit && !done(); ++i) Frame();
    return done();
  }

  LevelStage& stage;
  std::unique_ptr<desktop::DesktopWindow> window;
  std::unique_ptr<desktop::TextOverlay> text;
  std::unique_ptr<desktop::GuiPainter> painter;
  desktop::DrawList2D list;
};

bool HasMessage(const CheatEngine& console, std::string_view text) {
  for (const auto& m : console.ConsoleMessages)
    if (m.Content.find(text) != std::string::npos) return true;
  return false;
}

TEST(WindowConsole, NineClicksInACornerOpenItAndTypedLinesLogInAndRunACommand) {
  SKIP_WITHOUT_DISPLAY();
  test_support::LoopbackHttp server;
  server.Server().Get("/password", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("sesame", "text/plain");
  });
  server.Start();
  Korvane::LevelPlayer::Options options;
  options.Input = Korvane::PlayInput::Autoplay;
  LevelStage stage("tr_thunder_road", std::move(options), 1);
  engine::Settings::Stored().SetString(std::string(T::PasswordUrlSetting), server.Url("/password"));
  CheatEngine::SetInstanceNull();
  CheatEngine& console = *CheatEngine::Instance();
  ConsoleWindow w(stage);
  ASSERT_TRUE(w.window);
  w.Frame();

  // Nine clicks in the top-left corner, a frame apart.
  for (int i = 0; i < 8; ++i) {
    Click(10, 10);
    w.Frame();
  }
  EXPECT_FALSE(console.IsOn);
  Click(10, 10);
  w.Frame();
  ASSERT_TRUE(console.IsOn);

  // The input line: design (4, 420, 592, 36) of the 600 x 500 window at scale 1.62 from
  // (54, 555) in the 1080 x 1920 GUI screen, half of that in the window.
  const int fieldX = static_cast<int>((54 + 300 * 1.62) / 2), fieldY = static_cast<int>((555 + 438 * 1.62) / 2);
  Click(fieldX, fieldY);
  w.Frame();
  PushText("sesame");
  w.Frame();
  EXPECT_EQ(console.InputText(), "sesame");
  PushKey(SDL_KEYDOWN, SDLK_RETURN);
  PushKey(SDL_KEYUP, SDLK_RETURN);
  ASSERT_TRUE(w.FramesUntil([&] { return console.IsPass; })) << "the fetched password matches";

  PushText(std::string(T::ObstacleStatus));
  w.Frame();
  PushKey(SDL_KEYDOWN, SDLK_KP_ENTER);
  w.Frame();
  EXPECT_TRUE(HasMessage(console, "Dynamic obstacles:"));
  EXPECT_EQ(console.InputHistory(), std::vector<std::string>{std::string(T::ObstacleStatus)});

  // The picture: the send button's green in the button row, the window's grey beside it.
  w.Frame();
  desktop::Image image;
  w.window->ReadPixels(image.rgba, image.width, image.height);
  const int sendX = static_cast<int>((54 + 476 * 1.62) / 2), sendY = static_cast<int>((555 + 478 * 1.62) / 2);
  const unsigned char* send = image.At(sendX, sendY);
  EXPECT_GT(send[1], send[0] + 60) << "green over red at the send button";
  EXPECT_GT(send[1], send[2] + 40) << "green over blue at the send button";
  const int greyX = static_cast<int>((54 + 300 * 1.62) / 2), greyY = static_cast<int>((555 + 498 * 1.62) / 2);
  const unsigned char* grey = image.At(greyX, greyY);
  EXPECT_NEAR(grey[0], 38, 6);
  EXPECT_NEAR(grey[1], 38, 6);
  EXPECT_NEAR(grey[2], 38, 6);
  if (const char* keep = std::getenv("TONERUN_KEEP_SCREENSHOT")) {
    std::string error;
    desktop::WritePng(keep, image, error);
  }

  // The presets button opens the panel (600 x 800 at 1.62 from (54, 312)): its first line on
  // the buttons' blue near the top, the panel's grey at the bottom.
  Click(static_cast<int>((54 + 296.33 * 1.62) / 2), sendY);
  w.Frame();
  ASSERT_TRUE(console.FastOptionIsOn);
  w.Frame();
  w.window->ReadPixels(image.rgba, image.width, image.height);
  const unsigned char* preset = image.At(kWidth / 2, static_cast<int>((312 + 72 * 1.62) / 2));
  EXPECT_GT(preset[2], preset[0] + 40) << "the preset button's blue";
  const unsigned char* bottom = image.At(kWidth / 2, static_cast<int>((312 + 790 * 1.62) / 2));
  EXPECT_NEAR(bottom[0], 38, 6);
  if (const char* keep = std::getenv("TONERUN_KEEP_SCREENSHOT")) {
    std::string error;
    desktop::WritePng(std::string(keep) + ".presets.png", image, error);
  }
  CheatEngine::SetInstanceNull();
}

// The store's toast over a ride: white text on a dark, half see-through band across the middle
// (its background has no pixels of its own, so drawn untinted it was white on white).
TEST(WindowToast, ItsWhiteTextStandsOnADarkBand) {
  SKIP_WITHOUT_DISPLAY();
  Korvane::LevelPlayer::Options options;
  options.Input = Korvane::PlayInput::Autoplay;
  LevelStage stage("tr_thunder_road", std::move(options), 1);
  ConsoleWindow w(stage);
  ASSERT_TRUE(w.window);
  Orvex::ToastGUI::SetInstanceNull();
  Orvex::ToastGUI::Instance()->ShowToast("Vibration off", 2.f);
  w.Frame();
  w.Frame();
  desktop::Image image;
  w.window->ReadPixels(image.rgba, image.width, image.height);
  if (const char* keep = std::getenv("TONERUN_KEEP_SCREENSHOT")) {
    std::string error;
    desktop::WritePng(std::string(keep) + ".toast.png", image, error);
  }
  // The band is 80 % of the 1080-wide screen, half of that in the window: its left end is dark.
  const unsigned char* band = image.At(kWidth / 2 - 200, kHeight / 2);
  for (int channel = 0; channel < 3; ++channel) EXPECT_LT(band[channel], 110) << "channel " << channel;
  // The text in the middle of the band has white pixels.
  int white = 0;
  for (int y = kHeight / 2 - 12; y <= kHeight / 2 + 12; ++y)
    for (int x = kWidth / 2 - 120; x <= kWidth / 2 + 120; ++x) {
      const unsigned char* p = image.At(x, y);
      white += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  EXPECT_GT(white, 20) << "the text's white in the middle of the band";
  Orvex::ToastGUI::SetInstanceNull();
}

}  // namespace
