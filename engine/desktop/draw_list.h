#pragma once
// A 2-D draw list: textured, tinted quads in window pixels (origin at the top left, y down),
// drawn over the scene in the order they were added. The text overlay fills one today; the
// interface's draw list is drawn through the same pass.
//
// Textures are the renderer's own (RegisterTexture); texture 0 is plain white, so a quad
// without a texture is a filled rectangle. Clear() keeps the storage, so a list refilled every
// frame allocates nothing once it has grown.

#include <cstdint>
#include <vector>

#include "engine/math/color.h"

namespace engine::desktop {

struct DrawQuad {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;  // pixels
  float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f;       // texture coordinates, v down
  Color color = Color::White();
  uint32_t texture = 0;
};

class DrawList2D {
 public:
  void Clear() { quads_.clear(); }
  void Add(const DrawQuad& quad) { quads_.push_back(quad); }
  void Rect(float x, float y, float width, float height, const Color& color) {
    DrawQuad q;
    q.x = x;
    q.y = y;
    q.width = width;
    q.height = height;
    q.color = color;
    quads_.push_back(q);
  }
  const std::vector<DrawQuad>& Quads() const { return quads_; }
  size_t Size() const { return quads_.size(); }
  // Cuts the quads from `first` on to the rectangle (x0, y0)–(x1, y1), their texture
  // coordinates with them; a quad left with no area is dropped.
  void ClipFrom(size_t first, float x0, float y0, float x1, float y1) {
    size_t kept = first;
    for (size_t i = first; i < quads_.size(); ++i) {
      DrawQuad q = quads_[i];
      const float qx1 = q.x + q.width, qy1 = q.y + q.height;
      const float cx0 = q.x < x0 ? x0 : q.x, cy0 = q.y < y0 ? y0 : q.y;
      const float cx1 = qx1 > x1 ? x1 : qx1, cy1 = qy1 > y1 ? y1 : qy1;
      if (cx1 <= cx0 || cy1 <= cy0 || q.width <= 0.f || q.height <= 0.f) continue;
      const float du = (q.u1 - q.u0) / q.width, dv = (q.v1 - q.v0) / q.height;
      q.u0 += (cx0 - q.x) * du;
      q.u1 -= (qx1 - cx1) * du;
      q.v0 += (cy0 - q.y) * dv;
      q.v1 -= (qy1 - cy1) * dv;
      q.x = cx0;
      q.y = cy0;
      q.width = cx1 - cx0;
      q.height = cy1 - cy0;
      quads_[kept++] = q;
    }
    quads_.resize(kept);
  }
  bool Empty() const { return quads_.empty(); }

 private:
  std::vector<DrawQuad> quads_;
};

}  // namespace engine::desktop
