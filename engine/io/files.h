#pragma once
// Files and folders: the persistent (player data) folder, the packaged (bundled content)
// folder, whole-file reads and writes, and atomic replacement for anything holding player data.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

namespace fs = std::filesystem;

class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Paths {
 public:
  // Where player data lives: the override if set, else $XDG_DATA_HOME/<app>, else
  // ~/.local/share/<app>. Created on first use.
  static fs::path PersistentFolder();
  static void SetPersistentFolder(const fs::path& folder);
  // Where the bundled, read-only content lives.
  static fs::path PackagedFolder();
  static void SetPackagedFolder(const fs::path& folder);
  static void SetApplicationName(std::string name);
  static const std::string& ApplicationName();
};

// The whole file as bytes; IoError naming the file when it cannot be opened or read (a folder
// in its place, a disk error).
std::string ReadFile(const fs::path& path);
// The whole file, or nothing when it does not exist; IoError on any other failure.
std::optional<std::string> TryReadFile(const fs::path& path);
void WriteFile(const fs::path& path, std::string_view bytes);
void AppendFile(const fs::path& path, std::string_view bytes);
// Writes a sibling temporary file, flushes it to the disk, renames it over `path` and
// flushes the folder: a crash at any moment leaves either the old or the new file whole.
void WriteFileAtomic(const fs::path& path, std::string_view bytes);
// Removes what replacements cut short by a dying process left in `folder`: the temporary
// siblings ("name.tmp-<pid>-<n>") whose writing process no longer runs. Those of this process
// and of any running one stay. Returns how many were removed.
size_t RemoveLeftoverTemporaries(const fs::path& folder);
// The same for the temporaries of one file ("file.tmp-<pid>-<n>" beside it): a loader calls it
// for the files it owns and touches nothing else in their folder.
size_t RemoveLeftoverTemporariesOf(const fs::path& file);
// Moves a file out of the way ("name.<kind>-<unix seconds>[-n]") and returns the new path;
// the original bytes are kept, never deleted. A file that failed to load is "corrupt" (logged
// as a warning); a healthy one put aside on purpose gets a kind of its own ("replaced").
fs::path MoveAside(const fs::path& path, std::string_view reason, std::string_view kind = "corrupt");

// A name built from outside text that is safe as one path component: no separators, no
// "." or "..", no control characters; empty input gives "_".
std::string SafeFileName(std::string_view text);

}  // namespace engine
