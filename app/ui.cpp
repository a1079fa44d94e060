// `tonerun ui --layout FILE [--script FILE]`: builds a UI from a layout file, works it from a
// walk script through the event system and prints what it shows, as text. Nothing is drawn.
#include <cstdio>
#include <iostream>

#include "app/cli.h"
#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_driver.h"
#include "engine/ui/ui_system.h"

namespace tonerun_app {
namespace {

// The game's canvas layers, back to front.
const std::vector<std::string> kSortingLayers = {"Default", "Cache", "Low",    "Mid",
                                                 "Height",  "Top",   "Notice", "NetWorkError"};

void ParseScreen(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  try {
    if (x == std::string::npos) throw std::invalid_argument("no x");
    size_t used = 0;
    width = std::stoi(text.substr(0, x), &used);
    if (used != x) throw std::invalid_argument("width");
    height = std::stoi(text.substr(x + 1), &used);
    if (used != text.size() - x - 1) throw std::invalid_argument("height");
  } catch (const std::exception&) {
    throw UsageError("--screen needs WIDTHxHEIGHT, not \"" + text + "\"");
  }
  if (width < 1 || height < 1 || width > 16384 || height > 16384)
    throw UsageError("--screen sizes run from 1 to 16384 pixels");
}

int RunUi(const Args& args) {
  const auto layoutPath = args.Get("--layout");
  if (!layoutPath) throw UsageError("--layout FILE is required");
  int width = 1080, height = 1920;
  if (auto screen = args.Get("--screen")) ParseScreen(*screen, width, height);
  engine::Screen::SetSize(width, height);

  engine::Engine eng;
  engine::UiSystem& ui = engine::UiSystem::Of(eng);
  ui.SetSortingLayers(kSortingLayers);
  const std::string catalogue =
      args.GetOr("--sprites", (engine::Paths::PackagedFolder() / "ui" / "sprites.json").string());
  try {
    ui.Sprites().LoadFile(catalogue);
  } catch (const std::exception& e) {
    std::cerr << "tonerun ui: " << e.what() << "\n";
    return 1;
  }
  engine::ObjectLayout::RegisterEngineComponents();
  engine::ObjectLayout::RegisterUiComponents();
  try {
    const engine::Json doc = engine::ObjectLayout::ReadFile(*layoutPath, *layoutPath);
    engine::ObjectLayout::Build(doc, engine::LayoutContext{*layoutPath, nullptr});
  } catch (const std::exception& e) {
    std::cerr << "tonerun ui: " << e.what() << "\n";
    return 1;
  }
  engine::UiDriver driver(eng);
  driver.Advance(0.0);  // one frame: starts, layouts, the first draw list
  std::printf("UI %s on a %dx%d screen: %zu canvases, %zu drawn items\n", layoutPath->c_str(),
              width, height, ui.Draw().canvases.size(), ui.Draw().items.size());
  const auto scriptPath = args.Get("--script");
  if (!scriptPath) {
    std::cout << driver.Dump();
    return 0;
  }
  std::string script;
  try {
    script = engine::ReadFile(*scriptPath);
  } catch (const std::exception& e) {
    std::cerr << "tonerun ui: cannot read " << *scriptPath << ": " << e.what() << "\n";
    return 1;
  }
  if (script.size() > (1u << 20)) {
    std::cerr << "tonerun ui: " << *scriptPath << " is larger than 1 MiB\n";
    return 1;
  }
  const bool ok = driver.RunScript(script, *scriptPath, std::cout);
  std::cout.flush();
  return ok ? 0 : 1;
}

const CommandRegistrar registrar{Command{
    "ui",
    "build a UI from a layout file, work it from a script and print it as text",
    "",
    "Builds the object layout FILE (canvases and their UI nodes; sprites from the sprite\n"
    "catalogue) on a headless engine and runs one frame. Without --script it prints the\n"
    "visible tree in draw order, one line per node (path, alpha, blocks or passes, rectangle\n"
    "in canvas units from the bottom left, text, sprite, fill, value). With --script it runs\n"
    "the walk's lines (click, tap, drag, type, set, advance, focus, dump) through the event\n"
    "system, printing each line and what the controls reported; a click on a node that is\n"
    "not hittable fails naming the reason or what covers it. Exits 1 on a bad layout or the\n"
    "first failing walk line.",
    {{"--layout", "FILE", "the layout to build (required)"},
     {"--script", "FILE", "a walk to run"},
     {"--screen", "WxH", "the screen size in pixels (default 1080x1920)"},
     {"--sprites", "FILE", "the sprite catalogue (default: the bundled ui/sprites.json)"}},
    0,
    0,
    RunUi,
    /*usesDataFolder=*/false}};

}  // namespace
}  // namespace tonerun_app
