#pragma once
// Pictures packed into shared textures ("pages"), so that quads from many pictures draw in one
// run: the interface's sprite pictures and the text's glyphs go into the same pages, and a
// screen of images and labels becomes a few draw calls instead of one per picture.
//
// Each page is a square texture filled by shelves, top to bottom; a picture that finds no room
// opens a new page. Every picture is laid in with a ring of one texel around it, its edge
// texels repeated (a picture) or clear (a glyph), so linear filtering at its edges reads only
// its own texels, as a texture of its own with clamped edges would. Pictures are never taken
// out: the interface's pictures and glyphs are made once and kept.

#include <cstdint>
#include <optional>
#include <vector>

namespace engine::desktop {

class SceneRenderer;

// Where a picture lies: its page's texture and its texel rectangle in texture coordinates
// (v down, as the picture's rows run).
struct AtlasSlot {
  uint32_t texture = 0;
  float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f;
};

class AtlasPages {
 public:
  enum class Ring { Repeat, Clear };

  AtlasPages(SceneRenderer& renderer, int pageSide);

  // Lays in a `width` x `height` RGBA picture (rows from the top); none when it does not fit
  // on an empty page.
  std::optional<AtlasSlot> Place(int width, int height, const uint8_t* rgba, Ring ring);
  // A white block on the first page: its centre's coordinates in u0/v0 and u1/v1, so a plain
  // quad can share the pictures' run.
  const AtlasSlot& White() const { return white_; }
  size_t Pages() const { return pages_.size(); }
  int PageSide() const { return side_; }

 private:
  struct Page {
    uint32_t texture = 0;
    int penX = 0, penY = 0, rowHeight = 0;
  };
  // A page with room for a w x h block (the ring included), and the block's top left.
  Page* RoomFor(int w, int h, int& x, int& y);

  SceneRenderer& renderer_;
  int side_;
  std::vector<Page> pages_;
  std::vector<uint8_t> block_;  // the picture with its ring, reused
  AtlasSlot white_;
};

}  // namespace engine::desktop
