#pragma once
// Colour gradients: colour keys and alpha keys over [0, 1], blended or stepped.

#include <vector>

#include "engine/math/color.h"

namespace engine {

struct GradientColorKey {
  Color color;
  float time = 0.f;
};
struct GradientAlphaKey {
  float alpha = 1.f;
  float time = 0.f;
};

enum class GradientMode { Blend, Fixed };

class Gradient {
 public:
  Gradient() = default;
  Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas,
           GradientMode mode = GradientMode::Blend);

  // Without keys a gradient is opaque white.
  Color Evaluate(float time) const;
  const std::vector<GradientColorKey>& ColorKeys() const { return colors_; }
  const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphas_; }
  GradientMode mode = GradientMode::Blend;

 private:
  std::vector<GradientColorKey> colors_;
  std::vector<GradientAlphaKey> alphas_;
};

}  // namespace engine
