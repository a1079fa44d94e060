#pragma once
// The shaders a material can be made with, by name. The library knows the engine's built-in
// shaders and whatever content registers; a lookup by a name it does not know answers none, so
// code that wants a shader of its own says what happens without it.
//
// Built in:
//   "UI/Default"        the interface's ordinary shader: the mesh colour times the sprite
//   "UI/ColorMaterial"  the same times the material's "Color", for graphics that keep their
//                       colour in a material of their own
// Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"

namespace engine {

struct Shader {
  std::string name;
  // The colour properties a material of this shader reads, with their defaults.
  std::vector<std::pair<std::string, Color>> colors;
};

class ShaderLibrary {
 public:
  static constexpr const char* kUiDefault = "UI/Default";
  static constexpr const char* kUiColorMaterial = "UI/ColorMaterial";

  // The shader of that name, or nullptr.
  static const Shader* Find(std::string_view name);
  // Adds a shader or replaces the one of its name.
  static void Register(Shader shader);
  // Drops a registered shader (tests of the missing-shader path); built-ins come back with Reset.
  static void Remove(std::string_view name);
  static void Reset();

  // A new material of the shader, its colour properties at their defaults.
  static MaterialRef CreateMaterial(const Shader& shader, std::string name = {});
};

}  // namespace engine
