/*
 * Decodes song clips on worker threads behind a polled handle and finds the packaged file that
 * belongs to a load path. A load goes to the installed loader if there is one, otherwise to the
 * default, which resolves the path and returns either a running decode job or one that has already
 * failed. The loader and the folder list share one function-local state, which has no lock of its
 * own.
 */
#include "gameplay/songs/clip_asset_loader.h"

#include <optional>
#include <system_error>

#include "engine/io/files.h"
#include "gameplay/songs/music_info.h"
#include "gameplay/songs/songs_texts.h"

namespace Korvane {

namespace fs = std::filesystem;

ClipDecodeJob::~ClipDecodeJob() {
  // The worker writes through this, so the members must outlive it. A job made by Failed has no
  // future to wait for, hence the valid() test.
  if (future_.valid()) future_.wait();
}

void ClipDecodeJob::Run(std::function<engine::ClipPtr()> work) {
  future_ = std::async(std::launch::async, [this, work = std::move(work)] {
    try {
      clip_ = work();
    } catch (const std::exception& e) {
      error_ = e.what();
    }
    // Must stay last: the release store publishes clip_ or error_ to a reader whose acquire load
    // sees true. A caught exception gets here too, so a failed decode also ends as done.
    done_.store(true, std::memory_order_release);
  });
}

std::shared_ptr<ClipDecodeJob> ClipDecodeJob::FromFile(fs::path path, std::string name) {
  auto job = std::make_shared<ClipDecodeJob>();
  job->Run([path = std::move(path), name = std::move(name)] {
    engine::ClipPtr clip = engine::AudioClip::FromBytes(engine::ReadFile(path), path.string());
    clip->SetName(name);
    return clip;
  });
  return job;
}

std::shared_ptr<ClipDecodeJob> ClipDecodeJob::FromBytes(std::shared_ptr<const std::string> bytes,
                                                        std::string name) {
  auto job = std::make_shared<ClipDecodeJob>();
  job->Run([bytes = std::move(bytes), name = std::move(name)] {
    return engine::AudioClip::FromBytes(*bytes, name);
  });
  return job;
}

std::shared_ptr<ClipDecodeJob> ClipDecodeJob::Failed(std::string error) {
  auto job = std::make_shared<ClipDecodeJob>();
  job->error_ = std::move(error);
  job->done_ = true;
  return job;
}

engine::ClipPtr ClipDecodeJob::Result() const {
  // Until done_ is set the worker may still be writing clip_, so it is not touched.
  if (!IsDone() || released_) return nullptr;
  return clip_;
}

std::string ClipDecodeJob::Error() const {
  if (!IsDone()) return {};
  if (released_) return "the load was released";
  return error_;
}

namespace {

struct LoaderState {
  ClipAssetLoader loader;
  std::optional<std::vector<fs::path>> folders;
};

LoaderState& State() {
  static LoaderState state;
  return state;
}

std::shared_ptr<ClipAssetHandle> DefaultLoad(const std::string& loadPath) {
  const fs::path file = ResolvePackagedClip(loadPath);
  if (file.empty())
    return ClipDecodeJob::Failed("no packaged clip for the load path \"" + loadPath + "\"");
  return ClipDecodeJob::FromFile(file, FileNameOf(loadPath));
}

}  // namespace

std::shared_ptr<ClipAssetHandle> LoadClipAsset(const std::string& loadPath) {
  return State().loader ? State().loader(loadPath) : DefaultLoad(loadPath);
}

void SetClipAssetLoader(ClipAssetLoader loader) { State().loader = std::move(loader); }

std::vector<fs::path> PackagedClipFolders() {
  if (State().folders) return *State().folders;
  return {engine::Paths::PackagedFolder() / std::string(SongTexts::PackagedClipFolder)};
}

void SetPackagedClipFolders(std::vector<fs::path> folders) {
  if (folders.empty())
    State().folders.reset();
  else
    State().folders = std::move(folders);
}

fs::path ResolvePackagedClip(const std::string& loadPath) {
  const std::string name = FileNameOf(loadPath);
  // A name that SafeFileName would alter is refused, not looked up under the altered name.
  if (name.empty() || name != engine::SafeFileName(name)) return {};
  std::error_code ec;
  // Folder order outranks extension order: every extension is tried in the first folder before the
  // second is searched.
  for (const fs::path& folder : PackagedClipFolders()) {
    for (std::string_view ext : SongTexts::PackagedClipExtensions) {
      const fs::path candidate = folder / (name + std::string(ext));
      if (fs::is_regular_file(candidate, ec)) return candidate;
    }
  }
  return {};
}

}  // namespace Korvane
