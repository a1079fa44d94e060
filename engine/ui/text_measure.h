#pragma once
// Measuring text for layout. The default measurer needs no font: every code point gets a
// fixed advance by its class, so a layout measures the same on every machine and in every
// test. A window back end may install a font-backed measurer (UiSystem::SetMeasurer).
//
// Default advances, in units of the font size: wide characters (CJK ideographs, kana,
// hangul, full-width forms, emoji) 1; combining marks and zero-width characters 0; a space
// 0.25; everything else 0.5. A line is 1.25 font sizes high.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual float Advance(char32_t codePoint, std::string_view font, float size) const = 0;
  virtual float LineHeight(std::string_view font, float size) const = 0;
};

enum class CharClass { ZeroWidth, Space, Narrow, Wide };
CharClass ClassifyCodePoint(char32_t codePoint);

class FixedAdvanceMeasurer final : public TextMeasurer {
 public:
  float Advance(char32_t codePoint, std::string_view font, float size) const override;
  float LineHeight(std::string_view font, float size) const override;
};

struct TextLine {
  std::string text;
  float width = 0.f;
};

// Width of a single line of text (newlines ignored).
float MeasureLine(const TextMeasurer& m, std::string_view text, std::string_view font,
                  float size);
// Breaks text into lines at newlines and, when `wrapWidth` > 0, at spaces so that each line
// fits; a word wider than the line is broken between code points, and a wide character may
// start a line anywhere. Trailing spaces do not count towards a line's width.
void BreakLines(const TextMeasurer& m, std::string_view text, std::string_view font, float size,
                float wrapWidth, std::vector<TextLine>& out);

}  // namespace engine
