// What the level's effects write into materials, as the window draws it: the sky brightens on
// a pick, debris fades to half its alpha halfway through its fade, a gap-appearing ribbon is
// dark outside its band of depths, nothing below a piece's lowest height is drawn, and a press
// shows a click burst over the interface through the interface's camera. Also what the
// renderer leaves out: a piece wholly outside the view, never one that reaches into it, and the
// faces turned away from the camera (a mirrored piece's too); and
// pieces made, hidden, shown and destroyed between frames drawn as they stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/primary_pointer.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/desktop/desktop_window.h"
#include "engine/desktop/png_file.h"
#include "engine/desktop/triangle_list.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_properties.h"
#include "engine/ui/canvas.h"
#include "framework/events/event_center.h"
#include "gameplay/effects/effect_texts.h"
#include "gameplay/effects/sky_box_effect.h"
#include "gameplay/effects/ui_trail_particle.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/scenery/broken_object.h"
#include "gameplay/scenery/building_abilities.h"
#include "tests/desktop/window_support.h"

namespace {

namespace desktop = engine::desktop;
using engine::Color;
using engine::Vec3;
using Halden::EventCenter;
using Halden::EventID;

const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new window_test::VirtualDisplay);

constexpr int kWidth = 270, kHeight = 480;
constexpr double kFrame = 1.0 / 60.0;

class MaterialEffectsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    engine::Screen::SetSize(1080, 1920);
    desktop::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.vsync = false;
    options.hidden = true;
    std::string error;
    window = desktop::DesktopWindow::Open(options, error);
    if (!window) GTEST_SKIP() << "no window: " << error;
    camera = eng.CreateObject("Camera")->Add<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.f, 0.f, 1.f, 1.f);
  }

  // A box of one colour, drawn unlit so its pixels are its colour.
  engine::MeshRenderer* Box(const std::string& name, Vec3 position, Vec3 size, const Color& color) {
    engine::SceneObject* o = eng.CreateObject(name);
    o->GetTransform().SetPosition(position);
    engine::ShapeSpec shape;
    shape.size = size;
    shape.color = color;
    o->Add<engine::MeshFilter>()->SetSharedMesh(engine::MakeShapesMesh(name, std::span(&shape, 1)));
    auto* r = o->Add<engine::MeshRenderer>();
    r->SetSharedMaterial(engine::Material::Create(name, "unlit"));
    return r;
  }
  desktop::Image Frame() {
    window->Draw(eng, nullptr);
    desktop::Image image;
    window->ReadPixels(image.rgba, image.width, image.height);
    return image;
  }
  void Steps(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) eng.Step(kFrame);
  }
  static int Sum(const unsigned char* p) { return p[0] + p[1] + p[2]; }

  engine::Engine eng;
  std::unique_ptr<desktop::DesktopWindow> window;
  engine::Camera* camera = nullptr;
};

TEST_F(MaterialEffectsWindow, TheSkyIsBrighterATenthOfASecondAfterAPick) {
  camera->clearFlags = engine::CameraClearFlags::Skybox;
  engine::MaterialRef a = engine::Material::Create("SkyA");
  a->SetMainColor(Color(0.2f, 0.35f, 0.6f, 1.f));
  a->SetFloat(engine::ShaderProperties::kExposure, 1.f);
  auto* sky = eng.CreateObject("Sky")->Add<Korvane::SkyBoxEffect>();
  sky->Initialize(a, a);
  eng.Step(kFrame);
  const desktop::Image before = Frame();
  EventCenter::Instance()->Notice(EventID::OnPickToneSuccess);
  Steps(0.1);
  ASSERT_GT(sky->CurrentExposure, 1.05f);
  const desktop::Image after = Frame();
  for (const int y : {4, kHeight / 2}) {
    SCOPED_TRACE(y);
    const int was = Sum(before.At(kWidth / 2, y)), now = Sum(after.At(kWidth / 2, y));
    EXPECT_GT(now, was + 12) << "the sky's exposure is not drawn";
  }
  // The flash is over within a second: the sky is as it was.
  Steps(1.0);
  EXPECT_NEAR(Sum(Frame().At(kWidth / 2, 4)), Sum(before.At(kWidth / 2, 4)), 3);
}

TEST_F(MaterialEffectsWindow, DebrisIsNearHalfSeenHalfASecondAfterItsBreak) {
  // A white chunk over the blue background; its fade lasts a second.
  engine::MeshRenderer* chunk = Box("Chunk", {0.f, 0.f, 5.f}, {2.f, 2.f, 2.f}, Color::White());
  auto* debris = eng.CreateObject("Debris")->Add<Korvane::BrokenObject>();
  chunk->GetTransform().SetParent(&debris->GetTransform(), true);
  auto asset = std::make_shared<Korvane::BrokenMovingAsset>();
  asset->FrameTime = 0.1f;
  asset->Positions = {std::vector<Vec3>(30, Vec3(0.f, 0.f, 5.f))};
  asset->Angles = {std::vector<Vec3>(30, Vec3(0.f))};
  asset->OriginalPosition = {Vec3(0.f, 0.f, 5.f)};
  asset->OriginalAngles = {Vec3(0.f)};
  debris->MovingAsset = asset;
  debris->Chunks = {engine::Ref<engine::SceneObject>(&chunk->Owner())};
  debris->Renderers = {engine::Ref<engine::Renderer>(chunk)};
  debris->Play(nullptr, 0.f);
  EXPECT_GT(Frame().At(kWidth / 2, kHeight / 2)[0], 240) << "unbroken debris is opaque";
  Steps(0.5);
  const desktop::Image half = Frame();
  const unsigned char* p = half.At(kWidth / 2, kHeight / 2);
  // White over blue at alpha a: red and green are a × 255, blue stays 255.
  EXPECT_NEAR(p[0], 128, 20) << "the debris's alpha is not drawn";
  EXPECT_NEAR(p[1], 128, 20);
  EXPECT_GT(p[2], 240);
  Steps(0.6);
  EXPECT_LT(Frame().At(kWidth / 2, kHeight / 2)[0], 15) << "faded out by the end of its fade";
}

TEST_F(MaterialEffectsWindow, ARibbonIsDarkOutsideItsBandAndLitInsideIt) {
  // A long ribbon down the view: near end at z 4, far end at z 60, below the camera.
  camera->GetTransform().SetPosition({0.f, 2.f, 0.f});
  camera->GetTransform().SetLocalEulerAngles({20.f, 0.f, 0.f});
  engine::MeshRenderer* ribbon = Box("Ribbon", {0.f, 0.f, 32.f}, {3.f, 0.2f, 56.f}, Color(1.f, 0.9f, 0.2f, 1.f));
  auto* gap = ribbon->Owner().Add<Korvane::ColorBuildingGapAppearZ>();
  gap->Renderers = {engine::Ref<engine::Renderer>(ribbon)};
  const engine::Camera& cam = *camera;
  auto pixelAtZ = [&](const desktop::Image& image, float z) {
    const Vec3 s = cam.WorldToScreenPoint({0.f, 0.1f, z});
    const int x = static_cast<int>(s.x * kWidth / engine::Screen::Width());
    const int y = kHeight - 1 - static_cast<int>(s.y * kHeight / engine::Screen::Height());
    return image.At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
  };
  const desktop::Image whole = Frame();
  EXPECT_GT(Sum(pixelAtZ(whole, 8.f)), 500) << "a ribbon without a band is drawn in its colours";
  gap->SetBand(15.f, 30.f);
  const desktop::Image banded = Frame();
  EXPECT_GT(Sum(pixelAtZ(banded, 22.f)), 500) << "inside its band";
  for (const float z : {8.f, 45.f}) {
    SCOPED_TRACE(z);
    EXPECT_LT(Sum(pixelAtZ(banded, z)), 120) << "outside its band the ribbon is not dark";
    EXPECT_LT(pixelAtZ(banded, z)[2], 100) << "...and still drawn (not the blue background)";
  }
  // No band at all (the coin flip's other side): dark over its whole length.
  gap->SetBand(Korvane::ColorBuildingGapAppearZ::kNoBand, Korvane::ColorBuildingGapAppearZ::kNoBand);
  EXPECT_LT(Sum(pixelAtZ(Frame(), 22.f)), 120);
}

TEST_F(MaterialEffectsWindow, NothingBelowAPiecesLowestHeightIsDrawn) {
#if defined(__SANITIZE_ADDRESS__)
  // Under ctest the sanitizer build's leak check at exit crashes in its own tracer after this
  // test's cut shader ran on Mesa's software GL (the test itself passes); the release build
  // runs it.
  GTEST_SKIP() << "checked by the release build";
#endif
  engine::MeshRenderer* tower = Box("Tower", {0.f, 0.f, 8.f}, {2.f, 6.f, 2.f}, Color(1.f, 0.f, 0.f, 1.f));
  const Vec3 low = camera->WorldToScreenPoint({0.f, -2.f, 8.f});
  const int x = static_cast<int>(low.x * kWidth / engine::Screen::Width());
  const int y = kHeight - 1 - static_cast<int>(low.y * kHeight / engine::Screen::Height());
  EXPECT_GT(Frame().At(x, y)[0], 240);
  engine::MaterialPropertyBlock block;
  block.SetFloat(Korvane::EffectTexts::APPEAR_Y_PROPERTY, 0.f);
  tower->SetPropertyBlock(block);
  const desktop::Image cut = Frame();
  const unsigned char* p = cut.At(x, y);
  EXPECT_LT(p[0], 15);
  EXPECT_GT(p[2], 240) << "the background shows where the tower is cut";
}

// A press shows a burst through the interface's camera, over the interface: with the camera on
// no stack (the home screen) and on the level camera's stack (a level) under an interface
// that covers the whole picture in dark grey.
// A piece wholly behind the camera or far to its side is not sent; one whose centre is behind
// the camera but which reaches into the view (a long plank, turned so that its length runs
// along the road) is drawn.
TEST_F(MaterialEffectsWindow, APieceWhollyOutsideTheViewIsLeftOutAndOneReachingIntoItIsDrawn) {
  camera->GetTransform().SetPosition({0.f, 2.f, 0.f});
  camera->GetTransform().SetLocalEulerAngles({20.f, 0.f, 0.f});
  Box("Ahead", {0.f, 0.f, 12.f}, {1.f, 1.f, 1.f}, Color(1.f, 0.f, 0.f));
  Box("Behind", {0.f, 0.f, -12.f}, {1.f, 1.f, 1.f}, Color(1.f, 0.f, 0.f));
  Box("Aside", {-300.f, 0.f, 12.f}, {1.f, 1.f, 1.f}, Color(1.f, 0.f, 0.f));
  engine::MeshRenderer* plank = Box("Plank", {0.f, 0.f, -10.f}, {40.f, 0.2f, 1.f}, Color(1.f, 1.f, 0.f));
  plank->GetTransform().SetLocalEulerAngles({0.f, 90.f, 0.f});  // from z -30 to z 10
  const desktop::Image image = Frame();
  EXPECT_EQ(window->Renderer().Stats().culled, 2);
  auto at = [&](Vec3 p) {
    const Vec3 s = camera->WorldToScreenPoint(p);
    return image.At(static_cast<int>(s.x * kWidth / engine::Screen::Width()),
                    kHeight - 1 - static_cast<int>(s.y * kHeight / engine::Screen::Height()));
  };
  EXPECT_GT(at({0.f, 0.f, 12.f})[0], 240) << "the box ahead";
  const unsigned char* plankPixel = at({0.f, 0.1f, 7.f});
  EXPECT_GT(plankPixel[0], 240) << "the plank where it reaches into the view";
  EXPECT_GT(plankPixel[1], 240);
}

// The draw calls are counted every frame; the CPU time inside them is measured only when the
// renderer is asked to (each measure is two clock reads), and then it is.
TEST_F(MaterialEffectsWindow, DrawCallsAreCountedAndTimedOnlyWhenAsked) {
  camera->GetTransform().SetPosition({0.f, 2.f, 0.f});
  camera->GetTransform().SetLocalEulerAngles({20.f, 0.f, 0.f});
  Box("Near", {-1.f, 0.f, 10.f}, {1.f, 1.f, 1.f}, Color(1.f, 0.f, 0.f));
  Box("Far", {1.f, 0.f, 14.f}, {1.f, 2.f, 1.f}, Color(0.f, 1.f, 0.f));
  const desktop::RenderStats& stats = window->Renderer().Stats();
  Frame();
  EXPECT_EQ(stats.drawCalls, 2);
  EXPECT_EQ(stats.drawCallMicros, 0.0);
  window->Renderer().TimeDrawCalls(true);
  Frame();
  EXPECT_EQ(stats.drawCalls, 2);
  EXPECT_GT(stats.drawCallMicros, 0.0);
  window->Renderer().TimeDrawCalls(false);
  Frame();
  EXPECT_EQ(stats.drawCallMicros, 0.0);
}

// The driver's warm-up draws a scene of its own between two frames of the game's: the frame
// after it is the one before, pixel for pixel, and draws only the game's pieces (none of the
// warm-up's stays in the renderer's lists, though no component of the game came or went).
TEST_F(MaterialEffectsWindow, AWarmUpLeavesTheNextFrameAsTheOneBefore) {
  camera->clearFlags = engine::CameraClearFlags::Skybox;
  Box("Near", {-1.f, 0.f, 8.f}, {1.f, 1.f, 1.f}, Color(1.f, 0.f, 0.f));
  Box("Far", {1.5f, 0.5f, 12.f}, {1.f, 2.f, 1.f}, Color(0.f, 1.f, 0.f, 0.5f));
  const desktop::Image before = Frame();
  const int calls = window->Renderer().Stats().drawCalls;
  window->Renderer().WarmUp(window->DrawableWidth(), window->DrawableHeight());
  // Each way of drawing once: the sky, a solid piece, a mirrored one, a see-through one (its
  // depth pass and its colour pass), the sparks and the trail; then the solid piece eight times
  // more, its instance offsets moving between draws as a level's do.
  EXPECT_EQ(window->Renderer().Stats().drawCalls, 15);
  const desktop::Image after = Frame();
  EXPECT_EQ(window->Renderer().Stats().drawCalls, calls);
  ASSERT_EQ(after.rgba.size(), before.rgba.size());
  EXPECT_TRUE(after.rgba == before.rgba) << "the frame after the warm-up differs from the one before";
}

// Only the faces turned to the camera are drawn: a ground plane seen from above is, the same
// plane turned over is not (the background shows), and a mirrored one (its winding turned by a
// negative scale) still is.
TEST_F(MaterialEffectsWindow, OnlyFacesTurnedToTheCameraAreDrawnAMirroredPiecesToo) {
  camera->GetTransform().SetPosition({0.f, 3.f, 0.f});
  camera->GetTransform().SetLocalEulerAngles({30.f, 0.f, 0.f});
  auto plane = [&](const std::string& name, Vec3 position) {
    engine::SceneObject* o = eng.CreateObject(name);
    o->GetTransform().SetPosition(position);
    engine::ShapeSpec shape;
    shape.kind = engine::ShapeKind::Plane;
    shape.size = {2.f, 1.f, 2.f};
    shape.color = Color(1.f, 0.f, 0.f, 1.f);
    o->Add<engine::MeshFilter>()->SetSharedMesh(engine::MakeShapesMesh(name, std::span(&shape, 1)));
    o->Add<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Create(name, "unlit"));
    return o;
  };
  const Vec3 up{-2.5f, 0.f, 8.f}, over{0.f, 0.f, 8.f}, mirrored{2.5f, 0.f, 8.f};
  plane("Up", up);
  plane("Over", over)->GetTransform().SetLocalEulerAngles({180.f, 0.f, 0.f});
  plane("Mirrored", mirrored)->GetTransform().SetLocalScale({-1.f, 1.f, 1.f});
  const desktop::Image image = Frame();
  auto at = [&](Vec3 p) {
    const Vec3 s = camera->WorldToScreenPoint(p);
    return image.At(static_cast<int>(s.x * kWidth / engine::Screen::Width()),
                    kHeight - 1 - static_cast<int>(s.y * kHeight / engine::Screen::Height()));
  };
  EXPECT_GT(at(up)[0], 240) << "the plane seen from above";
  EXPECT_LT(at(over)[0], 15) << "the plane turned over";
  EXPECT_GT(at(over)[2], 240) << "the background where the turned plane lies";
  EXPECT_GT(at(mirrored)[0], 240) << "the mirrored plane";
}

// The renderer keeps the components it draws with between frames: a piece made after the
// first frame, one hidden and shown again and one destroyed are each drawn as they stand.
TEST_F(MaterialEffectsWindow, PiecesMadeHiddenShownOrDestroyedBetweenFramesAreDrawnAsTheyStand) {
  const Vec3 left{-1.5f, 0.f, 8.f}, right{1.5f, 0.f, 8.f};
  auto redAt = [&](const desktop::Image& image, Vec3 p) {
    const Vec3 s = camera->WorldToScreenPoint(p);
    return image.At(static_cast<int>(s.x * kWidth / engine::Screen::Width()),
                    kHeight - 1 - static_cast<int>(s.y * kHeight / engine::Screen::Height()))[0] > 240;
  };
  engine::MeshRenderer* a = Box("A", left, {1.f, 1.f, 1.f}, Color(1.f, 0.f, 0.f));
  desktop::Image image = Frame();
  EXPECT_TRUE(redAt(image, left));
  EXPECT_FALSE(redAt(image, right));
  engine::MeshRenderer* b = Box("B", right, {1.f, 1.f, 1.f}, Color(1.f, 0.f, 0.f));
  image = Frame();
  EXPECT_TRUE(redAt(image, right)) << "made after the first frame";
  a->Owner().SetActive(false);
  image = Frame();
  EXPECT_FALSE(redAt(image, left)) << "hidden";
  a->Owner().SetActive(true);
  EXPECT_TRUE(redAt(Frame(), left)) << "shown again";
  eng.Destroy(&b->Owner());
  eng.Step(kFrame);
  image = Frame();
  EXPECT_FALSE(redAt(image, right)) << "destroyed";
  EXPECT_TRUE(redAt(image, left));
}

// A gone mesh's place on the GPU is given to the next new one: after a tall tower is destroyed
// and forgotten, a small green box made afterwards is drawn with its own shape and colour, not
// the tower's.
TEST_F(MaterialEffectsWindow, AMeshMadeAfterAnotherIsGoneIsDrawnAsItsOwn) {
  const Vec3 at{0.f, 0.f, 8.f}, above{0.f, 1.5f, 8.f};
  auto pixel = [&](const desktop::Image& image, Vec3 p) {
    const Vec3 s = camera->WorldToScreenPoint(p);
    return image.At(static_cast<int>(s.x * kWidth / engine::Screen::Width()),
                    kHeight - 1 - static_cast<int>(s.y * kHeight / engine::Screen::Height()));
  };
  engine::MeshRenderer* tower = Box("Tower", at, {1.f, 4.f, 1.f}, Color(1.f, 0.f, 0.f));
  EXPECT_GT(pixel(Frame(), above)[0], 240);
  eng.Destroy(&tower->Owner());
  eng.Step(kFrame);
  // Long enough for the renderer to forget the tower's mesh.
  for (int i = 0; i < 130; ++i) Frame();
  EXPECT_EQ(window->Renderer().Stats().gpuMeshes, 0u);
  Box("Small", at, {1.f, 1.f, 1.f}, Color(0.f, 1.f, 0.f));
  const desktop::Image image = Frame();
  EXPECT_EQ(window->Renderer().Stats().gpuMeshes, 1u);
  EXPECT_GT(pixel(image, at)[1], 240) << "the new box, green";
  EXPECT_LT(pixel(image, at)[0], 15);
  EXPECT_GT(pixel(image, above)[2], 240) << "the background above it, where the tower stood";
}

class ClickBurstWindow : public MaterialEffectsWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(ClickBurstWindow, APressShowsAClickBurstOverTheInterfaceThatIsOverWithinThreeSeconds) {
  if (!window) return;
  const bool stacked = GetParam();
  camera->backgroundColor = Color(0.f, 0.f, 0.f, 1.f);
  // The interface's camera, seeing only the interface's layer, and a canvas drawn through it.
  auto* ui = eng.CreateObject("UICamera")->Add<engine::Camera>();
  ui->renderType = engine::CameraRenderType::Overlay;
  ui->cullingMask = 1 << 5;
  if (stacked) camera->AddToStack(ui);
  auto* canvas = eng.CreateObject("Canvas")->Add<engine::Canvas>();
  canvas->renderMode = engine::CanvasRenderMode::Camera;
  canvas->camera = engine::Ref<engine::Camera>(ui);
  desktop::TriangleList2D cover;
  const Color grey(0.15f, 0.15f, 0.15f, 1.f);
  cover.Quad({0.f, 0.f, 0.f, 0.f, grey}, {float(kWidth), 0.f, 0.f, 0.f, grey},
             {float(kWidth), float(kHeight), 0.f, 0.f, grey}, {0.f, float(kHeight), 0.f, 0.f, grey});
  window->Renderer().SetInterface(&cover);
  struct Unset {
    desktop::DesktopWindow& window;
    ~Unset() { window.Renderer().SetInterface(nullptr); }
  } unset{*window};
  auto* vfx = eng.CreateObject("ScreenClickVfx")->Add<Korvane::ScreenClickVFX>();
  vfx->Prefab = engine::Ref<engine::SceneObject>(Korvane::ScreenClickVFX::MakeBurstTemplate(eng));
  vfx->Camera = engine::Ref<engine::Camera>(ui);
  vfx->Initialize();
  auto lit = [](const desktop::Image& image, int cx, int cy) {
    int n = 0;
    for (int y = cy - 40; y <= cy + 40; ++y)
      for (int x = cx - 40; x <= cx + 40; ++x) n += Sum(image.At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1))) > 150;
    return n;
  };
  EXPECT_EQ(lit(Frame(), kWidth / 4, kHeight / 4), 0);
  // A press at a quarter of the screen from the top left (pointer pixels from the bottom left).
  auto& pointer = engine::PrimaryPointer::Of(eng);
  const engine::Vec2 at(engine::Screen::Width() / 4.f, engine::Screen::Height() * 3.f / 4.f);
  pointer.Press(at);
  pointer.Release(at);
  Steps(0.1);
  const desktop::Image burst = Frame();
  EXPECT_GE(lit(burst, kWidth / 4, kHeight / 4), 10) << "no burst where the screen was pressed";
  EXPECT_EQ(lit(burst, kWidth * 3 / 4, kHeight * 3 / 4), 0) << "...and none elsewhere";
  Steps(3.0);
  EXPECT_EQ(lit(Frame(), kWidth / 4, kHeight / 4), 0) << "the burst is over by 3 s";
}
INSTANTIATE_TEST_SUITE_P(OnNoStackAndStacked, ClickBurstWindow, ::testing::Bool());

}  // namespace
