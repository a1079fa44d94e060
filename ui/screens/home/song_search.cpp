/*
 * Finds songs by folding text one code point at a time and then comparing bytes. FoldCase decodes
 * the UTF-8, maps each code point through FoldCodePoint and encodes it again. SongMatches folds
 * the name and singer on each call but takes the query as already folded.
 */
#include "ui/screens/home/song_search.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/ui/text_units.h"

namespace Korvane {

namespace {

struct Fold {
  char32_t from, to;
};
// The entries must be sorted by their from value, because FoldCodePoint finds them by binary
// search.
constexpr Fold kFolds[] = {
#include "ui/screens/home/case_fold_table.inc"
};

char32_t FoldCodePoint(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
  const auto* at = std::lower_bound(std::begin(kFolds), std::end(kFolds), c,
                                    [](const Fold& f, char32_t v) { return f.from < v; });
  return at != std::end(kFolds) && at->from == c ? at->to : c;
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
    const size_t at = i;
    // Decoding moves i past the sequence. A genuine U+FFFD takes three bytes in UTF-8, so that
    // result after a one-byte step marks an invalid byte.
    const char32_t c = engine::DecodeUtf8(utf8, i);
    // A byte that starts no valid sequence stays as it is.
    if (c == 0xFFFD && i == at + 1) out += utf8[at];
    else engine::AppendUtf8(out, FoldCodePoint(c));
  }
  return out;
}

bool IsBlank(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();)
    if (!IsWhiteSpace(engine::DecodeUtf8(utf8, i))) return false;
  return true;
}

bool SongMatches(const MusicInfo& song, std::string_view foldedQuery) {
  return FoldCase(song.musicName).find(foldedQuery) != std::string::npos ||
         FoldCase(song.singerName).find(foldedQuery) != std::string::npos;
}

}  // namespace Korvane
