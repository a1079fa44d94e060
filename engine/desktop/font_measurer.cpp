/*
 * Measures text for layout with real font files through SDL_ttf. Open loads a text font and, if
 * one is found, a CJK fallback; each glyph's advance is then cached as a fraction of the text
 * font's line skip. Advance scales that fraction to the requested size, so a single pixel size
 * serves them all.
 */
#include "engine/desktop/font_measurer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/desktop/overlay_fonts.h"

namespace engine::desktop {
namespace {

TTF_Font* F(void* f) { return static_cast<TTF_Font*>(f); }

// The layout's line box, in font sizes (the fixed measurer's).
constexpr float kLineBox = 1.25f;

}  // namespace

std::shared_ptr<FontMeasurer> FontMeasurer::Open(int pixelSize, std::string& error) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = std::string("no text measure: ") + TTF_GetError();
    return nullptr;
  }
  std::shared_ptr<FontMeasurer> m(new FontMeasurer());
  // The first path that exists and opens wins; one that fails to open leaves font_ null and the
  // next is tried.
  for (const char* path : kTextFonts)
    if (!m->font_ && std::filesystem::exists(path)) m->font_ = TTF_OpenFont(path, pixelSize);
  if (!m->font_) {
    error = "no font to measure text with (install fonts-dejavu-core)";
    return nullptr;
  }
  for (const char* path : kCjkFonts)
    if (!m->fallback_ && std::filesystem::exists(path)) m->fallback_ = TTF_OpenFont(path, pixelSize);
  // At least 1, because advances are divided by it.
  m->lineSkip_ = static_cast<float>(std::max(1, TTF_FontLineSkip(F(m->font_))));
  m->advances_.reserve(256);
  return m;
}

FontMeasurer::~FontMeasurer() {
  if (font_) TTF_CloseFont(F(font_));
  if (fallback_) TTF_CloseFont(F(fallback_));
}

float FontMeasurer::AdvanceInSkips(char32_t code) const {
  if (auto it = advances_.find(code); it != advances_.end()) return it->second;
  TTF_Font* font = F(font_);
  if (!TTF_GlyphIsProvided32(font, code) && fallback_ && TTF_GlyphIsProvided32(F(fallback_), code))
    font = F(fallback_);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  float skips = 0.f;
  if (ClassifyCodePoint(code) == CharClass::ZeroWidth) skips = 0.f;
  else if (TTF_GlyphMetrics32(font, code, &minx, &maxx, &miny, &maxy, &advance) == 0) skips = advance / lineSkip_;
  else skips = FixedAdvanceMeasurer().Advance(code, {}, 1.f) / kLineBox;  // no font has it: as headless
  return advances_.emplace(code, skips).first->second;
}

// A glyph 12 pixels wide with a line skip of 24 is stored as 0.5; at size 20 it measures 0.5 ×
// 1.25 × 20 = 12.5.
float FontMeasurer::Advance(char32_t codePoint, std::string_view, float size) const {
  return AdvanceInSkips(codePoint) * kLineBox * size;
}

float FontMeasurer::LineHeight(std::string_view, float size) const { return size * kLineBox; }

}  // namespace engine::desktop
