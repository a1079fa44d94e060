/*
 * Sorts code points into width classes, adds up their advances and breaks text into lines
 * greedily. BreakLines cuts the text at newlines and passes each paragraph to BreakParagraph,
 * which hands finished lines to PushLine. They share one LineSink, whose count of used lines runs
 * on from paragraph to paragraph. Advances come from the TextMeasurer passed in, while break
 * points depend on ClassifyCodePoint, so another measurer changes widths but not the classes.
 */
#include "engine/ui/text_measure.h"

#include "engine/ui/text_units.h"

namespace engine {

// Tab is tested before the control range, so it counts as a space; other codes below 0x20, newline
// included, take no width.
CharClass ClassifyCodePoint(char32_t c) {
  if (c == ' ' || c == '\t' || c == 0x3000) return c == 0x3000 ? CharClass::Wide : CharClass::Space;
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || c == 0xFEFF ||
      (c >= 0xFE00 && c <= 0xFE0F) || c < 0x20)
    return CharClass::ZeroWidth;
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
      (c >= 0x20000 && c <= 0x3FFFD))
    return CharClass::Wide;
  return CharClass::Narrow;
}

float FixedAdvanceMeasurer::Advance(char32_t c, std::string_view, float size) const {
  switch (ClassifyCodePoint(c)) {
    case CharClass::ZeroWidth: return 0.f;
    case CharClass::Space: return size * 0.25f;
    case CharClass::Narrow: return size * 0.5f;
    case CharClass::Wide: return size;
  }
  return 0.f;
}

float FixedAdvanceMeasurer::LineHeight(std::string_view, float size) const { return size * 1.25f; }

float MeasureLine(const TextMeasurer& m, std::string_view text, std::string_view font,
                  float size) {
  float w = 0.f;
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = DecodeUtf8(text, pos);
    if (c != '\n') w += m.Advance(c, font, size);
  }
  return w;
}

namespace {

// Width of a line without its trailing spaces.
float TrimmedWidth(const TextMeasurer& m, std::string_view line, std::string_view font, float size) {
  size_t end = line.size();
  while (end > 0 && line[end - 1] == ' ') --end;
  return MeasureLine(m, line.substr(0, end), font, size);
}

// The lines being written: the strings of an earlier call are written over in place, so a
// text that changes but keeps its line count and length allocates nothing.
struct LineSink {
  std::vector<TextLine>& out;
  size_t used = 0;
};

// The stored text loses its trailing spaces just as the width does, so a line of spaces alone
// becomes an empty line of width 0.
void PushLine(const TextMeasurer& m, std::string_view line, std::string_view font, float size, LineSink& out) {
  size_t end = line.size();
  while (end > 0 && line[end - 1] == ' ') --end;
  const float width = TrimmedWidth(m, line, font, size);
  if (out.used < out.out.size()) {
    TextLine& reused = out.out[out.used];
    reused.text.assign(line.substr(0, end));
    reused.width = width;
  } else {
    out.out.push_back(TextLine{std::string(line.substr(0, end)), width});
  }
  ++out.used;
}

void BreakParagraph(const TextMeasurer& m, std::string_view para, std::string_view font,
                    float size, float wrap, LineSink& out) {
  // Written as a negation so that a NaN width also means no wrapping.
  if (!(wrap > 0.f)) {
    PushLine(m, para, font, size, out);
    return;
  }
  size_t lineStart = 0;   // byte where the current line starts
  size_t breakAt = std::string_view::npos;  // last place the line may break
  float width = 0.f;
  size_t pos = 0;
  while (pos < para.size()) {
    const size_t at = pos;
    const char32_t c = DecodeUtf8(para, pos);
    const CharClass cls = ClassifyCodePoint(c);
    const float advance = m.Advance(c, font, size);
    // A space never starts a new line itself: it may run past the edge, since PushLine trims it.
    if (cls == CharClass::Space) {
      width += advance;
      breakAt = pos;  // after the space
      continue;
    }
    if (cls == CharClass::Wide && at > lineStart) breakAt = at;
    // The test on `at` keeps at least one code point on each line, even one wider than the wrap
    // width; without it the loop would push empty lines.
    if (width + advance > wrap && at > lineStart) {
      // With FixedAdvanceMeasurer, size 20 and wrap 50, "abc de" reaches 55 at 'e', so the cut
      // falls after the space: "abc" is pushed and "de" starts again at width 20. With no break
      // point the word is split before this code point.
      const size_t cut = breakAt != std::string_view::npos && breakAt > lineStart ? breakAt : at;
      PushLine(m, para.substr(lineStart, cut - lineStart), font, size, out);
      lineStart = cut;
      while (lineStart < para.size() && para[lineStart] == ' ') ++lineStart;
      breakAt = std::string_view::npos;
      // The current code point is already decoded, so the new width must include it and whatever
      // followed the cut.
      width = MeasureLine(m, para.substr(lineStart, pos - lineStart), font, size);
      continue;
    }
    width += advance;
    if (cls == CharClass::Wide) breakAt = pos;
  }
  // Also runs for an empty paragraph, which keeps blank lines: "a\n" gives "a" and an empty line.
  PushLine(m, para.substr(lineStart), font, size, out);
}

}  // namespace

void BreakLines(const TextMeasurer& m, std::string_view text, std::string_view font, float size,
                float wrapWidth, std::vector<TextLine>& out) {
  LineSink sink{out};
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    const std::string_view para =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    BreakParagraph(m, para, font, size, wrapWidth, sink);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  // Drops lines left over from an earlier, longer result.
  out.resize(sink.used);
}

}  // namespace engine
