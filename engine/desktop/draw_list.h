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
  bool Empty() const { return quads_.empty(); }

 private:
  std::vector<DrawQuad> quads_;
};

}  // namespace engine::desktop
