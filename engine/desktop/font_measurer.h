#pragma once
// A text measurer backed by the window's own font: the layout breaks and centres lines by the
// widths the glyphs are drawn with, not by the fixed advances of a headless run.
//
// The window draws a text line by scaling the overlay font until its line skip fills the
// layout's line box (1.25 font sizes), so a code point's advance in layout units is its advance
// in the font at `pixelSize` times 1.25 * size / line skip. Line heights stay the fixed
// measurer's, so boxes keep their rows.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/ui/text_measure.h"

namespace engine::desktop {

class FontMeasurer final : public TextMeasurer {
 public:
  // Opens the overlay's fonts at `pixelSize` (the size the overlay renders at); nullptr with
  // `error` set when no font can be opened.
  static std::shared_ptr<FontMeasurer> Open(int pixelSize, std::string& error);
  ~FontMeasurer() override;
  FontMeasurer(const FontMeasurer&) = delete;
  FontMeasurer& operator=(const FontMeasurer&) = delete;

  float Advance(char32_t codePoint, std::string_view font, float size) const override;
  float LineHeight(std::string_view font, float size) const override;

 private:
  FontMeasurer() = default;
  float AdvanceInSkips(char32_t codePoint) const;

  void* font_ = nullptr;      // TTF_Font
  void* fallback_ = nullptr;  // TTF_Font, may be null
  float lineSkip_ = 1.f;
  // Advances met so far, in line skips (layout is single-threaded: the cache needs no lock).
  mutable std::unordered_map<char32_t, float> advances_;
};

}  // namespace engine::desktop
