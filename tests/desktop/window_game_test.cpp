// The whole game in its window, played by window walks: clicks, drags and keys put on SDL's
// event queue at the positions the layout gives, never through the UI driver. What the walks
// see is checked by the screenshots' pixels, by the screens that open and by the save.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/desktop/png_file.h"
#include "engine/io/json.h"
#include "tests/desktop/window_support.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;
namespace desktop = engine::desktop;

const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new window_test::VirtualDisplay);

// The home screen's Featured tab and its Play button, by the game's own paths; the Songs tab
// (open at every showing of home) with the Play buttons of its first row (First Ride) and of
// its fourth (Sunset Run), both free songs.
constexpr const char* kFeaturedTab = "Main/m_BtnRecommond_MultiImageButton";
constexpr const char* kPlay = "Main/RecommendSubPanel/BtnStart";
constexpr const char* kFirstRowPlay = "Main/m_MusicSubPanel/Songs/Viewport/Content/0/Content/BtnStart";
constexpr const char* kFirstRowPlayLabel = "Main/m_MusicSubPanel/Songs/Viewport/Content/0/Content/BtnStart/TxtStart";
constexpr const char* kSunsetRunPlay = "Main/m_MusicSubPanel/Songs/Viewport/Content/3/Content/BtnStart";

class WindowGame : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tonerun-window-game-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Plays `walk` in the game's hidden window from the home screen (`tonerun game --home`).
  std::pair<int, std::string> Walk(const std::string& walk, const std::string& extra = "") {
    const fs::path file = dir_ / "walk.txt";
    std::ofstream(file) << walk;
    return test_support::RunCommand("ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" SDL_AUDIODRIVER=dummy " +
                                    std::string(TONERUN_TONERUN_BINARY) + " game --hidden --mute --home --seed 1 " +
                                    extra + "--data-dir " + (dir_ / "data").string() + " --script " + file.string());
  }

  // The rectangle a walk's `rect PATH` printed: left, top, width, height in window pixels.
  static std::array<int, 4> RectOf(const std::string& output, const std::string& path) {
    const std::string key = "  rect " + path + ": ";
    const size_t at = output.find(key);
    std::array<int, 4> r{-1, -1, -1, -1};
    if (at == std::string::npos) return r;
    std::istringstream in(output.substr(at + key.size()));
    in >> r[0] >> r[1] >> r[2] >> r[3];
    return r;
  }

  static std::string TextOf(const std::string& output, const std::string& path) {
    const std::string key = "  text " + path + ": \"";
    const size_t at = output.find(key);
    if (at == std::string::npos) return "(none)";
    const size_t from = at + key.size();
    return output.substr(from, output.find("\"\n", from) - from);
  }

  fs::path dir_;
};

// The pixels of a screenshot inside a rectangle: how many look like the colour asked and how
// many are near white (a label's glyphs).
struct Counts {
  int green = 0, white = 0, total = 0;
};

Counts CountIn(const desktop::Image& image, int left, int top, int width, int height) {
  Counts c;
  for (int y = std::max(0, top); y < std::min(image.height, top + height); ++y)
    for (int x = std::max(0, left); x < std::min(image.width, left + width); ++x) {
      const unsigned char* p = image.At(x, y);
      ++c.total;
      if (p[1] > p[0] + 60 && p[1] > p[2] + 40) ++c.green;
      if (p[0] > 220 && p[1] > 220 && p[2] > 220) ++c.white;
    }
  return c;
}

TEST_F(WindowGame, TheHomeScreensPlayButtonIsDrawnWhereItsLayoutPutsItWithItsLabel) {
  SKIP_WITHOUT_DISPLAY();
  const std::string shot = (dir_ / "home.png").string();
  const auto [status, output] = Walk(std::string("until home\nwait 0.5\nrect ") + kFirstRowPlay + "\nrect " +
                                     kFirstRowPlayLabel + "\nscreenshot " + shot + "\n");
  ASSERT_EQ(status, 0) << output;
  const auto button = RectOf(output, kFirstRowPlay);
  const auto label = RectOf(output, kFirstRowPlayLabel);
  ASSERT_GT(button[2], 20) << output;
  desktop::Image image;
  std::string error;
  ASSERT_TRUE(desktop::ReadPng(shot, image, error)) << error;
  // The button's green at the middle of its rectangle, left of the label's glyphs; none of it
  // a button's width to the left, where the layout puts no button.
  const int cx = button[0] + button[2] / 2, cy = button[1] + button[3] / 2;
  const Counts middle = CountIn(image, cx - button[2] / 2 + 6, cy - 4, button[2] / 6, 8);
  EXPECT_GT(middle.green, middle.total * 9 / 10) << "at " << cx << "," << cy;
  const Counts beside = CountIn(image, button[0] - button[2] / 2, cy - 4, button[2] / 4, 8);
  EXPECT_EQ(beside.green, 0);
  // The label "Play": white glyphs inside the label's box, a fair share but far from all.
  const Counts glyphs = CountIn(image, label[0], label[1], label[2], label[3]);
  EXPECT_GT(glyphs.white, glyphs.total / 50) << glyphs.white << " of " << glyphs.total;
  EXPECT_LT(glyphs.white, glyphs.total / 2);
}

// The Songs tab's filters: each label's glyphs stay inside the label's own box, so none runs
// to its button's edge (a long word, "Favourites", did at the size it had).
TEST_F(WindowGame, TheSongFiltersLabelsFitInsideTheirBoxes) {
  SKIP_WITHOUT_DISPLAY();
  const std::string shot = (dir_ / "tabs.png").string();
  const std::string tabs = "Main/m_MusicSubPanel/Tabs/";
  const char* const buttons[] = {"BtnAllSong", "BtnNewSong", "BtnFavourite"};
  std::string walk = "until home\nwait 0.5\n";
  for (const char* b : buttons) walk += "rect " + tabs + b + "\nrect " + tabs + b + "/TxtName\n";
  const auto [status, output] = Walk(walk + "screenshot " + shot + "\n");
  ASSERT_EQ(status, 0) << output;
  desktop::Image image;
  std::string error;
  ASSERT_TRUE(desktop::ReadPng(shot, image, error)) << error;
  // Glyphs are light (grey or white); the buttons' own fill and outline are dark.
  const auto light = [&image](int left, int top, int width, int height) {
    int count = 0;
    for (int y = top; y < top + height; ++y)
      for (int x = left; x < left + width; ++x) {
        const unsigned char* p = image.At(x, y);
        count += p[0] > 110 && p[1] > 110 && p[2] > 110;
      }
    return count;
  };
  for (const char* b : buttons) {
    SCOPED_TRACE(b);
    const auto button = RectOf(output, tabs + b);
    const auto label = RectOf(output, tabs + b + "/TxtName");
    ASSERT_GT(label[2], 20) << output;
    ASSERT_LT(label[2], button[2]);
    EXPECT_GT(light(label[0], label[1], label[2], label[3]), 20) << "the label is drawn";
    const int rim = (button[2] - label[2]) / 2 - 1;
    EXPECT_EQ(light(button[0] + 1, label[1], rim, label[3]), 0) << "glyphs left of the label's box";
    EXPECT_EQ(light(label[0] + label[2] + 1, label[1], rim, label[3]), 0) << "glyphs right of it";
  }
}

// The longest names of the Songs tab (Thunder Road, Midnight Echo) end before their row's like
// star: no white glyph is drawn inside the star's rectangle.
TEST_F(WindowGame, ASongsNameEndsBeforeItsLikeStar) {
  SKIP_WITHOUT_DISPLAY();
  const std::string shot = (dir_ / "names.png").string();
  const std::string rows = "Main/m_MusicSubPanel/Songs/Viewport/Content/";
  const char* const longNames[] = {"4", "5"};
  std::string walk = "until home\nwait 0.5\n";
  for (const char* r : longNames) walk += "rect " + rows + r + "/Content/BtnLike\ntext " + rows + r + "/Content/TxtSongName\n";
  const auto [status, output] = Walk(walk + "screenshot " + shot + "\n");
  ASSERT_EQ(status, 0) << output;
  desktop::Image image;
  std::string error;
  ASSERT_TRUE(desktop::ReadPng(shot, image, error)) << error;
  for (const char* r : longNames) {
    SCOPED_TRACE(TextOf(output, rows + r + "/Content/TxtSongName"));
    const auto star = RectOf(output, rows + r + "/Content/BtnLike");
    ASSERT_GT(star[2], 20) << output;
    ASSERT_LT(star[1] + star[3], image.height) << "the row is on screen";
    EXPECT_EQ(CountIn(image, star[0], star[1], star[2], star[3]).white, 0);
  }
}

// The featured song's name, wider than the screen, moves inside its box and is clipped there:
// no white glyph lies beside the box, at either edge of the picture.
TEST_F(WindowGame, TheFeaturedSongsLongNameIsClippedToItsBox) {
  SKIP_WITHOUT_DISPLAY();
  const std::string shot = (dir_ / "featured.png").string();
  const std::string box = "Main/RecommendSubPanel/SongInfo/NameInfo";
  const std::string name = box + "/TxtSongName";
  const auto [status, output] = Walk(std::string("until home\nclick ") + kFeaturedTab + "\nwait 1\nrect " + box +
                                     "\ntext " + name + "\nscreenshot " + shot + "\n");
  ASSERT_EQ(status, 0) << output;
  ASSERT_GT(TextOf(output, name).size(), 24u) << "a name wider than the screen: " << output;
  const auto r = RectOf(output, box);
  ASSERT_GT(r[0], 8) << output;
  desktop::Image image;
  std::string error;
  ASSERT_TRUE(desktop::ReadPng(shot, image, error)) << error;
  const int right = r[0] + r[2];
  EXPECT_GT(CountIn(image, r[0], r[1], r[2], r[3] / 2).white, 50) << "the name is drawn";
  EXPECT_EQ(CountIn(image, 0, r[1], r[0] - 1, r[3] / 2).white, 0) << "left of the box";
  EXPECT_EQ(CountIn(image, right + 1, r[1], image.width - right - 1, r[3] / 2).white, 0) << "right of it";
}

// A click put on SDL's queue at a button's centre does what the driver's click on its path
// does; a click where another screen covers the button does nothing to it.
TEST_F(WindowGame, AClickAtAButtonsCentreOpensTheScreenTheDriversClickOpens) {
  SKIP_WITHOUT_DISPLAY();
  struct Case {
    std::string walkToButton;
    std::string button;
    std::string opens;
  };
  const Case cases[] = {
      {"", "Main/m_BtnMusic_MultiImageButton", "Main"},
      {std::string("click ") + kFeaturedTab + "\nwait 0.5\n", "Main/RecommendSubPanel/BtnSetting", "SettingPanel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const auto [status, output] = Walk("until home\n" + c.walkToButton + "click " + c.button + "\nuntil " + c.opens + " 5\n");
    EXPECT_EQ(status, 0) << output;
    // The driver's click on the same path opens the same screen.
    const fs::path walk = dir_ / "driver.walk";
    std::string driverWalk = c.walkToButton;
    for (size_t at; (at = driverWalk.find("wait ")) != std::string::npos;) driverWalk.replace(at, 5, "advance ");
    std::ofstream(walk) << driverWalk << "click " << c.button << "\nuntil " << c.opens << " open 5\n";
    const auto [driverStatus, driverOutput] = test_support::RunCommand(
        std::string(TONERUN_TONERUN_BINARY) + " ui --data-dir " + (dir_ / "driver").string() + " --script " + walk.string());
    EXPECT_EQ(driverStatus, 0) << driverOutput;
  }
  // With the settings open over it, a click at the Play button's centre reaches the settings
  // screen, not the button: no level starts.
  const auto [status, output] = Walk(std::string("until home\nclick ") + kFeaturedTab +
                                     "\nwait 0.5\nclick Main/RecommendSubPanel/BtnSetting\nuntil SettingPanel 5\nclick " +
                                     kPlay + "\nuntil level 3\n");
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("the ride did not come within 3 s"), std::string::npos) << output;
}

// A drag across the featured song's cover swipes to the next song; the covers beside it stay
// clipped to the carousel's mask.
TEST_F(WindowGame, ADragOnTheFeaturedCoversSwipesToAnotherSong) {
  SKIP_WITHOUT_DISPLAY();
  const std::string name = "Main/RecommendSubPanel/SongInfo/NameInfo/TxtSongName";
  const auto [status, output] =
      Walk(std::string("until home\nclick ") + kFeaturedTab + "\nwait 0.5\ntext " + name +
           "\ndrag 0.8 0.3 0.2 0.3\nwait 1\ntext " + name + "\n");
  ASSERT_EQ(status, 0) << output;
  const std::string before = TextOf(output, name);
  const size_t second = output.find("  text " + name, output.find("  text " + name) + 1);
  ASSERT_NE(second, std::string::npos) << output;
  const std::string after = TextOf(output.substr(second), name);
  EXPECT_NE(before, "(none)") << output;
  EXPECT_NE(before, after) << output;
}

// A song's record in the save, wherever the dump nests it (an object with its MusicId).
engine::Json SongRecord(const engine::Json& node, const std::string& musicId) {
  if (node.is_object() && node.value("MusicId", std::string()) == musicId) return node;
  if (node.is_structured())
    for (const auto& child : node)
      if (engine::Json found = SongRecord(child, musicId); !found.is_null()) return found;
  return nullptr;
}

// From the home screen to a song chosen on the Songs tab, ridden with autoplay to its win, its result and
// popups accepted, and home again: the save holds the win as `tonerun flow` leaves it. The player
// has three levels behind them (past the first levels, after which the game moves on to the
// next song by itself), so the result waits for the player and Home comes.
TEST_F(WindowGame, AWalkFromHomeRidesAChosenSongToItsWinAndTheSaveHoldsIt) {
  SKIP_WITHOUT_DISPLAY();
  for (const char* folder : {"data", "flow"})
    for (int run = 0; run < 3; ++run) {
      const auto [seeded, seedOutput] = test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) +
                                                                 " flow --seed 1 --perfect 20 --data-dir " + (dir_ / folder).string());
      ASSERT_EQ(seeded, 0) << seedOutput;
    }
  const auto [status, output] = Walk(std::string("until home\nwait 0.5\nclick ") + kSunsetRunPlay +
                                         "\nuntil level 60\nuntil won 400\nuntil home 60\n",
                                     "--autoplay ");
  ASSERT_EQ(status, 0) << output;
  const auto dump = [&](const fs::path& data) {
    const auto [dumpStatus, text] =
        test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) + " save dump --data-dir " + data.string() + " 2>/dev/null");
    EXPECT_EQ(dumpStatus, 0) << text;
    return engine::Json::parse(text.substr(text.find('{')), nullptr, false);
  };
  const engine::Json windowSave = dump(dir_ / "data");
  ASSERT_FALSE(windowSave.is_discarded());
  // The same song's turn of `tonerun flow`, on a player of its own with the same past.
  const auto [flowStatus, flowOutput] = test_support::RunCommand(
      std::string(TONERUN_TONERUN_BINARY) + " flow --song tr_sunset_run --seed 1 --data-dir " + (dir_ / "flow").string());
  ASSERT_EQ(flowStatus, 0) << flowOutput;
  const engine::Json flowSave = dump(dir_ / "flow");
  ASSERT_FALSE(flowSave.is_discarded());
  const engine::Json won = SongRecord(windowSave, "tr_sunset_run"), flowWon = SongRecord(flowSave, "tr_sunset_run");
  ASSERT_TRUE(won.is_object()) << windowSave.dump(1).substr(0, 2000);
  EXPECT_GE(won.value("FinishTime", 0), 1);
  EXPECT_GT(won.value("Score", 0), 0);
  EXPECT_EQ(won.value("FinishTime", 0), flowWon.value("FinishTime", -1));
  EXPECT_EQ(won.value("Score", 0), flowWon.value("Score", -1));
}

// With no command, a run without a display, and one told --headless, play the headless turn
// (its own options, --perfect, taken as ever).
TEST(WindowGameStart, TheDefaultCommandPlaysTheHeadlessTurnWithoutADisplayOrWhenToldTo) {
  const fs::path dir = fs::temp_directory_path() / ("tonerun-headless-turn-" + std::to_string(::getpid()));
  for (const std::string environment : {"env -u DISPLAY -u WAYLAND_DISPLAY ", "env DISPLAY=:1 "}) {
    SCOPED_TRACE(environment);
    fs::remove_all(dir);
    const std::string headless = environment.find("-u") == std::string::npos ? " --headless" : "";
    const auto [status, output] = test_support::RunCommand(environment + std::string(TONERUN_TONERUN_BINARY) +
                                                           headless + " --perfect 3 --data-dir " + dir.string());
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Judgements: perfect 3"), std::string::npos) << output;
  }
  fs::remove_all(dir);
}

}  // namespace
