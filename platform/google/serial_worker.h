#pragma once
// One background thread that runs jobs in the order they were queued, and hands each job's
// completion back to the main loop: Drain (called once a frame by the owner) runs the
// completions of the jobs that have finished, in order. Destroying the worker finishes the jobs
// already queued (a queued write of player data is never dropped) and drops their completions.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Orvex {

class SerialWorker {
 public:
  SerialWorker();
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // `job` runs on the worker's thread; `completion` (may be empty) on the main loop, after it.
  void Enqueue(std::function<void()> job, std::function<void()> completion = {});
  // Runs the finished jobs' completions; returns how many ran.
  size_t Drain();
  // Blocks until every queued job has run (tests and shutdown; never on the main loop's path).
  void WaitIdle();
  // Jobs queued or running, and completions not yet drained.
  bool Busy() const;

 private:
  struct Item {
    std::function<void()> job;
    std::function<void()> completion;
  };
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Item> queue_;
  std::vector<std::function<void()>> done_;
  bool running_ = false;  // a job is running
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace Orvex
