#pragma once
// PNG pictures. Writing: 8-bit RGBA, not interlaced, the image data in deflate's uncompressed
// blocks, so the bytes are the same on every machine. Reading (libpng): any PNG, as 8-bit RGBA.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Straight (not premultiplied) RGBA rows, top row first.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // straight RGBA rows, top row first
};
// Nothing when the bytes are not a PNG, or one larger than kMaxPngPixels.
std::optional<PngImage> DecodePng(std::string_view bytes);
inline constexpr int64_t kMaxPngPixels = 16 * 1024 * 1024;

}  // namespace engine
