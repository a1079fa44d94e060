#pragma once
// Immediate-mode drawing: overlays that draw themselves anew every frame (a toast, a console,
// a frame-rate label), beside the retained UI tree of engine/ui.
//
// A frame of immediate-mode drawing (GuiSystem, one per engine):
//   late update end   the queued input events (mouse, wheel, keys), each after a layout
//                     event, then a layout event and a repaint: for every event, every enabled
//                     GuiBehaviour, in the order in which it was enabled, runs OnGui with
//                     GuiEvent::Current() telling which event it is. Controls act on the input
//                     events (a button answers true on the release of a press it took, a text
//                     field with the keyboard focus edits its text); the repaint records each
//                     drawing call with the depth, tints, transform and clip of that moment
//   after the pass    the recorder holds what the repaint drew (PassEnded is raised): a window
//                     back end draws it, headless runs and tests read it
// A layout event collects what GuiLayout's calls ask for and places them; the event after it
// hands the same calls their rectangles in the same order (a drawer draws the same calls in
// both, as immediate-mode drawing requires; one that does not gets empty rectangles until the
// next layout).
// Keyboard focus belongs to one control at a time (a text field takes it on a press); a press
// that no control takes clears it. A control may be named (SetNextControlName) and focused by
// name.
// Coordinates are screen pixels, origin at the top left, y growing downwards; the screen is
// the device's (engine::Device). A drawing transform (Gui::SetMatrix) and groups (BeginGroup,
// BeginClip, scroll views: an offset and a clip) map the drawer's coordinates to the screen;
// the recorder keeps screen rectangles, the clip and the transform's scale. Depth orders the drawing: a command of a greater depth lies
// behind one of a smaller depth; equal depths draw in the order of the calls.
//
// Text is measured with the retained UI's measurer (UiSystem::Measurer), so a label measures
// what a UI text of the same font and size measures. Rich text, when a style turns it on,
// understands <b>, <i>, <color=…> and <size=…> with their closing tags; the tags take no
// width. Drawing calls made outside a pass are refused (EngineError).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/color.h"
#include "engine/math/types.h"
#include "engine/render/material.h"

namespace engine {

class Engine;
class TextMeasurer;

struct GuiRect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

  Vec2 Size() const { return {width, height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Moves the rectangle so that its centre is `c`; the size stays.
  void SetCenter(Vec2 c) {
    x = c.x - width * 0.5f;
    y = c.y - height * 0.5f;
  }
  friend bool operator==(const GuiRect&, const GuiRect&) = default;
};

// Space around or inside a box, in pixels.
struct GuiOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  static GuiOffset All(int n) { return {n, n, n, n}; }
  int Horizontal() const { return left + right; }
  int Vertical() const { return top + bottom; }
  friend bool operator==(const GuiOffset&, const GuiOffset&) = default;
};

enum class GuiAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

enum class GuiScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };

// The keys a GUI event names; a typed character comes as a key-down event of key None.
enum class KeyCode {
  None, Return, KeypadEnter, UpArrow, DownArrow, LeftArrow, RightArrow,
  Backspace, Delete, Home, End, Escape, Tab,
};

enum class GuiEventType { MouseDown, MouseUp, MouseDrag, KeyDown, ScrollWheel, Repaint, Layout, Used };

// One GUI event. Positions are screen pixels from the top left.
struct GuiEvent {
  GuiEventType type = GuiEventType::Repaint;
  Vec2 mousePosition{0.f};
  Vec2 delta{0.f};            // the wheel's turn (y > 0 scrolls down) or a drag's move
  KeyCode keyCode = KeyCode::None;
  char32_t character = 0;     // the typed character of a key-down, 0 for none

  static GuiEvent MouseDown(Vec2 at) { return {GuiEventType::MouseDown, at}; }
  static GuiEvent MouseUp(Vec2 at) { return {GuiEventType::MouseUp, at}; }
  static GuiEvent MouseDrag(Vec2 at, Vec2 by) { return {GuiEventType::MouseDrag, at, by}; }
  static GuiEvent Wheel(Vec2 at, Vec2 by) { return {GuiEventType::ScrollWheel, at, by}; }
  static GuiEvent Key(KeyCode key) { return {GuiEventType::KeyDown, {}, {}, key}; }
  static GuiEvent Char(char32_t c) { return {GuiEventType::KeyDown, {}, {}, KeyCode::None, c}; }

  // The event of the pass under way; nullptr outside one.
  static const GuiEvent* Current();
  // Marks the current event as taken: the drawers after this one see it as Used.
  static void UseCurrent();
};

// What a label shows: a text, a picture, or both.
struct GuiContent {
  GuiContent() = default;
  explicit GuiContent(std::string t) : text(std::move(t)) {}
  std::string text;
  TextureRef image;
};

struct GuiStyleState {
  Color textColor = Color::Black();
  TextureRef background;
};

enum class GuiControlState { Normal, Hover, Active, Focused };

class GuiStyle {
 public:
  static constexpr int kDefaultFontSize = 14;

  std::string font;   // empty: the default font
  int fontSize = 0;   // 0: kDefaultFontSize
  bool richText = false;
  bool wordWrap = false;
  GuiAnchor alignment = GuiAnchor::UpperLeft;
  GuiOffset border;
  GuiOffset padding;
  GuiOffset margin;
  GuiStyleState normal, hover, active, focused;
  // Layout: stretch to the space a layout group offers (GuiLayoutOptions override it).
  bool stretchWidth = true;
  bool stretchHeight = false;

  // The state's background and text colour; a state without a background draws normal's.
  const TextureRef& BackgroundOf(GuiControlState state) const;
  const Color& TextColorOf(GuiControlState state) const;

  int EffectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
  // The size the content takes in this style: its widest line by its lines' height (lines
  // end only at line breaks), plus the padding. Without text, the picture's size.
  Vec2 CalcSize(const GuiContent& content, const TextMeasurer& measurer) const;
  Vec2 CalcSize(std::string_view text, const TextMeasurer& measurer) const;
  // The same with the retained UI's measurer of the current engine.
  Vec2 CalcSize(const GuiContent& content) const;
  Vec2 CalcSize(std::string_view text) const;
};

// Sizes and stretching asked of a GuiLayout call (negative: not asked).
struct GuiLayoutOptions {
  float width = -1.f, height = -1.f;
  int expandWidth = -1, expandHeight = -1;  // -1: the style's, 0 no, 1 yes

  static GuiLayoutOptions Width(float w) { return GuiLayoutOptions{}.AndWidth(w); }
  static GuiLayoutOptions Height(float h) { return GuiLayoutOptions{}.AndHeight(h); }
  static GuiLayoutOptions Size(float w, float h) { return GuiLayoutOptions{}.AndWidth(w).AndHeight(h); }
  GuiLayoutOptions& AndWidth(float w) {
    width = w;
    return *this;
  }
  GuiLayoutOptions& AndHeight(float h) {
    height = h;
    return *this;
  }
  GuiLayoutOptions& ExpandWidth(bool on) {
    expandWidth = on ? 1 : 0;
    return *this;
  }
  GuiLayoutOptions& ExpandHeight(bool on) {
    expandHeight = on ? 1 : 0;
    return *this;
  }
};

// A text as rich text shows it: the tags above removed, everything else as it is.
std::string StripRichText(std::string_view text);
// The same into `out` (its storage reused).
void StripRichTextInto(std::string& out, std::string_view text);

// Rect: a plain filled rectangle (scroll bars, the text cursor).
enum class GuiCommandKind { Texture, Label, Rect };

// One recorded drawing call.
struct GuiCommand {
  GuiCommandKind kind = GuiCommandKind::Texture;
  GuiRect rect;                  // on the screen, after the transform and the groups
  int depth = 0;
  Color color = Color::White();  // the content's tint (the drawing colour × the content colour)
  Color backgroundTint = Color::White();  // the background's (the drawing colour × the background colour)
  size_t sequence = 0;           // place among the pass's calls
  // The screen rectangle outside which nothing of the command shows (when clipped).
  bool clipped = false;
  GuiRect clip;
  float scale = 1.f;  // the transform's scale: text and pictures are drawn this much larger
  // Texture: the picture and how it fills the rectangle. Label: the style's background.
  TextureRef texture;
  GuiScaleMode scaleMode = GuiScaleMode::StretchToFill;
  // Label only.
  std::string text;       // as given (rich-text tags included)
  std::string shownText;  // as shown
  TextureRef image;       // the content's picture
  std::string font;
  int fontSize = 0;
  GuiAnchor alignment = GuiAnchor::UpperLeft;
  Color textColor = Color::Black();
  GuiOffset padding;
  bool richText = false;
  bool wordWrap = false;
  // A text control with the keyboard focus: the cursor's byte offset in shownText; else -1.
  int caret = -1;
};

// What one pass drew. The commands' storage is kept from pass to pass, so a steady frame
// records without allocating.
class GuiRecorder {
 public:
  void Begin(uint64_t frame);
  // A fresh command at the end of the pass's list.
  GuiCommand& Next();

  uint64_t Frame() const { return frame_; }
  // In the order of the calls; valid until the next pass.
  std::span<const GuiCommand> Commands() const { return {store_.data(), used_}; }
  // Back to front: greater depth first, equal depths in call order.
  void DrawOrder(std::vector<const GuiCommand*>& out) const;
  std::vector<const GuiCommand*> DrawOrder() const;
  // The first label whose shown text is `text`; nullptr when none.
  const GuiCommand* FindLabel(std::string_view text) const;
  size_t Count() const { return used_; }

 private:
  uint64_t frame_ = 0;
  std::vector<GuiCommand> store_;
  size_t used_ = 0;
};

// A component that draws itself each pass. A subclass that overrides OnEnabled or OnDisabled
// calls these first.
struct GuiLayoutCache;
struct GuiLayoutWork;
struct GuiControls;

class GuiBehaviour : public Component {
 public:
  GuiBehaviour();
  ~GuiBehaviour() override;

 protected:
  // Draws through the Gui:: calls; runs once per event while the component is enabled.
  virtual void OnGui() = 0;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class GuiSystem;
  friend struct GuiLayoutWork;
  std::unique_ptr<GuiLayoutCache> layout_;
  int serial_ = 0;  // control ids of this drawer start at serial × 65536
};

class GuiSystem {
 public:
  explicit GuiSystem(Engine& engine);
  ~GuiSystem();
  GuiSystem(const GuiSystem&) = delete;
  GuiSystem& operator=(const GuiSystem&) = delete;

  static GuiSystem& Of(Engine& engine);

  // Runs a drawing pass now (the late-update step; tools and tests may call it too): the
  // queued events, then a layout and a repaint.
  void Pass();
  // An input event for the next pass (a window back end, a test's hands).
  void QueueEvent(const GuiEvent& event);
  // The control that has the keyboard focus (0: none) and the one a press holds.
  int KeyboardControl() const { return keyboardControl_; }
  int HotControl() const { return hotControl_; }
  // What the last pass drew.
  const GuiRecorder& Recorder() const { return recorder_; }
  // Raised after every pass.
  Event<const GuiRecorder&> PassEnded;

  // The screen in pixels.
  static Vec2 ScreenSize();

 private:
  friend class GuiBehaviour;
  friend class Gui;
  void Add(GuiBehaviour* drawer);
  void Remove(GuiBehaviour* drawer);

  friend struct GuiLayoutWork;
  friend struct GuiControls;
  friend struct GuiEvent;
  struct Group {
    Vec2 offset{0.f};  // of the group's origin in the drawer's coordinates (before the transform)
    bool clipped = false;
    GuiRect clip;      // on the screen
  };
  struct NamedControl {
    int id = 0;
    std::string name;
  };
  struct ScrollBar {
    int id = 0;
    float grab = 0.f;  // where on the thumb the press took it
  };

  void RunEvent(const GuiEvent& event);
  void ResetDrawerState(GuiBehaviour* drawer);
  int NextControlId();
  const std::string* NameOf(int id) const;
  GuiRect ToScreen(const GuiRect& local) const;
  Vec2 MouseLocal() const;
  bool MouseOver(const GuiRect& local) const;
  bool Repainting() const { return event_.type == GuiEventType::Repaint; }
  GuiCommand& Record(GuiCommandKind kind, const GuiRect& local);
  void Edit(int id, std::string& text, bool multiline, bool keep, bool& changed);

  Engine& engine_;
  // In the order they were enabled; a drawer disabled during a pass leaves an empty place
  // that the next pass removes.
  std::vector<Ref<GuiBehaviour>> drawers_;
  int nextSerial_ = 1;
  GuiRecorder recorder_;
  Subscription lateSubscription_;
  std::vector<GuiEvent> queued_, running_;
  Vec2 mouse_{-1.f};  // the last pointer position an event told
  int hotControl_ = 0, keyboardControl_ = 0;
  size_t cursor_ = 0;           // the focused text control's cursor (bytes)
  bool cursorToLineEnd_ = false;
  std::vector<NamedControl> names_;
  std::string nextName_;
  ScrollBar scrollDrag_;
  // State of the pass under way.
  bool inPass_ = false;
  GuiEvent event_;
  GuiBehaviour* drawer_ = nullptr;
  int controlCounter_ = 0;
  int depth_ = 0;
  Color color_ = Color::White(), backgroundColor_ = Color::White(), contentColor_ = Color::White();
  Mat4 matrix_{1.f}, inverse_{1.f};
  float matrixScale_ = 1.f;
  std::vector<Group> groups_;
};

// The drawing calls, valid inside OnGui.
class Gui {
 public:
  // The depth of the following calls; each drawer starts its pass at 0.
  static int Depth();
  static void SetDepth(int depth);
  // The tint of the following calls; each drawer starts at white.
  static Color GetColor();
  static void SetColor(const Color& color);

  // Tints of the backgrounds and of the contents (texts, pictures) of the following calls,
  // on top of the drawing colour; each drawer starts at white.
  static Color BackgroundColor();
  static void SetBackgroundColor(const Color& color);
  static Color ContentColor();
  static void SetContentColor(const Color& color);
  // The drawing transform of the following calls (screen = matrix × point); each drawer
  // starts with none (identity).
  static Mat4 Matrix();
  static void SetMatrix(const Mat4& matrix);

  // A group: the following calls are placed from `rect`'s corner and clipped to it, until
  // EndGroup. BeginClip is the same.
  static void BeginGroup(const GuiRect& rect);
  static void EndGroup();
  static void BeginClip(const GuiRect& rect) { BeginGroup(rect); }
  static void EndClip() { EndGroup(); }

  static void DrawTexture(const GuiRect& rect, TextureRef texture,
                          GuiScaleMode scaleMode = GuiScaleMode::StretchToFill);
  static void Label(const GuiRect& rect, const GuiContent& content, const GuiStyle& style);
  static void Label(const GuiRect& rect, std::string_view text, const GuiStyle& style);
  // True on the release of a press that began on the button, inside it.
  static bool Button(const GuiRect& rect, const GuiContent& content, const GuiStyle& style);
  static bool Button(const GuiRect& rect, std::string_view text, const GuiStyle& style);
  static bool Button(const GuiRect& rect, const TextureRef& image, const GuiStyle& style);
  // A single-line field editing `text` while it has the keyboard focus (a press on it gives
  // it); true when the text changed. A `mask` shows every character as that one.
  static bool TextField(const GuiRect& rect, std::string& text, const GuiStyle& style, char32_t mask = 0);
  // A multi-line field; Return starts a new line.
  static bool TextArea(const GuiRect& rect, std::string& text, const GuiStyle& style);
  // A text area that shows `text` and takes the focus, but keeps nothing typed into it.
  static void TextArea(const GuiRect& rect, std::string_view text, const GuiStyle& style);

  // A view of `content` through `view`, scrolled by `scroll` (clamped to the content and
  // moved by the wheel and the bars); the following calls are placed in the content's
  // coordinates until EndScrollView. Answers the scroll position.
  static Vec2 BeginScrollView(const GuiRect& view, Vec2 scroll, const GuiRect& content,
                              bool alwaysShowHorizontal = false, bool alwaysShowVertical = false);
  static void EndScrollView();
  static constexpr float kScrollBarSize = 16.f;

  // Names the next control (the next button, field or area).
  static void SetNextControlName(std::string_view name);
  // The name of the control with the keyboard focus; empty when none or unnamed.
  static std::string_view GetNameOfFocusedControl();
  static void FocusControl(std::string_view name);
  // Moves the cursor of the focused text control to the end of its line (at its next call).
  static void MoveTextCursorToLineEnd();

 private:
  friend struct GuiLayoutWork;
  friend struct GuiControls;
  static GuiSystem& Current(const char* call);
};

// Automatic layout: the calls between BeginArea and EndArea are placed in rows (horizontal
// groups) and columns (vertical groups, the area itself) by their content's size, the
// options and the styles' stretching and margins.
class GuiLayout {
 public:
  static void BeginArea(const GuiRect& rect);
  static void EndArea();
  static void BeginHorizontal(const GuiLayoutOptions& options = {});
  static void EndHorizontal();
  static void BeginVertical(const GuiLayoutOptions& options = {});
  static void EndVertical();
  // A scroll view taking the space offered (the content is a column); see Gui::BeginScrollView.
  static Vec2 BeginScrollView(Vec2 scroll, bool alwaysShowHorizontal = false, bool alwaysShowVertical = false,
                              const GuiLayoutOptions& options = {});
  static void EndScrollView();

  // A rectangle for content of `size` in `style` (in the event after the layout; a dummy in
  // the layout event).
  static GuiRect GetRect(Vec2 size, const GuiStyle& style, const GuiLayoutOptions& options = {});
  // The rectangle of the last laid-out call.
  static GuiRect GetLastRect();
  static void Space(float pixels);

  static bool Button(std::string_view text, const GuiStyle& style, const GuiLayoutOptions& options = {});
  static bool Button(const TextureRef& image, const GuiStyle& style, const GuiLayoutOptions& options = {});
  static void Label(std::string_view text, const GuiStyle& style, const GuiLayoutOptions& options = {});
  static void TextArea(std::string_view text, const GuiStyle& style, const GuiLayoutOptions& options = {});
};

}  // namespace engine
