#pragma once
// The song share of the start-up's core-resources step: reads the song list into the
// catalogue, installs the chart database in the chart library and tells the packaged-clip
// loader where the packaged clips are.

#include <filesystem>
#include <functional>
#include <vector>

namespace Korvane {

struct SongContent {
  std::filesystem::path songList;     // the song list JSON
  std::filesystem::path chartFolder;  // note charts, "<asset name>.json" each
  std::vector<std::filesystem::path> clipFolders;  // packaged clips, "<name>.ogg|wav|mp3"
  // Every clip bundle of the local clip table ships with this build (a desktop build packages
  // all its clips): each bundle folder is in use whatever the country bundles say.
  bool allBundlesPackaged = false;

  // The bundled layout: <content>/songs/song_list.json, <content>/songs/charts/, and the
  // clips generated at build time in <generated>/songs/, all bundles packaged.
  static SongContent Bundled(const std::filesystem::path& contentDir,
                             const std::filesystem::path& generatedDir);
};

// engine::IoError when the song list cannot be read, engine::FormatError when it is not a
// song list (both name the file); nothing is installed then.
void InstallSongContent(const SongContent& content, const std::function<void()>& completed);

}  // namespace Korvane
