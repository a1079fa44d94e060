/*
 * Builds a sprite's RGBA pixels in two stages: the shape generator fills a buffer, then, if the
 * sprite names a glyph font, one glyph is rasterised and blended into that buffer in place. When
 * the glyph cannot be had, the buffer stays as the shape left it and the reason goes to the
 * optional warning. The font is opened and closed for each glyph, while SDL_ttf is started on
 * first need and left running.
 */
#include "engine/desktop/sprite_pictures.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/ui/sprite_shapes.h"

#ifndef TONERUN_ICON_FONT
#error "TONERUN_ICON_FONT must name the icon font file (engine/desktop/CMakeLists.txt)"
#endif
#ifndef TONERUN_LETTER_FONT
#error "TONERUN_LETTER_FONT must name the letter font file (engine/desktop/CMakeLists.txt)"
#endif

namespace engine::desktop {
namespace {

// Lays the glyph's coverage over the shape's pixels ("over" in straight alpha).
void DrawGlyph(const Sprite& sprite, std::vector<uint8_t>& out, std::string* warning) {
  const SpriteShape& s = sprite.shape;
  const char* path = s.glyphFont == SpriteGlyphFont::Icons ? IconFontPath() : LetterFontPath();
  const auto say = [warning](std::string text) {
    if (warning) *warning = std::move(text);
  };
  if (!std::filesystem::exists(path)) {
    say(std::string("the font ") + path + " is missing (scripts/deps installs it)");
    return;
  }
  if (!TTF_WasInit() && TTF_Init() != 0) {
    say(std::string("no fonts: ") + TTF_GetError());
    return;
  }
  const int w = static_cast<int>(sprite.size.x), h = static_cast<int>(sprite.size.y);
  // For a 100 by 60 sprite with glyphScale 0.5, side is 30: an icon opens at size 30, a letter at
  // 30 / 0.73, rounded to 41.
  const float side = static_cast<float>(std::min(w, h)) * s.glyphScale;
  // An icon font's em box is its picture; a letter's capital height is about 0.73 of its size.
  const int pixelSize = std::max(4, static_cast<int>(std::lround(
                                        s.glyphFont == SpriteGlyphFont::Icons ? side : side / 0.73f)));
  TTF_Font* font = TTF_OpenFont(path, pixelSize);
  if (!font) {
    say(std::string("cannot open the font ") + path + ": " + TTF_GetError());
    return;
  }
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  SDL_Surface* rendered = nullptr;
  if (TTF_GlyphIsProvided32(font, s.glyph) &&
      TTF_GlyphMetrics32(font, s.glyph, &minX, &maxX, &minY, &maxY, &advance) == 0)
    rendered = TTF_RenderGlyph32_Blended(font, s.glyph, SDL_Color{255, 255, 255, 255});
  // RGBA32 fixes the byte order in memory as R, G, B, A, so the blend loop can read coverage from
  // byte 3.
  SDL_Surface* glyph = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  const int ascent = TTF_FontAscent(font);
  TTF_CloseFont(font);
  if (rendered) SDL_FreeSurface(rendered);
  if (!glyph) {
    say("the font " + std::string(path) + " has no glyph U+" + std::to_string(static_cast<uint32_t>(s.glyph)));
    return;
  }
  // The ink box inside the rendered surface: x from minX, y from ascent - maxY; centred.
  const int offsetX = (w - (maxX - minX)) / 2 - minX;
  // With h 60, ascent 40, maxY 30 and minY 0 this gives 15 - 10 = 5: the ink starts at surface row
  // 10, lands on row 15 and leaves 15 rows on both sides. Offsets can be negative, hence the
  // bounds tests below.
  const int offsetY = (h - (maxY - minY)) / 2 - (ascent - maxY);
  SDL_LockSurface(glyph);
  const Color c = s.glyphColor;
  for (int gy = 0; gy < glyph->h; ++gy) {
    const int y = gy + offsetY;
    if (y < 0 || y >= h) continue;
    const auto* row = static_cast<const uint8_t*>(glyph->pixels) + static_cast<ptrdiff_t>(gy) * glyph->pitch;
    for (int gx = 0; gx < glyph->w; ++gx) {
      const int x = gx + offsetX;
      if (x < 0 || x >= w) continue;
      const float coverage = static_cast<float>(row[gx * 4 + 3]) / 255.f * c.a;
      // Skipping zero coverage also keeps a above zero for the division in mix.
      if (coverage <= 0.f) continue;
      uint8_t* px = &out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      const float below = static_cast<float>(px[3]) / 255.f;
      const float a = coverage + below * (1.f - coverage);
      // Dividing by a keeps the colour unpremultiplied: half coverage over a transparent pixel
      // stores the full glyph colour with alpha 128.
      const auto mix = [&](int i, float top) {
        const float v = (top * coverage + static_cast<float>(px[i]) / 255.f * below * (1.f - coverage)) / a;
        px[i] = static_cast<uint8_t>(std::clamp(std::lround(v * 255.f), 0l, 255l));
      };
      mix(0, c.r);
      mix(1, c.g);
      mix(2, c.b);
      px[3] = static_cast<uint8_t>(std::clamp(std::lround(a * 255.f), 0l, 255l));
    }
  }
  SDL_UnlockSurface(glyph);
  SDL_FreeSurface(glyph);
}

}  // namespace

const char* IconFontPath() { return TONERUN_ICON_FONT; }
const char* LetterFontPath() { return TONERUN_LETTER_FONT; }

std::vector<uint8_t> RenderSpritePicture(const Sprite& sprite, std::string* warning) {
  std::vector<uint8_t> out = RenderSpriteShape(sprite);
  // DrawGlyph indexes by the sprite's size, so a buffer of any other length is returned without
  // the glyph.
  if (sprite.shape.glyphFont != SpriteGlyphFont::None &&
      out.size() == static_cast<size_t>(sprite.size.x) * static_cast<size_t>(sprite.size.y) * 4)
    DrawGlyph(sprite, out, warning);
  return out;
}

}  // namespace engine::desktop
