#pragma once
// Text for the 2-D draw list: glyphs rendered once by SDL_ttf into the interface's atlas, then
// laid out as quads. A glyph the main font lacks (Chinese, Japanese) comes from the CJK
// fallback font. Allocates only when a glyph is first met. The atlas is shared: the UI
// renderer lays the sprites' pictures into it, so labels and images draw in the same runs.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/desktop/atlas_pages.h"
#include "engine/math/color.h"

namespace engine::desktop {

class DrawList2D;
class SceneRenderer;

class TextOverlay {
 public:
  // Opens the fonts (DejaVu Sans Bold, and WenQuanYi Micro Hei when installed) at `pixelSize`;
  // nullptr with `error` set when no font can be opened.
  static std::unique_ptr<TextOverlay> Open(SceneRenderer& renderer, int pixelSize, std::string& error);
  ~TextOverlay();
  TextOverlay(const TextOverlay&) = delete;
  TextOverlay& operator=(const TextOverlay&) = delete;

  // Adds `utf8` at (x, y), the top left of its first line, in window pixels; returns the
  // width it took. `scale` resizes the glyphs.
  float Add(DrawList2D& list, float x, float y, std::string_view utf8, const Color& color, float scale = 1.f);
  float LineHeight() const { return static_cast<float>(lineHeight_); }
  // The width `utf8` takes at `scale`, without drawing it.
  float Measure(std::string_view utf8, float scale = 1.f);
  int PixelSize() const { return pixelSize_; }
  // The pages the glyphs are in; the interface's pictures go there too.
  AtlasPages& Atlas() { return *atlas_; }

 private:
  struct Glyph {
    float u0 = 0.f, v0 = 0.f, u1 = 0.f, v1 = 0.f;
    uint32_t texture = 0;       // its atlas page
    int width = 0, height = 0;  // of the rendered glyph
    int advance = 0;
  };
  TextOverlay() = default;
  const Glyph& GlyphOf(char32_t code);

  // Big enough for the ASCII glyphs and every sprite picture of the game on one page.
  static constexpr int kPageSide = 2048;

  void* font_ = nullptr;      // TTF_Font
  void* fallback_ = nullptr;  // TTF_Font, may be null
  std::unique_ptr<AtlasPages> atlas_;
  int lineHeight_ = 0;
  int pixelSize_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::vector<uint8_t> rows_;  // a glyph's pixels, reused
};

}  // namespace engine::desktop
