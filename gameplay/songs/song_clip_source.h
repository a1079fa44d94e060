#pragma once
// Where a song's audio comes from: a clip packaged with the game, or a remote file that is
// downloaded once and kept in the song cache.

#include <filesystem>
#include <string>
#include <string_view>

#include "data/rules/rule_types.h"
#include "gameplay/songs/music_info.h"

namespace Korvane {

class SongClipSource {
 public:
  SongClipSource() = default;
  // Reads the song record; looks the music file up among the packaged clips of the bundles
  // in use (GameConfig::LocalMusicClipBundlesState) when the tables are loaded.
  explicit SongClipSource(const MusicInfo& info);

  std::string MusicId;
  // Seconds into the song where its preview starts.
  float PreviewStart = 0.f;
  // The address of the remote file (http or https; anything else fails when loaded).
  std::string RemoteFile;
  // The song's file in the cache: named from the music id, never from remote text.
  std::filesystem::path CachePath;
  // The packaged clip's load path, for a Local song.
  std::string LoadPath;
  ClipSourceType SourceType = ClipSourceType::Http;

  // The stored type, except that a Local song counts as Http once the remote limit of
  // locally loaded songs is reached and the song is not among them.
  ClipSourceType GetSourceType() const;
  bool HasCacheFile() const;

  // The overseas channels' address of a remote file: every home song folder in it becomes the
  // overseas one.
  static std::string RewriteRemotePath(std::string_view address);
  // The cache file of a song: "<id><ext>" in the cache folder, the id made safe for a file
  // name (with a digest of the id when that changed it, so two ids never share a file), the
  // extension kept only when it is a known audio one.
  static std::filesystem::path CachePathFor(std::string_view musicId, std::string_view musicFile);
};

}  // namespace Korvane
