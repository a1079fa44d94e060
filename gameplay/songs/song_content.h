#pragma once
// The song share of the start-up's core-resources step: reads the song list into the
// catalogue, installs the chart database in the chart library and tells the packaged-clip
// loader where the packaged clips are.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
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

class TextAssetDatabase;

// The song list and the charts as a loaded core set holds them (its song list for the build's
// channel and its chart database), in place of the content's files; `name` names them in errors.
struct SongSources {
  std::string name;
  std::string songListJson;
  std::shared_ptr<TextAssetDatabase> charts;
};

// engine::IoError when the song list cannot be read, engine::FormatError when it is not a
// song list (both name the file, or the sources); nothing is installed then. With `sources`
// the list and the charts are theirs and only the clip folders are the content's.
void InstallSongContent(const SongContent& content, const std::function<void()>& completed,
                        const SongSources* sources = nullptr);

}  // namespace Korvane
