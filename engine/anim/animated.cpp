/*
 * Ties animated properties to their text names and channel counts through one constant table,
 * which the three lookups scan from the start.
 */
#include "engine/anim/animated.h"

namespace engine {
namespace {
struct Named {
  AnimatedProperty property;
  const char* name;
  int channels;
};
// A property without an entry here cannot be parsed, is named "?" and counts as one channel, so a
// new enumerator needs a row.
constexpr Named kNames[] = {
    {AnimatedProperty::Active, "active", 1},     {AnimatedProperty::Position, "position", 2},
    {AnimatedProperty::Size, "size", 2},         {AnimatedProperty::Scale, "scale", 3},
    {AnimatedProperty::Rotation, "rotation", 3}, {AnimatedProperty::Alpha, "alpha", 1},
    {AnimatedProperty::Color, "color", 4},       {AnimatedProperty::Fill, "fill", 1},
};
}  // namespace

bool ParseAnimatedProperty(std::string_view name, AnimatedProperty& out) {
  for (const Named& n : kNames)
    if (name == n.name) {
      out = n.property;
      return true;
    }
  // out keeps its earlier value for an unknown name.
  return false;
}

const char* AnimatedPropertyName(AnimatedProperty property) {
  for (const Named& n : kNames)
    if (n.property == property) return n.name;
  return "?";
}

int AnimatedPropertyChannels(AnimatedProperty property) {
  for (const Named& n : kNames)
    if (n.property == property) return n.channels;
  return 1;
}

}  // namespace engine
