#pragma once
// Immediate-mode drawing: overlays that draw themselves anew every frame (a toast, a console,
// a frame-rate label), beside the retained UI tree of engine/ui.
//
// A frame of immediate-mode drawing (GuiSystem, one per engine):
//   late update end   one drawing pass: every enabled GuiBehaviour, in the order in which it
//                     was enabled, runs OnGui; each call of Gui:: inside it is recorded with
//                     the drawing depth and colour of that moment
//   after the pass    the recorder holds what the pass drew (PassEnded is raised): a window
//                     back end draws it, headless runs and tests read it
// Coordinates are screen pixels, origin at the top left, y growing downwards; the screen is
// the device's (engine::Device). Depth orders the drawing: a command of a greater depth lies
// behind one of a smaller depth; equal depths draw in the order of the calls.
//
// Text is measured with the retained UI's measurer (UiSystem::Measurer), so a label measures
// what a UI text of the same font and size measures. Rich text, when a style turns it on,
// understands <b>, <i>, <color=…> and <size=…> with their closing tags; the tags take no
// width. Drawing calls made outside a pass are refused (EngineError).

#include <cstdint>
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
  GuiStyleState normal;

  int EffectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
  // The size the content takes in this style: its widest line by its lines' height (lines
  // end only at line breaks), plus the padding. Without text, the picture's size.
  Vec2 CalcSize(const GuiContent& content, const TextMeasurer& measurer) const;
  // The same with the retained UI's measurer of the current engine.
  Vec2 CalcSize(const GuiContent& content) const;
};

// A text as rich text shows it: the tags above removed, everything else as it is.
std::string StripRichText(std::string_view text);
// The same into `out` (its storage reused).
void StripRichTextInto(std::string& out, std::string_view text);

enum class GuiCommandKind { Texture, Label };

// One recorded drawing call.
struct GuiCommand {
  GuiCommandKind kind = GuiCommandKind::Texture;
  GuiRect rect;
  int depth = 0;
  Color color = Color::White();  // the drawing colour at the call (a tint)
  size_t sequence = 0;           // place among the pass's calls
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
class GuiBehaviour : public Component {
 protected:
  // Draws through the Gui:: calls; runs once per pass while the component is enabled.
  virtual void OnGui() = 0;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class GuiSystem;
};

class GuiSystem {
 public:
  explicit GuiSystem(Engine& engine);
  ~GuiSystem();
  GuiSystem(const GuiSystem&) = delete;
  GuiSystem& operator=(const GuiSystem&) = delete;

  static GuiSystem& Of(Engine& engine);

  // Runs a drawing pass now (the late-update step; tools and tests may call it too).
  void Pass();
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

  Engine& engine_;
  // In the order they were enabled; a drawer disabled during a pass leaves an empty place
  // that the next pass removes.
  std::vector<Ref<GuiBehaviour>> drawers_;
  GuiRecorder recorder_;
  Subscription lateSubscription_;
  // State of the pass under way.
  bool inPass_ = false;
  int depth_ = 0;
  Color color_ = Color::White();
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

  static void DrawTexture(const GuiRect& rect, TextureRef texture,
                          GuiScaleMode scaleMode = GuiScaleMode::StretchToFill);
  static void Label(const GuiRect& rect, const GuiContent& content, const GuiStyle& style);
  static void Label(const GuiRect& rect, std::string_view text, const GuiStyle& style);

 private:
  static GuiSystem& Current(const char* call);
};

}  // namespace engine
