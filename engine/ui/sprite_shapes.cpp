#include "engine/ui/sprite_shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Polygon(const std::vector<Vec2>& v, const Vec2& p) {
  float d = 1e30f;
  bool inside = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    const Vec2 e = v[j] - v[i], w = p - v[i];
    const float t = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
    d = std::min(d, glm::length(w - e * t));
    if ((v[i].y > p.y) != (v[j].y > p.y) &&
        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return inside ? -d : d;
}

// A polygon shape's corners (shape space: y up from the centre); none for the other shapes.
std::vector<Vec2> Corners(const SpriteShape& s, const Vec2& h) {
  switch (s.kind) {
    case SpriteShapeKind::Star: {
      const float r = std::min(h.x, h.y);
      std::vector<Vec2> v;
      const int n = std::max(3, s.points);
      for (int i = 0; i < n * 2; ++i) {
        const float a = kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(n);
        const float radius = i % 2 == 0 ? r : r * s.innerRatio;
        v.emplace_back(std::cos(a) * radius, std::sin(a) * radius);
      }
      return v;
    }
    case SpriteShapeKind::Triangle:
      return {{0.f, h.y}, {h.x, -h.y}, {-h.x, -h.y}};
    case SpriteShapeKind::Diamond:
      return {{0.f, h.y}, {h.x, 0.f}, {0.f, -h.y}, {-h.x, 0.f}};
    default:
      return {};
  }
}

}  // namespace

float ShapeDistance(const SpriteShape& s, const Vec2& h, const Vec2& p) {
  const float r = std::min(h.x, h.y);
  switch (s.kind) {
    case SpriteShapeKind::Rectangle:
      return std::max(std::fabs(p.x) - h.x, std::fabs(p.y) - h.y);
    case SpriteShapeKind::RoundedRect: {
      const float rad = std::min(s.radius, r);
      const Vec2 q = glm::abs(p) - (h - Vec2(rad));
      return glm::length(glm::max(q, Vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - rad;
    }
    case SpriteShapeKind::Circle:
      return glm::length(p) - r;
    case SpriteShapeKind::Ring: {
      const float t = std::clamp(s.thickness, 1.f, r);
      return std::fabs(glm::length(p) - (r - t * 0.5f)) - t * 0.5f;
    }
    case SpriteShapeKind::Star:
    case SpriteShapeKind::Triangle:
    case SpriteShapeKind::Diamond:
      return Polygon(Corners(s, h), p);
    case SpriteShapeKind::None:
      return 1e30f;  // a glyph alone: the shape adds nothing
  }
  return 1e30f;
}

std::vector<uint8_t> RenderSpriteShape(const Sprite& sprite) {
  const int w = static_cast<int>(sprite.size.x), hgt = static_cast<int>(sprite.size.y);
  std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(hgt) * 4, 0);
  const SpriteShape& s = sprite.shape;
  const Vec2 half(static_cast<float>(w) * 0.5f, static_cast<float>(hgt) * 0.5f);
  constexpr int kSamples = 4;
  if (s.kind == SpriteShapeKind::None) return out;
  // A polygon's corners are worked out once, not at every sample.
  const std::vector<Vec2> corners = Corners(s, half);
  const auto distance = [&](const Vec2& p) { return corners.empty() ? ShapeDistance(s, half, p) : Polygon(corners, p); };
  // The distance changes by at most the way moved and every sample lies within 0.53 pixels of
  // its pixel's centre: a centre this far inside the fill (or outside the shape) has every
  // sample there too, so only pixels near an edge are sampled one by one.
  constexpr float kSure = 1.f;
  const float fillInside = -(std::max(0.f, s.outlineWidth) + kSure);
  for (int y = 0; y < hgt; ++y) {
    // A wholly filled pixel's colour depends on its row alone (the gradient runs down): worked
    // out at the row's first such pixel and copied to the others.
    const uint8_t* rowFill = nullptr;
    for (int x = 0; x < w; ++x) {
      const float centre = distance(Vec2(static_cast<float>(x) + 0.5f - half.x, half.y - (static_cast<float>(y) + 0.5f)));
      if (centre > kSure) continue;
      const bool allFill = centre < fillInside;
      uint8_t* px = &out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      if (allFill && rowFill) {
        std::copy_n(rowFill, 4, px);
        continue;
      }
      float r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          // Pixel space has y down; shape space has y up from the centre.
          const Vec2 p((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) - half.x,
                       half.y - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples));
          const float d = allFill ? -1e30f : distance(p);
          if (d > 0.f) continue;
          Color c;
          if (s.outlineWidth > 0.f && d > -s.outlineWidth) {
            c = s.outline;
          } else {
            const float t = std::clamp((p.y + half.y) / (2.f * half.y), 0.f, 1.f);
            c = s.hasGradient ? Lerp(s.gradient, s.fill, t) : s.fill;
          }
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      const float n = kSamples * kSamples;
      if (a <= 0.f) continue;
      const auto byte = [](float v) {
        return static_cast<uint8_t>(std::clamp(std::lround(v * 255.f), 0l, 255l));
      };
      px[0] = byte(r / a);
      px[1] = byte(g / a);
      px[2] = byte(b / a);
      px[3] = byte(a / n);
      if (allFill) rowFill = px;
    }
  }
  return out;
}

}  // namespace engine
