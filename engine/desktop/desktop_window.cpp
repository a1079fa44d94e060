/*
 * Opens an SDL window with an OpenGL context, draws the engine's scene into it and turns SDL
 * events into game and GUI input. Open builds the window, context and renderer in that order, and
 * the destructor undoes them in reverse. PollEvents refills the per-frame input state, which
 * callers then read or hand on through QueueGuiEvents; Draw fills the back buffer and Present
 * shows it. Pointer input passes from window points through drawable pixels and the picture's
 * frame to reference pixels, and for the GUI one step further.
 */
#include "engine/desktop/desktop_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/desktop/png_file.h"
#include "engine/render/camera.h"

// Under LeakSanitizer: D-Bus, which SDL opens for the process, keeps a buffer to the end. Not
// ours to free; said here so that sanitizer builds of a program with a window stay quiet.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace engine::desktop {
namespace {

SDL_Window* Win(void* w) { return static_cast<SDL_Window*>(w); }

// The largest 9:16 size (in steps of 9 × 16) within 85 % of the display's height; at least
// 540 × 960.
void FitDisplay(int& width, int& height) {
  // These defaults stand when the display query fails or nothing larger fits. With 2560 × 1400
  // usable, h is 1190 and step is min(74, 284) = 74, giving 666 × 1184; with 1920 × 1040, step 55
  // gives a height of only 880, so 540 × 960 stays.
  width = 540;
  height = 960;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  const int h = static_cast<int>(usable.h * 0.85);
  const int step = std::min(h / 16, usable.w / 9);
  if (step * 16 > height) {
    width = step * 9;
    height = step * 16;
  }
}

// Starts SDL's video and events once per process.
bool InitVideo() {
  // A function-local static runs its initialiser once, so a failure is remembered too and later
  // calls do not try again.
  static const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  return ok;
}

KeyCode GuiKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_TAB: return KeyCode::Tab;
    default: return KeyCode::None;
  }
}

// The next code point of UTF-8 text (a broken byte reads as itself).
char32_t NextUtf8(const char* text, size_t& i) {
  // The lead byte tells how many continuation bytes follow, and each adds six bits: C3 A9 gives 3,
  // then 3 << 6 | 0x29 = 0xE9. The loop stops at a byte that is not a continuation, the closing
  // NUL included, so a cut sequence never moves i past the end of the text.
  const auto b = static_cast<unsigned char>(text[i++]);
  const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t c = more == 3 ? b & 0x07 : more == 2 ? b & 0x0F : more == 1 ? b & 0x1F : b;
  for (int k = 0; k < more && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; ++k)
    c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  return c;
}

// The bits must agree with kLeftKeys and kRightKeys in the header. Each key has its own, so
// letting go of A while the left arrow is still held keeps steering left.
unsigned KeyBit(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT: return 0b0001;
    case SDLK_a: return 0b0010;
    case SDLK_RIGHT: return 0b0100;
    case SDLK_d: return 0b1000;
    default: return 0;
  }
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const WindowOptions& options, std::string& error) {
  // A touch is read as a touch only, never also as a mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Without a display named, SDL would probe its drivers (and say so) before falling back.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool askedHeadless = asked && (std::string(asked) == "offscreen" || std::string(asked) == "dummy");
  // A variable that is set but empty counts as not set.
  const auto named = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (!askedHeadless && !named("DISPLAY") && !named("WAYLAND_DISPLAY")) {
    error = "no display for a window (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  if (!InitVideo()) {
    error = std::string("no display for a window: ") + SDL_GetError();
    return nullptr;
  }
  // SDL falls back to a video driver that shows nothing when no display answers; a window
  // there would run unseen for ever. Only a driver asked for by name (SDL_VIDEODRIVER) is taken.
  if (const char* driver = SDL_GetCurrentVideoDriver()) {
    const std::string name = driver;
    if ((name == "offscreen" || name == "dummy") && !(asked && name == asked)) {
      error = "no display for a window (SDL fell back to its " + name + " video driver)";
      return nullptr;
    }
  }
  // From here on w owns what is opened, so each early return releases it through the destructor,
  // which copes with members still null. The GL attributes must be set before SDL_CreateWindow,
  // since the window's pixel format is chosen from them.
  std::unique_ptr<DesktopWindow> w(new DesktopWindow());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  int width = options.width, height = options.height;
  if (width <= 0 || height <= 0) FitDisplay(width, height);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  w->window_ = window;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;  // the destructor closes the window
  }
  w->context_ = context;
  // epoxy reports the version as major × 10 + minor, so 33 means 3.3 and 21 would be printed as
  // 2.1. It asks the current context, which SDL_GL_CreateContext has just made current.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 core is needed; this display offers " +
            std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
    return nullptr;
  }
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  w->glVersion_ = version ? version : "";
  // The renderer is built only once a suitable context is current; an exception from it becomes an
  // error text, so a failure here reaches the caller like the others.
  try {
    w->renderer_ = std::make_unique<SceneRenderer>();
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  w->pointers_.reserve(64);
  w->guiEvents_.reserve(64);
  return w;
}

DesktopWindow::~DesktopWindow() {
  // Reset by hand because members are destroyed after this body, by which time the GL context
  // would be gone.
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(Win(window_));
  // SDL's video stays up for the rest of the process (InitVideo): shutting it down closes the
  // display, which unloads the GL driver library, and the driver's own allocations would then
  // read as leaks of an unknown library in every sanitizer run.
}

// Counted in pixels, which on a high-DPI display can be more than the window's size in points.
int DesktopWindow::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(Win(window_), &w, &h);
  return w;
}

int DesktopWindow::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(Win(window_), &w, &h);
  return h;
}

// A delta needs scaling but not the frame's offset, and its y is negated because window y grows
// downwards. If the drawable is twice the window's size and the frame as wide as the reference
// screen, a 100-point drag to the right gives 200.
Vec2 DesktopWindow::ToReferenceDelta(float dx, float dy) const {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(Win(window_), &ww, &wh);
  SDL_GL_GetDrawableSize(Win(window_), &dw, &dh);
  const FrameRect frame = FitFrame(dw, dh, Screen::Width(), Screen::Height());
  const float sx = static_cast<float>(dw) / std::max(1, ww), sy = static_cast<float>(dh) / std::max(1, wh);
  return {dx * sx * Screen::Width() / frame.width, -dy * sy * Screen::Height() / frame.height};
}

// Points become drawable pixels, then lose the frame's corner and are scaled to the reference
// screen. With one pixel per point, a frame at x = 230 that is 540 wide and a reference width of
// 1080, a click at 500 gives (500 - 230) × 1080 / 540 = 540, the middle. Nothing is clamped: a
// click in the bars beside the frame gives a value below 0 or beyond the screen size.
Vec2 DesktopWindow::ToReference(float x, float y) const {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(Win(window_), &ww, &wh);
  SDL_GL_GetDrawableSize(Win(window_), &dw, &dh);
  const FrameRect frame = FitFrame(dw, dh, Screen::Width(), Screen::Height());
  const float px = x * dw / std::max(1, ww), py = y * dh / std::max(1, wh);
  // The frame's rect is from the bottom left; window points from the top left.
  const float fromBottom = static_cast<float>(dh) - py;
  return {(px - frame.x) * Screen::Width() / frame.width,
          (fromBottom - frame.y) * Screen::Height() / frame.height};
}

// The inverse of ToReference, undoing its steps in reverse order; a change to either must be
// mirrored in the other.
Vec2 DesktopWindow::ToWindow(Vec2 reference) const {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(Win(window_), &ww, &wh);
  SDL_GL_GetDrawableSize(Win(window_), &dw, &dh);
  const FrameRect frame = FitFrame(dw, dh, Screen::Width(), Screen::Height());
  const float px = frame.x + reference.x * frame.width / Screen::Width();
  const float fromBottom = frame.y + reference.y * frame.height / Screen::Height();
  return {px * ww / std::max(1, dw), (static_cast<float>(dh) - fromBottom) * wh / std::max(1, dh)};
}

// Flips y and scales to the GUI's own size: with a screen height of 1920 and a GUI height of 960,
// reference y 1440 becomes (1920 - 1440) × 960 / 1920 = 240.
Vec2 DesktopWindow::ToGui(Vec2 reference) {
  const Vec2 gui = GuiSystem::ScreenSize();
  return {reference.x * gui.x / static_cast<float>(Screen::Width()),
          (static_cast<float>(Screen::Height()) - reference.y) * gui.y / static_cast<float>(Screen::Height())};
}

// The events stay in guiEvents_ until the next PollEvents, so a second call before that queues
// them again.
void DesktopWindow::QueueGuiEvents(Engine& eng) const {
  GuiSystem& gui = GuiSystem::Of(eng);
  for (const GuiEvent& e : guiEvents_) gui.QueueEvent(e);
}

void DesktopWindow::PollEvents() {
  // Only what belongs to a single frame is reset. keys_, mouseHeld_ and quit_ carry over, since a
  // held key or button sends no new press each frame and a request to quit must not be lost.
  pointers_.clear();
  guiEvents_.clear();
  tapped_ = keyTapped_ = pauseToggled_ = false;
  focusChange_ = 0;
  int ww = 1, wh = 1;
  SDL_GetWindowSize(Win(window_), &ww, &wh);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        // If the focus changes several times within one poll, the last change wins.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusChange_ = -1;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusChange_ = 1;
        break;
      case SDL_KEYDOWN:
        // Queued before the repeat test, so that holding Backspace or an arrow keeps acting in the
        // GUI, while steering, taps, pause and F11 react to the first press alone.
        if (const KeyCode key = GuiKey(e.key.keysym.sym); key != KeyCode::None) guiEvents_.push_back(GuiEvent::Key(key));
        if (e.key.repeat) break;
        keys_ |= KeyBit(e.key.keysym.sym);
        switch (e.key.keysym.sym) {
          case SDLK_SPACE:
          case SDLK_RETURN:
          case SDLK_KP_ENTER: tapped_ = keyTapped_ = true; break;
          case SDLK_ESCAPE:
          case SDLK_p: pauseToggled_ = true; break;
          case SDLK_F11: SetFullscreen(!fullscreen_); break;
          default: break;
        }
        break;
      case SDL_TEXTINPUT:
        // One SDL text event can carry several characters; NextUtf8 advances i, so the loop has no
        // step of its own.
        for (size_t i = 0; e.text.text[i] != '\0';) guiEvents_.push_back(GuiEvent::Char(NextUtf8(e.text.text, i)));
        break;
      case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        {
          int x = 0, y = 0;
          SDL_GetMouseState(&x, &y);
          // The pointer's place comes from SDL_GetMouseState. SDL counts a wheel turn away from
          // the user as positive y; the sign is flipped to suit the GUI's downward y.
          guiEvents_.push_back(GuiEvent::Wheel(ToGui(ToReference(static_cast<float>(x), static_cast<float>(y))),
                                               {static_cast<float>(e.wheel.x), static_cast<float>(-e.wheel.y)}));
        }
        break;
      case SDL_KEYUP:
        keys_ &= ~KeyBit(e.key.keysym.sym);
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL derives from a touch are dropped, as the finger cases already
        // report that touch.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseHeld_ = true;
        tapped_ = true;
        pointers_.push_back({PointerPhase::Down, ToReference(e.button.x, e.button.y), Vec2(0.f), 0});
        guiEvents_.push_back(GuiEvent::MouseDown(ToGui(pointers_.back().position)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseHeld_ = false;
        pointers_.push_back({PointerPhase::Up, ToReference(e.button.x, e.button.y), Vec2(0.f), 0});
        guiEvents_.push_back(GuiEvent::MouseUp(ToGui(pointers_.back().position)));
        break;
      case SDL_MOUSEMOTION:
        // Motion counts only while the left button is held, so hovering yields no pointer or GUI
        // events.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) break;
        pointers_.push_back({PointerPhase::Move, ToReference(e.motion.x, e.motion.y),
                             ToReferenceDelta(e.motion.xrel, e.motion.yrel), 0});
        guiEvents_.push_back(GuiEvent::MouseDrag(ToGui(pointers_.back().position), Vec2(0.f)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger coordinates are 0..1 of the window.
        const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                   : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                            : PointerPhase::Move;
        // Fingers fill pointers_ and the tap flag but queue no GUI events. Their positions and
        // deltas are multiplied by the window size first, so x = 0.5 in a window 540 points wide
        // enters ToReference as 270.
        if (phase == PointerPhase::Down) tapped_ = true;
        const Vec2 delta = phase == PointerPhase::Move ? ToReferenceDelta(e.tfinger.dx * ww, e.tfinger.dy * wh)
                                                       : Vec2(0.f);
        // Adding one keeps a finger whose id is 0 apart from the mouse, which is pointer 0.
        pointers_.push_back({phase, ToReference(e.tfinger.x * ww, e.tfinger.y * wh), delta,
                             static_cast<int64_t>(e.tfinger.fingerId) + 1});
        break;
      }
      default:
        break;
    }
  }
}

// The drawable size is asked for on each call, so a resize or a switch to full screen takes effect
// at the next draw.
void DesktopWindow::Draw(Engine& eng, const DrawList2D* overlay) {
  renderer_->Draw(eng, DrawableWidth(), DrawableHeight(), overlay);
}

void DesktopWindow::ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height) {
  width = DrawableWidth();
  height = DrawableHeight();
  // The cast comes first so that the whole product is computed in size_t rather than int.
  rgba.resize(static_cast<size_t>(width) * height * 4);
  // Alignment 1 makes GL pack rows without padding, matching the buffer size and the row stride
  // used below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows start at the bottom.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<unsigned char> swap(row);
  // Rows are swapped in pairs from the outside in: with height 5, 0 and 4, then 1 and 3, while row
  // 2 stays put.
  for (int y = 0; y < height / 2; ++y) {
    unsigned char* a = rgba.data() + static_cast<size_t>(y) * row;
    unsigned char* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  // Whatever alpha drawing left in the back buffer, the picture comes out opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

bool DesktopWindow::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
  Image image;
  ReadPixels(image.rgba, image.width, image.height);
  return WritePng(file, image, error);
}

void DesktopWindow::Present() { SDL_GL_SwapWindow(Win(window_)); }

void DesktopWindow::Finish() { glFinish(); }

void DesktopWindow::SetFullscreen(bool on) {
  // fullscreen_ follows only a successful switch, so the next F11 toggles from the real state. The
  // desktop variant keeps the display's current video mode.
  if (SDL_SetWindowFullscreen(Win(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

}  // namespace engine::desktop
