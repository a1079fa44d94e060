/*
 * Converts float colours to and from 8-bit channels, hex text and hue-saturation-value, and blends
 * them. ToHex and ParseHtmlColor are near inverses: text carries 256 levels a channel, so a round
 * trip quantises. No function keeps state between calls. ToHex and Color32::From round halves by
 * different rules, so their bytes can differ by one.
 */
#include "engine/math/color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/math/mathf.h"

namespace engine {

std::string Color::ToHex() const {
  // Clamping first keeps each value in 0..255, hence exactly two digits. lround sends halves away
  // from zero: 0.3 becomes 76.5, then 77 (4D), where Color32::From gives 76.
  auto byte = [](float v) { return static_cast<int>(std::lround(mathf::Clamp01(v) * 255.f)); };
  char buf[16];
  if (a >= 1.f)
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(r), byte(g), byte(b));
  else
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
  return buf;
}

Color32 Color32::From(const Color& c) {
  const auto channel = [](float v) {
    if (!(v > 0.f)) return uint8_t{0};  // NaN reads as 0
    if (v >= 1.f) return uint8_t{255};
    return static_cast<uint8_t>(std::nearbyint(v * 255.f));  // the default rounding: halves to even
  };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

Color Lerp(const Color& a, const Color& b, float t) {
  t = mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool ParseHtmlColor(const std::string& textIn, Color& out) {
  std::string text = textIn;
  // Later indices count digits alone, so the prefix has to go before the size checks.
  if (!text.empty() && text[0] == '#') text.erase(0, 1);
  for (char c : text)
    if (HexDigit(c) < 0) return false;
  auto pair = [&](size_t i) { return (HexDigit(text[i]) * 16 + HexDigit(text[i + 1])) / 255.f; };
  if (text.size() == 3) {
    // Times 17 repeats the digit: 8 becomes 136, which is 0x88, and F becomes 255.
    out = {HexDigit(text[0]) * 17 / 255.f, HexDigit(text[1]) * 17 / 255.f,
           HexDigit(text[2]) * 17 / 255.f, 1.f};
    return true;
  }
  if (text.size() == 6 || text.size() == 8) {
    out = {pair(0), pair(2), pair(4), text.size() == 8 ? pair(6) : 1.f};
    return true;
  }
  return false;
}

void RgbToHsv(const Color& c, float& h, float& s, float& v) {
  const float mx = std::max({c.r, c.g, c.b});
  const float mn = std::min({c.r, c.g, c.b});
  const float d = mx - mn;
  v = mx;
  s = mx > 0.f ? d / mx : 0.f;
  if (d <= 0.f) {
    h = 0.f;
    return;
  }
  float hh;
  if (mx == c.r)
    hh = (c.g - c.b) / d + (c.g < c.b ? 6.f : 0.f);
  else if (mx == c.g)
    hh = (c.b - c.r) / d + 2.f;
  else
    hh = (c.r - c.g) / d + 4.f;
  h = hh / 6.f;
}

Color HsvToRgb(float h, float s, float v) {
  h = mathf::Repeat(h, 1.f) * 6.f;
  // Repeat may round up to 1, making h 6; the modulo folds that back to sector 0.
  const int i = static_cast<int>(std::floor(h)) % 6;
  const float f = h - std::floor(h);
  const float p = v * (1.f - s), q = v * (1.f - s * f), t = v * (1.f - s * (1.f - f));
  switch (i) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

}  // namespace engine
