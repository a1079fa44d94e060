#pragma once
// The start-up step that loads the core resources: the configuration tables, the save, the
// song list with the chart database, and the save refreshed from the valid songs. It is also
// the first step of the level build queue, where it completes at once: the core resources load
// once per run.

#include <filesystem>
#include <optional>

#include "gameplay/songs/song_content.h"
#include "gameplay/world/load_command.h"

namespace Korvane {

class LoadCoreSourcesCommand final : public LoadCommand {
 public:
  // Where the song content comes from (default: the bundled songs of the packaged folder, with
  // packaged clips there too; the composition names the folder of the generated clips).
  static void SetSongContent(std::optional<SongContent> content) { content_ = std::move(content); }
  static bool IsLoaded() { return loaded_; }
  // Forgets that the core resources were loaded (tests).
  static void ResetLoaded() { loaded_ = false; }
  // Loads the core resources now unless they are loaded; errors propagate. With `sources` (a
  // loaded core set's song list and charts) the songs come from them, the clips from the content.
  static void LoadNow(const SongSources* sources = nullptr);

 protected:
  // Loads (unless loaded) and completes; an error fails the step with its message.
  void OnExecute() override;

 private:
  static inline bool loaded_ = false;
  static inline std::optional<SongContent> content_;
};

}  // namespace Korvane
