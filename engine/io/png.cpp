/*
 * Writes and reads PNG pictures held in memory. Encoding builds the file by hand: filtered rows
 * are wrapped in a zlib stream of stored blocks, then framed as chunks with their checksums.
 * Decoding leaves the format to libpng and checks the picture's size before allocating its pixels.
 */
#include "engine/io/png.h"

#include <png.h>

#include <array>

#include "engine/core/errors.h"

namespace engine {
namespace {

// Table-driven CRC-32, one byte a step. The final inversion is left to the caller, so a result can
// be passed back as `crc` to continue over more data.
uint32_t Crc(const unsigned char* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

// Most significant byte first, as PNG and the zlib checksum need: 0x01020304 gives 01 02 03 04.
void Put32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}

// The length counts the data alone, while the CRC covers type and data, hence the joined body.
// `type` must have four characters.
void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  Put32(out, Crc(reinterpret_cast<const unsigned char*>(body.data()), body.size()) ^ 0xFFFFFFFFu);
}

}  // namespace

std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
  if (width < 1 || height < 1 || width > 16384 || height > 16384 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    throw EngineError("EncodePng: the pixels do not match the size");
  // Filter byte 0 before each row.
  std::string raw;
  raw.reserve((static_cast<size_t>(width) * 4 + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(rgba.data()) + static_cast<size_t>(y) * width * 4,
               static_cast<size_t>(width) * 4);
  }
  std::string z = "\x78\x01";  // deflate, no preset dictionary
  // A stored block's length has 16 bits, so longer data is split: 200 x 100 pixels make 80100 raw
  // bytes, in blocks of 65535 and 14565. Each block has a last-block flag, the length and its
  // complement, both low byte first.
  for (size_t pos = 0; pos < raw.size() || pos == 0;) {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + n >= raw.size();
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>((n >> 8) & 0xFF);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, pos, n);
    pos += n;
    if (last) break;
  }
  // Adler-32 of the raw bytes, not of the blocks. The single byte 97 would give a = 98, b = 98,
  // stored as 0x00620062.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);
  std::string header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  header += "\x08\x06";  // 8 bits, RGBA
  // The explicit length keeps the zero bytes, which would otherwise end the literal.
  header += std::string("\0\0\0", 3);
  std::string out = "\x89PNG\r\n\x1a\n";
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", "");
  return out;
}

std::optional<PngImage> DecodePng(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  // Widened to 64 bits so the product cannot overflow; 4096 x 4096 is the largest square accepted.
  if (image.width == 0 || image.height == 0 ||
      static_cast<int64_t>(image.width) * static_cast<int64_t>(image.height) > kMaxPngPixels) {
    png_image_free(&image);
    return std::nullopt;
  }
  // Must come after the header is read, which sets the file's own format, and before
  // PNG_IMAGE_SIZE, which depends on it.
  image.format = PNG_FORMAT_RGBA;
  PngImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace engine
