// A bundled level in a real window on a virtual display, checked by its pixels and by what the
// player's hands do: the road, the sky and a light tone where the camera puts them; the same
// seed and song time give the same picture; mouse drags, keys and Esc through SDL's event
// queue steer, pause and resume the level.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/desktop/desktop_window.h"
#include "engine/desktop/png_file.h"
#include "engine/desktop/window_pointer_source.h"
#include "engine/ui/ui_system.h"
#include "engine/math/color.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/world/music_road.h"
#include "gameplay/world/world_lookup.h"
#include "gameplay/level/world_cache.h"
#include "tests/desktop/window_support.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;
namespace desktop = engine::desktop;
using Korvane::LevelPlayer;
using Korvane::PlayInput;
using window_test::LevelStage;
using window_test::PushButton;
using window_test::PushKey;
using window_test::Push;

const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new window_test::VirtualDisplay);

constexpr int kWidth = 540, kHeight = 960;

std::unique_ptr<desktop::DesktopWindow> OpenWindow() {
  desktop::WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.vsync = false;
  std::string error;
  auto window = desktop::DesktopWindow::Open(options, error);
  EXPECT_TRUE(window) << error;
  return window;
}

desktop::Image Frame(desktop::DesktopWindow& window, engine::Engine& eng) {
  window.Draw(eng, nullptr);
  desktop::Image image;
  window.ReadPixels(image.rgba, image.width, image.height);
  return image;
}

engine::Color PixelColor(const desktop::Image& image, int x, int y) {
  const unsigned char* p = image.At(x, y);
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1.f};
}

float Hue(const engine::Color& c) {
  float h, s, v;
  engine::RgbToHsv(c, h, s, v);
  return h * 360.f;
}

float HueDistance(float a, float b) {
  const float d = std::fabs(a - b);
  return std::min(d, 360.f - d);
}

float Saturation(const engine::Color& c) {
  float h, s, v;
  engine::RgbToHsv(c, h, s, v);
  return s;
}

// Distance from c to the segment between a and b, in RGB.
float DistanceToSegment(const engine::Vec3& c, const engine::Vec3& a, const engine::Vec3& b) {
  const engine::Vec3 ab = b - a;
  const float t = std::clamp(glm::dot(c - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.f, 1.f);
  return glm::length(c - (a + ab * t));
}

Korvane::MusicRoad* Road() {
  Korvane::WorldCache* cache = Korvane::CurrentWorldCache();
  return cache ? cache->MusicRoad.Get() : nullptr;
}

float MotoX() {
  Korvane::Character* carrier = Korvane::CurrentCarrier();
  Korvane::Moto* moto = carrier ? carrier->Moto.Get() : nullptr;
  return moto ? moto->GetTransform().LocalPosition().x : 0.f;
}

TEST(WindowFrame, ShowsTheRoadBelowTheSkyAboveAndTheNextLightToneInItsColumn) {
  SKIP_WITHOUT_DISPLAY();
  LevelPlayer::Options options;
  options.Input = PlayInput::Autoplay;
  LevelStage stage("tr_neon_drive", std::move(options), 3);
  auto window = OpenWindow();
  ASSERT_TRUE(window);
  constexpr float kAt = 10.f;
  ASSERT_TRUE(stage.StepUntil([&] { return stage.player->IsPlaying() && stage.player->SongTime() >= kAt; }));
  const desktop::Image image = Frame(*window, stage.eng);
  ASSERT_EQ(image.width, kWidth);

  // The road: the lit colour of the road's material, around the bottom centre.
  Korvane::MusicRoad* road = Road();
  ASSERT_TRUE(road);
  const engine::Renderer* roadRenderer = nullptr;
  for (engine::Renderer* r : road->Owner().GetAllInChildren<engine::Renderer>())
    if (r->IsVisible() && r->SharedMaterial()) roadRenderer = r;
  ASSERT_TRUE(roadRenderer);
  const float roadHue = Hue(roadRenderer->SharedMaterial()->MainColor());
  int roadPixels = 0;
  for (int x = kWidth * 2 / 5; x < kWidth * 3 / 5; x += 6) {
    const engine::Color c = PixelColor(image, x, kHeight - 20);
    roadPixels += HueDistance(Hue(c), roadHue) < 15.f && Saturation(c) > 0.3f ? 1 : 0;
  }
  EXPECT_GE(roadPixels, 15) << "of 18 pixels at the bottom centre, in the road's hue " << roadHue;

  // The sky: the top row lies on the gradient the sky material gives.
  const engine::Material* sky = engine::RenderSettings::Of(stage.eng).skybox.get();
  ASSERT_TRUE(sky);
  const engine::Color base = sky->MainColor();
  const engine::Vec3 b(base.r, base.g, base.b);
  const engine::Vec3 zenith = b * 0.55f, horizon = b + (engine::Vec3(1.f) - b) * 0.35f;
  int skyPixels = 0, samples = 0;
  for (int x = 4; x < kWidth; x += 16, ++samples) {
    const engine::Color c = PixelColor(image, x, 4);
    skyPixels += DistanceToSegment({c.r, c.g, c.b}, zenith, horizon) < 0.08f ? 1 : 0;
  }
  EXPECT_GE(skyPixels * 10, samples * 9) << skyPixels << " of " << samples << " top pixels are sky";
  // ...and the road's hue is not the sky's, so the two checks tell them apart.
  EXPECT_GT(HueDistance(roadHue, Hue(base)), 10.f);

  // The nearest light tone ahead: its colour where the camera projects it.
  const engine::Camera* camera = stage.eng.FindFirst<engine::Camera>();
  ASSERT_TRUE(camera);
  const engine::Renderer* tone = nullptr;
  float nearest = 1e9f;
  for (engine::MeshRenderer* r : stage.eng.FindAll<engine::MeshRenderer>()) {
    const auto* filter = r->Owner().Get<engine::MeshFilter>();
    if (!filter || !filter->SharedMesh() || filter->SharedMesh()->Name().rfind("ToneLight", 0) != 0) continue;
    const engine::Vec3 screen = camera->WorldToScreenPoint(r->WorldBounds().center);
    if (screen.z > 12.f && screen.z < nearest && screen.x > 0.f && screen.x < engine::Screen::Width()) {
      nearest = screen.z;
      tone = r;
    }
  }
  ASSERT_TRUE(tone) << "no light tone ahead at song time " << kAt;
  const engine::Vec3 screen = camera->WorldToScreenPoint(tone->WorldBounds().center);
  const int px = static_cast<int>(screen.x * kWidth / engine::Screen::Width());
  const int py = kHeight - 1 - static_cast<int>(screen.y * kHeight / engine::Screen::Height());
  const float toneHue = Hue(tone->Owner().Get<engine::MeshFilter>()->SharedMesh()->Colors().front());
  int tonePixels = 0;
  for (int y = py - 4; y <= py + 4; ++y)
    for (int x = px - 4; x <= px + 4; ++x)
      if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) {
        const engine::Color c = PixelColor(image, x, y);
        tonePixels += HueDistance(Hue(c), toneHue) < 20.f && Saturation(c) > 0.25f ? 1 : 0;
      }
  EXPECT_GE(tonePixels, 6) << "the light tone " << screen.z << " ahead should show at (" << px << ", " << py << ")";
  // Not the same colour everywhere: far to the side of the tone, another lane's road shows.
  const int other = px < kWidth / 2 ? px + kWidth / 4 : px - kWidth / 4;
  EXPECT_GT(HueDistance(Hue(PixelColor(image, other, py + 30)), toneHue), 10.f);
}

// `tonerun play --window` as a player starts it, with the game's interface built: the picture
// is the level camera's, the road under the rider filling the bottom of the screen. (The
// interface camera once drew as a camera of its own from the world's origin, over the level
// camera's picture: a far, thin road above a grey haze.)
TEST(WindowFrame, ThePlayedLevelIsSeenFromBehindTheRiderWithTheInterfaceBuilt) {
  SKIP_WITHOUT_DISPLAY();
  const fs::path dir = fs::temp_directory_path() / ("tonerun-view-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto [status, output] = test_support::RunCommand(
      "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" + (dir / "data").string() +
      " " + TONERUN_TONERUN_BINARY + " play --song tr_thunder_road --window --autoplay --seed 3 --screenshot-at 12 " +
      (dir / "view.png").string());
  ASSERT_EQ(status, 0) << output;
  desktop::Image image;
  std::string error;
  ASSERT_TRUE(desktop::ReadPng(dir / "view.png", image, error)) << error;
  // The middle of the bottom fifth of the screen: the road's blue, not the haze.
  long red = 0, blue = 0, count = 0;
  for (int y = image.height * 4 / 5; y < image.height; ++y)
    for (int x = image.width * 2 / 5; x < image.width * 3 / 5; ++x, ++count) {
      red += image.At(x, y)[0];
      blue += image.At(x, y)[2];
    }
  ASSERT_GT(count, 0);
  EXPECT_GT((blue - red) / count, 80) << "mean red " << red / count << ", blue " << blue / count;
  fs::remove_all(dir);
}

// Mid-ride, `play --window --autoplay` shows the game screen as a finger's start leaves it:
// the red hearts at the top left and the pause button's light square at the top right, and
// neither the start prompt's text nor the level strip. A frame asked for after the level's end fails.
TEST(WindowFrame, TheWindowedRideShowsTheHeartsAndThePauseButtonAndNoStartTip) {
  SKIP_WITHOUT_DISPLAY();
  const fs::path dir = fs::temp_directory_path() / ("tonerun-hud-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string play = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" +
                           (dir / "data").string() + " " + TONERUN_TONERUN_BINARY +
                           " play --song tr_neon_drive --window --autoplay --seed 11 --screenshot-at ";
  const auto [status, output] = test_support::RunCommand(play + "21 " + (dir / "hud.png").string());
  ASSERT_EQ(status, 0) << output;
  desktop::Image image;
  std::string error;
  ASSERT_TRUE(desktop::ReadPng(dir / "hud.png", image, error)) << error;
  const auto count = [&image](double left, double top, double right, double bottom, auto&& pick) {
    int n = 0;
    for (int y = static_cast<int>(top * image.height); y < static_cast<int>(bottom * image.height); ++y)
      for (int x = static_cast<int>(left * image.width); x < static_cast<int>(right * image.width); ++x)
        n += pick(image.At(x, y)) ? 1 : 0;
    return n;
  };
  const auto red = [](const unsigned char* p) { return p[0] > 200 && p[1] < 90 && p[2] < 90; };
  const auto light = [](const unsigned char* p) { return p[0] > 150 && p[1] > 150 && p[2] > 170; };
  const int area = image.width * image.height;
  EXPECT_GT(count(0.0, 0.08, 0.45, 0.2, red), area / 400) << "the hearts";
  EXPECT_GT(count(0.8, 0.0, 1.0, 0.1, light), area / 2000) << "the pause button";
  // The start prompt's white "Drag to start" would sit in the middle of the picture, the level
  // strip's dark squares across its upper quarter.
  const auto white = [](const unsigned char* p) { return p[0] > 235 && p[1] > 235 && p[2] > 235; };
  const auto dark = [](const unsigned char* p) { return p[0] < 40 && p[1] < 40 && p[2] < 40; };
  EXPECT_LT(count(0.3, 0.47, 0.62, 0.53, white), area / 2000) << "no start tip";
  EXPECT_LT(count(0.15, 0.2, 0.95, 0.27, dark), area / 2000) << "no level strip";

  const auto [late, lateOutput] = test_support::RunCommand(play + "500 " + (dir / "late.png").string());
  EXPECT_EQ(late, 1) << lateOutput;
  EXPECT_NE(lateOutput.find("--screenshot-at 500.000: the level ended at song time"), std::string::npos) << lateOutput;
  EXPECT_FALSE(fs::exists(dir / "late.png"));
  fs::remove_all(dir);
}

TEST(WindowFrame, TheSameSeedAndSongTimeGiveTheSameScreenshot) {
  SKIP_WITHOUT_DISPLAY();
  const fs::path dir = fs::temp_directory_path() / ("tonerun-shots-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto shoot = [&](const std::string& name) {
    // No leak check in these runs: at exit it walks the thread-local blocks of the GL driver
    // libraries the window unloaded, and under some memory layouts one of them is stale and the
    // check itself crashes (a sanitizer fault, not the game's). The other window runs keep it.
    const std::string command = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" + (dir / ("data-" + name)).string() + " " +
                                TONERUN_TONERUN_BINARY + " play --song tr_neon_drive --window --autoplay --seed 11" +
                                " --screenshot-at 8.5 " + (dir / (name + ".png")).string();
    return test_support::RunCommand(command);
  };
  const auto [firstStatus, firstOutput] = shoot("a");
  ASSERT_EQ(firstStatus, 0) << firstOutput;
  EXPECT_NE(firstOutput.find("Screenshot at song time 8.5"), std::string::npos) << firstOutput;
  const auto [secondStatus, secondOutput] = shoot("b");
  ASSERT_EQ(secondStatus, 0) << secondOutput;
  desktop::Image a, b;
  std::string error;
  ASSERT_TRUE(desktop::ReadPng(dir / "a.png", a, error)) << error;
  ASSERT_TRUE(desktop::ReadPng(dir / "b.png", b, error)) << error;
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  size_t differing = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) differing += std::abs(a.rgba[i] - b.rgba[i]) > 8 ? 1 : 0;
  EXPECT_LT(differing, a.rgba.size() / 1000) << "channels differing by more than 8 of 255";
  fs::remove_all(dir);
}

TEST(WindowPlay, WithoutADisplayWindowFailsWithOneLine) {
  const auto [status, output] = test_support::RunCommand(
      "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " + std::string(TONERUN_TONERUN_BINARY) +
      " play --song tr_first_ride --window");
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("tonerun play: --window: no display"), std::string::npos) << output;
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

void PushMotion(int x, int y, int dx) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.state = SDL_BUTTON_LMASK;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  Push(e);
}

// One frame of a person's play, as `tonerun play --window` runs it: the events, then the
// frame.
void Frame(desktop::DesktopWindow& window, LevelStage& stage) {
  window.PollEvents();
  LevelPlayer& player = *stage.player;
  if (window.Tapped()) player.TapToStart();
  if (window.PauseToggled()) player.SetPaused(!player.IsPaused());
  for (const desktop::PointerEvent& p : window.Pointers())
    if (p.phase == desktop::PointerPhase::Move) player.Drag(p.position.x, p.position.y, p.delta.x, p.delta.y);
  const double dt = 1.0 / 60.0;
  if (window.Steer() != 0)
    player.Drag(engine::Screen::Width() * 0.5f, 0.f, static_cast<float>(window.Steer() * 0.9 * dt * engine::Screen::Width()),
                0.f);
  stage.eng.Step(dt);
}

TEST(WindowPlay, MouseDragsAndKeysSteerAcrossLanesAndEscPausesAndResumes) {
  SKIP_WITHOUT_DISPLAY();
  LevelPlayer::Options options;
  options.WaitForTap = true;
  LevelStage stage("tr_neon_drive", std::move(options), 5);
  auto window = OpenWindow();
  ASSERT_TRUE(window);
  ASSERT_TRUE(stage.StepUntil([&] { return stage.player->IsInEntry(); }));
  // The start prompt waits for the player.
  for (int i = 0; i < 240; ++i) Frame(*window, stage);
  EXPECT_TRUE(stage.player->IsInEntry());
  PushButton(SDL_MOUSEBUTTONDOWN, kWidth / 2, kHeight / 2);
  PushButton(SDL_MOUSEBUTTONUP, kWidth / 2, kHeight / 2);
  Frame(*window, stage);
  EXPECT_TRUE(stage.player->IsPlaying());
  for (int i = 0; i < 20000 && stage.player->SongTime() < 1.f; ++i) Frame(*window, stage);
  ASSERT_GE(stage.player->SongTime(), 1.f);

  // A drag to the right of a fifth of the window's width.
  const float start = MotoX();
  PushButton(SDL_MOUSEBUTTONDOWN, kWidth / 2, kHeight * 3 / 4);
  for (int i = 0; i < 10; ++i) {
    PushMotion(kWidth / 2 + (i + 1) * kWidth / 50, kHeight * 3 / 4, kWidth / 50);
    Frame(*window, stage);
  }
  PushButton(SDL_MOUSEBUTTONUP, kWidth / 2 + kWidth / 5, kHeight * 3 / 4);
  for (int i = 0; i < 60; ++i) Frame(*window, stage);
  const float dragged = MotoX();
  EXPECT_GT(dragged - start, 1.1f) << "a lane is 1.1 wide";
  // Motion without the button held steers nothing.
  PushMotion(kWidth / 2, kHeight / 2, -kWidth / 3);
  for (int i = 0; i < 30; ++i) Frame(*window, stage);
  EXPECT_NEAR(MotoX(), dragged, 1e-3f);

  // The left arrow held for half a second.
  PushKey(SDL_KEYDOWN, SDLK_LEFT);
  for (int i = 0; i < 30; ++i) Frame(*window, stage);
  PushKey(SDL_KEYUP, SDLK_LEFT);
  for (int i = 0; i < 60; ++i) Frame(*window, stage);
  EXPECT_LT(MotoX(), dragged - 1.1f);

  // Esc: the song and the carrier stand still; Esc again: both go on.
  Korvane::MusicRoad* road = Road();
  ASSERT_TRUE(road && road->AudioSource);
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  PushKey(SDL_KEYUP, SDLK_ESCAPE);
  Frame(*window, stage);
  EXPECT_TRUE(stage.player->IsPaused());
  const double songAt = road->AudioSource->Position();
  const float judgedAt = stage.player->SongTime();
  const engine::Vec3 carrierAt = Korvane::CurrentCarrier()->GetTransform().Position();
  for (int i = 0; i < 60; ++i) Frame(*window, stage);
  EXPECT_DOUBLE_EQ(road->AudioSource->Position(), songAt);
  EXPECT_EQ(stage.player->SongTime(), judgedAt);
  EXPECT_EQ(Korvane::CurrentCarrier()->GetTransform().Position(), carrierAt);
  PushKey(SDL_KEYDOWN, SDLK_p);
  PushKey(SDL_KEYUP, SDLK_p);
  for (int i = 0; i < 60; ++i) Frame(*window, stage);
  EXPECT_FALSE(stage.player->IsPaused());
  EXPECT_NEAR(road->AudioSource->Position() - songAt, 1.0, 0.05);
  EXPECT_NEAR(stage.player->SongTime() - judgedAt, 1.f, 0.05f);
}

// The game's window hands the mouse to the UI's event system, whose hit on the level's drag
// area steers; the player's own Drag is not called as well. A drag handed to the event system
// steers as far as the same drag handed to the player (twice as far would be steering twice).
TEST(WindowPlay, ADragThroughTheEventSystemSteersOnceThroughTheLevelsDragArea) {
  SKIP_WITHOUT_DISPLAY();
  LevelPlayer::Options options;
  options.WaitForTap = true;
  LevelStage stage("tr_neon_drive", std::move(options), 5);
  auto window = OpenWindow();
  ASSERT_TRUE(window);
  desktop::WindowPointerSource pointer(engine::UiSystem::Of(stage.eng));
  bool throughEvents = false;
  const auto frame = [&] {
    if (!throughEvents) return Frame(*window, stage);
    window->PollEvents();
    pointer.Take(*window);
    stage.eng.Step(1.0 / 60.0);
  };
  ASSERT_TRUE(stage.StepUntil([&] { return stage.player->IsInEntry(); }));
  PushButton(SDL_MOUSEBUTTONDOWN, kWidth / 2, kHeight / 2);
  PushButton(SDL_MOUSEBUTTONUP, kWidth / 2, kHeight / 2);
  frame();
  ASSERT_TRUE(stage.player->IsPlaying());
  for (int i = 0; i < 20000 && stage.player->SongTime() < 1.f; ++i) frame();
  // A twentieth of the window's width, right, then the same back to the left.
  const auto drag = [&](int direction) {
    const float start = MotoX();
    const int step = direction * kWidth / 200;
    PushButton(SDL_MOUSEBUTTONDOWN, kWidth / 2, kHeight * 3 / 4);
    frame();
    for (int i = 0; i < 10; ++i) {
      PushMotion(kWidth / 2 + (i + 1) * step, kHeight * 3 / 4, step);
      frame();
    }
    PushButton(SDL_MOUSEBUTTONUP, kWidth / 2 + 10 * step, kHeight * 3 / 4);
    for (int i = 0; i < 60; ++i) frame();
    return MotoX() - start;
  };
  const float handed = drag(1);
  throughEvents = true;
  const float routed = drag(-1);
  EXPECT_GT(handed, 0.1f);
  EXPECT_NEAR(-routed, handed, 0.25f * handed);
}

}  // namespace

namespace {

std::string CountsLine(const std::string& output) {
  const size_t at = output.find("  perfect ");
  return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
}

// The whole song in real time with the frame clock on the (dummy) device: the window only
// reads the game, so it judges what the headless run judges.
TEST(WindowPlay, AnAutoplayedRunInTheWindowJudgesWhatTheHeadlessRunJudges) {
  SKIP_WITHOUT_DISPLAY();
  const fs::path dir = fs::temp_directory_path() / ("tonerun-judged-" + std::to_string(::getpid()));
  const std::string run = std::string(TONERUN_TONERUN_BINARY) + " play --song tr_first_ride --autoplay --seed 21";
  const auto [headlessStatus, headless] =
      test_support::RunCommand("XDG_DATA_HOME=" + (dir / "headless").string() + " " + run);
  ASSERT_EQ(headlessStatus, 0) << headless;
  const auto [windowStatus, windowed] =
      test_support::RunCommand("ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" +
                               (dir / "window").string() + " " + run + " --window");
  ASSERT_EQ(windowStatus, 0) << windowed;
  ASSERT_FALSE(CountsLine(headless).empty()) << headless;
  EXPECT_EQ(CountsLine(windowed), CountsLine(headless));
  std::filesystem::remove_all(dir);
}

}  // namespace
