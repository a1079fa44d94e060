#pragma once
// Loading song clips off the main loop: the handle of an asynchronous clip load, the decode
// job that fills one on a worker thread, and the packaged-clip loader that the clip cache
// uses for songs shipped with the game.
//
// A handle is polled on the main loop (IsDone, PercentComplete); its result is read there
// once it is done. The default packaged-clip loader finds a packaged clip by the last
// component of its load path in the packaged clip folders and decodes it; the composition
// may replace it (by the addressable asset loader, once there is one).

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace Korvane {

class ClipAssetHandle {
 public:
  virtual ~ClipAssetHandle() = default;
  virtual bool IsDone() const = 0;
  // 0…1; 1 once done.
  virtual float PercentComplete() const = 0;
  // The clip once done; null when the load failed or the handle was released.
  virtual engine::ClipPtr Result() const = 0;
  // Why the load failed; empty on success.
  virtual std::string Error() const = 0;
  // Drops the result (a load still running finishes and is thrown away).
  virtual void Release() = 0;
};

// Decodes on a worker thread. Destroying the job waits for a decode still running.
class ClipDecodeJob final : public ClipAssetHandle {
 public:
  static std::shared_ptr<ClipDecodeJob> FromFile(std::filesystem::path path, std::string name);
  static std::shared_ptr<ClipDecodeJob> FromBytes(std::shared_ptr<const std::string> bytes,
                                                  std::string name);
  // A job that has already failed (the answer is still read from the next frame on).
  static std::shared_ptr<ClipDecodeJob> Failed(std::string error);

  ClipDecodeJob() = default;
  ~ClipDecodeJob() override;
  ClipDecodeJob(const ClipDecodeJob&) = delete;
  ClipDecodeJob& operator=(const ClipDecodeJob&) = delete;

  bool IsDone() const override { return done_.load(std::memory_order_acquire); }
  float PercentComplete() const override { return IsDone() ? 1.f : 0.f; }
  engine::ClipPtr Result() const override;
  std::string Error() const override;
  void Release() override { released_ = true; }

 private:
  void Run(std::function<engine::ClipPtr()> work);

  std::future<void> future_;
  std::atomic<bool> done_{false};
  bool released_ = false;
  engine::ClipPtr clip_;  // written by the worker before done_
  std::string error_;
};

// Starts loading the packaged clip at a load path (a table's LoadPath).
using ClipAssetLoader = std::function<std::shared_ptr<ClipAssetHandle>(const std::string&)>;
std::shared_ptr<ClipAssetHandle> LoadClipAsset(const std::string& loadPath);
// Replaces the loader; an empty one restores the default.
void SetClipAssetLoader(ClipAssetLoader loader);

// Folders searched by the default loader: by default the packaged folder's songs folder; the
// composition adds the build's generated songs folder (TONERUN_GENERATED_DIR/songs).
std::vector<std::filesystem::path> PackagedClipFolders();
void SetPackagedClipFolders(std::vector<std::filesystem::path> folders);
// The packaged clip file of a load path, or empty when none is found. Only the last path
// component is used, so content text never reaches outside those folders.
std::filesystem::path ResolvePackagedClip(const std::string& loadPath);

}  // namespace Korvane
