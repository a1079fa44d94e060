#pragma once
// Writing PNG pictures (8-bit RGBA, not interlaced). The image data is stored in deflate's
// uncompressed blocks: no compression library is needed and the bytes are the same on every
// machine.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Straight (not premultiplied) RGBA rows, top row first.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
