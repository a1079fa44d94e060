#pragma once
// Render data as catalogue content: registers the data types "Material", "Mesh" and
// "Texture" so that manifest entries of kind "data" with one of these types load as
// MaterialRef-holding Material, Mesh and Texture objects.
//
//   { "address": "Road/Blue", "kind": "data", "type": "Material", "file": "road/blue.json" }

#include <string>
#include <string_view>

#include "engine/io/json.h"
#include "engine/render/material.h"

namespace engine {

class AssetCatalog;

void RegisterRenderAssets(AssetCatalog& catalog);

// A texture from its document { "name", "width", "height" }; FormatError naming `where`.
TextureRef TextureFromJson(const Json& document, const std::string& where, std::string defaultName);

// A texture of the built-in resources by path without extension ("ui/toast"): the document
// "<path>.json" in the resources folder of the packaged content. Missing: nullptr; broken:
// FormatError. For the few pieces that draw before (or without) the asset catalogue.
TextureRef LoadTextureResource(std::string_view path);

}  // namespace engine
