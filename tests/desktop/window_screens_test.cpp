// Every screen as a player sees it in the window: a window walk opens it, takes a screenshot,
// and the pixels are checked where its layout puts an icon (the icon's own glyph is drawn
// there, not a plain disc or star) and a label (its glyphs stay inside its box).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/desktop/png_file.h"
#include "engine/desktop/sprite_pictures.h"
#include "engine/ui/sprite.h"
#include "tests/desktop/window_support.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;
namespace desktop = engine::desktop;

const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new window_test::VirtualDisplay);

using Rect = std::array<int, 4>;  // left, top, width, height in window pixels

// An icon the layout places: the element's path and the sprite it must show.
struct Icon {
  std::string path;
  std::string sprite;
};
// One screenshot of a walk and what it must show.
struct Shot {
  std::string name;
  std::vector<Icon> icons;
  // White labels whose glyphs keep inside their box, each with the element around it (a
  // button): inside that element, beside the box, no light pixel.
  std::vector<std::pair<std::string, std::string>> labels;
};

class WindowScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tonerun-window-screens-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    sprites_.LoadFile(std::string(TONERUN_CONTENT_DIR) + "/ui/sprites.json");
  }
  void TearDown() override {
    if (!::testing::Test::HasFailure()) fs::remove_all(dir_);
  }

  // Plays `walk` in the game's hidden window; each `shot NAME` line becomes the rects of the
  // shot's elements and a screenshot.
  std::string Walk(const std::string& walk, const std::vector<Shot>& shots, const std::string& options) {
    std::string script;
    std::istringstream in(walk);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("shot ", 0) != 0) {
        script += line + "\n";
        continue;
      }
      const std::string name = line.substr(5);
      for (const Shot& s : shots) {
        if (s.name != name) continue;
        for (const Icon& i : s.icons) script += "rect " + i.path + "\n";
        for (const auto& [label, around] : s.labels) script += "rect " + label + "\nrect " + around + "\n";
      }
      script += "screenshot " + (dir_ / (name + ".png")).string() + "\n";
    }
    const fs::path file = dir_ / "walk.txt";
    std::ofstream(file) << script;
    const auto [status, output] = test_support::RunCommand(
        "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" SDL_AUDIODRIVER=dummy " + std::string(TONERUN_TONERUN_BINARY) +
        " game --hidden --mute --home --seed 1 " + options + " --data-dir " + (dir_ / "data").string() +
        " --script " + file.string());
    EXPECT_EQ(status, 0) << output;
    return output;
  }

  static Rect RectOf(const std::string& output, const std::string& path) {
    const std::string key = "  rect " + path + ": ";
    Rect r{-1, -1, -1, -1};
    const size_t at = output.rfind(key);
    if (at == std::string::npos) return r;
    std::istringstream in(output.substr(at + key.size()));
    in >> r[0] >> r[1] >> r[2] >> r[3];
    return r;
  }

  // How far the icon drawn inside `r` follows the sprite's own picture. The sprite's clear
  // pixels give the colour around the icon, its ink pixels the icon's colour; each pixel of
  // the screenshot where the sprite is clearly one or the other should be nearer that colour.
  // A disc or a star where a glyph belongs fills the glyph's gaps: the two colours run
  // together, or the gaps take the ink's.
  double Agreement(const desktop::Image& image, const Rect& r, const std::string& spriteName) {
    const engine::SpriteRef sprite = sprites_.Find(spriteName);
    if (!sprite) {
      ADD_FAILURE() << "no sprite " << spriteName;
      return 0;
    }
    const std::vector<uint8_t> picture = desktop::RenderSpritePicture(*sprite);
    const int sw = static_cast<int>(sprite->size.x), sh = static_cast<int>(sprite->size.y);
    struct Sample {
      const unsigned char* pixel;
      bool ink;
    };
    std::vector<Sample> samples;
    double sums[2][3] = {};
    int counts[2] = {};
    for (int y = 0; y < r[3]; ++y)
      for (int x = 0; x < r[2]; ++x) {
        const int ix = r[0] + x, iy = r[1] + y;
        if (ix < 0 || iy < 0 || ix >= image.width || iy >= image.height) continue;
        // The sprite's alpha around this pixel (3 x 3 of its picture): only clear-cut ones count,
        // as the window's scaling blurs the edges.
        int lo = 255, hi = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int px = std::clamp(x * sw / r[2] + dx * std::max(1, sw / r[2]), 0, sw - 1);
            const int py = std::clamp(y * sh / r[3] + dy * std::max(1, sh / r[3]), 0, sh - 1);
            const int alpha = picture[(static_cast<size_t>(py) * sw + px) * 4 + 3];
            lo = std::min(lo, alpha);
            hi = std::max(hi, alpha);
          }
        if (lo < 200 && hi > 20) continue;
        const bool ink = lo >= 200;
        const unsigned char* p = image.At(ix, iy);
        samples.push_back({p, ink});
        ++counts[ink];
        for (int c = 0; c < 3; ++c) sums[ink][c] += p[c];
      }
    if (counts[0] == 0 || counts[1] == 0) return 0.0;
    double mean[2][3];
    for (int k = 0; k < 2; ++k)
      for (int c = 0; c < 3; ++c) mean[k][c] = sums[k][c] / counts[k];
    const auto distance = [](const double* a, const unsigned char* p) {
      return std::abs(a[0] - p[0]) + std::abs(a[1] - p[1]) + std::abs(a[2] - p[2]);
    };
    const double apart = std::abs(mean[0][0] - mean[1][0]) + std::abs(mean[0][1] - mean[1][1]) +
                         std::abs(mean[0][2] - mean[1][2]);
    if (apart < 80) return 0.0;  // no icon stands out of its background
    int agree = 0;
    for (const Sample& s : samples) agree += (distance(mean[1], s.pixel) < distance(mean[0], s.pixel)) == s.ink;
    return static_cast<double>(agree) / static_cast<double>(samples.size());
  }

  // The light pixels (a white label's glyphs) inside a rectangle.
  static int Light(const desktop::Image& image, int left, int top, int width, int height) {
    int n = 0;
    for (int y = std::max(0, top); y < std::min(image.height, top + height); ++y)
      for (int x = std::max(0, left); x < std::min(image.width, left + width); ++x) {
        const unsigned char* p = image.At(x, y);
        n += p[0] > 200 && p[1] > 200 && p[2] > 200;
      }
    return n;
  }

  void Check(const std::string& output, const Shot& shot) {
    SCOPED_TRACE(shot.name);
    desktop::Image image;
    std::string error;
    ASSERT_TRUE(desktop::ReadPng(dir_ / (shot.name + ".png"), image, error)) << error << "\n" << output;
    for (const Icon& icon : shot.icons) {
      SCOPED_TRACE(icon.path);
      const Rect r = RectOf(output, icon.path);
      ASSERT_GT(r[2], 8) << output;
      EXPECT_GT(Agreement(image, r, icon.sprite), 0.8) << icon.sprite << " at " << r[0] << "," << r[1] << " "
                                                        << r[2] << "x" << r[3];
    }
    for (const auto& [label, around] : shot.labels) {
      SCOPED_TRACE(label);
      const Rect r = RectOf(output, label), outer = RectOf(output, around);
      ASSERT_GT(r[2], 8) << output;
      ASSERT_GT(outer[2], r[2]) << output;
      EXPECT_GT(Light(image, r[0], r[1], r[2], r[3]), 10) << "the label is drawn";
      // Inside the element, clear of its outline (a few pixels in from its edge) and of its
      // rounded corners (the middle half of the label's rows, where its glyphs are).
      const int inset = 4, left = outer[0] + inset, right = outer[0] + outer[2] - inset;
      const int top = r[1] + r[3] / 4, rows = r[3] / 2;
      EXPECT_EQ(Light(image, left, top, r[0] - 1 - left, rows), 0) << "glyphs left of the box";
      EXPECT_EQ(Light(image, r[0] + r[2] + 1, top, right - (r[0] + r[2] + 1), rows), 0) << "glyphs right of the box";
    }
  }

  // Plays an interface walk (tonerun ui) and draws what it left on screen into `shot`.
  std::string UiWalk(const std::string& walk, const fs::path& shot) {
    const fs::path file = dir_ / (shot.stem().string() + ".walk");
    std::ofstream(file) << walk;
    const auto [status, output] = test_support::RunCommand(
        "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + std::string(TONERUN_TONERUN_BINARY) + " ui --seed 1 --data-dir " +
        (dir_ / ("data-" + shot.stem().string())).string() + " --script " + file.string() + " --screenshot " +
        shot.string() + " 2>&1");
    EXPECT_EQ(status, 0) << output;
    return output;
  }

  // A drawn element's rectangle in an interface walk's dump (interface pixels of the 1080 x 1920
  // screen from its bottom left), in the half-size picture from its top left.
  static Rect Dumped(const std::string& output, const std::string& tail) {
    Rect r{-1, -1, -1, -1};
    // The first line of that path that is drawn (a pooled card's other kinds stand at alpha 0).
    const std::string key = tail + "  alpha ";
    size_t at = output.find(key);
    while (at != std::string::npos && !(std::atof(output.c_str() + at + key.size()) > 0.5))
      at = output.find(key, at + 1);
    if (at == std::string::npos) return r;
    const size_t rect = output.find("rect ", at);
    if (rect == std::string::npos) return r;
    float x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(output.c_str() + rect, "rect %f %f %fx%f", &x, &y, &w, &h) != 4) return r;
    return Rect{static_cast<int>(x / 2), static_cast<int>((1920 - y - h) / 2), static_cast<int>(w / 2),
                static_cast<int>(h / 2)};
  }

  // A white label drawn inside its button: light pixels in the label's box, none beside it on
  // the button (clear of its outline and rounded corners).
  static void ExpectLabelInside(const desktop::Image& image, const Rect& label, const Rect& button) {
    ASSERT_GT(label[2], 8);
    ASSERT_GT(button[2], 8);
    EXPECT_GT(Light(image, label[0], label[1], label[2], label[3]), 10) << "the label is drawn";
    const int top = label[1] + label[3] / 4, rows = label[3] / 2;
    EXPECT_EQ(Light(image, button[0] + 4, top, label[0] - 1 - (button[0] + 4), rows), 0) << "glyphs left of the box";
    const int right = button[0] + button[2] - 4;
    EXPECT_EQ(Light(image, label[0] + label[2] + 1, top, right - (label[0] + label[2] + 1), rows), 0)
        << "glyphs right of the box";
  }

  fs::path dir_;
  engine::SpriteCatalog sprites_;
};

// The home screen's three tabs (a motorbike's grade letter in the Garage), the settings and the
// get-coins popups.
TEST_F(WindowScreens, TheHomeScreensAndTheirPopupsShowTheirIconsAndLabels) {
  SKIP_WITHOUT_DISPLAY();
  const std::string rows = "Main/m_MusicSubPanel/Songs/Viewport/Content/";
  const std::vector<Shot> shots = {
      {"songs",
       {{"Main/MusicSubPanel/BtnSearch", "icon_search"},
        {"Main/Top/BtnAddCoin/ImgCoin", "icon_coin"},
        {rows + "2/Content/BtnBuy/Coin", "icon_coin"},  // a locked song's price
        {rows + "0/Content/ImgSongCover/StatePlaying", "icon_song_idle"}},
       {{rows + "0/Content/BtnStart/TxtStart", rows + "0/Content/BtnStart"}}},
      {"featured", {{"Main/RecommendSubPanel/BtnSetting", "icon_settings"}}, {}},
      {"settings", {{"SettingPanel/Window/BtnClose", "icon_close"}}, {}},
      {"garage", {{"Main/RoomSubPanel/MotorList/MotorItemContent/0/BtnSelect/Grade", "c"}}, {}},
      {"getcoin", {{"GetCoin/Window/BtnClose", "icon_close"}, {"GetCoin/Window/Icon", "icon_coin"}}, {}},
  };
  const std::string output = Walk(
      "until home\nwait 1\nshot songs\nclick Main/m_BtnRecommond_MultiImageButton\nwait 1\nshot featured\n"
      "click Main/RecommendSubPanel/BtnSetting\nwait 1\nshot settings\nclick SettingPanel/Window/BtnClose\n"
      "wait 1\nclick Main/Bottom/BtnMoto\nwait 1.5\nshot garage\nclick Main/Top/BtnAddCoin\nwait 1\nshot getcoin\n",
      shots, "");
  for (const Shot& s : shots) Check(output, s);
}

// A level from its start: the first ride and its result (the grade's letter, the Home and
// coin icons), a song's waiting screen (Home and shop), the in-game shop (its close, coin and
// add icons, a motorbike's grade letter and price, a level-progress line clear of the buttons),
// the ride (pause, hearts) and the pause screen.
TEST_F(WindowScreens, ALevelItsResultItsShopAndThePauseScreenShowTheirIconsAndLabels) {
  SKIP_WITHOUT_DISPLAY();
  const std::string moto = "Game/SkinSubPanel/MotoList/Viewport/MotorItemContent/";
  const std::vector<Shot> shots = {
      {"result",
       {{"WinFaill/main/ImgGrade", "s"},
        {"WinFaill/Top/BtnReturn", "icon_home"},
        {"WinFaill/Top/CoinInfo/ImgTotalCoin", "icon_coin"}},
       {}},
      {"waiting", {{"Game/HomeView/BtnHome/Icon", "icon_home"}, {"Game/HomeView/BtnSkin/Icon", "icon_shop"}}, {}},
      {"shop",
       {{"Game/SkinSubPanel/BtnClose", "icon_close"},
        {"Game/SkinSubPanel/Coin/ImgCoin", "icon_coin"},
        {"Game/SkinSubPanel/Coin/BtnAddCoin", "icon_add"},
        {moto + "0/BtnSelect/Grade", "c"},
        {moto + "0/BtnBuy/Coin", "icon_coin"}},
       {{moto + "0/BtnBuy/TxtBtnBuy", moto + "0/BtnBuy"},
        {"Game/SkinSubPanel/BtnBack/TxtBtnBack", "Game/SkinSubPanel/BtnBack"}}},
      // The shop's list dragged up a row, below the rider it leaves in view.
      {"shop_lower", {}, {{moto + "3/SpecialUnlock/TxtSpecialUnlock", moto + "3/SpecialUnlock"}}},
      {"ride", {{"Game/BattleView/BtnPause/Icon", "icon_pause"}, {"Game/BattleView/HpBoard/Hp0/Normal", "icon_heart"}}, {}},
      {"pause",
       {},
       {{"PausePanel/main/BtnContinue/TxtBtnContinue", "PausePanel/main/BtnContinue"},
        {"PausePanel/main/BtnReplay/TxtBtnReplay", "PausePanel/main/BtnReplay"}}},
  };
  // The first ride, played to its end; the game moves on to the next song by itself, and
  // the second walk starts from home with that ride finished (the shop needs it).
  std::string output = Walk(
      "until home\nwait 1\nclick Main/m_MusicSubPanel/Songs/Viewport/Content/0/Content/BtnStart\nuntil level 60\n"
      "until won 400\nuntil WinFaill 30\nwait 1.2\nshot result\nuntil-gone WinFaill 30\nuntil Game 60\nwait 2\n",
      shots, "--autoplay");
  output += Walk(
      "until home\nwait 1\nclick Main/m_MusicSubPanel/Songs/Viewport/Content/1/Content/BtnStart\nuntil Game 60\n"
      "wait 2\nshot waiting\nclick Game/HomeView/BtnSkin\nwait 1.5\nshot shop\ndrag 0.5 0.85 0.5 0.8\nwait 1\n"
      "shot shop_lower\nclick Game/SkinSubPanel/BtnBack\n"
      "wait 1\ndrag 0.5 0.7 0.5 0.5\nuntil level 60\nwait 3\nshot ride\nclick Game/BattleView/BtnPause\nwait 1\n"
      "shot pause\n",
      shots, "--autoplay");
  for (const Shot& s : shots) Check(output, s);
  // The in-game shop leaves the level, and the rider it previews, in view above its list: the
  // middle of the picture is not a dark panel.
  desktop::Image shop;
  std::string error;
  ASSERT_TRUE(desktop::ReadPng(dir_ / "shop.png", shop, error)) << error;
  int lit = 0, all = 0;
  for (int y = shop.height * 35 / 100; y < shop.height * 55 / 100; ++y)
    for (int x = shop.width * 3 / 10; x < shop.width * 7 / 10; ++x, ++all) {
      const unsigned char* p = shop.At(x, y);
      lit += p[0] + p[1] + p[2] > 150;
    }
  EXPECT_GT(lit, all / 2) << "the middle of the in-game shop is covered";
}

// The revival screen, reached as the interface walk reaches it (a level steered into its
// obstacles, the rider down after 70 % of the song) and drawn in a window: the video icon's
// glyph on its button and the button's label inside it.
TEST_F(WindowScreens, TheRevivalScreenShowsTheVideoGlyphAndItsLabelOnItsButton) {
  SKIP_WITHOUT_DISPLAY();
  const fs::path shot = dir_ / "revival.png";
  const std::string output = UiWalk(
      "video ready\nremote rc_splash_hard_obstacle_factor 0.25\nremote rc_normal_level_max_hard_factor 0.25\n"
      "home\nadvance 1\nclick Main/m_MusicSubPanel/Songs/Viewport/Content/0/Content/BtnStart\n"
      "steer " TONERUN_TEST_FIXTURES "/steer/first_ride_walk_crash.steer\ntap 540 960\n"
      "until Revival open 60\nadvance 0.5\ndump Revival/m_BtnVideo_MultiImageButton\n",
      shot);
  const Rect button = Dumped(output, "Window/BtnVideo"), label = Dumped(output, "BtnVideo/TxtBtn"),
             icon = Dumped(output, "BtnVideo/ImgAD");
  ASSERT_GT(icon[2], 8) << output;
  desktop::Image image;
  std::string error;
  ASSERT_TRUE(desktop::ReadPng(shot, image, error)) << error << "\n" << output;
  EXPECT_GT(Agreement(image, icon, "icon_video"), 0.8) << "the video glyph";
  ExpectLabelInside(image, label, button);
}

// The popups the result's reward queue opens, each opened by an interface walk with the item it
// announces and drawn once its show has played: the close glyph where a close is, the label
// read as a label (the item popups' yellow tag), the offers' button texts inside their buttons,
// a card's coin, grade letter and the take-all's video mark.
TEST_F(WindowScreens, TheRewardPopupsShowTheirIconsAndLabels) {
  SKIP_WITHOUT_DISPLAY();
  struct Popup {
    std::string open;  // the walk's open line
    std::string dump;  // the screen's root in the dump
    std::vector<Icon> icons;
    std::vector<std::pair<std::string, std::string>> labels;  // white label, its button
  };
  const std::string card = "HorLayout/ThreeOneRewardItem/";
  const std::vector<Popup> popups = {
      {"GetMoto 3", "GetMoto", {{"Window/BtnClose", "icon_close"}}, {}},
      {"GetPet 1002", "GetPet", {{"Window/BtnClose", "icon_close"}}, {}},
      {"GetSkin 103", "GetSkin", {{"Window/BtnClose", "icon_close"}}, {}},
      {"RateUs", "RateUs", {{"Window/BtnClose", "icon_close"}}, {}},
      {"NewMotorDelivery 4", "NewMotorDelivery", {}, {{"BtnVideo/TxtBtnVideo", "Window/BtnVideo"}}},
      {"ThreeOneReward Motor:3 Coin:500 Pet:1003",
       "ThreeOneReward",
       {{"CoinReward/Icon", "icon_coin"}, {"MotorReward/Grade", "b"}, {"Btn/Ad", "icon_video"}},
       {{"BtnGet/Txt", card + "BtnGet"}}},
  };
  for (const Popup& p : popups) {
    SCOPED_TRACE(p.open);
    const fs::path shot = dir_ / (p.dump + ".png");
    const std::string output = UiWalk("home\nadvance 1\nopen " + p.open + "\nadvance 1.5\ndump " + p.dump + "\n", shot);
    desktop::Image image;
    std::string error;
    ASSERT_TRUE(desktop::ReadPng(shot, image, error)) << error << "\n" << output;
    for (const Icon& icon : p.icons) {
      SCOPED_TRACE(icon.path);
      const Rect r = Dumped(output, icon.path);
      ASSERT_GT(r[2], 8) << output;
      EXPECT_GT(Agreement(image, r, icon.sprite), 0.8) << icon.sprite;
    }
    for (const auto& [label, button] : p.labels) {
      SCOPED_TRACE(label);
      ExpectLabelInside(image, Dumped(output, label), Dumped(output, button));
    }
    // The item popups' tag: a yellow label on its dark band, not a button's white.
    if (p.dump.rfind("Get", 0) == 0) {
      const Rect tag = Dumped(output, "YellowHighlightedButton/Btn/Label");
      ASSERT_GT(tag[2], 8) << output;
      int yellow = 0;
      for (int y = tag[1]; y < tag[1] + tag[3]; ++y)
        for (int x = tag[0]; x < tag[0] + tag[2]; ++x) {
          const unsigned char* px = image.At(x, y);
          yellow += px[0] > 200 && px[1] > 160 && px[2] < 140;
        }
      EXPECT_GT(yellow, 20) << "the tag's yellow text";
      EXPECT_EQ(Light(image, tag[0], tag[1], tag[2], tag[3]), 0) << "no white in the tag";
    }
  }
}

}  // namespace
