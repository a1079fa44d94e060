/*
 * Computes smooth pseudo-random values from a fixed permutation table, without any mutable state.
 * PerlinNoise finds the unit cell around the point, hashes its four corners to gradients, and
 * blends their contributions with faded weights.
 */
#include "engine/math/noise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

// The permutation of 0..255 from Perlin's reference implementation of improved noise.
constexpr std::array<uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,
    103, 30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,
    0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149,
    56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166,
    77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,
    245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187,
    208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186,
    3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212,
    207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213, 119, 248,
    152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107,
    49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,
    150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,
    215, 61,  156, 180};

// The mask wraps any index, negatives included (-1 reads entry 255), so sums such as a + 1 need no
// range check.
inline int P(int i) { return kPermutation[static_cast<size_t>(i & 255)]; }
// Its first and second derivatives are zero at 0 and 1, so neighbouring cells join without visible
// creases.
inline float Fade(float t) { return t * t * t * (t * (t * 6.f - 15.f) + 10.f); }
// The weight comes first here, unlike in mathf::Lerp.
inline float Lerp(float t, float a, float b) { return a + t * (b - a); }
// Dot product of a hashed gradient with the offset from its corner. The low four bits choose: 0
// gives x + y, 1 gives -x + y, and 4 gives x alone because its second part is z.
inline float Grad(int hash, float x, float y) {
  // The twelve cube-edge gradients of improved noise, at z = 0.
  const int h = hash & 15;
  const float u = h < 8 ? x : y;
  const float v = h < 4 ? y : (h == 12 || h == 14 ? x : 0.f);
  return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}

}  // namespace

float PerlinNoise(float x, float y) {
  const float fx = std::floor(x), fy = std::floor(y);
  // Flooring before the mask keeps negative input continuous: -0.25 falls in cell 255 with offset
  // 0.75.
  const int xi = static_cast<int>(fx) & 255;
  const int yi = static_cast<int>(fy) & 255;
  x -= fx;
  y -= fy;
  const float u = Fade(x), v = Fade(y);
  // Corner hashes chain x, then y; the further P in the Grad calls stands for z = 0. Cell 255 has
  // cell 0 as its neighbour, which makes the pattern repeat.
  const int a = P(xi) + yi, aa = P(a), ab = P(a + 1);
  const int b = P(xi + 1) + yi, ba = P(b), bb = P(b + 1);
  // Offsets are measured from each corner, hence the - 1. At whole coordinates the sum is 0, so
  // the result is exactly 0.5.
  const float n = Lerp(v, Lerp(u, Grad(P(aa), x, y), Grad(P(ba), x - 1.f, y)),
                       Lerp(u, Grad(P(ab), x, y - 1.f), Grad(P(bb), x - 1.f, y - 1.f)));
  const float r = 0.5f + 0.5f * n;
  return r < 0.f ? 0.f : (r > 1.f ? 1.f : r);
}

}  // namespace engine
