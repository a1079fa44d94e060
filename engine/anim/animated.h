#pragma once
// Properties that clips and tweens drive on scene objects. The transform's own properties
// (scale, rotation) and the object's activity are applied by the player itself; the others
// belong to components that say they take them (UI rectangles, groups, graphics, images).

#include <string_view>

#include "engine/math/types.h"

namespace engine {

enum class AnimatedProperty {
  Active,    // x > 0.5: active
  Position,  // a UI node's anchored position (x, y); elsewhere the local position (x, y, z)
  Size,      // a UI node's size delta (x, y)
  Scale,     // local scale (x, y, z)
  Rotation,  // local Euler angles, degrees (x, y, z)
  Alpha,     // a canvas group's alpha, else a graphic's colour alpha
  Color,     // a graphic's colour (r, g, b, a)
  Fill,      // an image's fill amount
};

// The name used in layout files and clip data ("alpha", "position", ...); false if unknown.
bool ParseAnimatedProperty(std::string_view name, AnimatedProperty& out);
const char* AnimatedPropertyName(AnimatedProperty property);
// How many channels of the value a property reads.
int AnimatedPropertyChannels(AnimatedProperty property);

// A component that takes animated values. Returns true when it applied the property.
class AnimatedTarget {
 public:
  virtual ~AnimatedTarget() = default;
  virtual bool ApplyAnimated(AnimatedProperty property, const Vec4& value) = 0;
};

}  // namespace engine
