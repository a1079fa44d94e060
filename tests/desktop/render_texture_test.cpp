// A camera drawing into a render texture, shown by a raw image in the window: the scene
// renderer's off-screen framebuffer of the texture, the camera's clear colour keeping its alpha
// so the interface beneath shows around the model, the picture the right way up, and the
// framebuffer made once and freed with its texture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/desktop/desktop_window.h"
#include "engine/desktop/png_file.h"
#include "engine/desktop/text_overlay.h"
#include "engine/desktop/triangle_list.h"
#include "engine/desktop/ui_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/desktop/window_support.h"

namespace {

namespace desktop = engine::desktop;
using engine::Color;
using engine::Vec2;
using engine::Vec3;

constexpr int kWidth = 540, kHeight = 960;  // half the reference 1080 x 1920
constexpr int kStageLayer = 9;
// The raw image: centred at (0, 400) reference pixels, 400 on a side.
constexpr Vec2 kImageCentre{0.f, 400.f};
constexpr float kImageSide = 400.f;

class RenderTextureWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1080, 1920);
    window_test::UiWindow opened;
    if (const std::string error = opened.Open(kWidth, kHeight); !error.empty()) GTEST_SKIP() << "no window: " << error;
    window = std::move(opened.window);
    text = std::move(opened.text);
    ui = std::move(opened.renderer);
    engine::UiSystem::Of(eng);

    // The window's camera: plain blue, blind to the stage's layer.
    auto* screen = eng.CreateObject("ScreenCamera")->Add<engine::Camera>();
    screen->clearFlags = engine::CameraClearFlags::SolidColor;
    screen->backgroundColor = Color(0.f, 0.f, 1.f, 1.f);
    screen->cullingMask = ~(1 << kStageLayer);

    // The stage: a red box ahead of its camera and a small green one high in its view.
    Box("Red", {0.f, 0.f, 5.f}, {2.f, 2.f, 2.f}, Color(1.f, 0.f, 0.f));
    Box("Green", {0.f, 2.f, 5.f}, {0.6f, 0.6f, 0.6f}, Color(0.f, 1.f, 0.f));
    engine::SceneObject* stageCamera = eng.CreateObject("StageCamera");
    stageCamera->SetLayer(kStageLayer);
    stage = stageCamera->Add<engine::Camera>();
    stage->clearFlags = engine::CameraClearFlags::SolidColor;
    stage->backgroundColor = Color(0.f, 0.f, 0.f, 0.f);
    stage->cullingMask = 1 << kStageLayer;

    engine::SceneObject* canvas = eng.CreateObject("Canvas");
    auto* c = canvas->Add<engine::Canvas>();
    c->scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    c->referenceResolution = {1080.f, 1920.f};
    engine::SceneObject* node = eng.CreateObject("Preview", &canvas->GetTransform());
    previewRect = node->Add<engine::RectTransform>();
    previewRect->SetAnchoredPosition(kImageCentre);
    previewRect->SetSizeDelta({kImageSide, kImageSide});
    preview = node->Add<engine::RawImage>();
  }
  void TearDown() override {
    if (window) window->Renderer().SetInterface(nullptr);
  }

  void Box(const std::string& name, Vec3 position, Vec3 size, const Color& color) {
    engine::SceneObject* o = eng.CreateObject(name);
    o->SetLayer(kStageLayer);
    o->GetTransform().SetPosition(position);
    engine::ShapeSpec shape;
    shape.size = size;
    shape.color = color;
    o->Add<engine::MeshFilter>()->SetSharedMesh(engine::MakeShapesMesh(name, std::span(&shape, 1)));
    o->Add<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Create(name, "unlit"));
  }

  engine::RenderTextureRef Texture(int side) {
    return engine::RenderTexturePool::Of(eng).GetTemporary(side, side, 16, engine::RenderTextureFormat::ARGBFloat);
  }

  desktop::Image Frame() {
    eng.Step(1.0 / 60.0);
    ui->Build(engine::UiSystem::Of(eng).Draw(), window->DrawableWidth(), window->DrawableHeight(), list);
    window->Renderer().SetInterface(&list);
    window->Draw(eng, nullptr);
    desktop::Image image;
    window->ReadPixels(image.rgba, image.width, image.height);
    return image;
  }
  // The window pixel of a point of the raw image (-1…1 across, -1…1 up).
  static const unsigned char* InImage(const desktop::Image& image, float u, float v) {
    const float rx = kImageCentre.x + u * kImageSide / 2.f, ry = kImageCentre.y + v * kImageSide / 2.f;
    return image.At(static_cast<int>(kWidth / 2 + rx / 2.f), static_cast<int>(kHeight / 2 - ry / 2.f));
  }
  static bool Is(const unsigned char* p, int r, int g, int b) {
    return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
  }

  engine::Engine eng;
  std::unique_ptr<desktop::DesktopWindow> window;
  std::unique_ptr<desktop::TextOverlay> text;
  std::unique_ptr<desktop::UiRenderer> ui;
  desktop::TriangleList2D list;
  engine::Camera* stage = nullptr;
  engine::RectTransform* previewRect = nullptr;
  engine::RawImage* preview = nullptr;
};

TEST_F(RenderTextureWindow, ARawImageShowsWhatTheCameraDrewIntoItsTextureTheRightWayUp) {
  engine::RenderTextureRef texture = Texture(128);
  stage->targetTexture = texture;
  preview->SetTexture(texture);
  const desktop::Image image = Frame();

  EXPECT_TRUE(Is(InImage(image, 0.f, 0.f), 255, 0, 0)) << "the red box at the texture's centre";
  // The green box stands high in the camera's view: high in the image, not low.
  EXPECT_TRUE(Is(InImage(image, 0.f, 0.69f), 0, 255, 0));
  EXPECT_FALSE(Is(InImage(image, 0.f, -0.69f), 0, 255, 0)) << "the picture is upside down";
  // Where the camera saw nothing, its see-through background lets the window's blue show.
  EXPECT_TRUE(Is(InImage(image, -0.8f, -0.8f), 0, 0, 255));
  EXPECT_TRUE(Is(InImage(image, 0.8f, 0.3f), 0, 0, 255));
  // Outside the image, the window camera (blind to the stage's layer) draws no box.
  EXPECT_TRUE(Is(image.At(kWidth / 2, kHeight / 2 + 200), 0, 0, 255));
  const engine::desktop::RenderStats& stats = window->Renderer().Stats();
  EXPECT_EQ(stats.targetCameras, 1);
  EXPECT_EQ(stats.targets, 1u);
}

// A stage nothing changes on is drawn into its texture once and kept; a change of a model's
// place, of its material's colour or of the camera is drawn in the frame it happens.
TEST_F(RenderTextureWindow, AStillStageKeepsItsPictureAndEveryChangeIsDrawnAtOnce) {
  engine::RenderTextureRef texture = Texture(128);
  stage->targetTexture = texture;
  preview->SetTexture(texture);
  const auto& stats = window->Renderer().Stats();
  EXPECT_TRUE(Is(InImage(Frame(), 0.f, 0.f), 255, 0, 0));
  EXPECT_EQ(stats.targetCameras, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Is(InImage(Frame(), 0.f, 0.f), 255, 0, 0)) << "the kept picture is shown";
    EXPECT_EQ(stats.targetCameras, 0);
    EXPECT_EQ(stats.targetsKept, 1);
  }

  eng.Find("Red")->GetTransform().SetPosition({3.f, 0.f, 5.f});
  desktop::Image image = Frame();
  EXPECT_EQ(stats.targetCameras, 1);
  EXPECT_FALSE(Is(InImage(image, 0.f, 0.f), 255, 0, 0)) << "the box moved away";

  engine::Material& green = *eng.Find("Green")->Get<engine::MeshRenderer>()->SharedMaterial();
  EXPECT_TRUE(Is(InImage(image, 0.f, 0.69f), 0, 255, 0));
  Frame();
  green.SetMainColor(Color(0.f, 0.f, 0.f, 1.f));
  image = Frame();
  EXPECT_EQ(stats.targetCameras, 1);
  EXPECT_TRUE(Is(InImage(image, 0.f, 0.69f), 0, 0, 0)) << "the colour change is drawn";

  Frame();
  stage->GetTransform().SetPosition({3.f, 0.f, 0.f});
  image = Frame();
  EXPECT_EQ(stats.targetCameras, 1);
  EXPECT_TRUE(Is(InImage(image, 0.f, 0.f), 255, 0, 0)) << "the camera followed the box";
}

TEST_F(RenderTextureWindow, TheTextureKeepsTheCamerasAspectSoASquareBoxStaysSquare) {
  // A texture twice as wide as high, shown in an image of the same shape: the red box (2 by 2
  // at 5 ahead) is as wide as it is high on the screen.
  engine::RenderTextureRef wide =
      engine::RenderTexturePool::Of(eng).GetTemporary(256, 128, 16, engine::RenderTextureFormat::ARGB32);
  stage->targetTexture = wide;
  preview->SetTexture(wide);
  previewRect->SetSizeDelta({kImageSide, kImageSide / 2.f});
  eng.Find("Green")->SetActive(false);
  const desktop::Image image = Frame();
  const int cx = kWidth / 2 + static_cast<int>(kImageCentre.x / 2.f);
  const int cy = kHeight / 2 - static_cast<int>(kImageCentre.y / 2.f);
  int across = 0, down = 0;
  for (int x = cx - 100; x < cx + 100; ++x) across += Is(image.At(x, cy), 255, 0, 0);
  for (int y = cy - 50; y < cy + 50; ++y) down += Is(image.At(cx, y), 255, 0, 0);
  ASSERT_GT(down, 10);
  EXPECT_NEAR(across, down, 3) << "the camera took the screen's aspect, not the texture's";
}

TEST_F(RenderTextureWindow, ATextureNoCameraDrewShowsNothingAndItsFramebufferGoesWithIt) {
  // The camera is off (a hidden stage): the image must not show a white square.
  stage->SetEnabled(false);
  engine::RenderTextureRef texture = Texture(64);
  stage->targetTexture = texture;
  preview->SetTexture(texture);
  desktop::Image image = Frame();
  EXPECT_TRUE(Is(InImage(image, 0.f, 0.f), 0, 0, 255));
  EXPECT_EQ(window->Renderer().Stats().targetCameras, 0);
  EXPECT_EQ(window->Renderer().Stats().targets, 1u);

  // The camera draws, then the texture goes back to the pool and is forgotten.
  stage->SetEnabled(true);
  EXPECT_TRUE(Is(InImage(Frame(), 0.f, 0.f), 255, 0, 0));
  stage->targetTexture = nullptr;
  preview->SetTexture(nullptr);
  preview->SetEnabled(false);
  ASSERT_TRUE(engine::RenderTexturePool::Of(eng).ReleaseTemporary(texture));
  engine::RenderTexturePool::Of(eng).ReleaseUnused();
  texture.reset();
  Frame();
  EXPECT_EQ(window->Renderer().Stats().targets, 0u) << "the framebuffer outlived its texture";

  // A new texture starts clear, whatever the freed one held.
  stage->SetEnabled(false);
  engine::RenderTextureRef fresh = Texture(64);
  stage->targetTexture = fresh;
  preview->SetTexture(fresh);
  preview->SetEnabled(true);
  image = Frame();
  EXPECT_TRUE(Is(InImage(image, 0.f, 0.f), 0, 0, 255));
  EXPECT_EQ(window->Renderer().Stats().targets, 1u);
}

}  // namespace
