/*
 * Computes MD5 and SHA-256 digests, PBKDF2 keys and random bytes through OpenSSL, and converts
 * bytes to hexadecimal and to and from Base64 with its own code. Both digests go through one small
 * wrapper that owns the OpenSSL context: construct it, feed it pieces in order, finish it once. A
 * failure reported by OpenSSL becomes a std::runtime_error, while malformed Base64 is an expected
 * case and comes back as an empty optional. The functions keep no state between calls.
 */
#include "engine/io/digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace engine::digest {
namespace {

struct CtxDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// `N` must equal the digest length of the algorithm passed in, 16 for MD5 and 32 for SHA-256:
// OpenSSL writes that many bytes into the result array whatever `N` says.
template <size_t N>
class Hasher {
 public:
  explicit Hasher(const EVP_MD* md) : ctx_(EVP_MD_CTX_new()) {
    // When this throws, `ctx_` is already a complete member, so a context that was allocated is
    // still freed.
    if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), md, nullptr) != 1)
      throw std::runtime_error("digest initialisation failed");
  }
  void Update(const void* data, size_t size) {
    if (EVP_DigestUpdate(ctx_.get(), data, size) != 1) throw std::runtime_error("digest failed");
  }
  std::array<uint8_t, N> Final() {
    std::array<uint8_t, N> out{};
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx_.get(), out.data(), &len) != 1 || len != N)
      throw std::runtime_error("digest failed");
    return out;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, CtxDeleter> ctx_;
};

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet: 'A' gives 0, 'a' 26, '0' 52. Anything else gives -1, '=' included, so
// the decoder must deal with padding before it calls this.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::array<uint8_t, 16> Md5(std::string_view bytes) {
  Hasher<16> h(EVP_md5());
  h.Update(bytes.data(), bytes.size());
  return h.Final();
}

std::array<uint8_t, 16> Md5(std::istream& in) {
  Hasher<16> h(EVP_md5());
  std::vector<char> buffer(64 * 1024);
  // The last, short read sets the stream's fail state but still reports its bytes through
  // gcount(), so they are hashed before the loop test ends the loop.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto n = in.gcount();
    if (n > 0) h.Update(buffer.data(), static_cast<size_t>(n));
  }
  return h.Final();
}

std::array<uint8_t, 32> Sha256(std::string_view bytes) {
  Hasher<32> h(EVP_sha256());
  h.Update(bytes.data(), bytes.size());
  return h.Final();
}

std::string Hex(const uint8_t* bytes, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (size_t i = 0; i < size; ++i) {
    // High half first: the byte 0x3F becomes "3f".
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups of four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as `i + 2 < size` because `size - 2` would wrap round for inputs of 0 or 1 byte.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts keep bytes from 0x80 up from being sign-extended over their neighbours. "Man"
    // gives 0x4D616E, whose sextets 19, 22, 5 and 46 spell "TWFu".
    const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One byte left fills two characters, the second padded with zero bits: "M" gives "TQ==". Two
  // bytes left fill three: "Ma" gives "TWE=". With none left neither branch runs.
  if (i + 1 == bytes.size()) {
    const uint32_t v = uint8_t(bytes[i]) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') clean += c;
  // Empty text passes this test and decodes to an empty string, which callers must tell apart from
  // nullopt.
  if (clean.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(clean.size() / 4 * 3);
  for (size_t i = 0; i < clean.size(); i += 4) {
    const bool last = i + 4 == clean.size();
    int s[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = clean[i + static_cast<size_t>(k)];
      if (c == '=') {
        // Padding may stand only in the last two places of the last group, so "A===" is refused.
        if (!last || k < 2) return std::nullopt;
        s[k] = 0;
        ++pad;
      } else {
        if (pad > 0) return std::nullopt;  // data after padding
        s[k] = Sextet(c);
        if (s[k] < 0) return std::nullopt;
      }
    }
    const uint32_t v = (uint32_t(s[0]) << 18) | (uint32_t(s[1]) << 12) | (uint32_t(s[2]) << 6) |
                       uint32_t(s[3]);
    // Each '=' takes one byte off the group: "TQ==" gives 0x4D0000 with `pad` 2, and only "M" is
    // written.
    out += static_cast<char>((v >> 16) & 0xFF);
    if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(v & 0xFF);
  }
  return out;
}

std::string RandomBytes(size_t count) {
  std::string out(count, '\0');
  if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
    throw std::runtime_error("the system offers no random bytes");
  return out;
}

std::array<uint8_t, 32> Pbkdf2Sha256(std::string_view secret, std::string_view salt, int iterations) {
  std::array<uint8_t, 32> key{};
  // The same secret, salt and iteration count give the same key, so whoever stores a key to
  // compare with later must keep the salt and the count too.
  if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), static_cast<int>(key.size()), key.data()) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return key;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Equal lengths are needed here, as one size serves both texts. Two empty texts are equal
  // without the call, since an empty view may hold a null pointer.
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace engine::digest
