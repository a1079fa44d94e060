// The whole game in its window, played by window walks: clicks, drags and keys put on SDL's
// event queue at the positions the layout gives, never through the UI driver. What the walks
// see is checked by the screenshots' pixels, by the screens that open and by the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
// What a player clicks away after a level, whichever of it the game shows: the item popups'
// close buttons, the three-choose-one screen's first card, rate-us's close button.
constexpr const char* kPopupCloses =
    "GetMoto/m_BtnClose GetPet/m_BtnClose GetSkin/m_BtnClose GetCoin/m_BtnClose RateUs/m_BtnClose "
    "ThreeOneReward/m_HorLayout/ThreeOneRewardItem/BtnGet";
constexpr const char* kResultHome = "WinFaill/m_BtnReturn_MultiImageButton";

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

  // A returning player: `levels` headless turns of `tonerun flow` (seed 1, 20 perfects) on the
  // folder first, with `options` (each ending in a space) added to each.
  void PlayLevelsFirst(int levels, const std::string& folder = "data", const std::string& options = "") {
    for (int run = 0; run < levels; ++run) {
      const auto [seeded, seedOutput] = test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) +
                                                                 " flow --seed 1 --perfect 20 " + options +
                                                                 "--data-dir " + (dir_ / folder).string());
      ASSERT_EQ(seeded, 0) << seedOutput;
    }
  }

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
  // screen, not the button: no level starts. A click by the button's path is refused with
  // the reason (the home screen lets no touches through to it); `click-if` leaves it and goes on.
  const std::string settingsOverPlay = std::string("until home\nclick ") + kFeaturedTab + "\nwait 0.5\nrect " + kPlay +
                                       "\nclick Main/RecommendSubPanel/BtnSetting\nuntil SettingPanel 5\n";
  const auto [byPath, byPathOutput] = Walk(settingsOverPlay + "click-if " + kPlay + "\nclick " + kPlay + "\n");
  EXPECT_EQ(byPath, 1) << byPathOutput;
  EXPECT_NE(byPathOutput.find(std::string("not clicked ") + kPlay + ": the group on "), std::string::npos) << byPathOutput;
  EXPECT_NE(byPathOutput.find(std::string("cannot click ") + kPlay + ": the group on "), std::string::npos) << byPathOutput;
  const auto play = RectOf(byPathOutput, kPlay);
  ASSERT_GT(play[2], 0) << byPathOutput;
  char at[64];
  std::snprintf(at, sizeof at, "click %.4f %.4f\n", (play[0] + play[2] / 2.0) / 540.0, (play[1] + play[3] / 2.0) / 960.0);
  const auto [status, output] = Walk(settingsOverPlay + at + "until level 3\n");
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("the ride did not come within 3 s"), std::string::npos) << output;
}

// The walk's waits for what may never come fail with what they waited for.
TEST_F(WindowGame, AWalkFailsClearlyOnAPathNotThereOrAWaitThatDoesNotEnd) {
  SKIP_WITHOUT_DISPLAY();
  struct Case {
    std::string line;
    std::string error;
    int clicks;  // by the wait's `clicking`
  };
  const Case cases[] = {
      {"click Main/NoSuchButton", "cannot click Main/NoSuchButton: there is no Main/NoSuchButton", 0},
      {"until hittable GetSkin/m_BtnClose 1", "GetSkin/m_BtnClose hittable did not come within 1 s", 0},
      // A tab that stays within reach is clicked once, not at every frame of the wait.
      {"until-gone Main 1 clicking GetSkin/m_BtnClose Main/m_BtnMusic_MultiImageButton", "Main gone did not come within 1 s",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto [status, output] = Walk("until home\n" + c.line + "\n");
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("walk.txt:2: " + c.error), std::string::npos) << output;
    int clicks = 0;
    for (size_t at = output.find("  clicked "); at != std::string::npos; at = output.find("  clicked ", at + 1)) ++clicks;
    EXPECT_EQ(clicks, c.clicks) << output;
  }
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

// The Sunset Run record of the save in a data folder.
engine::Json SunsetRunRecord(const fs::path& data) {
  const auto [status, text] =
      test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) + " save dump --data-dir " + data.string() + " 2>/dev/null");
  EXPECT_EQ(status, 0) << text;
  const size_t brace = text.find('{');
  if (brace == std::string::npos) return nullptr;
  return SongRecord(engine::Json::parse(text.substr(brace), nullptr, false), "tr_sunset_run");
}

// The walk from home to Sunset Run's Play on the Songs tab, its ride with autoplay steering and
// its win. Once the ride is on, the game screen shows the run as a finger's start leaves it:
// the pause button takes clicks and the start prompt is gone.
std::string RideSunsetRun() {
  return std::string("until home\nwait 0.5\nclick ") + kSunsetRunPlay +
         "\nuntil level 60\nuntil hittable Game/m_BtnPause 1\nclick-if Game/m_StartTips\nuntil won 400\nuntil WinFaill 30\n";
}

void ExpectTheRunsScreen(const std::string& output) {
  EXPECT_NE(output.find("not clicked Game/m_StartTips: it is inactive"), std::string::npos) << output;
}

// From the home screen to a song chosen on the Songs tab, ridden with autoplay to its win, its
// result and popups taken by the walk's own clicks, and home again: the save holds the win as
// `tonerun flow` leaves it. The player has three levels behind them (past the first levels,
// after which the game moves on to the next song by itself), so the result waits for the
// player, and Home is the walk's to click.
TEST_F(WindowGame, AWalkFromHomeRidesAChosenSongToItsWinClicksThroughItsResultAndTheSaveHoldsIt) {
  SKIP_WITHOUT_DISPLAY();
  for (const char* folder : {"data", "flow"}) ASSERT_NO_FATAL_FAILURE(PlayLevelsFirst(3, folder));
  // Left alone for a while, the result and the level's reward popup over it stay: nothing but
  // the walk takes them, with --autoplay too. The result's Home, under the popup, is out of
  // reach. Then the walk clicks them away (Home listed first: it must wait for the popup to go),
  // and whatever comes over the home screen after them, until the home screen's tabs take clicks.
  const auto [status, output] =
      Walk(RideSunsetRun() + "wait 8\nuntil GetSkin 0\nuntil WinFaill 0\nclick-if " + kResultHome +
               "\nuntil home 60 clicking " + kResultHome + " " + kPopupCloses +
               "\nuntil hittable Main/m_BtnMusic_MultiImageButton 30 clicking " + kPopupCloses + "\n",
           "--autoplay ");
  ASSERT_EQ(status, 0) << output;
  ExpectTheRunsScreen(output);
  EXPECT_NE(output.find(std::string("not clicked ") + kResultHome + ": covered by HeightCanvas/GetSkinPanel/"),
            std::string::npos)
      << output;
  const size_t closed = output.find("  clicked GetSkin/m_BtnClose"), home = output.find(std::string("  clicked ") + kResultHome);
  EXPECT_NE(closed, std::string::npos) << output;
  EXPECT_NE(home, std::string::npos) << output;
  EXPECT_LT(closed, home) << "the popup covers the result's Home until it is closed\n" << output;
  // The same song's turn of `tonerun flow`, on a player of its own with the same past.
  const auto [flowStatus, flowOutput] = test_support::RunCommand(
      std::string(TONERUN_TONERUN_BINARY) + " flow --song tr_sunset_run --seed 1 --data-dir " + (dir_ / "flow").string());
  ASSERT_EQ(flowStatus, 0) << flowOutput;
  const engine::Json won = SunsetRunRecord(dir_ / "data"), flowWon = SunsetRunRecord(dir_ / "flow");
  ASSERT_TRUE(won.is_object()) << output;
  EXPECT_GE(won.value("FinishTime", 0), 1);
  EXPECT_GT(won.value("Score", 0), 0);
  EXPECT_EQ(won.value("FinishTime", 0), flowWon.value("FinishTime", -1));
  EXPECT_EQ(won.value("Score", 0), flowWon.value("Score", -1));
}

// A new player's first win moves on to the next song by itself: the walk, ready to click the
// result's Home, finds it never waits, and the next level comes with the win saved.
TEST_F(WindowGame, ANewPlayersWinMovesOnToTheNextLevelWithoutTheWalksClick) {
  SKIP_WITHOUT_DISPLAY();
  const auto [status, output] = Walk(RideSunsetRun() + "until level 60 clicking " + kPopupCloses + " " + kResultHome + "\n",
                                     "--autoplay ");
  ASSERT_EQ(status, 0) << output;
  ExpectTheRunsScreen(output);
  EXPECT_EQ(output.find(std::string("  clicked ") + kResultHome), std::string::npos) << output;
  const engine::Json won = SunsetRunRecord(dir_ / "data");
  ASSERT_TRUE(won.is_object()) << output;
  EXPECT_EQ(won.value("FinishTime", 0), 1);
  EXPECT_GT(won.value("Score", 0), 0);
}

// Without autoplay the level waits at its start prompt for the person; a click there starts the
// ride, and the game screen shows the run (the pause button, the prompt gone).
TEST_F(WindowGame, APersonsClickAtTheStartPromptStartsTheRide) {
  SKIP_WITHOUT_DISPLAY();
  const std::string toPrompt = std::string("until home\nwait 0.5\nclick ") + kSunsetRunPlay + "\nuntil Game 60\nwait 8\n";
  const auto [waiting, waitingOutput] = Walk(toPrompt + "until level 2\n");
  EXPECT_EQ(waiting, 1) << waitingOutput;
  EXPECT_NE(waitingOutput.find("the ride did not come within 2 s"), std::string::npos) << waitingOutput;
  const auto [status, output] =
      Walk(toPrompt + "click 0.5 0.6\nuntil level 1\nuntil hittable Game/m_BtnPause 1\nclick-if Game/m_StartTips\n");
  ASSERT_EQ(status, 0) << output;
  ExpectTheRunsScreen(output);
}

// A click on one of the prompt's buttons does that button's job only: the skin button opens the
// shop and the ride waits (a click anywhere used to start it as well). The player has three
// levels behind them, so the home and skin buttons show.
TEST_F(WindowGame, AClickOnTheSkinButtonAtThePromptOpensTheShopAndStartsNothing) {
  SKIP_WITHOUT_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(PlayLevelsFirst(3));
  const auto [status, output] =
      Walk(std::string("until home\nwait 0.5\nclick ") + kSunsetRunPlay +
           "\nuntil Game 60\nuntil hittable Game/m_BtnSkin_MultiImageButton 10\nclick Game/m_BtnSkin_MultiImageButton"
           "\nuntil hittable Game/m_SkinSubPanel/BtnBack 3\nuntil level 2\n");
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("the ride did not come within 2 s"), std::string::npos) << output;
}

// The lines the game window prints as each level starts ("  Level: ..."), in order.
std::vector<std::string> LevelLines(const std::string& output) {
  std::vector<std::string> lines;
  for (size_t at = output.find("  Level: "); at != std::string::npos; at = output.find("  Level: ", at + 1))
    lines.push_back(output.substr(at + 9, output.find('\n', at) - at - 9));
  return lines;
}

// The ride's song time a walk's `ride` line printed (the n-th one), -1 when there is none.
double RideSongTime(const std::string& output, int n) {
  size_t at = output.find("  ride: song ");
  for (int i = 0; i < n && at != std::string::npos; ++i) at = output.find("  ride: song ", at + 1);
  return at == std::string::npos ? -1.0 : std::atof(output.c_str() + at + 13);
}

std::string RideLine(const std::string& output, int n) {
  size_t at = output.find("  ride: ");
  for (int i = 0; i < n && at != std::string::npos; ++i) at = output.find("  ride: ", at + 1);
  return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
}

// The walk to a song's start prompt and the tap that starts its ride.
std::string RideFrom(const std::string& play) {
  return "until home\nwait 0.5\nclick " + play + "\nuntil Game 60\nwait 8\nclick 0.5 0.6\nuntil level 5\n";
}

constexpr const char* kPause = "Game/m_BtnPause";
constexpr const char* kHudHome = "Game/m_BtnHome_MultiImageButton";
constexpr const char* kGarage = "Main/m_BtnMoto_MultiImageButton";

// Offline (a desktop counts as offline) and after the first level of the run, the songs picked
// from the Songs tab are the songs played, bundled as they are, and a retry from the pause
// screen plays the same song again. Home from the HUD's start prompt leaves no loading view
// over the home screen: its tabs take clicks.
TEST_F(WindowGame, OfflineEachSongPickedIsTheSongPlayedAndARetryPlaysItAgain) {
  SKIP_WITHOUT_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(PlayLevelsFirst(3));
  const auto [status, output] =
      Walk(RideFrom(kFirstRowPlay) + "until hittable " + kPause + " 5\nclick " + kPause +
           "\nuntil PausePanel 5\nwait 1\nclick PausePanel/m_BtnReplay\nuntil-gone PausePanel 5\nuntil Game 60\nwait 8\n"
           "until hittable " + kHudHome + " 10\nclick " + kHudHome + "\nuntil home 60\nuntil hittable " + kGarage +
           " 10\nwait 0.5\nclick " + kSunsetRunPlay + "\nuntil Game 60\nwait 8\nclick 0.5 0.6\nuntil level 5\n");
  ASSERT_EQ(status, 0) << output;
  const std::vector<std::string> levels = LevelLines(output);
  ASSERT_EQ(levels.size(), 3u) << output;
  EXPECT_EQ(levels[0], "\"First Ride\" (tr_first_ride)") << output;
  EXPECT_EQ(levels[1], levels[0]) << "the retry plays the same song\n" << output;
  EXPECT_EQ(levels[2], "\"Sunset Run\" (tr_sunset_run)") << output;
  EXPECT_EQ(output.find("cannot play now"), std::string::npos) << output;
}

// A lost level's Replay closes the result screen and starts the same song's level again: its
// start prompt takes the click and the ride goes on, with no result screen left over it. (The
// fifth level of a player who steers into the right lane and stays there is lost; no revival is
// offered without a video ready.)
TEST_F(WindowGame, ALostLevelsReplayClosesTheResultAndRidesTheSameSongAgain) {
  SKIP_WITHOUT_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(PlayLevelsFirst(5));
  const auto [status, output] =
      Walk(RideFrom(kFirstRowPlay) + "drag 0.5 0.7 0.95 0.7\nuntil WinFaill 90\nuntil hittable WinFaill/m_BtnReplay_MultiImageButton 10\n"
           "click WinFaill/m_BtnReplay_MultiImageButton\nuntil-gone WinFaill 10\nuntil Game 60\nwait 8\nclick 0.5 0.6\n"
           "until level 5\nwait 2\nride\n");
  ASSERT_EQ(status, 0) << output;
  const std::vector<std::string> levels = LevelLines(output);
  ASSERT_EQ(levels.size(), 2u) << output;
  EXPECT_EQ(levels[1], levels[0]) << "the replay plays the same song\n" << output;
  EXPECT_GT(RideSongTime(output, 0), 0.0) << output;
  EXPECT_EQ(RideLine(output, 0).find("not riding"), std::string::npos) << output;
}

// Esc at the pause screen does what Continue does: the screen goes and the frozen ride goes on
// (its song time moves again at time scale 1); a second Esc pauses again with the screen up,
// never a ride running behind it.
TEST_F(WindowGame, EscAtThePauseScreenClosesItAndTheFrozenRideGoesOn) {
  SKIP_WITHOUT_DISPLAY();
  const auto [status, output] =
      Walk(RideFrom(kFirstRowPlay) + "until hittable " + kPause + " 5\nwait 2\nclick " + kPause +
           "\nuntil PausePanel 5\nwait 1\nride\nwait 1\nride\nkey escape\nuntil-gone PausePanel 5\nwait 1\nride\n"
           "key escape\nuntil PausePanel 5\nwait 1\nride\n");
  ASSERT_EQ(status, 0) << output;
  const double frozen = RideSongTime(output, 0);
  EXPECT_GT(frozen, 0.0) << output;
  EXPECT_DOUBLE_EQ(RideSongTime(output, 1), frozen) << "paused\n" << output;
  EXPECT_NE(RideLine(output, 1).find("time scale 0.00"), std::string::npos) << output;
  EXPECT_GT(RideSongTime(output, 2), frozen + 0.5) << "the ride goes on after Esc\n" << output;
  EXPECT_NE(RideLine(output, 2).find("time scale 1.00"), std::string::npos) << output;
  EXPECT_NE(RideLine(output, 3).find("time scale 0.00"), std::string::npos) << "the second Esc pauses with the screen\n"
                                                                            << output;
}

// A level whose build fails (its chart is broken in a copy of the content) ends on the loading
// view's failure layout: the failure text and its cancel button, which takes the player to a
// home screen whose tabs take clicks.
TEST_F(WindowGame, ALevelWhoseBuildFailsShowsTheFailureAndItsCancelLeadsToAClickableHome) {
  SKIP_WITHOUT_DISPLAY();
  const fs::path content = dir_ / "content";
  fs::copy(TONERUN_CONTENT_DIR, content, fs::copy_options::recursive);
  std::ofstream(content / "songs" / "charts" / "tr_sunset_run.json") << "{\"not\": \"a chart\"}";
  ASSERT_TRUE(fs::exists(content / "songs" / "charts" / "tr_sunset_run.json"));
  const fs::path file = dir_ / "walk.txt";
  std::ofstream(file) << "until home\nwait 0.5\nclick " << kSunsetRunPlay
                      << "\nuntil hittable LoadingScreen/CancelView/BtnCancel 90\ntext LoadingScreen/TxtContent\n"
                         "click LoadingScreen/CancelView/BtnCancel\nuntil home 60\nuntil hittable "
                      << kGarage << " 10\nclick " << kGarage << "\n";
  const auto [status, output] = test_support::RunCommand(
      "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" SDL_AUDIODRIVER=dummy TONERUN_CONTENT=" + content.string() + " " +
      std::string(TONERUN_TONERUN_BINARY) + " game --hidden --mute --home --seed 1 --data-dir " + (dir_ / "data").string() +
      " --script " + file.string());
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(TextOf(output, "LoadingScreen/TxtContent"), "") << output;
  EXPECT_NE(TextOf(output, "LoadingScreen/TxtContent"), "(none)") << output;
}

// The boss notice after a new player's second win is the player's to answer: in the window it
// stays up (the headless player's acceptance is not installed there) until its button is
// pressed.
TEST_F(WindowGame, TheBossNoticeWaitsForItsButton) {
  SKIP_WITHOUT_DISPLAY();
  const std::string notice = "BossNotification/m_YellowHighlightedButton/Btn";
  const auto [status, output] =
      Walk(RideSunsetRun() + "until level 120 clicking " + kPopupCloses + "\nuntil won 400\nuntil BossNotification 60 clicking " +
               kPopupCloses + "\nwait 3\nuntil BossNotification 0\nuntil hittable " + notice + " 5\nclick " + notice +
               "\nuntil-gone BossNotification 5\n",
           "--autoplay ");
  ASSERT_EQ(status, 0) << output;
}

// Without a display (none named), the window game and a level's window stop at once with one
// line, though SDL's offscreen driver is there to fall back on.
TEST(WindowGameStart, WithoutADisplayTheWindowGameAndAWindowedLevelStopWithOneLine) {
  const fs::path dir = fs::temp_directory_path() / ("tonerun-no-display-" + std::to_string(::getpid()));
  for (const std::string command : {" game", " game --hidden --autoplay", " play --song tr_first_ride --window"}) {
    SCOPED_TRACE(command);
    const auto started = std::chrono::steady_clock::now();
    const auto [status, output] = test_support::RunCommand("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY= " +
                                                           std::string(TONERUN_TONERUN_BINARY) + command +
                                                           " --data-dir " + dir.string() + " 2>&1");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("no display"), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  }
  fs::remove_all(dir);
}

// On the store channel the HUD's skin button at the prompt goes out as the vocabulary's ue
// event of the game screen, naming the level entered and its song (the level start has not
// been reported yet at the prompt).
TEST_F(WindowGame, TheHudsButtonReportsTheLevelAndSongItBelongsTo) {
  SKIP_WITHOUT_DISPLAY();
  const std::string account = " --channel PavliGoogle --google-account t1 ";
  ASSERT_NO_FATAL_FAILURE(PlayLevelsFirst(3, "data", account));
  const auto [status, output] =
      Walk(std::string("until home\nwait 0.5\nclick ") + kSunsetRunPlay +
               "\nuntil Game 60\nuntil hittable Game/m_BtnSkin_MultiImageButton 10\nclick Game/m_BtnSkin_MultiImageButton\nwait 1\n",
           account.substr(1));
  ASSERT_EQ(status, 0) << output;
  const auto [listed, reports] = test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) +
                                                          " platform analytics --last 5000 --data-dir " + (dir_ / "data").string());
  ASSERT_EQ(listed, 0) << reports;
  EXPECT_NE(reports.find(R"("eventName":"ue","data":{"scene":"game","ue_action":"click_btn_skin","level_id":4,)"
                         R"("song_id":"tr_sunset_run","song_name":"Sunset Run"},"level":10)"),
            std::string::npos)
      << reports.substr(reports.size() > 4000 ? reports.size() - 4000 : 0);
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
