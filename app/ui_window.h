#pragma once
// The interface of a headless engine drawn once in a hidden window and saved as a PNG: what a
// person would see of it (`tonerun ui --screenshot FILE`).

#include <string>

namespace engine {
class Engine;
}

namespace tonerun_app {

// Draws the engine's scene and its UI at half the reference size; 0 when the file was
// written, else 1 with the reason on stderr (no display, no font, a write that failed).
int SaveUiScreenshot(engine::Engine& eng, const std::string& file);

}  // namespace tonerun_app
