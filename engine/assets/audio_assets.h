#pragma once
// Audio clips as catalogue content: registers the kind "audio" so that manifest entries of
// that kind load as decoded AudioClip objects (WAV, OGG or MP3, told apart by their bytes).
//
//   { "address": "Clips/theme", "kind": "audio", "file": "clips/theme.ogg" }
//
// The file is read within the catalogue's size limit and decoded within `limits`; a file that
// cannot be decoded fails the load with the entry and the decoder's reason.

#include "engine/audio/audio_clip.h"

namespace engine {

class AssetCatalog;

void RegisterAudioAssets(AssetCatalog& catalog, const AudioDecodeLimits& limits = {});

}  // namespace engine
