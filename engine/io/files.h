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

// A file that is there but this process may not read: permission denied, another user's, or
// not a regular file (a folder, a FIFO, a device). Nothing was read, so nothing is known to be
// damaged: a loader stops with this error and leaves the file where it is.
class FileAccessError : public IoError {
 public:
  using IoError::IoError;
};

// A regular file longer than its reader takes: the read stopped at the cap.
class FileTooLargeError : public IoError {
 public:
  using IoError::IoError;
};

// A write that failed for want of room: the disk is full, or the process's file-size limit was
// reached. The message says so in plain words.
class DiskFullError : public IoError {
 public:
  using IoError::IoError;
};

// The cap of a read that names none.
inline constexpr size_t kDefaultReadCap = size_t{1} << 30;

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

// The whole file as bytes. Only a regular file is read (opened without blocking, so a FIFO in
// its place never stalls the read), and never more than `maxBytes` whatever its size looked
// like. Every error names the file: FileAccessError when it cannot be opened (other than
// missing) or is not a regular file, FileTooLargeError past the cap, IoError otherwise.
std::string ReadFile(const fs::path& path, size_t maxBytes = kDefaultReadCap);
// The same into `bytes`, reusing its storage: for readers of many files in a row.
void ReadFileInto(const fs::path& path, std::string& bytes, size_t maxBytes = kDefaultReadCap);
// The whole file, or nothing when it does not exist; the errors of ReadFile otherwise.
std::optional<std::string> TryReadFile(const fs::path& path, size_t maxBytes = kDefaultReadCap);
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
