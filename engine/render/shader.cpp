/*
 * Keeps one process-wide list of shaders, filled with the built-ins on first use, that lookups by
 * name search and registration edits.
 */
#include "engine/render/shader.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<Shader> BuiltIns() {
  return {Shader{ShaderLibrary::kUiDefault, {}},
          Shader{ShaderLibrary::kUiColorMaterial, {{Material::kColor, Color::White()}}}};
}

std::vector<Shader>& Shaders() {
  static std::vector<Shader> shaders = BuiltIns();
  return shaders;
}

}  // namespace

// The pointer leads into the vector, so it holds only until Register, Remove or Reset changes the
// list.
const Shader* ShaderLibrary::Find(std::string_view name) {
  for (const Shader& s : Shaders())
    if (s.name == name) return &s;
  return nullptr;
}

void ShaderLibrary::Register(Shader shader) {
  auto& all = Shaders();
  for (Shader& s : all)
    if (s.name == shader.name) {
      // Replacing in place keeps names unique, so Find's first match is the only one.
      s = std::move(shader);
      return;
    }
  all.push_back(std::move(shader));
}

void ShaderLibrary::Remove(std::string_view name) {
  std::erase_if(Shaders(), [&](const Shader& s) { return s.name == name; });
}

void ShaderLibrary::Reset() { Shaders() = BuiltIns(); }

MaterialRef ShaderLibrary::CreateMaterial(const Shader& shader, std::string name) {
  // An empty name falls back to the shader's own.
  MaterialRef m = Material::Create(name.empty() ? shader.name : std::move(name), shader.name);
  for (const auto& [property, value] : shader.colors) m->SetColor(property, value);
  return m;
}

}  // namespace engine
