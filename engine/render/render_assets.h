#pragma once
// Render data as catalogue content: registers the data types "Material", "Mesh" and
// "Texture" so that manifest entries of kind "data" with one of these types load as
// MaterialRef-holding Material, Mesh and Texture objects.
//
//   { "address": "Road/Blue", "kind": "data", "type": "Material", "file": "road/blue.json" }

namespace engine {

class AssetCatalog;

void RegisterRenderAssets(AssetCatalog& catalog);

}  // namespace engine
