/*
 * Draws a headless engine's interface once into a hidden window and saves the picture. The window
 * and text overlay must open first; the UI is then laid out again with the window's font, turned
 * into a triangle list and drawn with the scene. Each failure that stops the picture returns 1.
 */
#include "app/ui_window.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "engine/core/engine.h"
#include "engine/desktop/desktop_window.h"
#include "engine/desktop/font_measurer.h"
#include "engine/desktop/text_overlay.h"
#include "engine/desktop/triangle_list.h"
#include "engine/desktop/ui_renderer.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"

namespace tonerun_app {

int SaveUiScreenshot(engine::Engine& eng, const std::string& file) {
  namespace desktop = engine::desktop;
  desktop::WindowOptions options;
  options.title = "tonerun ui";
  // Integer halving turns 1 into 0, so the size is held to at least 1.
  options.width = std::max(1, engine::Screen::Width() / 2);
  options.height = std::max(1, engine::Screen::Height() / 2);
  options.vsync = false;
  options.hidden = true;
  std::string error;
  auto window = desktop::DesktopWindow::Open(options, error);
  if (!window) {
    std::cerr << "tonerun ui: no screenshot: " << error << "\n";
    return 1;
  }
  auto text = desktop::TextOverlay::Open(window->Renderer(), 32, error);
  if (!text) {
    std::cerr << "tonerun ui: no screenshot: " << error << "\n";
    return 1;
  }
  desktop::UiRenderer renderer(window->Renderer(), *text);
  desktop::TriangleList2D list;
  engine::UiSystem& ui = engine::UiSystem::Of(eng);
  // The walk measured its texts as headless; the picture breaks them as the window draws them.
  if (auto measurer = desktop::FontMeasurer::Open(text->PixelSize(), error)) {
    ui.SetMeasurer(measurer);
    ui.LateFrame();
  }
  if (ui.DrawListStale()) ui.LateFrame();
  renderer.Build(ui.Draw(), window->DrawableWidth(), window->DrawableHeight(), list);
  window->Renderer().SetInterface(&list);
  window->Draw(eng, nullptr);
  // The renderer was given a pointer to the local `list`, so it is cleared before that list goes.
  window->Renderer().SetInterface(nullptr);
  if (!window->SaveScreenshot(file, error)) {
    std::cerr << "tonerun ui: " << error << "\n";
    return 1;
  }
  std::printf("Screenshot: %s\n", file.c_str());
  return 0;
}

}  // namespace tonerun_app
