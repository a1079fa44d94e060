/*
 * Chains the catalog requests so that each starts in the completion callback of the one before,
 * then polls the download through timed callbacks until it ends. Whichever stage stops the run
 * goes through Finish, which settles the shared Task and raises OnDone. The callbacks carry a copy
 * of the alive flag beside `this` and test it before touching a member, because they can fire
 * after the object is destroyed.
 */
#include "startup/download_task.h"

#include "engine/io/log.h"
#include "framework/timers/timer_manager.h"
#include "startup/aa_downloader.h"

namespace Korvane {

DownloadTask::DownloadTask(std::function<void(int64_t)> start, std::function<void(engine::DownloadStatus)> downloading,
                           std::function<void(ResultState)> done, std::vector<std::string> keys)
    : Keys(std::move(keys)) {
  if (start) handlers_.push_back(OnStart.Subscribe(std::move(start)));
  if (downloading) handlers_.push_back(OnDownloading.Subscribe(std::move(downloading)));
  if (done) handlers_.push_back(OnDone.Subscribe(std::move(done)));
}

DownloadTask::DownloadTask(std::vector<std::string> keys) : Keys(std::move(keys)) {}

DownloadTask::~DownloadTask() { *alive_ = false; }

void DownloadTask::Release() {
  handlers_.clear();
  OnStart.Clear();
  OnDownloading.Clear();
  OnDone.Clear();
}

std::string DownloadTask::DisplayDownloadSize() const { return DisplaySize(DownloadSize); }

// The result is stored before OnDone is raised and `done` is set after it, so a handler that looks
// at the task sees the result but not yet `done`. Releasing comes last because it clears OnDone
// itself.
void DownloadTask::Finish(const std::shared_ptr<Task>& task, ResultState result, bool release) {
  task->result = result;
  OnDone.Raise(result);
  task->done = true;
  if (release) Release();
}

std::shared_ptr<const DownloadTask::Task> DownloadTask::Download(int delayMs, bool release) {
  auto task = std::make_shared<Task>();
  engine::AssetCatalog& catalog = engine::AssetCatalog::Current();
  std::shared_ptr<bool> alive = alive_;
  // Every stage that fails ends the task with Fail.
  engine::AsyncHandle init = catalog.InitializeAsync();
  init.OnCompleted([this, alive, task, init, &catalog, delayMs, release] {
    if (!*alive) return;
    if (!init.Succeeded()) return Finish(task, ResultState::Fail, release);
    auto locations = catalog.LoadResourceLocationsAsync(Keys, engine::MergeMode::Union);
    locations.OnCompleted([this, alive, task, locations, &catalog, delayMs, release] {
      if (!*alive) return;
      if (!locations.Succeeded()) return Finish(task, ResultState::Fail, release);
      // Shared ownership keeps the vector behind the span alive until the size callback has run.
      auto found = std::make_shared<std::vector<engine::ResourceLocation>>(locations.Result());
      auto size = catalog.GetDownloadSizeAsync(std::span<const engine::ResourceLocation>(*found));
      size.OnCompleted([this, alive, task, size, found, &catalog, delayMs, release] {
        if (!*alive) return;
        if (!size.Succeeded()) return Finish(task, ResultState::Fail, release);
        // Ends before OnStart is raised and without the delay, so listeners get OnDone alone and
        // DownloadSize keeps its earlier value.
        if (size.Result() <= 0) return Finish(task, ResultState::AlreadyExist, release);
        DownloadSize = size.Result();
        OnStart.Raise(DownloadSize);
        engine::Log::Info("download: ", DisplayDownloadSize(), " to download");
        engine::AsyncHandle download =
            catalog.DownloadDependenciesAsync(std::span<const engine::ResourceLocation>(*found), false);
        PollDownload(task, download, delayMs, release);
      });
    });
  });
  return task;
}

void DownloadTask::PollDownload(const std::shared_ptr<Task>& task, engine::AsyncHandle download, int delayMs,
                                bool release) {
  std::shared_ptr<bool> alive = alive_;
  if (download.IsValid() && !download.IsDone()) {
    Halden::TimerManager::Instance()->WaitUnScaleUpdateTimeToDo(kPollSeconds, [this, alive, task, download, delayMs, release] {
      if (!*alive) return;
      // Checked again because the download may have ended during the wait; the next PollDownload
      // call then reports the result instead.
      if (download.IsValid() && !download.IsDone()) OnDownloading.Raise(download.GetDownloadStatus());
      PollDownload(task, download, delayMs, release);
    });
    return;
  }
  const ResultState result = download.Succeeded() ? ResultState::Succeeded : ResultState::Fail;
  auto report = [this, alive, task, download, result, release]() mutable {
    if (!*alive) return;
    download.Release();
    Finish(task, result, release);
  };
  // A delayMs of 500 waits 0.5 s; zero or less reports within this call.
  if (delayMs > 0)
    Halden::TimerManager::Instance()->WaitUnScaleUpdateTimeToDo(static_cast<float>(delayMs) / 1000.f, report);
  else
    report();
}

}  // namespace Korvane
