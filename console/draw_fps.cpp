/*
 * Measures the frame rate over successive windows of game time and draws it as a label. Each
 * OnUpdate passes its time step to GetFPS, which rewrites text_ when a window closes, and OnGui
 * draws that text as it stands. Stored() holds the one reference that Instance, HasInstance and
 * SetInstanceNull share.
 */
#include "console/draw_fps.h"

#include <cstdio>
#include <mutex>

#include "engine/core/engine.h"

namespace Korvane {
namespace {

engine::Ref<DrawFps>& Stored() {
  static engine::Ref<DrawFps> instance;
  return instance;
}

}  // namespace

DrawFps* DrawFps::Instance() {
  if (DrawFps* existing = Stored().Get()) return existing;
  static std::mutex lock;
  std::lock_guard guard(lock);
  if (DrawFps* existing = Stored().Get()) return existing;
  engine::SceneObject* object = engine::CreateObject("DrawFps");
  DrawFps* fps = object->Add<DrawFps>();
  Stored() = engine::Ref<DrawFps>(fps);
  fps->Init();
  return fps;
}

bool DrawFps::HasInstance() { return static_cast<bool>(Stored()); }
void DrawFps::SetInstanceNull() { Stored().Reset(); }

void DrawFps::Init() {
  Owner().KeepAcrossScenes();
  _guiStyle = engine::GuiStyle{};
  _guiStyle.fontSize = 30;
  _guiStyle.normal.textColor = engine::Color(1.f, 0.92f, 0.016f, 1.f);
}

void DrawFps::GetFPS(float deltaTime) {
  frameCount += 1;
  passedTime += deltaTime;
  if (passedTime >= fpsByDeltatime) {
    // Dividing by the time that really passed, not by fpsByDeltatime, keeps the rate right when
    // the last frame overshoots the window: 96 frames in 1.6 s give 60.0.
    realtimeFPS = static_cast<float>(frameCount) / passedTime;
    passedTime = 0.f;
    frameCount = 0;
    std::snprintf(text_, sizeof text_, "%.1f", static_cast<double>(realtimeFPS));
  }
}

void DrawFps::OnUpdate() { GetFPS(static_cast<float>(GetEngine().Time().Delta())); }

void DrawFps::OnGui() {
  const engine::Color previous = engine::Gui::GetColor();
  engine::Gui::SetColor(engine::Color::Green());
  const float w = engine::GuiSystem::ScreenSize().x;
  engine::Gui::Label({w - 200.f, 5.f, 100.f, 40.f}, text_, _guiStyle);
  engine::Gui::SetColor(previous);
}

}  // namespace Korvane
