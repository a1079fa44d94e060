/*
 * Decodes "audio" entries into clips and puts the entry's place in front of a decoder error,
 * rethrown as AssetError.
 */
#include "engine/assets/audio_assets.h"

#include "engine/assets/catalog.h"

namespace engine {

void RegisterAudioAssets(AssetCatalog& catalog, const AudioDecodeLimits& limits) {
  catalog.RegisterKind<AudioClip>("audio", [limits](const LoadContext& c) {
    try {
      return AudioClip::FromBytes(c.ReadText(), c.Name(), limits);
    } catch (const AudioError& e) {
      throw AssetError(c.Where() + ": " + e.what());
    }
  });
}

}  // namespace engine
