#pragma once
// Reading the params of the game's template builders: vectors, colours and names from a
// catalogue entry's "params", each mistake an AssetError naming the entry.

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/catalog.h"
#include "engine/io/json.h"
#include "engine/math/color.h"
#include "engine/math/types.h"

namespace Korvane::ContentParams {

// The member as a 3-vector [x, y, z]; the fallback when absent.
engine::Vec3 Vec3Or(const engine::LoadContext& c, const engine::Json& object, std::string_view key,
                    const engine::Vec3& fallback);
// The member as a colour [r, g, b] or [r, g, b, a] (0..1); the fallback when absent.
engine::Color ColorOr(const engine::LoadContext& c, const engine::Json& object,
                      std::string_view key, const engine::Color& fallback);
float FloatOr(const engine::LoadContext& c, const engine::Json& object, std::string_view key,
              float fallback);
std::string TextOr(const engine::LoadContext& c, const engine::Json& object, std::string_view key,
                   const std::string& fallback);
// An array member (empty when absent); AssetError when it is not an array or is longer than
// `maxItems`.
const engine::Json& ArrayOr(const engine::LoadContext& c, const engine::Json& object,
                            std::string_view key, size_t maxItems);
// Adds a renderer with a material of that colour to the object.
void AddColoredRenderer(engine::SceneObject& object, const engine::Color& color,
                        const std::string& materialName);

}  // namespace Korvane::ContentParams
