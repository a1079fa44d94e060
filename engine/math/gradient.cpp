/*
 * Samples a colour and an alpha at one time from two independent key lists. The constructor sorts
 * both lists, and Evaluate runs the same template over each before joining the results. The lists
 * may differ in length and key times.
 */
#include "engine/math/gradient.h"

#include <algorithm>

#include "engine/math/mathf.h"

namespace engine {

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas,
                   GradientMode m)
    : mode(m), colors_(std::move(colors)), alphas_(std::move(alphas)) {
  // Sample scans forward and takes the first and last keys as the range, so both lists must be in
  // time order.
  std::stable_sort(colors_.begin(), colors_.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  std::stable_sort(alphas_.begin(), alphas_.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
}

namespace {
template <typename Key, typename Value, typename Get, typename Mix>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get,
             Mix mix) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  for (size_t i = 1; i < keys.size(); ++i) {
    // The previous key failed this test, so t lies strictly after it.
    if (t <= keys[i].time) {
      // Fixed takes the key that ends the interval: with keys at 0, 0.5 and 1, t = 0.2 gives the
      // key at 0.5.
      if (mode == GradientMode::Fixed) return get(keys[i]);
      const float span = keys[i].time - keys[i - 1].time;
      const float f = span > 0.f ? (t - keys[i - 1].time) / span : 1.f;
      return mix(get(keys[i - 1]), get(keys[i]), f);
    }
  }
  return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float time) const {
  time = mathf::Clamp01(time);
  Color c = Sample(
      colors_, time, mode, Color::White(), [](const GradientColorKey& k) { return k.color; },
      [](const Color& a, const Color& b, float f) { return Lerp(a, b, f); });
  const float alpha = Sample(
      alphas_, time, mode, 1.f, [](const GradientAlphaKey& k) { return k.alpha; },
      [](float a, float b, float f) { return a + (b - a) * f; });
  // Replaces whatever alpha the colour keys carried.
  c.a = alpha;
  return c;
}

}  // namespace engine
