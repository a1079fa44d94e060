#pragma once
// Work on files started on a worker thread ahead of the code that needs its result: a start-up
// reads and parses what it will build later while its other steps wait on the disk. The next
// Take of the same key gets the result, or its error, once; a read that nobody takes is waited
// for when another Start replaces it, or when the program ends.

#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace engine {

template <typename T>
class ReadAhead {
 public:
  // Starts `work` on a worker thread for `key`. Without a thread to be had, nothing starts and
  // the next Take finds nothing: the caller then does the work itself.
  void Start(std::string key, std::function<T()> work) {
    std::future<T> next;
    try {
      next = std::async(std::launch::async, std::move(work));
    } catch (const std::system_error&) {
      return;
    }
    std::future<T> previous;  // waited for here, outside the lock
    const std::lock_guard<std::mutex> guard(mutex_);
    previous = std::exchange(pending_, std::move(next));
    key_ = std::move(key);
  }

  // The result of the work started for `key`, waiting for it if need be, or nothing when no
  // work of that key is waiting to be taken. The work's exception is thrown here.
  std::optional<T> Take(std::string_view key) {
    std::future<T> taken;
    {
      const std::lock_guard<std::mutex> guard(mutex_);
      if (!pending_.valid() || key_ != key) return std::nullopt;
      taken = std::move(pending_);
    }
    return taken.get();
  }

 private:
  std::mutex mutex_;
  std::string key_;
  std::future<T> pending_;
};

}  // namespace engine
