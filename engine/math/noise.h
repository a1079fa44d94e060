#pragma once

namespace engine {

// Two-dimensional gradient noise (Perlin's improved noise at z = 0), mapped to about
// [0, 1] and clamped there. Smooth, repeats every 256 units, identical on every platform.
float PerlinNoise(float x, float y);

}  // namespace engine
