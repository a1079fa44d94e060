#pragma once
// Textures made from pictures, for the immediate-mode drawing: the texture record (its name and
// size) plus its pixels, which a window back end uploads once. A texture known by name only has
// no pixels and is drawn plain white.

#include <memory>
#include <string>
#include <string_view>

#include "engine/io/png.h"
#include "engine/render/material.h"

namespace engine {

// A texture of a PNG given as Base64 text (the format a program carries its few pictures in);
// nullptr when the text or the picture does not decode.
TextureRef LoadBase64PngTexture(std::string name, std::string_view base64);
// A texture of a PNG's bytes; nullptr when they do not decode.
TextureRef LoadPngTexture(std::string name, std::string_view bytes);
// The pixels of a texture made here; nullptr for any other texture.
const PngImage* TexturePixels(const Texture* texture);

}  // namespace engine
