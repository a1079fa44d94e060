#pragma once
// The loading task as the level sees it: a job that may take seconds and may fail (entering a
// level loads the song and the game scene), with the cancel and retry choices it offers the
// player. The tasks and the loading view that runs them are start-up's (startup/loading_task.h);
// the level request only points at the one loading its level.

#include <cstdint>

namespace Korvane {

enum class LoadingCancelMode : int32_t { NoSupport = 0, AlwaysShow = 1, ShowAfterFailed = 2 };
enum class LoadingRetryMode : int32_t { NoSupport = 0, AutoRetry3sec = 1, ManualRetry = 2 };

class ILoadingTask {
 public:
  virtual ~ILoadingTask() = default;
  virtual bool IsDone() const = 0;
  virtual LoadingCancelMode GetCancelMode() const = 0;
  virtual LoadingRetryMode GetRetryMode() const = 0;
  virtual bool ShowProcessBar() const = 0;
  virtual void Run() = 0;
  virtual void Cancel() = 0;
  virtual void Complete() = 0;
};

}  // namespace Korvane
