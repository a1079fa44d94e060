// The start-up screen and the loading overlay drawn in a window from their bundled layouts:
// what Splash and LoadingView keep as records shows in the picture (the bar's fill and its
// motorbike, the status line, the map's background, the cancel button after a failure), and
// a click through SDL's event queue on the cancel button cancels the load.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/services/ab_test.h"
#include "engine/core/engine.h"
#include "engine/desktop/desktop_window.h"
#include "engine/desktop/png_file.h"
#include "engine/desktop/text_overlay.h"
#include "engine/desktop/triangle_list.h"
#include "engine/desktop/ui_renderer.h"
#include "engine/desktop/window_pointer_source.h"
#include "engine/io/files.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "startup/loading_task.h"
#include "startup/splash.h"
#include "startup/startup_sdk.h"
#include "tests/desktop/window_support.h"
#include "ui/screens/loading/loading_screens.h"

namespace {

namespace desktop = engine::desktop;
using namespace Korvane;
using engine::Vec2;

constexpr int kWidth = 540, kHeight = 960;  // half the reference 1080 x 1920
constexpr double kFrame = 1.0 / 60.0;

class LoadingScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1080, 1920);
    engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
    StartupSdk::Current() = {};
    LoadingView::Reset();
    window_test::UiWindow opened;
    if (const std::string error = opened.Open(kWidth, kHeight); !error.empty()) GTEST_SKIP() << "no window: " << error;
    window = std::move(opened.window);
    text = std::move(opened.text);
    renderer = std::move(opened.renderer);
    pointer = std::make_unique<desktop::WindowPointerSource>(engine::UiSystem::Of(eng));
    PrepareEarlyCanvases(eng, TONERUN_CONTENT_DIR);
  }
  void TearDown() override {
    LoadingView::Reset();
    StartupSdk::Current() = {};
    if (window) window->Renderer().SetInterface(nullptr);
  }

  // Frames of the engine, with the window's clicks taken in each.
  void StepFor(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) {
      window->PollEvents();
      pointer->Take(*window);
      eng.Step(kFrame);
    }
  }
  desktop::Image Frame() {
    StepFor(kFrame);
    renderer->Build(engine::UiSystem::Of(eng).Draw(), window->DrawableWidth(), window->DrawableHeight(), list);
    window->Renderer().SetInterface(&list);
    window->Draw(eng, nullptr);
    desktop::Image image;
    window->ReadPixels(image.rgba, image.width, image.height);
    return image;
  }
  // The window pixel of a reference point (from the screen's centre, y up).
  static int X(float reference) { return static_cast<int>(kWidth / 2 + reference / 2.f); }
  static int Y(float reference) { return static_cast<int>(kHeight / 2 - reference / 2.f); }
  static const unsigned char* At(const desktop::Image& image, Vec2 reference) {
    return image.At(X(reference.x), Y(reference.y));
  }
  // The bar's fill: warm orange.
  static bool Orange(const unsigned char* p) { return p[0] > 200 && p[1] > 110 && p[1] < 220 && p[2] < 110; }
  // The motorbike icon and the buttons: a clear blue.
  static bool Blue(const unsigned char* p) { return p[2] > 150 && p[2] > p[0] + 60; }
  // Light pixels (glyphs) in a rectangle of reference units centred at `pos`.
  static int Light(const desktop::Image& image, Vec2 pos, Vec2 size) {
    int count = 0;
    for (int y = Y(pos.y + size.y / 2); y < Y(pos.y - size.y / 2); ++y)
      for (int x = X(pos.x - size.x / 2); x < X(pos.x + size.x / 2); ++x) {
        const unsigned char* p = image.At(x, y);
        count += p[0] > 180 && p[1] > 180 && p[2] > 180;
      }
    return count;
  }

  engine::Engine eng;
  std::unique_ptr<desktop::DesktopWindow> window;
  std::unique_ptr<desktop::TextOverlay> text;
  std::unique_ptr<desktop::UiRenderer> renderer;
  std::unique_ptr<desktop::WindowPointerSource> pointer;
  desktop::TriangleList2D list;
};

// The bar of the layout: 640 wide, centred 560 below the middle; the motorbike rides 70 above it.
constexpr float kBarY = -560.f, kBarLeft = -320.f, kBarWidth = 640.f, kMotorY = -490.f, kLineY = -680.f;

TEST_F(LoadingScreens, TheStartupScreenShowsTheSplashsBarItsMotorbikeAndItsStatusLine) {
  struct Case {
    bool bar;
    float value;
    std::string line;
  };
  const Case cases[] = {{true, 0.25f, "Loading the tables"}, {true, 0.75f, ""}, {false, 0.5f, "Signing in"}};
  Splash splash;
  StartupScreen::Create(eng, TONERUN_CONTENT_DIR, splash);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " " + c.line);
    splash.ProcessBar.Visible = c.bar;
    splash.ProcessBar.SetValue(c.value);
    splash.TxtContent = c.line;
    const desktop::Image image = Frame();
    const float edge = kBarLeft + kBarWidth * c.value;
    EXPECT_EQ(Orange(At(image, {edge - 30.f, kBarY})), c.bar) << "filled up to the value";
    EXPECT_FALSE(Orange(At(image, {edge + 30.f, kBarY}))) << "the track beyond it";
    const float motorX = splash.ProcessBar.MotorX;
    EXPECT_EQ(Blue(At(image, {motorX, kMotorY})), c.bar) << "the motorbike where the value puts it";
    EXPECT_FALSE(Blue(At(image, {motorX + 150.f, kMotorY})));
    const int glyphs = Light(image, {0.f, kLineY}, {900.f, 80.f});
    if (c.line.empty())
      EXPECT_EQ(glyphs, 0);
    else
      EXPECT_GT(glyphs, 50) << "the status line's glyphs";
  }
}

// At the start-up's network gate the screen shows the network error overlay over everything:
// its title and its Retry button drawn, a click on Retry runs the splash's retry (the overlay
// then says it checks), offline the gate comes back, and with the network there the start-up
// passes the gate and the overlay goes.
TEST_F(LoadingScreens, TheNetworkGateIsDrawnAndItsRetryButtonRetriesUntilTheNetworkIsThere) {
  struct Restore {
    std::string check = ABTest::Instance().rc_network_check_time;
    ~Restore() {
      ABTest::Instance().rc_network_check_time = check;
      Splash::SkipNetworkConnect = false;
    }
  } restore;
  ABTest::Instance().rc_network_check_time = "30";
  bool online = false;
  StartupSdk::Current().IsReachable = [&online] { return online; };
  Splash splash;
  splash.StopBeforeEntry = true;
  StartupScreen::Create(eng, TONERUN_CONTENT_DIR, splash);
  constexpr float kTitleY = 250.f, kStatusY = -100.f, kRetryY = -250.f;
  EXPECT_LT(Light(Frame(), {0.f, kTitleY}, {700.f, 100.f}), 20) << "no overlay before the gate";
  splash.CheckNetworkAndEnter();
  ASSERT_TRUE(splash.NetworkErrorShown);
  desktop::Image image = Frame();
  EXPECT_GT(Light(image, {0.f, kTitleY}, {700.f, 100.f}), 50) << "the title's glyphs";
  EXPECT_GT(Light(image, {0.f, kRetryY}, {300.f, 100.f}), 30) << "the Retry label";
  for (const bool network : {false, true}) {
    SCOPED_TRACE(network ? "online" : "offline");
    online = network;
    window_test::PushButton(SDL_MOUSEBUTTONDOWN, X(0.f), Y(kRetryY));
    window_test::PushButton(SDL_MOUSEBUTTONUP, X(0.f), Y(kRetryY));
    image = Frame();
    EXPECT_FALSE(splash.NetworkErrorShown) << "the retry runs";
    // The status line's warm yellow glyphs.
    int status = 0;
    for (int y = Y(kStatusY + 35.f); y < Y(kStatusY - 35.f); ++y)
      for (int x = X(-350.f); x < X(350.f); ++x) status += image.At(x, y)[0] > 180 && image.At(x, y)[1] > 150;
    EXPECT_GT(status, 30) << "checking the connection";
    StepFor(1.2);
    EXPECT_EQ(splash.NetworkErrorShown, !network);
    EXPECT_EQ(splash.Ready, network);
  }
  EXPECT_LT(Light(Frame(), {0.f, kTitleY}, {700.f, 100.f}), 20) << "the overlay is gone";
}

// A task the test drives: it reports progress, fails when asked, and counts its calls.
class ScriptedTask final : public LoadingTaskBase {
 public:
  LoadingCancelMode GetCancelMode() const override { return LoadingCancelMode::ShowAfterFailed; }
  LoadingRetryMode GetRetryMode() const override { return LoadingRetryMode::NoSupport; }
  void Report(float progress) { SetProgress(progress); }
  void Say(const std::string& text) { SetMessage(text); }
  void FailNow() { ShowFailure(); }
  int cancels = 0;

 protected:
  void OnRun() override {}
  void OnCancel() override { ++cancels; }
  void OnComplete() override {}
};

// The cancel button of the layout, once the load has failed: alone, in the middle.
constexpr float kButtonY = -560.f;

TEST_F(LoadingScreens, TheLoadingOverlayShowsItsTaskAndItsCancelButtonTakesAClickAfterAFailure) {
  LoadingScreen::Create(eng, TONERUN_CONTENT_DIR);
  EXPECT_EQ(engine::UiSystem::Of(eng).Draw().items.size(), 0u) << "nothing drawn while no task shows";
  auto task = std::make_shared<ScriptedTask>();
  task->Start();
  task->Say("Loading the song");
  StepFor(LoadingView::FadeInSeconds + 0.1);
  task->Report(0.42f);
  desktop::Image image = Frame();
  // The road background (no map saved): deep blue at the top, over the whole screen.
  const unsigned char* top = At(image, {0.f, 900.f});
  EXPECT_GT(top[2], top[0] + 30) << int(top[0]) << "," << int(top[1]) << "," << int(top[2]);
  const float edge = -320.f + 640.f * 0.42f;
  EXPECT_TRUE(Orange(At(image, {edge - 30.f, -260.f})));
  EXPECT_FALSE(Orange(At(image, {edge + 30.f, -260.f})));
  EXPECT_GT(Light(image, {0.f, -40.f}, {900.f, 120.f}), 50) << "the message";
  EXPECT_GT(Light(image, {0.f, -330.f}, {300.f, 60.f}), 20) << "the percentage";
  EXPECT_FALSE(Blue(At(image, {0.f, kButtonY}))) << "no cancel button before a failure";
  // A click where the button will stand does nothing yet.
  window_test::PushButton(SDL_MOUSEBUTTONDOWN, X(0.f), Y(kButtonY));
  window_test::PushButton(SDL_MOUSEBUTTONUP, X(0.f), Y(kButtonY));
  StepFor(2 * kFrame);
  EXPECT_EQ(task->cancels, 0);

  task->FailNow();
  image = Frame();
  EXPECT_TRUE(Blue(At(image, {0.f, kButtonY}))) << "the cancel button, alone in the middle";
  EXPECT_GT(Light(image, {0.f, kButtonY}, {380.f, 100.f}), 20) << "its label";
  window_test::PushButton(SDL_MOUSEBUTTONDOWN, X(0.f), Y(kButtonY));
  window_test::PushButton(SDL_MOUSEBUTTONUP, X(0.f), Y(kButtonY));
  StepFor(2 * kFrame);
  EXPECT_EQ(task->cancels, 1);
  EXPECT_FALSE(LoadingView::IsShow());
  StepFor(LoadingView::DefaultHideClipSeconds + 0.1);
  image = Frame();
  top = At(image, {0.f, 900.f});
  EXPECT_LT(top[2], 10) << "the overlay is gone once it has faded out";
}

}  // namespace
