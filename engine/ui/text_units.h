#pragma once
// UTF-8 text as the UI counts it. Texts are stored as UTF-8; limits and cuts that players
// meet (an input field's character limit, a name cut to fit) count UTF-16 units, as the
// device keyboards and the original content do. A cut never splits a surrogate pair, so a
// cut text is always valid UTF-8. Malformed UTF-8 reads as U+FFFD, one unit per bad byte.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/io/utf8.h"

namespace engine {

// Decodes the code point at `pos` and moves `pos` past it.
char32_t DecodeUtf8(std::string_view text, size_t& pos);

size_t CodePointCount(std::string_view text);
// UTF-16 units of the text: 2 for a code point above U+FFFF, 1 otherwise.
size_t Utf16Length(std::string_view text);
// The longest prefix of at most `units` UTF-16 units; a pair that would be split is left out.
std::string Utf16Cut(std::string_view text, size_t units);
// `count` units from unit `start` (both clamped to the text); a pair cut at either end is
// left out whole.
std::string Utf16Substring(std::string_view text, size_t start, size_t count);
// Bytes of the prefix holding `units` UTF-16 units (same rule as Utf16Cut).
size_t Utf16PrefixBytes(std::string_view text, size_t units);

}  // namespace engine
