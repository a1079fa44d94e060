#pragma once
// Progress of a run of steps, as the task queue reports it to loading views.

#include <functional>

namespace Halden {

class ProgressChangedArg {
 public:
  ProgressChangedArg() = default;
  explicit ProgressChangedArg(int taskCount) : TaskCount(taskCount) {}

  void UpdateProgress(int doneCount, int totalCount) {
    DoneCount = doneCount;
    TaskCount = totalCount;
  }
  void UpdateProgress(int doneCount) { DoneCount = doneCount; }

  // 0 without steps, 1 when every step is done, else the share done. Steps added while a
  // queue runs may push DoneCount past TaskCount, and the share past 1.
  float Percent() const {
    if (TaskCount < 1) return 0.f;
    if (DoneCount == TaskCount) return 1.f;
    return static_cast<float>(DoneCount) / static_cast<float>(TaskCount);
  }

  int TaskCount = 0;
  int DoneCount = 0;
};

// Receives progress: the object reporting it (the queue) and the record.
using ProgressChangedDelegate = std::function<void(const void* sender, const ProgressChangedArg& arg)>;

}  // namespace Halden
