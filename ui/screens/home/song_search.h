#pragma once
// The Music tab's search: a song matches a query when its name or its singer holds the query,
// both sides folded to one case first (Unicode simple case folding: "NEON", "Neon" and "neon"
// find the same songs, as do "ΣΟΦΊΑ" and "σοφία"). A blank query (empty or only white space)
// matches every song.

#include <string>
#include <string_view>

#include "gameplay/songs/music_info.h"

namespace Korvane {

// The text with every code point replaced by its simple case fold. Bytes that are not valid
// UTF-8 are kept as they are.
std::string FoldCase(std::string_view utf8);

// Empty, or nothing but Unicode white space.
bool IsBlank(std::string_view utf8);

// Whether the song's folded name or singer holds `foldedQuery` (already folded, not blank).
bool SongMatches(const MusicInfo& song, std::string_view foldedQuery);

}  // namespace Korvane
