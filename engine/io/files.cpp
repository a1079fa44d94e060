/*
 * Finds the program's data folders and reads, writes, replaces and sets aside whole files. Reads
 * share one path: a non-blocking open that tells a missing file from an unreadable one, then a
 * capped read that owns the descriptor. Atomic writes fill a temporary sibling and rename it over
 * the target; the name of that sibling carries the writer's process id, which the cleanup
 * functions parse to find temporaries whose writer is gone. The folder settings live in one
 * process-wide state behind a mutex. Failures that matter to the caller are thrown as IoError or a
 * type derived from it, though folder creation can also throw the standard library's filesystem
 * error.
 */
#include "engine/io/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <random>

#include "engine/io/log.h"

namespace engine {
namespace {

// `persistent` stays empty until it is set or first asked for; `packaged` stays empty until it is
// set.
struct PathState {
  std::mutex mutex;
  std::optional<fs::path> persistent;
  std::optional<fs::path> packaged;
  std::string app = "tonerun";
};

// A function-local static is built on first use, so these settings also work when called during
// the start-up of other static objects.
PathState& State() {
  static PathState s;
  return s;
}

std::string ErrnoText(const std::string& what, const fs::path& path) {
  return what + " \"" + path.string() + "\": " + std::strerror(errno);
}

// A failed write: out of room (a full disk, or the file-size limit, whose signal the game
// ignores so that the write fails here) is said in plain words.
[[noreturn]] void ThrowWriteError(const std::string& what, const fs::path& path) {
  // Saved at once, because building the message may itself change errno.
  const int error = errno;
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) {
    throw DiskFullError(what + " \"" + path.string() + "\": " +
                        (error == EFBIG ? "the file-size limit of this process was reached"
                                        : "the disk is full") +
                        " (" + std::strerror(error) + ")");
  }
  throw IoError(ErrnoText(what, path));
}

void WriteAll(int fd, std::string_view bytes, const fs::path& path) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // write() may take fewer bytes than offered, so the loop goes on from where it stopped: 3000
    // of 8192 taken leaves 5192 for the next call. A call interrupted by a signal before it wrote
    // anything is simply repeated.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowWriteError("cannot write", path);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace

fs::path Paths::PersistentFolder() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // The default is worked out once and then kept, so a later change of the environment or the
  // application name does not move the folder. Variables that are set but empty count as unset.
  if (!s.persistent) {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
      base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
      base = fs::path(home) / ".local" / "share";
    else
      base = fs::temp_directory_path();
    s.persistent = base / s.app;
  }
  // Runs on each call, so a folder deleted meanwhile is made again. The error is dropped here; a
  // folder that could not be made shows when a file in it is opened.
  std::error_code ec;
  fs::create_directories(*s.persistent, ec);
  return *s.persistent;
}

// Takes effect even after the default was worked out. The folder is created by the next call of
// PersistentFolder, not here.
void Paths::SetPersistentFolder(const fs::path& folder) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.persistent = folder;
}

fs::path Paths::PackagedFolder() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Without an override the working directory is asked for on each call, so it follows a change of
  // directory.
  return s.packaged ? *s.packaged : fs::current_path();
}

void Paths::SetPackagedFolder(const fs::path& folder) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.packaged = folder;
}

// Changes the persistent folder only when called before that folder is first asked for, and only
// if no override is set.
void Paths::SetApplicationName(std::string name) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.app = std::move(name);
}

const std::string& Paths::ApplicationName() { return State().app; }

namespace {

// Opens `path` for reading; -1 with errno set when it does not exist.
int OpenForReading(const fs::path& path) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer for good. It changes nothing
  // for the regular files that are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // ENOTDIR, where a parent in the path is really a file, counts as missing too. Other errors
  // throw, so -1 tells the callers one thing only: there is no such file.
  if (fd < 0 && errno != ENOENT && errno != ENOTDIR) throw FileAccessError(ErrnoText("cannot open", path));
  return fd;
}

// Reads the whole file into `bytes` (replacing what it held, reusing its storage).
void ReadOpened(int fd, const fs::path& path, size_t maxBytes, std::string& bytes) {
  // This function owns `fd` from here on: it is closed on return and on every throw below, and
  // callers must not close it.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  // Asks about the open descriptor, not the path, so the file checked is the file read even if the
  // path is replaced in between. A folder opens for reading without error, hence the test below.
  if (::fstat(fd, &info) != 0) throw IoError(ErrnoText("cannot read", path));
  if (S_ISDIR(info.st_mode))
    throw FileAccessError("cannot read \"" + path.string() + "\": it is a folder, not a file");
  if (!S_ISREG(info.st_mode)) {
    const char* what = S_ISFIFO(info.st_mode)   ? "a pipe"
                       : S_ISCHR(info.st_mode)  ? "a character device"
                       : S_ISBLK(info.st_mode)  ? "a block device"
                       : S_ISSOCK(info.st_mode) ? "a socket"
                                                : "not a regular file";
    throw FileAccessError("cannot read \"" + path.string() + "\": it is " + std::string(what) +
                          ", not a regular file");
  }
  // Read straight into the buffer: room for the size seen at the start (up to the cap) and
  // one byte more, so a file that grew since is noticed; the size seen is not trusted, the
  // read itself stops at the cap.
  const size_t room = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
  const size_t expected = info.st_size > 0 ? std::min(static_cast<size_t>(info.st_size), maxBytes) : 0;
  // A file of 10000 bytes gets a buffer of 10001: the first read can take it all and the next
  // finds the end without growing. The minimum of 4096 serves files that report size 0 yet have
  // content, as those under /proc do. A cap of 100 limits the buffer to 101.
  bytes.resize(std::min(std::max<size_t>(expected + 1, 4096), room));
  size_t used = 0;
  for (;;) {
    // Doubles while that stays below `room`, then goes to `room` itself. A read must not be
    // offered zero bytes, since its result of 0 would look like the end of the file; with `room`
    // at maxBytes + 1, a buffer that is full at that size has already thrown below.
    if (used == bytes.size()) bytes.resize(bytes.size() < room / 2 ? bytes.size() * 2 : room);
    const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoError(ErrnoText("cannot read", path));
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
    // With a cap of 100, a file of exactly 100 bytes passes and the 101st byte throws.
    if (used > maxBytes) {
      throw FileTooLargeError("cannot read \"" + path.string() + "\": it holds more than " +
                              std::to_string(maxBytes) + " bytes");
    }
  }
  bytes.resize(used);
}

std::string ReadOpened(int fd, const fs::path& path, size_t maxBytes) {
  std::string bytes;
  ReadOpened(fd, path, maxBytes, bytes);
  return bytes;
}

}  // namespace

// Only a missing file gives nullopt. One that exists but cannot be read still throws, so a caller
// does not take it for absent and start afresh.
std::optional<std::string> TryReadFile(const fs::path& path, size_t maxBytes) {
  const int fd = OpenForReading(path);
  if (fd < 0) return std::nullopt;
  return ReadOpened(fd, path, maxBytes);
}

std::string ReadFile(const fs::path& path, size_t maxBytes) {
  // POSIX calls rather than a stream: a stream opens a folder and then throws from deep in
  // its buffer without the path; every failure here names the file.
  const int fd = OpenForReading(path);
  if (fd < 0) throw IoError(ErrnoText("cannot open", path));
  return ReadOpened(fd, path, maxBytes);
}

// When the file cannot be opened, `bytes` keeps its old contents; when the read itself fails, it
// is left holding a partly filled buffer.
void ReadFileInto(const fs::path& path, std::string& bytes, size_t maxBytes) {
  const int fd = OpenForReading(path);
  if (fd < 0) throw IoError(ErrnoText("cannot open", path));
  ReadOpened(fd, path, maxBytes, bytes);
}

// Truncates the file in place, so a write that fails leaves it short and the old contents gone.
// WriteFileAtomic is the one that keeps the old file.
void WriteFile(const fs::path& path, std::string_view bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw IoError(ErrnoText("cannot create", path));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Pushes the buffered bytes out now, so that a full disk is seen by the test below and not lost
  // in the destructor.
  out.flush();
  if (!out) ThrowWriteError("cannot write", path);
}

void AppendFile(const fs::path& path, std::string_view bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) throw IoError(ErrnoText("cannot open", path));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  if (!out) ThrowWriteError("cannot append to", path);
}

void WriteFileAtomic(const fs::path& path, std::string_view bytes) {
  // The temporary must lie in the target's own folder, because rename() cannot cross file systems.
  // A bare file name has no parent and uses ".".
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  fs::create_directories(folder);
  static std::mt19937 gen(std::random_device{}());
  // Gives names such as "save.dat.tmp-4711-52". RemoveLeftovers parses this form, so the two must
  // change together.
  const fs::path temp =
      folder / (path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                std::to_string(gen() % 1000000));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) ThrowWriteError("cannot create", temp);
  try {
    WriteAll(fd, bytes, temp);
    // Must come before the rename: otherwise a crash could leave the new name pointing at contents
    // that never reached the disk.
    if (::fsync(fd) != 0) ThrowWriteError("cannot flush", temp);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  // Stands outside the try block so that its handler cannot close the descriptor a second time.
  // Some file systems report a late write error only here, so the old file is not replaced until
  // this has succeeded.
  if (::close(fd) != 0) {
    // unlink() may overwrite errno, which the error thrown below is built from.
    const int error = errno;
    ::unlink(temp.c_str());
    errno = error;
    ThrowWriteError("cannot close", temp);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string message = ErrnoText("cannot replace", path);
    ::unlink(temp.c_str());
    throw IoError(message);
  }
  // Make the rename itself durable.
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place, so failing to open or flush the folder is not reported.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

namespace {

// Removes the temporaries in `folder` whose writer is gone; with `only`, those of that file
// name alone.
size_t RemoveLeftovers(const fs::path& folder, const std::string* only) {
  constexpr std::string_view kMark = ".tmp-";
  size_t removed = 0;
  std::error_code ec;
  // The error-code forms do not throw: a missing or unreadable folder just ends the loop with what
  // was removed so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    // Searches from the end, so a file whose own name contains the mark still matches:
    // "a.tmp-b.tmp-12-7" belongs to "a.tmp-b".
    const size_t mark = name.rfind(kMark);
    if (mark == std::string::npos || mark == 0) continue;
    if (only && std::string_view(name).substr(0, mark) != *only) continue;
    // "<pid>-<n>" and nothing else after the mark.
    const std::string_view tail = std::string_view(name).substr(mark + kMark.size());
    const size_t dash = tail.find('-');
    // At most nine digits are taken as a process id; 999999999 fits both std::stol and a 32-bit
    // pid_t, so the conversion below cannot overflow.
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == tail.size() || dash > 9) continue;
    const auto digits = [](std::string_view t) {
      return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(tail.substr(0, dash)) || !digits(tail.substr(dash + 1))) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(tail.substr(0, dash))));
    // kill() takes 0 as the caller's whole process group, not one process. This process's own
    // temporaries are left alone because another of its threads may be writing them.
    if (pid <= 0 || pid == ::getpid()) continue;
    // Signal 0 delivers nothing and only asks whether the process exists. A refusal such as EPERM
    // means it runs under another user, so only ESRCH counts as gone.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // its writer may still be at work
    std::error_code removeError;
    // False without an error when another process removed the file first; such a file is not
    // counted.
    if (fs::remove(it->path(), removeError)) {
      ++removed;
      Log::Info("removed \"", name, "\", left by a write that did not finish");
    }
  }
  return removed;
}

}  // namespace

size_t RemoveLeftoverTemporaries(const fs::path& folder) { return RemoveLeftovers(folder, nullptr); }

size_t RemoveLeftoverTemporariesOf(const fs::path& file) {
  const std::string name = file.filename().string();
  // A path ending in a separator has no file name, so there is nothing to match.
  if (name.empty()) return 0;
  return RemoveLeftovers(file.has_parent_path() ? file.parent_path() : fs::path("."), &name);
}

fs::path MoveAside(const fs::path& path, std::string_view reason, std::string_view kind) {
  const std::string stamp = "." + std::string(kind) + "-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  fs::path target = path;
  target += stamp;
  // Covers several files put aside within one second: "save.dat.corrupt-1000", then
  // "save.dat.corrupt-1000-1". The name is rebuilt from `path` each time so that the suffixes do
  // not pile up.
  for (int n = 1; fs::exists(target); ++n) {
    target = path;
    target += stamp + "-" + std::to_string(n);
  }
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    // Fall back to a copy: the original bytes must survive whatever happens next.
    fs::copy_file(path, target, ec);
    // Throws only when both the rename and the copy failed. After a successful copy the original
    // also remains at `path`, so a caller may still find a file there.
    if (ec) throw IoError("cannot keep \"" + path.string() + "\" aside: " + ec.message());
  }
  Log::Write(kind == "corrupt" ? LogLevel::Warning : LogLevel::Info,
             "kept \"" + path.string() + "\" aside as \"" + target.filename().string() + "\": " + std::string(reason));
  return target;
}

std::string SafeFileName(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Read as unsigned, so the bytes of UTF-8 letters, 0x80 and up, are kept and not taken for
  // negative control characters. "a/b:c" becomes "a_b_c".
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
        c == '"' || c == '<' || c == '>' || c == '|')
      out += '_';
    else
      out += static_cast<char>(c);
  }
  if (out.empty() || out == "." || out == "..") return "_";
  if (out.size() > 200) out.resize(200);
  return out;
}

}  // namespace engine
