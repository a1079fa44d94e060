#pragma once
// The interface of a headless engine drawn once in a hidden window and saved as a PNG: what a
// person would see of it (`tonerun ui --screenshot FILE`).

#include <string>
#include <string_view>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace tonerun_app {

// Draws the engine's scene and its UI at half the reference size; 0 when the file was
// written, else 1 with the reason on stderr (no display, no font, a write that failed).
int SaveUiScreenshot(engine::Engine& eng, const std::string& file);

// The game's own paths of its interface: "Main" (a screen's view), "Main/m_BtnMusic" (a field
// of the screen's view), "Main/Child/Path", and the walk's item paths; nullptr when none.
engine::SceneObject* ResolveScreenPath(std::string_view path);

}  // namespace tonerun_app
