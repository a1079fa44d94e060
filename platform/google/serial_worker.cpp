/*
 * Runs queued jobs one at a time on a background thread and holds their completions until the
 * owner drains them. One mutex guards the queue, the finished list and both flags; it is released
 * around each job and each completion, so either may call Enqueue. A stop takes effect only once
 * the queue is empty.
 */
#include "platform/google/serial_worker.h"

#include <exception>

#include "engine/io/log.h"

namespace Orvex {

// thread_ is declared last, so everything Run touches is already constructed when the thread
// starts.
SerialWorker::SerialWorker() : thread_([this] { Run(); }) {}

SerialWorker::~SerialWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SerialWorker::Enqueue(std::function<void()> job, std::function<void()> completion) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(job), std::move(completion)});
  }
  wake_.notify_one();
}

size_t SerialWorker::Drain() {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(done_);
  }
  for (auto& completion : ready)
    if (completion) completion();
  return ready.size();
}

void SerialWorker::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !running_; });
}

bool SerialWorker::Busy() const {
  std::lock_guard lock(mutex_);
  return !queue_.empty() || running_ || !done_.empty();
}

void SerialWorker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) {
      if (stop_) return;
      continue;
    }
    Item item = std::move(queue_.front());
    queue_.pop_front();
    running_ = true;
    lock.unlock();
    try {
      if (item.job) item.job();
    } catch (const std::exception& e) {
      // The failure ends here: the loop goes on, and the completion is still handed over as after
      // a success.
      engine::Log::Error("background job failed: ", e.what());
    }
    lock.lock();
    running_ = false;
    if (!stop_) done_.push_back(std::move(item.completion));
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace Orvex
