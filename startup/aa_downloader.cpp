/*
 * Runs a chain over the asset catalogue in which each step starts from the completion of the one
 * before, and a failed step ends the run with its own error type. Each completion first checks
 * that the downloader still exists and that its run is the newest, so a late answer changes
 * nothing. Progress takes another path: the frame event calls Poll, which reads the handle the
 * chain has stored.
 */
#include "startup/aa_downloader.h"

#include <algorithm>
#include <cstdio>

#include "engine/io/log.h"
#include "framework/timers/timer_manager.h"

namespace Korvane {

std::string DownloadNumber(double value) {
  // The largest byte count shown in MB is "8796093022208.00", 16 characters, so size texts fit the
  // buffer.
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string DisplaySize(int64_t bytes) {
  // 1536 bytes pass this test and stop at the next: 1536 / 1024 prints as "1.50 KB".
  if (bytes < AADownloader::KB_SIZE) return std::to_string(bytes) + " B";
  if (bytes < AADownloader::MB_SIZE)
    return DownloadNumber(static_cast<float>(bytes) / static_cast<float>(AADownloader::KB_SIZE)) + " KB";
  return DownloadNumber(static_cast<float>(bytes) / static_cast<float>(AADownloader::MB_SIZE)) + " MB";
}

std::shared_ptr<AADownloader> AADownloader::CreateInstance(std::vector<std::string> keys, engine::MergeMode mode) {
  auto downloader = std::make_shared<AADownloader>(engine::AssetCatalog::Current());
  downloader->Keys = std::move(keys);
  downloader->MergeMode = mode;
  return downloader;
}

AADownloader::AADownloader(engine::AssetCatalog& catalog) : catalog_(catalog) {
  frame_ = Halden::TimerManager::Instance()->UpdateEvent.Subscribe([this] { Poll(); });
}

// Pending completions hold their own reference to this flag, so they can still read it after the
// object is gone.
AADownloader::~AADownloader() {
  *alive_ = false;
  ClearAllEvent();
}

void AADownloader::SubscribeListener(IAADownloaderListener& listener) {
  listener_.push_back(OnStart.Subscribe([&listener] { listener.OnAADownloaderStart(); }));
  listener_.push_back(OnSuccess.Subscribe([&listener] { listener.OnAADownloadeSuccess(); }));
  listener_.push_back(OnDownloading.Subscribe([&listener](float p) { listener.OnAADownloading(p); }));
  listener_.push_back(OnError.Subscribe([&listener](AADownloaderErrorType t) { listener.OnAADownloaderError(t); }));
}

void AADownloader::ClearAllEvent() {
  listener_.clear();
  OnStart.Clear();
  OnSuccess.Clear();
  OnDownloading.Clear();
  OnError.Clear();
}

// 0.5 gives -1.5 and is clamped to 0; 0.9 gives about 0.5.
float AADownloader::Progress(float completion) { return std::clamp((completion - 0.8f) / (1.f - 0.8f), 0.f, 1.f); }

void AADownloader::StartDownload() {
  DownloadSize = 0;
  _isDownloading = false;
  _currentDownloadHandle = {};
  // Answers of an earlier run that is still in flight are dropped.
  const int run = ++run_;
  std::shared_ptr<bool> alive = alive_;
  // `alive` is tested first, because `run_` may be read only while the object exists.
  auto current = [this, alive, run] { return *alive && run_ == run; };
  OnStart.Raise();
  engine::AsyncHandle init = catalog_.InitializeAsync();
  init.OnCompleted([this, init, current] {
    if (!current()) return;
    if (!init.Succeeded()) return Fail(AADownloaderErrorType::InitializeAsync);
    engine::ValueHandle<int64_t> size = catalog_.GetDownloadSizeAsync(Keys);
    size.OnCompleted([this, size, current] {
      if (!current()) return;
      if (!size.Succeeded()) return Fail(AADownloaderErrorType::GetDownloadSizeAsync);
      DownloadSize = size.Result();
      // With nothing to fetch the run succeeds here, without a download and without any progress
      // event.
      if (DownloadSize < 1) return Succeed();
      engine::AsyncHandle download = catalog_.DownloadDependenciesAsync(Keys, engine::MergeMode::Union, true);
      // Set before the completion is attached, so that the reset in Succeed or Fail comes last.
      _isDownloading = true;
      _currentDownloadHandle = download;
      download.OnCompleted([this, download, current] {
        if (!current()) return;
        if (download.Succeeded()) Succeed();
        else Fail(AADownloaderErrorType::DownloadDependenciesAsync);
      });
    });
  });
}

void AADownloader::Poll() {
  if (_isDownloading && _currentDownloadHandle.IsValid())
    OnDownloading.Raise(Progress(_currentDownloadHandle.PercentComplete()));
}

// The state is cleared before the event, so a handler that starts a new run does not have it wiped
// afterwards.
void AADownloader::Fail(AADownloaderErrorType type) {
  _isDownloading = false;
  _currentDownloadHandle = {};
  engine::Log::Warning("downloader: failed (", static_cast<int32_t>(type), ")");
  OnError.Raise(type);
}

void AADownloader::Succeed() {
  _isDownloading = false;
  _currentDownloadHandle = {};
  OnSuccess.Raise();
}

}  // namespace Korvane
