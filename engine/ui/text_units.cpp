/*
 * Decodes UTF-8 one code point at a time and builds the counting and cutting functions on that.
 * They all step through DecodeUtf8, so they agree on how malformed bytes count. Cuts are found as
 * byte offsets at code point starts.
 */
#include "engine/ui/text_units.h"

namespace engine {

// `pos` must be inside the text. Each path moves it by at least one byte, which is what ends the
// callers' loops.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int extra = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    ++pos;
    return 0xFFFD;
  }
  // A sequence cut off by the end of the text gives up its lead byte alone; the bytes after it are
  // then decoded on their own.
  if (pos + static_cast<size_t>(extra) >= text.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char b = byte(pos + static_cast<size_t>(i));
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are malformed.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // Indexed by the number of continuation bytes: C0 80 decodes to 0, below the 0x80 a two-byte
  // form must reach.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += static_cast<size_t>(extra) + 1;
  return cp;
}

size_t CodePointCount(std::string_view text) {
  size_t n = 0;
  for (size_t pos = 0; pos < text.size(); ++n) DecodeUtf8(text, pos);
  return n;
}

size_t Utf16Length(std::string_view text) {
  size_t n = 0;
  for (size_t pos = 0; pos < text.size();) n += DecodeUtf8(text, pos) > 0xFFFF ? 2 : 1;
  return n;
}

size_t Utf16PrefixBytes(std::string_view text, size_t units) {
  size_t pos = 0, used = 0;
  while (pos < text.size()) {
    // Decodes with a copy, so `pos` stays before a code point that does not fit.
    size_t next = pos;
    const size_t width = DecodeUtf8(text, next) > 0xFFFF ? 2 : 1;
    if (used + width > units) break;
    used += width;
    pos = next;
  }
  return pos;
}

std::string Utf16Cut(std::string_view text, size_t units) {
  return std::string(text.substr(0, Utf16PrefixBytes(text, units)));
}

std::string Utf16Substring(std::string_view text, size_t start, size_t count) {
  // Skip whole code points until `start` units are passed; a pair straddling the start is
  // dropped with the units before it.
  size_t pos = 0, used = 0;
  while (pos < text.size() && used < start) {
    used += DecodeUtf8(text, pos) > 0xFFFF ? 2 : 1;
  }
  // If `start` falls inside a pair, its second unit still counts against `count`: start 1, count 3
  // on a pair followed by "bcd" leaves a budget of 2 and gives "bc".
  const size_t skippedExtra = used > start ? used - start : 0;
  const size_t budget = count > skippedExtra ? count - skippedExtra : 0;
  const std::string_view rest = text.substr(pos);
  return std::string(rest.substr(0, Utf16PrefixBytes(rest, budget)));
}

}  // namespace engine
