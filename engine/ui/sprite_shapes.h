#pragma once
// Renders a sprite's generated shape to pixels: a signed distance per pixel (4x4 samples
// for smooth edges) gives the fill, its vertical gradient (fill at the top, gradient colour
// at the bottom) and an outline band inside the edge. The same bytes on every machine.

#include <cstdint>
#include <vector>

#include "engine/ui/sprite.h"

namespace engine {

// Straight RGBA rows, top row first, size.x by size.y pixels.
std::vector<uint8_t> RenderSpriteShape(const Sprite& sprite);
// The signed distance (pixels, negative inside) of a point relative to the sprite's centre.
float ShapeDistance(const SpriteShape& shape, const Vec2& halfSize, const Vec2& p);

}  // namespace engine
