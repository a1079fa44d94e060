/*
 * Turns UTF-8 text into tinted quads whose pictures come from a glyph atlas. Open loads the fonts,
 * creates the atlas and renders printable ASCII ahead of use; Add and Measure then decode the text
 * one code point at a time and ask GlyphOf for each. GlyphOf renders a glyph on first sight,
 * copies its pixels into an atlas page and caches the result, so later requests are a map lookup.
 */
#include "engine/desktop/text_overlay.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/desktop/draw_list.h"
#include "engine/desktop/overlay_fonts.h"
#include "engine/desktop/scene_renderer.h"

namespace engine::desktop {
namespace {

TTF_Font* F(void* f) { return static_cast<TTF_Font*>(f); }

// The next code point of UTF-8 text; a broken sequence reads as U+FFFD, one byte at a time.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // Counts the continuation bytes the lead byte promises: 0xE4 >> 4 is 0xe, so two follow. A stray
  // continuation byte or an invalid lead gives -1.
  const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
  if (extra == 0) {
    ++i;
    return c;
  }
  // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of the
  // text is caught before it is read.
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return 0xfffd;
  }
  // Keeps the lead byte's payload bits; each later byte adds six. E4 B8 AD gives 0x4, then 0x138,
  // then 0x4E2D.
  char32_t code = c & (0x3f >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((n & 0xc0) != 0x80) {
      // Only the lead byte is skipped, so the byte that broke the sequence is read again as a
      // possible start.
      ++i;
      return 0xfffd;
    }
    code = (code << 6) | (n & 0x3f);
  }
  i += static_cast<size_t>(extra) + 1;
  return code;
}

}  // namespace

std::unique_ptr<TextOverlay> TextOverlay::Open(SceneRenderer& renderer, int pixelSize, std::string& error) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = std::string("no text: ") + TTF_GetError();
    return nullptr;
  }
  std::unique_ptr<TextOverlay> t(new TextOverlay());
  // The first path that exists and opens wins; a file that fails to open leaves font_ null and the
  // next one is tried.
  for (const char* path : kTextFonts)
    if (!t->font_ && std::filesystem::exists(path)) t->font_ = TTF_OpenFont(path, pixelSize);
  if (!t->font_) {
    error = "no font for the text overlay (install fonts-dejavu-core)";
    return nullptr;
  }
  for (const char* path : kCjkFonts)
    if (!t->fallback_ && std::filesystem::exists(path)) t->fallback_ = TTF_OpenFont(path, pixelSize);
  t->lineHeight_ = TTF_FontLineSkip(F(t->font_));
  t->pixelSize_ = pixelSize;
  // The atlas must exist before the warm-up loop below, as GlyphOf places pixels in it.
  t->atlas_ = std::make_unique<AtlasPages>(renderer, kPageSide);
  t->glyphs_.reserve(512);
  for (char32_t c = 32; c < 127; ++c) t->GlyphOf(c);
  return t;
}

TextOverlay::~TextOverlay() {
  if (font_) TTF_CloseFont(F(font_));
  if (fallback_) TTF_CloseFont(F(fallback_));
}

const TextOverlay::Glyph& TextOverlay::GlyphOf(char32_t code) {
  if (auto it = glyphs_.find(code); it != glyphs_.end()) return it->second;
  Glyph g;
  TTF_Font* font = F(font_);
  // The main font has priority; it also stays chosen when neither font has the glyph.
  if (!TTF_GlyphIsProvided32(font, code) && fallback_ && TTF_GlyphIsProvided32(F(fallback_), code))
    font = F(fallback_);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, code, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
  // Rendered in white so that the quad's colour alone decides the tint. Space and control codes
  // get an advance but no picture.
  SDL_Surface* rendered = code > 32 ? TTF_RenderGlyph32_Blended(font, code, SDL_Color{255, 255, 255, 255}) : nullptr;
  if (rendered) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (s) {
      rows_.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4);
      SDL_LockSurface(s);
      // Surface rows may be padded to the pitch, so each is copied separately to leave rows_
      // tightly packed at width * 4 bytes.
      for (int y = 0; y < s->h; ++y)
        std::copy_n(static_cast<const unsigned char*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    static_cast<size_t>(s->w) * 4, rows_.data() + static_cast<size_t>(y) * s->w * 4);
      SDL_UnlockSurface(s);
      // A glyph larger than a page is drawn as blank space (its advance stays).
      if (const std::optional<AtlasSlot> slot = atlas_->Place(s->w, s->h, rows_.data(), AtlasPages::Ring::Clear)) {
        g.u0 = slot->u0;
        g.v0 = slot->v0;
        g.u1 = slot->u1;
        g.v1 = slot->v1;
        g.texture = slot->texture;
        g.width = s->w;
        g.height = s->h;
      }
      SDL_FreeSurface(s);
    }
  }
  // Failed glyphs are cached too, as blanks, and are not tried again. The returned reference
  // survives later insertions, since an unordered_map does not move its elements when it rehashes.
  return glyphs_.emplace(code, g).first->second;
}

float TextOverlay::Add(DrawList2D& list, float x, float y, std::string_view utf8, const Color& color,
                       float scale) {
  float pen = x;
  size_t i = 0;
  while (i < utf8.size()) {
    const char32_t code = NextCodePoint(utf8, i);
    const Glyph& g = GlyphOf(code);
    // A blank glyph adds no quad, but the pen still moves by its advance.
    if (g.width > 0) {
      DrawQuad q;
      q.x = pen;
      q.y = y;
      q.width = g.width * scale;
      q.height = g.height * scale;
      q.u0 = g.u0, q.v0 = g.v0, q.u1 = g.u1, q.v1 = g.v1;
      q.color = color;
      q.texture = g.texture;
      list.Add(q);
    }
    pen += g.advance * scale;
  }
  return pen - x;
}

// Sums the same scaled advances as Add, so the two widths agree. A glyph not met before is still
// rendered into the atlas here.
float TextOverlay::Measure(std::string_view utf8, float scale) {
  float pen = 0.f;
  size_t i = 0;
  while (i < utf8.size()) pen += GlyphOf(NextCodePoint(utf8, i)).advance * scale;
  return pen;
}

}  // namespace engine::desktop
