// The interface drawn in a real window on a virtual display: a canvas laid out at the game's
// reference size, scaled into the window; an image with its sprite's picture, a label's
// glyphs inside its box, a list clipped by its mask, a faded group; clicks sent through SDL's
// event queue reaching the buttons the UI's event system finds under them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/desktop/desktop_window.h"
#include "engine/desktop/png_file.h"
#include "engine/desktop/text_overlay.h"
#include "engine/desktop/triangle_list.h"
#include "engine/desktop/ui_renderer.h"
#include "engine/desktop/window_pointer_source.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_system.h"
#include "tests/desktop/window_support.h"

namespace {

namespace desktop = engine::desktop;
using engine::Color;
using engine::Vec2;

constexpr int kWidth = 540, kHeight = 960;  // half the reference 1080 x 1920

class WindowUi : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1080, 1920);
    window_test::UiWindow opened;
    if (const std::string error = opened.Open(kWidth, kHeight); !error.empty()) GTEST_SKIP() << "no window: " << error;
    window = std::move(opened.window);
    text = std::move(opened.text);
    renderer = std::move(opened.renderer);
    engine::UiSystem::Of(eng);
    canvas = eng.CreateObject("Canvas");
    auto* c = canvas->Add<engine::Canvas>();
    c->scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    c->referenceResolution = {1080.f, 1920.f};
  }
  void TearDown() override { if (window) window->Renderer().SetInterface(nullptr); }

  // A node centred at `pos` (reference pixels from the canvas's centre).
  engine::SceneObject* Node(const std::string& name, engine::SceneObject* parent, Vec2 pos, Vec2 size) {
    engine::SceneObject* o = eng.CreateObject(name, &parent->GetTransform());
    auto* r = o->Add<engine::RectTransform>();
    r->SetAnchoredPosition(pos);
    r->SetSizeDelta(size);
    return o;
  }
  engine::Image* Box(const std::string& name, engine::SceneObject* parent, Vec2 pos, Vec2 size, const Color& color) {
    auto* image = Node(name, parent, pos, size)->Add<engine::Image>();
    image->SetColor(color);
    return image;
  }

  desktop::Image Frame() {
    eng.Step(1.0 / 60.0);
    renderer->Build(engine::UiSystem::Of(eng).Draw(), window->DrawableWidth(), window->DrawableHeight(), list);
    window->Renderer().SetInterface(&list);
    window->Draw(eng, nullptr);
    desktop::Image image;
    window->ReadPixels(image.rgba, image.width, image.height);
    return image;
  }
  // The window pixel of a reference point (from the canvas's centre, y up).
  static const unsigned char* At(const desktop::Image& image, Vec2 reference) {
    const int x = static_cast<int>(kWidth / 2 + reference.x / 2.f);
    const int y = static_cast<int>(kHeight / 2 - reference.y / 2.f);
    return image.At(x, y);
  }
  // Pixels of the rectangle (reference units, centred at `pos`) brighter than `level` in every channel.
  static int Bright(const desktop::Image& image, Vec2 pos, Vec2 size, int level) {
    int count = 0;
    for (int y = static_cast<int>(kHeight / 2 - (pos.y + size.y / 2) / 2); y < kHeight / 2 - (pos.y - size.y / 2) / 2; ++y)
      for (int x = static_cast<int>(kWidth / 2 + (pos.x - size.x / 2) / 2); x < kWidth / 2 + (pos.x + size.x / 2) / 2; ++x) {
        const unsigned char* p = image.At(x, y);
        count += p[0] > level && p[1] > level && p[2] > level;
      }
    return count;
  }

  engine::Engine eng;
  std::unique_ptr<desktop::DesktopWindow> window;
  std::unique_ptr<desktop::TextOverlay> text;
  std::unique_ptr<desktop::UiRenderer> renderer;
  desktop::TriangleList2D list;
  engine::SceneObject* canvas = nullptr;
};

TEST_F(WindowUi, AnImageShowsItsSpritesPictureWhereTheLayoutPutsIt) {
  engine::Sprite sprite;
  sprite.name = "button";
  sprite.size = {64.f, 32.f};
  sprite.shape.kind = engine::SpriteShapeKind::Rectangle;
  sprite.shape.fill = Color(0.1f, 0.8f, 0.2f);
  engine::Image* button = Box("Button", canvas, {-200.f, 400.f}, {300.f, 120.f}, Color::White());
  button->SetSprite(std::make_shared<const engine::Sprite>(sprite));
  Box("Red", canvas, {250.f, -300.f}, {200.f, 200.f}, Color(1.f, 0.f, 0.f));
  const desktop::Image image = Frame();
  const unsigned char* green = At(image, {-200.f, 400.f});
  EXPECT_GT(green[1], 180) << "the sprite's fill, times a white image";
  EXPECT_LT(green[0], 60);
  const unsigned char* red = At(image, {250.f, -300.f});
  EXPECT_GT(red[0], 230);
  EXPECT_LT(red[1], 20);
  const unsigned char* outside = At(image, {250.f, -420.f});
  EXPECT_LT(outside[0], 20) << "nothing drawn beyond the image's rectangle";
  EXPECT_EQ(renderer->Pictures(), 1u);
  Frame();
  EXPECT_EQ(renderer->Pictures(), 1u) << "a picture is made once";
}

// The sprites' pictures and the glyphs share the atlas: a screen of images and labels is one
// run (one draw call). Three small pictures lie side by side in it; each drawn much larger
// still shows only its own colour up to its edges, none of its neighbours' texels.
TEST_F(WindowUi, ImagesAndLabelsShareOneRunAndEachPictureKeepsItsOwnEdges) {
  const Color fills[] = {Color(1.f, 0.f, 0.f), Color(0.f, 1.f, 0.f), Color(0.f, 0.f, 1.f)};
  for (int i = 0; i < 3; ++i) {
    engine::Sprite sprite;
    sprite.name = "swatch" + std::to_string(i);
    sprite.size = {8.f, 8.f};
    sprite.shape.kind = engine::SpriteShapeKind::Rectangle;
    sprite.shape.fill = fills[i];
    engine::Image* image =
        Box(sprite.name, canvas, {-350.f + 350.f * static_cast<float>(i), 300.f}, {300.f, 300.f}, Color::White());
    image->SetSprite(std::make_shared<const engine::Sprite>(sprite));
    auto* label = Node("Label" + std::to_string(i), canvas, {-350.f + 350.f * static_cast<float>(i), -100.f},
                       {300.f, 100.f})->Add<engine::Text>();
    label->SetText("GO");
    label->SetFontSize(60.f);
    label->SetColor(Color::White());
  }
  const desktop::Image image = Frame();
  EXPECT_EQ(list.Runs().size(), 1u) << "images and labels in one run";
  for (int i = 0; i < 3; ++i) {
    const float cx = -350.f + 350.f * static_cast<float>(i);
    // 6 reference pixels (3 window pixels) inside each edge: under a picture of 8 texels shown
    // 300 wide a neighbour's texel would tint the outer 19.
    for (const Vec2 at : {Vec2(cx - 144.f, 300.f), Vec2(cx + 144.f, 300.f), Vec2(cx, 444.f), Vec2(cx, 156.f)}) {
      const unsigned char* p = At(image, at);
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(p[c], fills[i].r * 255.f * (c == 0) + fills[i].g * 255.f * (c == 1) + fills[i].b * 255.f * (c == 2),
                    3)
            << "swatch " << i << " at (" << at.x << ", " << at.y << "), channel " << c;
    }
  }
  EXPECT_GT(Bright(image, {0.f, -100.f}, {300.f, 100.f}, 200), 20) << "the labels' glyphs drawn";
}

TEST_F(WindowUi, ALabelsGlyphsStayInsideItsBoxAndFollowItsAlignment) {
  auto* left = Node("Left", canvas, {0.f, 200.f}, {800.f, 100.f})->Add<engine::Text>();
  left->SetText("START");
  left->SetFontSize(80.f);
  left->SetAlignment(engine::TextAnchor::MiddleLeft);
  left->SetColor(Color::White());
  auto* right = Node("Right", canvas, {0.f, -200.f}, {800.f, 100.f})->Add<engine::Text>();
  right->SetText("START");
  right->SetFontSize(80.f);
  right->SetAlignment(engine::TextAnchor::MiddleRight);
  right->SetColor(Color::White());
  const desktop::Image image = Frame();
  EXPECT_GT(Bright(image, {-250.f, 200.f}, {300.f, 100.f}, 200), 50) << "left-aligned glyphs on the left";
  EXPECT_EQ(Bright(image, {250.f, 200.f}, {300.f, 100.f}, 200), 0);
  EXPECT_GT(Bright(image, {250.f, -200.f}, {300.f, 100.f}, 200), 50) << "right-aligned glyphs on the right";
  EXPECT_EQ(Bright(image, {-250.f, -200.f}, {300.f, 100.f}, 200), 0);
  EXPECT_EQ(Bright(image, {0.f, 0.f}, {1000.f, 200.f}, 200), 0) << "nothing between the two boxes";
}

// A Chinese label draws its glyphs from the CJK font; a sprite that cannot be rendered shows the
// magenta and black placeholder, its name logged once, never a crash or a plain white box.
TEST_F(WindowUi, ChineseGlyphsComeFromTheCjkFontAndAnUndrawableSpriteShowsThePlaceholder) {
  auto* label = Node("Label", canvas, {0.f, 300.f}, {800.f, 100.f})->Add<engine::Text>();
  label->SetText("\xE5\xBC\x80\xE5\xA7\x8B\xE6\xB8\xB8\xE6\x88\x8F");  // "start the game"
  label->SetFontSize(80.f);
  label->SetAlignment(engine::TextAnchor::MiddleCenter);
  label->SetColor(Color::White());
  engine::Sprite broken;
  broken.name = "broken_sprite";
  broken.size = {0.f, 0.f};  // nothing to render the shape at
  engine::ScopedLogCapture log;
  engine::Image* image = Box("Broken", canvas, {0.f, -300.f}, {400.f, 400.f}, Color::White());
  image->SetSprite(std::make_shared<const engine::Sprite>(broken));
  desktop::Image picture = Frame();
  picture = Frame();
  EXPECT_GT(Bright(picture, {0.f, 300.f}, {800.f, 100.f}, 200), 100) << "the CJK glyphs";
  int magenta = 0, black = 0, other = 0;
  for (int y = -180; y <= 180; y += 12)
    for (int x = -180; x <= 180; x += 12) {
      const unsigned char* p = At(picture, {static_cast<float>(x), -300.f + static_cast<float>(y)});
      if (p[0] > 200 && p[1] < 60 && p[2] > 200) ++magenta;
      else if (p[0] < 60 && p[1] < 60 && p[2] < 60) ++black;
      else ++other;
    }
  EXPECT_GT(magenta, 100);
  EXPECT_GT(black, 100);
  const std::vector<engine::LogRecord> records = log.sink().Records();
  const auto named = std::count_if(records.begin(), records.end(), [](const engine::LogRecord& r) {
    return r.level == engine::LogLevel::Warning && r.message.find("broken_sprite") != std::string::npos;
  });
  EXPECT_EQ(named, 1) << "logged once over two frames";
}

TEST_F(WindowUi, AMaskClipsItsChildrenAndAFadedGroupDimsThem) {
  engine::SceneObject* view = Node("View", canvas, {0.f, 0.f}, {400.f, 400.f});
  view->Add<engine::RectMask>();
  Box("Row", view, {0.f, 300.f}, {400.f, 400.f}, Color::White());  // half above the view
  engine::SceneObject* faded = Node("Faded", canvas, {0.f, -600.f}, {200.f, 200.f});
  faded->Add<engine::CanvasGroup>()->SetAlpha(0.5f);
  Box("Dim", faded, {0.f, 0.f}, {200.f, 200.f}, Color::White());
  const desktop::Image image = Frame();
  EXPECT_GT(At(image, {0.f, 150.f})[0], 240) << "inside the view";
  EXPECT_LT(At(image, {0.f, 260.f})[0], 20) << "above the view: clipped";
  const int dim = At(image, {0.f, -600.f})[0];
  EXPECT_NEAR(dim, 128, 8) << "white at half alpha over black";
}

// A left click at a window pixel, as the window system sends it.
void PushClick(int x, int y) {
  window_test::PushButton(SDL_MOUSEBUTTONDOWN, x, y);
  window_test::PushButton(SDL_MOUSEBUTTONUP, x, y);
}

TEST_F(WindowUi, AClickInTheWindowReachesTheButtonUnderItAndNotOneCoveredByAPopup) {
  engine::desktop::WindowPointerSource source(engine::UiSystem::Of(eng));
  int play = 0, shop = 0;
  engine::SceneObject* playNode = Node("Play", canvas, {0.f, 400.f}, {400.f, 120.f});
  playNode->Add<engine::Image>();
  playNode->Add<engine::Button>()->onClick.Connect([&] { ++play; });
  engine::SceneObject* shopNode = Node("Shop", canvas, {0.f, -400.f}, {400.f, 120.f});
  shopNode->Add<engine::Image>();
  shopNode->Add<engine::Button>()->onClick.Connect([&] { ++shop; });
  auto frame = [&] {
    window->PollEvents();
    source.Take(*window);
    eng.Step(1.0 / 60.0);
  };
  frame();
  // Window pixels at half the reference size, from the top left.
  PushClick(kWidth / 2, kHeight / 2 - 200);
  frame();
  EXPECT_EQ(play, 1);
  EXPECT_EQ(shop, 0);
  PushClick(kWidth / 2 + 150, kHeight / 2 + 200);  // beside the shop button
  frame();
  EXPECT_EQ(shop, 0) << "outside the button's rectangle";
  // A popup's backdrop over the whole screen takes the touch.
  engine::SceneObject* top = eng.CreateObject("Popup");
  auto* popup = top->Add<engine::Canvas>();
  popup->scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
  popup->SetSortingOrder(1);
  Box("Backdrop", top, {0.f, 0.f}, {1080.f, 1920.f}, Color(0.f, 0.f, 0.f, 0.5f));
  frame();
  PushClick(kWidth / 2, kHeight / 2 - 200);
  frame();
  EXPECT_EQ(play, 1) << "covered by the popup's backdrop";
}

}  // namespace
