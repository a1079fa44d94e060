#pragma once
// Draws what a pass of the immediate-mode drawing recorded (engine/gui) into the window's 2-D
// list, over the scene, in the recorder's draw order: pictures uploaded once (a texture known by
// name only is plain white), tinted, fitted as their scale mode says and cut to their clip;
// labels with their state's background, their picture and their text (rich-text colours
// followed, lines outside the clip skipped, the text cursor of a focused field drawn); plain
// rectangles. GUI pixels (the device's screen) are mapped onto the frame of the picture.
// Allocates only when a picture or a glyph is first met.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/desktop/scene_renderer.h"
#include "engine/gui/gui.h"

namespace engine {
class TextMeasurer;
}

namespace engine::desktop {

class DrawList2D;
class TextOverlay;

class GuiPainter {
 public:
  GuiPainter(SceneRenderer& renderer, TextOverlay* text) : renderer_(renderer), text_(text) {}

  // Adds the recorded pass to `list` (after what it holds). `frame` is where the picture sits
  // in a drawable of `drawableHeight` pixels; `guiScreen` the GUI's screen size; `measurer`
  // spaces the lines as the layout measured them.
  void Paint(DrawList2D& list, const GuiRecorder& recorder, const FrameRect& frame, int drawableHeight,
             Vec2 guiScreen, const TextMeasurer& measurer);

 private:
  struct Mapping {
    float x0 = 0.f, y0 = 0.f, k = 1.f;
    float X(float x) const { return x0 + x * k; }
    float Y(float y) const { return y0 + y * k; }
  };
  uint32_t TextureId(const TextureRef& texture);
  void Quad(DrawList2D& list, const GuiCommand& c, const GuiRect& rect, const Color& color, uint32_t texture,
            float u0, float v0, float u1, float v1);
  void Picture(DrawList2D& list, const GuiCommand& c, const GuiRect& rect, const TextureRef& texture,
               GuiScaleMode mode, const Color& color);
  void Text(DrawList2D& list, const GuiCommand& c, const TextMeasurer& measurer);

  SceneRenderer& renderer_;
  TextOverlay* text_;
  Mapping map_;
  std::unordered_map<const Texture*, std::pair<TextureRef, uint32_t>> textures_;
  std::vector<const GuiCommand*> order_;
  std::vector<Color> colors_;  // the rich-text colour stack
};

}  // namespace engine::desktop
