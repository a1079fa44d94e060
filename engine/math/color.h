#pragma once
// Linear RGBA colours with float channels, and the 8-bit form used by textures and texts.

#include <cstdint>
#include <string>

namespace engine {

struct Color {
  float r = 0.f, g = 0.f, b = 0.f, a = 1.f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
  static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
  static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }
  static constexpr Color Red() { return {1.f, 0.f, 0.f, 1.f}; }
  static constexpr Color Green() { return {0.f, 1.f, 0.f, 1.f}; }
  static constexpr Color Blue() { return {0.f, 0.f, 1.f, 1.f}; }

  friend bool operator==(const Color&, const Color&) = default;
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }

  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // "#RRGGBB" or "#RRGGBBAA".
  std::string ToHex() const;
};

// A colour of four 8-bit channels. From a float colour each channel is clamped to [0, 1],
// scaled by 255 and rounded to the nearest integer, halves to even.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;

  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  static Color32 From(const Color& c);
  Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
  friend bool operator==(const Color32&, const Color32&) = default;
};

// Channel-wise interpolation with t clamped to [0, 1].
Color Lerp(const Color& a, const Color& b, float t);
// Parses "#RGB", "#RRGGBB" or "#RRGGBBAA" (the '#' optional); false on bad text.
bool ParseHtmlColor(const std::string& text, Color& out);
// Hue, saturation, value in [0, 1].
void RgbToHsv(const Color& c, float& h, float& s, float& v);
Color HsvToRgb(float h, float s, float v);

}  // namespace engine
