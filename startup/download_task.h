#pragma once
// Downloads the asset groups behind a set of keys as one task: the keys resolved to resource
// locations, their size reported at the start, the raw download status while it runs (polled
// every 20 ms), and one result at the end, optionally after a delay so that a progress display
// can show completion. A failed stage ends the task with Fail; nothing to download is
// AlreadyExist.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/catalog.h"
#include "engine/core/event.h"

namespace Korvane {

class DownloadTask {
 public:
  static constexpr int32_t KB_SIZE = 1024;
  static constexpr int32_t MB_SIZE = 1048576;
  static constexpr float kPollSeconds = 0.02f;

  enum class ResultState : int32_t { Succeeded = 0, Fail = 1, AlreadyExist = 2 };

  // What Download returns: done once the result has been reported.
  struct Task {
    bool done = false;
    ResultState result = ResultState::Fail;
  };

  std::vector<std::string> Keys;
  engine::Event<int64_t> OnStart;
  engine::Event<engine::DownloadStatus> OnDownloading;
  engine::Event<ResultState> OnDone;
  int64_t DownloadSize = 0;

  DownloadTask(std::function<void(int64_t)> start, std::function<void(engine::DownloadStatus)> downloading,
               std::function<void(ResultState)> done, std::vector<std::string> keys);
  explicit DownloadTask(std::vector<std::string> keys);
  ~DownloadTask();

  // Starts on the current catalogue; the result comes `delayMs` of unscaled time after the
  // download ends (at once when nothing needs downloading).
  std::shared_ptr<const Task> Download(int delayMs, bool release);
  void Release();
  std::string DisplayDownloadSize() const;

 private:
  void Finish(const std::shared_ptr<Task>& task, ResultState result, bool release);
  void PollDownload(const std::shared_ptr<Task>& task, engine::AsyncHandle download, int delayMs, bool release);

  std::vector<engine::Subscription> handlers_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Korvane
