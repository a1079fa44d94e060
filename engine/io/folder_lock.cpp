/*
 * Takes and releases an flock(2) lock on a named file inside a folder, exclusive for writers and
 * shared for readers. Both ways of acquiring open the file and then poll until the lock is had or
 * the deadline passes; the waiting step closes the descriptor itself when it gives up. A writer
 * records its process id only once it holds the lock, and a refused process reads that number for
 * its error message. The resulting object owns the descriptor, where -1 means that it holds
 * nothing.
 */
#include "engine/io/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>

#include "engine/io/files.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The process id the holder wrote, or 0.
long RecordedHolder(int fd) {
  // Reads at most 31 bytes and stops at the first character that is no digit: "4711\n" gives 4711.
  // An empty file, as between the holder's truncation and its write, gives 0.
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  long pid = 0;
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    pid = pid * 10 + (text[i] - '0');
    // Stops before the sum can overflow; a number above a thousand million is treated as unknown.
    if (pid > 1'000'000'000L) return 0;
  }
  return pid;
}

}  // namespace

namespace {

// Waits for `mode` (LOCK_EX or LOCK_SH) on `fd` up to `wait`; closes `fd` and throws when it
// cannot be had.
void Wait(int fd, int mode, const fs::path& folder, std::chrono::milliseconds wait) {
  // The steady clock is not moved by changes of the system time, so the wait keeps its length.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // LOCK_NB makes flock() return at once, which lets the loop keep its deadline. The attempt
    // comes before the deadline test, so a `wait` of zero still tries once.
    if (::flock(fd, mode | LOCK_NB) == 0) return;
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK) {
      ::close(fd);
      throw IoError("cannot lock the folder \"" + folder.string() + "\": " + std::strerror(error));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      // Must be read before the descriptor is closed.
      const long holder = RecordedHolder(fd);
      ::close(fd);
      throw FolderBusyError("the folder \"" + folder.string() + "\" is in use by another process" +
                                (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
                                "; try again when it has ended",
                            holder);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

FolderLock FolderLock::Acquire(const fs::path& folder, const std::string& name,
                               std::chrono::milliseconds wait) {
  std::error_code ec;
  // The error is dropped because the open below fails in turn and names the file.
  fs::create_directories(folder, ec);
  const fs::path file = folder / name;
  // Opened without O_TRUNC, since the lock is not held yet and truncating would wipe the current
  // holder's process id. O_CLOEXEC keeps programs started by this one from inheriting the
  // descriptor, which would hold the lock after this process has ended.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    throw IoError("cannot lock the folder \"" + folder.string() + "\": cannot open \"" + file.string() +
                  "\": " + std::strerror(errno));
  }
  Wait(fd, LOCK_EX, folder, wait);
  // Ours now: record who holds it.
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Failing to record the id is tolerated: the lock holds without it, and only the message to a
  // refused process suffers.
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return FolderLock(fd, file);
}

FolderLock FolderLock::AcquireShared(const fs::path& folder, const std::string& name,
                                     std::chrono::milliseconds wait) {
  const fs::path file = folder / name;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // An empty lock carries -1, so releasing, moving or destroying it does nothing to any
    // descriptor.
    if (errno == ENOENT) return FolderLock(-1, file);
    throw IoError("cannot lock the folder \"" + folder.string() + "\" for reading: cannot open \"" +
                  file.string() + "\": " + std::strerror(errno));
  }
  Wait(fd, LOCK_SH, folder, wait);
  return FolderLock(fd, file);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(other.fd_), file_(std::move(other.file_)) {
  // Without this the moved-from object's destructor would unlock and close the descriptor now
  // owned here.
  other.fd_ = -1;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    // Lets go of the lock held so far; overwriting `fd_` first would leak it and keep that folder
    // locked.
    Release();
    fd_ = other.fd_;
    file_ = std::move(other.file_);
    other.fd_ = -1;
  }
  return *this;
}

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
  // Makes a second call harmless, as when the destructor runs after an explicit Release.
  if (fd_ < 0) return;
  // The file stays: removing it could let a third process lock a new file while a second one
  // still waits on the old.
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace engine
