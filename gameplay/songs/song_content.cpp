/*
 * Installs the song data at start-up. Bundled describes the shipped folder layout, and
 * InstallSongContent takes such a description, gets the list text from a file or a loaded set,
 * feeds it to the MusicCenter singleton, then points the clip loader and NoteJsonLibrary at their
 * sources. The catalogue comes before clips and charts, and failures leave as exceptions that name
 * the source.
 */
#include "gameplay/songs/song_content.h"

#include <system_error>

#include "data/rules/game_config.h"
#include "data/services/app_channel.h"
#include "data/services/game_services.h"
#include "data/tables/table_helper.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "gameplay/songs/clip_asset_loader.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/object_database.h"
#include "gameplay/songs/note_json_library.h"
#include "gameplay/songs/songs_texts.h"

namespace Korvane {

namespace fs = std::filesystem;
using Halden::Excel2Json::Export::TableHelper;

SongContent SongContent::Bundled(const fs::path& contentDir, const fs::path& generatedDir) {
  const fs::path songs = contentDir / "songs";
  return {songs / "song_list.json", songs / "charts",
          {generatedDir / std::string(SongTexts::PackagedClipFolder),
           contentDir / std::string(SongTexts::PackagedClipFolder)},
          true};
}

void InstallSongContent(const SongContent& content, const std::function<void()>& completed,
                        const SongSources* sources) {
  // Prefixes the error texts below, so a message names either the loaded set or the list's path.
  const std::string where = sources ? sources->name : content.songList.string();
  std::string text;
  if (sources) {
    if (sources->songListJson.size() > SongTexts::MaxSongListBytes)
      throw engine::FormatError(where + ": larger than " + std::to_string(SongTexts::MaxSongListBytes) + " bytes");
    text = sources->songListJson;
  } else {
    std::error_code ec;
    // The size is checked before the read, so an oversized file is not pulled into memory. A list
    // of exactly 8,388,608 bytes still passes.
    const auto size = fs::file_size(content.songList, ec);
    if (ec) throw engine::IoError("cannot read the song list " + where + ": " + ec.message());
    if (size > SongTexts::MaxSongListBytes)
      throw engine::FormatError(where + ": larger than " + std::to_string(SongTexts::MaxSongListBytes) + " bytes");
    text = engine::ReadFile(content.songList);
  }
  MusicCenter& center = *MusicCenter::Instance();
  // Needs both the flag and loaded tables; otherwise the bundle state stays as it was.
  if (content.allBundlesPackaged && TableHelper::IsLoaded())
    for (const auto& row : TableHelper::AllTables().localClip.Data)
      GameConfig::LocalMusicClipBundlesState.insert(row.Folder);
  // With a catalogue already in place the new text is read and size-checked but not parsed, while
  // clip folders and charts below are still replaced.
  if (!center.IsInitialized()) {
    // The clip folders and charts go in after the catalogue, so a list that fails leaves
    // them as they were.
    try {
      center.Initialize(text, nullptr);
    } catch (const engine::FormatError& e) {
      throw engine::FormatError(where + ": " + e.what());
    }
    // A catalogue with nothing to play: say so here, naming the file, rather than fail every
    // level later with an empty song id.
    if (center.ValidMusic.empty()) {
      // Counted before the reset below drops the list, since the message tells an empty list from
      // one whose songs are all filtered out.
      const size_t listed = center.MusicInfos ? center.MusicInfos->size() : 0;
      center.MusicInfos.reset();  // not installed: a later install reads a list again
      if (listed == 0) throw engine::FormatError(where + ": the song list holds no song");
      const std::string country = center.CountryCode.empty() ? "none" : center.CountryCode;
      throw engine::FormatError(where + ": none of its " + std::to_string(listed) +
                                " songs may be played on the " + Halden::EnumToString(DataServices::BuildChannel()) +
                                " channel (country " + country +
                                "): each is hidden (ex_show), has no musicId, or is not cleared for the channel");
    }
  }
  SetPackagedClipFolders(content.clipFolders);
  // Sources without a chart database fall back to the content's chart folder.
  NoteJsonLibrary::Instance()->SetDatabase(
      sources && sources->charts ? sources->charts
                                 : TextAssetDatabase::FromFolder(content.chartFolder, ".json", SongTexts::MaxChartBytes));
  // Runs last and synchronously; an exception above means it is not called.
  if (completed) completed();
}

}  // namespace Korvane
