#pragma once
// The song clip cache: one SongClipInstance per music id, each loading its clip once (from a
// packaged clip, the song cache or a download) and handing it to everyone waiting, with
// cancellable callbacks, a progress figure and a release deferred while a load runs. A
// periodic check, when switched on, releases the clips not used recently.
//
// Answers: a load started by Request answers on a later frame (never inside the call); a
// request on an instance that already holds its clip is answered at once, and so is a
// request on a released instance (with a failure). Each queued callback runs at most once:
// a success or a failure empties both queues. A failed load leaves the instance without a
// clip and not loading; the next request starts a new load.
//
// Downloads: the remote file is fetched into memory (bounded), decoded off the main loop,
// and only a file that gives a clip longer than 0 is written to the cache, atomically
// (temporary file, then rename); a corrupt, empty or cut-off download is never cached. A
// cached file that no longer decodes is removed, so the next load fetches it again.
//
// A cache write cut short by a dying game leaves only its temporary file, which the next
// start of the cache removes.
//
// A released instance stays listed while its deferred release waits for the running load
// (requests on it fail at once); once it has unloaded, its entry is gone and a later load of
// the id starts afresh.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/net/http_client.h"
#include "framework/behaviour/action_handler.h"
#include "framework/singleton/singletons.h"
#include "gameplay/songs/clip_asset_loader.h"
#include "gameplay/songs/music_info.h"
#include "gameplay/songs/song_clip_source.h"

namespace Korvane {

// Something a loading view can read a 0…1 progress from.
class IProgressProvider {
 public:
  virtual ~IProgressProvider() = default;
  virtual float GetProgress() const = 0;
};

using ClipHandler = std::shared_ptr<Halden::ActionHandler<engine::ClipPtr>>;
using FailHandler = std::shared_ptr<Halden::ActionHandler<>>;

class SongClipInstance final : public engine::Component, public IProgressProvider {
 public:
  // A new object kept across scene loads, named with the instance prefix and the music id.
  static SongClipInstance* Create(const SongClipSource& source);

  SongClipInstance() = default;
  SongClipInstance(const SongClipInstance&) = delete;
  SongClipInstance& operator=(const SongClipInstance&) = delete;

  SongClipSource ClipInfo;
  // The loaded clip, named with the music id; null until loaded.
  engine::ClipPtr Clip;
  // The clip came from a packaged clip (dropped on unload) rather than a download
  // (whose samples are freed on unload).
  bool IsAssetFile = false;
  // True until a request finds the clip, joins a running load or a load answers; a
  // caller's time-out acts only while it holds.
  bool IsOverTime = true;

  void Request(ClipHandler loaded, FailHandler failed);
  // Releases now, or when the running load answers.
  void Release();
  // 0 after Release; the packaged load's share, or the download's.
  float GetProgress() const override;

  bool IsReleased() const { return released_; }
  bool IsLoadRunning() const { return loading_; }

 protected:
  void OnDestroyed() override;

 private:
  friend struct SongClipLoadGuard;

  void StartLoad(engine::Routine routine);
  engine::Routine IELoadClipFromHttp();
  engine::Routine IELoadClipFromAsset();
  void NotifyLoaded(engine::ClipPtr clip);
  void NotifyFailed();
  void Unload();

  std::shared_ptr<ClipAssetHandle> assetHandle_;
  engine::RoutineHandle loadRoutine_;
  bool loading_ = false;
  std::deque<ClipHandler> loadedCallbacks_;
  std::deque<FailHandler> failedCallbacks_;
  float downloadProgress_ = 0.f;
  bool released_ = false;
  bool unloaded_ = false;
};

class SongClips final : public Halden::MonoSingleton<SongClips> {
 public:
  SongIdMap<engine::Ref<SongClipInstance>> ClipInstances;
  // Music ids in order of last use, most recent last.
  std::vector<std::string> UseStatus;
  float NextCheckTime = 0.f;
  bool AutoReleaseCheckIsOn = false;

  // Gets or creates the id's instance, hands it out as the progress provider and requests
  // the clip. An id outside the catalogue is refused: an error is logged, `progress` is
  // null and the failure callback runs at once.
  void LoadClip(const std::string& musicId, ClipHandler loaded, FailHandler failed,
                IProgressProvider*& progress);
  // The id's instance, created when it has none (null for an id outside the catalogue);
  // marks the id as the most recently used.
  SongClipInstance* CreateOrGet(const std::string& musicId);
  SongClipInstance* Find(std::string_view musicId) const;
  // The id's clip is being loaded: an instance without a clip whose load runs.
  bool IsLoading(std::string_view musicId) const;
  void EnableAutoRelease();
  // Stops the periodic check and releases every clip but the preview's and the level's.
  void ReleaseAllButCurrent();
  // The periodic check itself (run every ReleaseCheckInterval seconds while switched on).
  void ReleaseUnused();

  // The client that downloads songs (made on first use, gone with the cache).
  engine::HttpClient& Http();
  // Limits of a song download (tests shorten the time-out).
  double DownloadTimeout = 0.0;  // 0: the default of SongTexts
  uint64_t MaxDownloadBytes = 0;

 protected:
  void Init() override;
  void OnUpdate() override;
  void OnDestroyed() override;

 private:
  void MoveToEnd(const std::string& musicId);

  std::unique_ptr<engine::HttpClient> http_;
};

}  // namespace Korvane
