#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (vsync, resizable, F11 for full
// screen), the scene renderer on it, and the player's hands read from SDL's event queue.
//
// Input, as the game takes it:
//   left mouse button held and moved, or a finger moved   pointer drags (PointerMove)
//   left/right arrows or A/D held                          Steer() is -1 / +1
//   a click, a touch, space or enter                       Tapped()
//   space or enter alone                                   KeyTapped()
//   Esc or P                                                PauseToggled()
//   closing the window                                      QuitRequested()
//   the window losing or regaining the keyboard focus       FocusChange() is -1 / +1
// The same hands also reach the immediate-mode drawing as GUI events (GuiEvents(), in GUI
// pixels from the top left): the left button's press, drag and release, the wheel, keys
// (with their repeats) and typed text, one character per event.
// Pointer positions and deltas are in the game's reference pixels (the engine's Screen size,
// origin at the bottom left), measured on the frame the picture fills, so a drag across the
// whole picture is one screen width whatever the window's size.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/desktop/scene_renderer.h"
#include "engine/gui/gui.h"
#include "engine/math/types.h"

namespace engine::desktop {

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
  PointerPhase phase = PointerPhase::Move;
  Vec2 position{0.f};  // reference pixels from the bottom left
  Vec2 delta{0.f};     // since the previous event of this pointer
  int64_t pointer = 0; // 0 for the mouse, else the finger's id
};

struct WindowOptions {
  std::string title;
  // The size to open at; 0 picks the largest 9:16 size that fits the display (540 × 960 when
  // the display allows nothing better).
  int width = 0;
  int height = 0;
  bool vsync = true;
  bool hidden = false;  // tests and benchmarks draw without showing the window
};

class DesktopWindow {
 public:
  // Opens the window and its GL context. nullptr with `error` set (one line) when there is
  // no display or no OpenGL 3.3 core.
  static std::unique_ptr<DesktopWindow> Open(const WindowOptions& options, std::string& error);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Reads every pending event; what it found is readable until the next call.
  void PollEvents();
  const std::vector<PointerEvent>& Pointers() const { return pointers_; }
  int Steer() const { return ((keys_ & kRightKeys) ? 1 : 0) - ((keys_ & kLeftKeys) ? 1 : 0); }
  bool Tapped() const { return tapped_; }
  // Space or enter: a tap that no pointer made, so no button under a pointer took it.
  bool KeyTapped() const { return keyTapped_; }
  bool PauseToggled() const { return pauseToggled_; }
  bool QuitRequested() const { return quit_; }
  // The focus's last change this frame: -1 lost, +1 regained, 0 none.
  int FocusChange() const { return focusChange_; }
  const std::vector<GuiEvent>& GuiEvents() const { return guiEvents_; }
  // Hands this frame's GUI events to the engine's immediate-mode drawing.
  void QueueGuiEvents(Engine& eng) const;

  // Draws the engine's scene and the 2-D list into the back buffer.
  void Draw(Engine& eng, const DrawList2D* overlay);
  // Writes what the back buffer holds as a PNG (call after Draw, before Present); false with
  // `error` set when it cannot be written.
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
  // Reads the back buffer as RGBA rows from the top (for tests).
  void ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height);
  void Present();
  // Waits until the GL driver has carried out every command given so far (benchmarks split the
  // frame's submission from the driver's work with it).
  void Finish();

  // Reference pixels (bottom-left origin) to window points (top-left origin): where a click
  // lands on a point of the game's screen.
  Vec2 ToWindow(Vec2 reference) const;

  void SetFullscreen(bool on);
  bool Fullscreen() const { return fullscreen_; }
  int DrawableWidth() const;
  int DrawableHeight() const;
  SceneRenderer& Renderer() { return *renderer_; }
  const std::string& GlVersion() const { return glVersion_; }

 private:
  DesktopWindow() = default;
  // Window points to reference pixels (bottom-left origin) on the picture's frame.
  Vec2 ToReference(float windowX, float windowY) const;
  Vec2 ToReferenceDelta(float windowDx, float windowDy) const;
  // Reference pixels (bottom-left origin) to GUI pixels (top-left origin).
  static Vec2 ToGui(Vec2 reference);

  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  std::unique_ptr<SceneRenderer> renderer_;
  std::vector<PointerEvent> pointers_;
  std::vector<GuiEvent> guiEvents_;
  std::string glVersion_;
  // Held steering keys, one bit each: left arrow, A, right arrow, D.
  static constexpr unsigned kLeftKeys = 0b0011, kRightKeys = 0b1100;
  unsigned keys_ = 0;
  bool tapped_ = false, keyTapped_ = false, pauseToggled_ = false, quit_ = false;
  int focusChange_ = 0;
  bool mouseHeld_ = false;
  bool fullscreen_ = false;
};

}  // namespace engine::desktop
