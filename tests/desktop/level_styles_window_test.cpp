// Every scene style draws a sky above and the road below in the window: no style leaves the
// player in a black void (the Simple style once had no sky at all).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/desktop/desktop_window.h"
#include "engine/desktop/png_file.h"
#include "engine/render/render_settings.h"
#include "tests/desktop/window_support.h"

namespace {

namespace desktop = engine::desktop;
using Halden::Excel2Json::Export::EnumSceneStyle;
using Korvane::LevelPlayer;
using Korvane::PlayInput;

// GoogleTest takes ownership of the environment, hence the bare new. The initializer registers it
// before main runs, so its set-up comes ahead of the first test.
const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new window_test::VirtualDisplay);

constexpr int kWidth = 270, kHeight = 480;

// One style a test: a process boots one level in-process.
class LevelStylesWindow : public ::testing::TestWithParam<EnumSceneStyle> {};

TEST_P(LevelStylesWindow, DrawsItsSkyAboveAndItsRoadBelow) {
  SKIP_WITHOUT_DISPLAY();
  {
    const EnumSceneStyle style = GetParam();
    LevelPlayer::Options options;
    options.Input = PlayInput::Autoplay;
    window_test::LevelStage stage("tr_neon_drive", std::move(options), 5, style);
    desktop::WindowOptions windowOptions;
    windowOptions.width = kWidth;
    windowOptions.height = kHeight;
    windowOptions.vsync = false;
    windowOptions.hidden = true;
    std::string error;
    // Declared after the stage, so it is destroyed first, while the stage it drew still exists.
    auto window = desktop::DesktopWindow::Open(windowOptions, error);
    ASSERT_TRUE(window) << error;
    ASSERT_TRUE(stage.StepUntil([&] { return stage.player->IsPlaying() && stage.player->SongTime() >= 8.0; }))
        << stage.player->Failure();
    // The pixel counts below can't tell a sky from a bright clear colour, so the setting is
    // checked on its own.
    EXPECT_TRUE(engine::RenderSettings::Of(stage.eng).skybox) << "a style without a sky";
    window->Draw(stage.eng, nullptr);
    desktop::Image image;
    window->ReadPixels(image.rgba, image.width, image.height);
    // Counts near-black samples in row y. x runs 4, 16, ... 268, which makes 23 samples; a pixel
    // of 15, 15, 14 sums to 44 and counts, one of 15, 15, 15 does not.
    auto dark = [&](int y) {
      int n = 0;
      for (int x = 4; x < kWidth; x += 12) {
        const unsigned char* p = image.At(x, y);
        n += p[0] + p[1] + p[2] < 45;
      }
      return n;
    };
    // Two dark samples of the 23 are tolerated, so a small dark detail crossing the row does not
    // fail a style.
    EXPECT_LE(dark(6), 2) << "the top of the picture is black: no sky";
    EXPECT_LE(dark(kHeight - 12), 2) << "the bottom of the picture is black: no road under the rider";
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, LevelStylesWindow,
                         ::testing::Values(EnumSceneStyle::Default, EnumSceneStyle::Simple, EnumSceneStyle::R5,
                                           EnumSceneStyle::R6),
                         [](const ::testing::TestParamInfo<EnumSceneStyle>& info) {
                           // GoogleTest needs suffixes that are unique and alphanumeric, so the
                           // listed styles must have distinct, non-negative values.
                           return std::to_string(static_cast<int>(info.param));
                         });

}  // namespace
