#pragma once
// Turns the UI layer's draw list (engine/ui/draw_list.h) into the window's interface
// triangles: each canvas back to front, its items in draw order.
//
// Canvas units map onto the game's reference screen through the canvas's scale factor (an
// overlay's world space is the screen; a camera canvas stands so that its units do too), and
// the reference screen onto the picture's frame in the window. An item's mesh is drawn as it
// is, its vertex colours times the item's tint; an image shows its sprite's picture, rendered
// from the sprite's shape on first sight (one that cannot be rendered shows a magenta and
// black checker, its name logged once); a raw image over a render texture what the texture's
// camera drew (the scene renderer's framebuffer of it), over any other texture, which has no
// pixels here, its colour; a text its lines in the text overlay's font, each line fitted to the height the
// layout gave it. The clip of the masks above an item becomes a scissor rectangle.
//
// The sprites' pictures go into the text overlay's atlas pages beside the glyphs, and a plain
// item samples the atlas's white block, so a screen's images and labels share a texture and
// draw as one run until a clip or a render texture changes it.
//
// A steady frame allocates nothing: pictures and glyphs are made once.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/desktop/atlas_pages.h"
#include "engine/desktop/draw_list.h"
#include "engine/desktop/triangle_list.h"
#include "engine/math/types.h"

namespace engine {
struct DrawList;
struct DrawItem;
struct Sprite;
}  // namespace engine

namespace engine::desktop {

class SceneRenderer;
class TextOverlay;

class UiRenderer {
 public:
  UiRenderer(SceneRenderer& renderer, TextOverlay& text);

  // Fills `out` for a window of this drawable size (cleared first).
  void Build(const DrawList& list, int drawableWidth, int drawableHeight, TriangleList2D& out);
  // Pictures rendered so far (one per sprite name).
  size_t Pictures() const { return pictures_.size(); }

 private:
  struct Mapping;
  AtlasSlot PictureOf(const Sprite& sprite);
  AtlasSlot Placeholder();
  // A picture in the atlas, or in a texture of its own when it is larger than a page.
  AtlasSlot Keep(int width, int height, const uint8_t* rgba);
  void AddMesh(const DrawItem& item, const Mapping& map, const AtlasSlot& picture, TriangleList2D& out,
               bool rowsFromTop = true);
  void AddText(const DrawItem& item, const Mapping& map, TriangleList2D& out);

  SceneRenderer& renderer_;
  TextOverlay& text_;
  std::unordered_map<std::string, AtlasSlot> pictures_;
  std::optional<AtlasSlot> placeholder_;
  DrawList2D glyphs_;  // one line's glyph quads, reused
};

}  // namespace engine::desktop
