#pragma once
// The tone templates as catalogue content: entries built by the "tone" builder, named after the
// tone table's Style1/Style2 columns and labelled ToneDatabase, e.g.
//
//   { "address": "Tones/ToneObstacle_Style1", "kind": "template", "builder": "tone",
//     "name": "ToneObstacle_Style1", "labels": ["ToneDatabase"],
//     "params": { "color": [0.9, 0.2, 0.2], "scale": [1.4, 1, 0.6],
//                 "parts": [ { "name": "Left", "position": [-0.5, 0.5, 0] } ] } }
//
// params: "color" of the tone's renderer, "scale" of its object, "parts" (up to 16) child
// objects with a renderer each at a local position and angles ("euler", degrees): the pieces an
// obstacle breaks into.

namespace engine {
class AssetCatalog;
}

namespace Korvane::ToneContent {

inline constexpr const char* kToneBuilder = "tone";
inline constexpr const char* kToneDatabaseLabel = "ToneDatabase";

void RegisterBuilders(engine::AssetCatalog& catalog);

}  // namespace Korvane::ToneContent
