#pragma once
// Digests and encodings over OpenSSL: MD5 (RFC 1321), SHA-256, Base64 (RFC 4648), and what a
// remembered secret needs: the system's random bytes, PBKDF2-HMAC-SHA-256 and a comparison
// whose time does not depend on where two texts differ.

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace engine::digest {

std::array<uint8_t, 16> Md5(std::string_view bytes);
// Digest of a stream read to its end.
std::array<uint8_t, 16> Md5(std::istream& in);
std::array<uint8_t, 32> Sha256(std::string_view bytes);

// Lower-case hexadecimal.
std::string Hex(const uint8_t* bytes, size_t size);
template <size_t N>
std::string Hex(const std::array<uint8_t, N>& bytes) {
  return Hex(bytes.data(), N);
}
inline std::string Md5Hex(std::string_view bytes) { return Hex(Md5(bytes)); }
inline std::string Sha256Hex(std::string_view bytes) { return Hex(Sha256(bytes)); }

std::string Base64Encode(std::string_view bytes);
// Strict decoding (standard alphabet, padding required, whitespace ignored); nothing on
// malformed input.
std::optional<std::string> Base64Decode(std::string_view text);

// `count` bytes from the system's cryptographic generator (never the game's seeded ones);
// std::runtime_error when it has none.
std::string RandomBytes(size_t count);
// PBKDF2 with HMAC-SHA-256 (RFC 8018): a 32-byte key from a secret and a salt.
std::array<uint8_t, 32> Pbkdf2Sha256(std::string_view secret, std::string_view salt, int iterations);
// Whether two texts are equal, taking the same time wherever they differ (their lengths may
// show).
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace engine::digest
