#include "ui/screens/home/song_search.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace Korvane {

namespace {

struct Fold {
  char32_t from, to;
};
constexpr Fold kFolds[] = {
#include "ui/screens/home/case_fold_table.inc"
};

char32_t FoldCodePoint(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
  const auto* at = std::lower_bound(std::begin(kFolds), std::end(kFolds), c,
                                    [](const Fold& f, char32_t v) { return f.from < v; });
  return at != std::end(kFolds) && at->from == c ? at->to : c;
}

// The code point at `i` and its length in bytes; 0 for a byte that starts no valid sequence.
char32_t Decode(std::string_view s, size_t i, size_t& length) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  length = 1;
  if (b < 0x80) return b;
  size_t n = 0;
  char32_t c = 0;
  char32_t min = 0;
  if ((b & 0xE0) == 0xC0) n = 2, c = b & 0x1F, min = 0x80;
  else if ((b & 0xF0) == 0xE0) n = 3, c = b & 0x0F, min = 0x800;
  else if ((b & 0xF8) == 0xF0) n = 4, c = b & 0x07, min = 0x10000;
  else return 0;
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  length = n;
  return c;
}

void Encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::string FoldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    size_t length = 0;
    const char32_t c = Decode(utf8, i, length);
    if (c == 0 && utf8[i] != '\0') out += utf8[i];  // not UTF-8: the byte as it is
    else Encode(FoldCodePoint(c), out);
    i += length;
  }
  return out;
}

bool IsBlank(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    size_t length = 0;
    const char32_t c = Decode(utf8, i, length);
    if (!IsWhiteSpace(c)) return false;  // an invalid byte decodes to 0, no space
    i += length;
  }
  return true;
}

bool SongMatches(const MusicInfo& song, std::string_view foldedQuery) {
  return FoldCase(song.musicName).find(foldedQuery) != std::string::npos ||
         FoldCase(song.singerName).find(foldedQuery) != std::string::npos;
}

}  // namespace Korvane
