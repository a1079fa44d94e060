#pragma once
// The start-up asset downloader: initialises the content catalogue, asks how many bytes the
// keys still need, downloads them, and reports start, progress, success or a typed error to its
// listeners. Nothing retries inside; the splash screen starts a new run 3 s after an error.
//
// Progress is the facility's completion fraction mapped so that it stays 0 until 80 % and then
// runs linearly to 1 (the facility's first 80 % is its own bookkeeping).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/catalog.h"
#include "engine/core/event.h"

namespace Korvane {

enum class AADownloaderErrorType : int32_t {
  InitializeAsync = 1001,
  GetDownloadSizeAsync = 1002,
  DownloadDependenciesAsync = 1003,
  LoadResourceLocationsAsync = 1004,  // never raised
};

class IAADownloaderListener {
 public:
  virtual ~IAADownloaderListener() = default;
  virtual void OnAADownloaderStart() = 0;
  virtual void OnAADownloadeSuccess() = 0;
  virtual void OnAADownloaderError(AADownloaderErrorType type) = 0;
  virtual void OnAADownloading(float progress) = 0;
};

// "N B", "N.NN KB", "N.NN MB" for a byte count (the formats of the download texts).
std::string DisplaySize(int64_t bytes);
// The percentage or size number as the download texts print it ("42.50").
std::string DownloadNumber(double value);

class AADownloader {
 public:
  static constexpr int32_t KB_SIZE = 1024;
  static constexpr int32_t MB_SIZE = 1048576;

  std::vector<std::string> Keys;
  engine::MergeMode MergeMode = engine::MergeMode::Union;
  int64_t DownloadSize = 0;

  engine::Event<> OnStart;
  engine::Event<AADownloaderErrorType> OnError;
  engine::Event<> OnSuccess;
  engine::Event<float> OnDownloading;

  // A downloader of the keys over the current catalogue; it polls its progress each frame
  // (the timer service's frame event).
  static std::shared_ptr<AADownloader> CreateInstance(std::vector<std::string> keys, engine::MergeMode mode);
  explicit AADownloader(engine::AssetCatalog& catalog);
  ~AADownloader();

  // The listener's four operations on the four events (the listener must outlive them, or
  // ClearAllEvent first).
  void SubscribeListener(IAADownloaderListener& listener);
  void StartDownload();
  std::string DisplayDownloadSize() const { return DisplaySize(DownloadSize); }
  void DownloadStart() { OnStart.Raise(); }
  void ClearAllEvent();
  bool IsDownloading() const { return _isDownloading; }

  // The progress reported for a completion fraction.
  static float Progress(float completion);

 private:
  void Fail(AADownloaderErrorType type);
  void Succeed();
  void Poll();

  engine::AssetCatalog& catalog_;
  bool _isDownloading = false;
  engine::AsyncHandle _currentDownloadHandle;
  int run_ = 0;
  std::vector<engine::Subscription> listener_;
  engine::Subscription frame_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Korvane
