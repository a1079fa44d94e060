#pragma once
// A 2-D triangle list: textured, tinted triangles in window pixels (origin at the top left,
// y down), drawn over the scene in the order they were added, in runs that share a texture
// and a clip rectangle. The interface's draw list is turned into one each frame (a sliced
// image is nine quads, a radial fill a fan, a gradient colours its corners apart).
//
// Textures are the renderer's own (RegisterTexture; 0 is plain white). Clear() keeps the
// storage, so a list refilled every frame allocates nothing once it has grown.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/color.h"

namespace engine::desktop {

struct Vertex2D {
  float x = 0.f, y = 0.f;  // pixels
  float u = 0.f, v = 0.f;  // texture coordinates, v down
  Color color = Color::White();
};
static_assert(sizeof(Vertex2D) == 8 * sizeof(float), "the renderer uploads the vertices as they are");

// A clip rectangle in window pixels from the top left; an empty one clips everything away.
struct ClipRect2D {
  bool on = false;
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ClipRect2D&) const = default;
};

struct TriangleRun {
  uint32_t texture = 0;
  ClipRect2D clip;
  size_t first = 0;  // vertex index
  size_t count = 0;  // vertices, three per triangle
};

class TriangleList2D {
 public:
  // Room for a busy screen (the home screen is about 3,000 vertices), so the game's list does
  // not grow mid-level when a burst of texts comes up.
  TriangleList2D() {
    vertices_.reserve(8192);
    runs_.reserve(512);
  }
  void Clear() {
    vertices_.clear();
    runs_.clear();
  }
  // Starts a run when the texture or the clip changes.
  void Use(uint32_t texture, const ClipRect2D& clip) {
    if (!runs_.empty() && runs_.back().texture == texture && runs_.back().clip == clip) return;
    if (!runs_.empty() && runs_.back().count == 0) runs_.pop_back();
    runs_.push_back({texture, clip, vertices_.size(), 0});
  }
  void Triangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c) {
    if (runs_.empty()) Use(0, {});
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    runs_.back().count += 3;
  }
  // Corners in order around the quad.
  void Quad(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c, const Vertex2D& d) {
    Triangle(a, b, c);
    Triangle(c, d, a);
  }
  const std::vector<Vertex2D>& Vertices() const { return vertices_; }
  const std::vector<TriangleRun>& Runs() const { return runs_; }
  bool Empty() const { return vertices_.empty(); }

 private:
  std::vector<Vertex2D> vertices_;
  std::vector<TriangleRun> runs_;
};

}  // namespace engine::desktop
