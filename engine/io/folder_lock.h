#pragma once
// An advisory lock on a folder, so that two processes never write one folder's files at once.
//
// The lock is a file in the folder ("name" given by the caller) locked with flock(2): the
// kernel drops it when the holder ends, however it ends, so a lock left by a killed process
// never blocks the next one. The holder writes its process id into the file, which lets a
// refused process name the other one. Locks are per open file: a second lock in the same
// process is refused like one in another process.

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {

// Another process holds the lock: the message names the folder and that process.
class FolderBusyError : public std::runtime_error {
 public:
  FolderBusyError(const std::string& message, long holder)
      : std::runtime_error(message), holder_(holder) {}
  // The holder's process id as it recorded it; 0 when it could not be read.
  [[nodiscard]] long Holder() const { return holder_; }

 private:
  long holder_;
};

class FolderLock {
 public:
  // Takes the lock on `folder` (created when missing), trying again for up to `wait` while
  // another process holds it. FolderBusyError when it is still held then; IoError when the
  // lock file cannot be made.
  static FolderLock Acquire(const std::filesystem::path& folder, const std::string& name,
                            std::chrono::milliseconds wait);

  // The lock for reading, for a run that writes nothing in `folder`: it waits (up to `wait`)
  // only while a writing run holds the lock, and readers share it. The folder is not created
  // and the lock file is opened for reading alone; where it is not there (a read-only folder no
  // run wrote) the lock is empty, since no run can write such a folder either.
  static FolderLock AcquireShared(const std::filesystem::path& folder, const std::string& name,
                                  std::chrono::milliseconds wait);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  [[nodiscard]] const std::filesystem::path& File() const { return file_; }
  // Lets the lock go before the object ends.
  void Release();

 private:
  FolderLock(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}
  int fd_ = -1;
  std::filesystem::path file_;
};

}  // namespace engine
