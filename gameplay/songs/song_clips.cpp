/*
 * Loads song clips and shares each one among its callers. SongClips::LoadClip finds or creates the
 * id's instance, whose Request queues the handlers and starts a routine that reads a packaged
 * clip, or a cached or downloaded file. The routine ends in NotifyLoaded or NotifyFailed, which
 * empty both queues before calling anyone. The flag loading_ ties this together: Release waits for
 * the answer while it is set, so the routines clear it before they notify. SongClips keeps the
 * order of use, from which its periodic check picks the clips to let go.
 */
#include "gameplay/songs/song_clips.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "data/rules/game_config.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/io/digest.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/settings/settings.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/music_player.h"
#include "gameplay/songs/song_services.h"
#include "gameplay/songs/songs_texts.h"

namespace Korvane {

namespace {

// What a download recorded of the song it cached: "<length> <SHA-256>", kept in the stored
// settings under the cache file's name.
std::string CacheRecordKey(const std::filesystem::path& file) {
  return std::string(SongTexts::CacheRecordKeyPrefix) + file.filename().string();
}

// A 3-byte file gives "3 ", then the 64 hex digits of its SHA-256.
std::string CacheRecord(std::string_view bytes) {
  return std::to_string(bytes.size()) + " " + engine::digest::Hex(engine::digest::Sha256(bytes));
}

// Empty when `bytes`, read from the cache file, are what its download recorded; else why not.
std::string CheckCacheRecord(const std::filesystem::path& file, std::string_view bytes) {
  const std::string recorded = engine::Settings::Stored().GetString(CacheRecordKey(file));
  if (recorded.empty()) return "no download recorded it";
  const size_t space = recorded.find(' ');
  const std::string length = recorded.substr(0, space);
  // Comparing the length first gives a shortened file a clear reason without hashing it: a record
  // starting with "5000" against 4096 bytes read is refused here. A record without a space is
  // taken whole as the length, and so is refused here too.
  if (length != std::to_string(bytes.size()))
    return "it holds " + std::to_string(bytes.size()) + " bytes, its download " + length;
  if (recorded != CacheRecord(bytes)) return "its digest is not its download's";
  return {};
}

// Call this only after the file itself is written. Without a matching record, CheckCacheRecord
// refuses the file at the next load and the song is downloaded again.
void RecordCacheFile(const std::filesystem::path& file, std::string_view bytes) {
  engine::Settings& settings = engine::Settings::Stored();
  settings.SetString(CacheRecordKey(file), CacheRecord(bytes));
  settings.Flush();
}

// The record is deleted even when the file could not be removed, so a file left behind is still
// refused for want of a record.
void DropCacheFile(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  engine::Settings::Stored().Delete(CacheRecordKey(file));
}

// Empty when there is no music centre or no player; both release methods skip an empty id.
std::string CurrentPreviewMusicId() {
  if (!MusicCenter::HasInstance()) return {};
  const MusicPlayer* player = MusicCenter::Instance()->MusicPlayer;
  return player ? player->CurrentPreviewMusicId : std::string();
}

}  // namespace

// Ends a load however its routine ends: answered, or stopped early (its owner destroyed,
// Unload): the load no longer runs and a download still in flight is cancelled.
struct SongClipLoadGuard {
  // A Ref rather than a plain pointer, since the guard may be destroyed after its instance is
  // gone.
  engine::Ref<SongClipInstance> owner;
  // Filled in only when a download is sent; a packaged or cached song leaves it empty.
  engine::HttpHandle http;
  ~SongClipLoadGuard() {
    http.Cancel();
    if (SongClipInstance* o = owner.Get()) {
      o->loading_ = false;
      o->loadRoutine_ = {};
    }
  }
};

// ---- SongClipInstance -----------------------------------------------------------------------

SongClipInstance* SongClipInstance::Create(const SongClipSource& source) {
  engine::SceneObject* object =
      engine::CreateObject(std::string(SongTexts::InstancePrefix) + source.MusicId);
  object->KeepAcrossScenes();
  auto* instance = object->Add<SongClipInstance>();
  instance->ClipInfo = source;
  return instance;
}

// The handlers are queued before the state is looked at, so a clip already held, a running load
// and a new load all answer through the same two queues. On a released instance nothing is queued
// and the success handler is simply dropped.
void SongClipInstance::Request(ClipHandler loaded, FailHandler failed) {
  if (released_) {
    IsOverTime = false;
    if (failed) failed->Invoke();
    return;
  }
  if (loaded) loadedCallbacks_.push_back(std::move(loaded));
  if (failed) failedCallbacks_.push_back(std::move(failed));
  if (Clip) {
    IsOverTime = false;
    NotifyLoaded(Clip);
    return;
  }
  if (loading_) {
    IsOverTime = false;
    return;
  }
  // This must come before GetSourceType, which looks for this song in the same queue to decide
  // between Local and Http.
  GameConfig::TryAddLocalClipLoadQueue(ClipInfo);
  if (ClipInfo.GetSourceType() == ClipSourceType::Local) {
    IsAssetFile = true;
    IsOverTime = false;
    StartLoad(IELoadClipFromAsset());
  } else {
    // Unload reads this flag to decide whether the clip's samples are freed. IsOverTime is not
    // touched here; the routine clears it once decoding has ended.
    IsAssetFile = false;
    StartLoad(IELoadClipFromHttp());
  }
}

void SongClipInstance::StartLoad(engine::Routine routine) {
  // Set before StartRoutine because the routine may run to its end inside that call. Its guard
  // then clears the flag, and the finished routine's handle is not stored.
  loading_ = true;
  downloadProgress_ = 0.f;
  const engine::RoutineHandle handle = StartRoutine(std::move(routine));
  // A routine that could not start (the instance is not active) or ended at once.
  if (loading_) loadRoutine_ = handle;
  // The routine never ran, so no guard exists to clear the flag. Without this step the waiting
  // callers would get no answer, and later requests would join a load that is not there.
  if (loading_ && !handle) {
    loading_ = false;
    NotifyFailed();
  }
}

engine::Routine SongClipInstance::IELoadClipFromAsset() {
  SongClipLoadGuard guard{engine::Ref<SongClipInstance>(this), {}};
  assetHandle_ = LoadClipAsset(ClipInfo.LoadPath);
  // A copy of its own, because Unload resets the member.
  const std::shared_ptr<ClipAssetHandle> handle = assetHandle_;
  // A named wait over a plain pointer: `handle` keeps the load alive, and no temporary of
  // the co_await expression owns anything.
  engine::Until loaded([raw = handle.get()] { return raw->IsDone(); });
  co_await loaded;
  // Cleared before notifying: a handler that calls Release would otherwise defer the unload to an
  // answer that has already been given.
  loading_ = false;
  engine::ClipPtr clip = handle->Result();
  // A clip of length 0 counts as a failure, just like a missing one.
  if (clip && clip->Length() > 0.0) {
    clip->SetName(ClipInfo.MusicId);
    NotifyLoaded(std::move(clip));
  } else {
    engine::Log::Warning("song ", ClipInfo.MusicId, ": the packaged clip did not load: ",
                         handle->Error().empty() ? "it holds no sound" : handle->Error());
    NotifyFailed();
  }
}

engine::Routine SongClipInstance::IELoadClipFromHttp() {
  SongClipLoadGuard guard{engine::Ref<SongClipInstance>(this), {}};
  const std::string id = ClipInfo.MusicId;
  SongClips& clips = *SongClips::Instance();
  // 0 selects the default. The same bound applies to reading the cache and to downloading, so a
  // song that was small enough to download can also be read back under an unchanged limit.
  const uint64_t maxBytes = clips.MaxDownloadBytes > 0 ? clips.MaxDownloadBytes : SongTexts::MaxSongDownloadBytes;

  std::shared_ptr<ClipDecodeJob> job;
  std::shared_ptr<const std::string> bytes;
  // A cached song plays only when it is what its download recorded (its length and digest):
  // a file cut short or changed since is dropped and the song fetched again.
  bool save = !ClipInfo.HasCacheFile();
  if (!save) {
    std::string problem;
    try {
      auto cached = std::make_shared<std::string>(engine::ReadFile(ClipInfo.CachePath, static_cast<size_t>(maxBytes)));
      problem = CheckCacheRecord(ClipInfo.CachePath, *cached);
      if (problem.empty()) job = ClipDecodeJob::FromBytes(std::move(cached), id);
    } catch (const std::exception& e) {
      // An exception while reading becomes the problem text, so an unreadable file is dropped and
      // fetched again just like one that fails its record.
      problem = e.what();
    }
    if (!problem.empty()) {
      engine::Log::Warning("song ", id, ": the cached file is dropped and the song fetched again: ", problem);
      DropCacheFile(ClipInfo.CachePath);
      save = true;
    }
  }
  const double started = engine::time::RealtimeSinceStartup();
  // Silent for a song played from the cache. It captures `save` by reference, and the cache check
  // above has already settled that value. The time sent is seconds since `started`: 100.0 to 103.5
  // reports 3.5.
  auto report = [&](std::string_view action) {
    if (!save) return;
    SongServices::ReportCdn({id, std::string(action),
                             static_cast<float>(engine::time::RealtimeSinceStartup() - started),
                             SongServices::NetworkText()});
  };

  if (save) {
    report(SongTexts::CdnStart);
    engine::HttpRequest request;
    request.url = ClipInfo.RemoteFile;
    request.connectTimeout = SongTexts::SongConnectTimeoutSeconds;
    request.stallTimeout = SongTexts::SongStallTimeoutSeconds;
    request.timeout =
        clips.DownloadTimeout > 0.0 ? clips.DownloadTimeout : SongTexts::SongDownloadTimeoutSeconds;
    request.maxBodyBytes = maxBytes;
    // Shared with the callback, which therefore never points into this routine's frame: an answer
    // arriving after the routine was stopped still has somewhere valid to go.
    auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
    // The handle lives in the guard, so stopping the routine at any later wait cancels the
    // download.
    guard.http = clips.Http().Send(std::move(request),
                                   [answer](const engine::HttpResponse& r) { *answer = r; });
    while (!answer->has_value()) {
      // A client that went away (the cache destroyed) drops the answer.
      if (guard.http.IsDone()) break;
      downloadProgress_ = guard.http.Progress();
      co_await engine::NextFrame{};
    }
    // Covers both an answer that reports failure and no answer at all; only the first has an error
    // text of its own.
    if (!answer->has_value() || !(*answer)->Ok()) {
      const std::string why = answer->has_value() ? (*answer)->errorText : "the download was dropped";
      engine::Log::Warning("song ", id, ": the download failed: ", why);
      loading_ = false;
      report(SongTexts::CdnFailure);
      NotifyFailed();
      co_return;
    }
    // The encoded bytes are kept beside the decode job because the cache stores them as received,
    // and only after decoding has shown that they give sound.
    bytes = std::make_shared<const std::string>(std::move((*answer)->body));
    job = ClipDecodeJob::FromBytes(bytes, id);
  }

  engine::Until decoded([raw = job.get()] { return raw->IsDone(); });
  co_await decoded;
  // As with a packaged clip, the load must count as ended before anyone is notified.
  loading_ = false;
  IsOverTime = false;
  engine::ClipPtr clip = job->Result();
  if (!clip || clip->Length() <= 0.0) {
    engine::Log::Warning("song ", id, save ? ": the downloaded file" : ": the cached file",
                         " gives no sound: ", job->Error().empty() ? "it is empty" : job->Error());
    if (!save) {
      // A cache file that no longer decodes would fail every later load: drop it so that the
      // next load fetches the song again.
      DropCacheFile(ClipInfo.CachePath);
    }
    report(SongTexts::CdnFailure);
    NotifyFailed();
    co_return;
  }
  if (save) {
    try {
      // The file goes first, then its record. If the write throws, no record is made; if the game
      // stops between the two, the next load finds no matching record and downloads the song
      // again.
      engine::WriteFileAtomic(ClipInfo.CachePath, *bytes);
      RecordCacheFile(ClipInfo.CachePath, *bytes);
    } catch (const std::exception& e) {
      // The song still plays; it is fetched again next time.
      engine::Log::Warning("song ", id, ": the song cache could not be written: ", e.what());
    }
  }
  clip->SetName(id);
  downloadProgress_ = 1.f;
  report(SongTexts::CdnSuccess);
  NotifyLoaded(std::move(clip));
}

void SongClipInstance::NotifyLoaded(engine::ClipPtr clip) {
  // Stored before the released check, so that Unload finds the clip and disposes of it.
  Clip = std::move(clip);
  if (released_) {
    Unload();
    return;
  }
  // Moved to a local first: a handler that calls Request pushes onto the member queues, not onto
  // the one being walked. A moved-from deque has no guaranteed content, hence the explicit clear.
  std::deque<ClipHandler> callbacks = std::move(loadedCallbacks_);
  loadedCallbacks_.clear();
  failedCallbacks_.clear();
  for (const ClipHandler& callback : callbacks) callback->Invoke(Clip);
}

void SongClipInstance::NotifyFailed() {
  // A release that was waiting for this load is carried out now; Unload clears the waiting
  // handlers instead of invoking them.
  if (released_) {
    Unload();
    return;
  }
  std::deque<FailHandler> callbacks = std::move(failedCallbacks_);
  loadedCallbacks_.clear();
  failedCallbacks_.clear();
  for (const FailHandler& callback : callbacks) callback->Invoke();
}

// While a load runs this only sets the flag, and NotifyLoaded or NotifyFailed does the unloading.
void SongClipInstance::Release() {
  released_ = true;
  if (!loading_) Unload();
}

float SongClipInstance::GetProgress() const {
  if (released_) return 0.f;
  // The handle is set once a packaged load has begun, and a finished load reads as exactly 1
  // whatever its percentage says.
  if (assetHandle_) return assetHandle_->IsDone() ? 1.f : assetHandle_->PercentComplete();
  return downloadProgress_;
}

void SongClipInstance::Unload() {
  // Release may be called more than once, and a deferred release arrives through the notify
  // methods; the work must happen only once.
  if (unloaded_) return;
  unloaded_ = true;
  for (const ClipHandler& c : loadedCallbacks_) c->Clear();
  for (const FailHandler& c : failedCallbacks_) c->Clear();
  loadedCallbacks_.clear();
  failedCallbacks_.clear();
  if (assetHandle_) {
    assetHandle_->Release();
    assetHandle_.reset();
  }
  if (loadRoutine_) StopRoutine(loadRoutine_);
  loadRoutine_ = {};
  loading_ = false;
  if (Clip) {
    // A downloaded clip belongs to the cache: its samples go now. A packaged clip is only
    // let go (its loader owns it).
    if (!IsAssetFile) Clip->Unload();
    Clip.reset();
  }
  // Comes last because this component belongs to the object being destroyed.
  engine::Destroy(&Owner());
}

void SongClipInstance::OnDestroyed() {
  // Gone with its scene or the engine: nobody waits for an answer any more.
  for (const ClipHandler& c : loadedCallbacks_) c->Clear();
  for (const FailHandler& c : failedCallbacks_) c->Clear();
  loadedCallbacks_.clear();
  failedCallbacks_.clear();
  // Unload has already released and reset the handle if it ran, so it is not released twice.
  if (assetHandle_) assetHandle_->Release();
}

// ---- SongClips ------------------------------------------------------------------------------

void SongClips::Init() {
  MonoSingleton::Init();
  Owner().KeepAcrossScenes();
  // A game that died while it wrote a song to the cache left the song's partial temporary
  // file there: nothing reads it again, so it would only fill the disk.
  engine::RemoveLeftoverTemporaries(engine::Paths::PersistentFolder() / std::string(SongTexts::CacheFolder));
}

// A routine still waiting for a download then sees its handle done without an answer, and reports
// a failure.
void SongClips::OnDestroyed() { http_.reset(); }

engine::HttpClient& SongClips::Http() {
  if (!http_) http_ = std::make_unique<engine::HttpClient>(GetEngine());
  return *http_;
}

// Erasing first keeps the id listed once: using a in [a, b, c] gives [b, c, a]. `musicId` must not
// refer to an element of UseStatus, which the erase would shift or destroy.
void SongClips::MoveToEnd(const std::string& musicId) {
  std::erase(UseStatus, musicId);
  UseStatus.push_back(musicId);
}

// Null both for an id never listed and for one whose instance has been destroyed.
SongClipInstance* SongClips::Find(std::string_view musicId) const {
  auto it = ClipInstances.find(musicId);
  return it == ClipInstances.end() ? nullptr : it->second.Get();
}

SongClipInstance* SongClips::CreateOrGet(const std::string& musicId) {
  SongClipInstance* instance = Find(musicId);
  if (!instance) {
    const SongClipSource* source =
        MusicCenter::HasInstance() ? MusicCenter::Instance()->FindClipInfo(musicId) : nullptr;
    // Returns before MoveToEnd, so an unknown id takes no place among the recently used ones.
    if (!source) return nullptr;
    instance = SongClipInstance::Create(*source);
    // Overwrites an entry whose instance is gone, if there is one.
    ClipInstances[musicId] = engine::Ref<SongClipInstance>(instance);
  }
  MoveToEnd(musicId);
  return instance;
}

void SongClips::LoadClip(const std::string& musicId, ClipHandler loaded, FailHandler failed,
                         IProgressProvider*& progress) {
  SongClipInstance* instance = CreateOrGet(musicId);
  // Set before Request, which may call a handler before it returns. The pointer is the instance
  // itself, so it is valid only as long as the instance lives.
  progress = instance;
  if (!instance) {
    engine::Log::Error("song clips: no song ", musicId, " in the catalogue; nothing to load");
    if (failed) failed->Invoke();
    return;
  }
  instance->Request(std::move(loaded), std::move(failed));
}

bool SongClips::IsLoading(std::string_view musicId) const {
  const SongClipInstance* instance = Find(musicId);
  return instance && !instance->Clip && instance->IsLoadRunning();
}

void SongClips::EnableAutoRelease() { AutoReleaseCheckIsOn = true; }

void SongClips::ReleaseAllButCurrent() {
  AutoReleaseCheckIsOn = false;
  UseStatus.clear();
  // The list is rebuilt from just these two ids, so everything else loses its recent-use standing.
  // Unlike ReleaseUnused, this method leaves the entries in ClipInstances.
  for (const std::string& id : {CurrentPreviewMusicId(), SongServices::LevelMusicId()})
    if (!id.empty()) UseStatus.push_back(id);
  // Collected first and released afterwards, so nothing a release sets off can disturb the walk
  // over the map.
  std::vector<SongClipInstance*> release;
  for (const auto& [id, ref] : ClipInstances)
    if (SongClipInstance* instance = ref.Get())
      if (std::find(UseStatus.begin(), UseStatus.end(), id) == UseStatus.end())
        release.push_back(instance);
  for (SongClipInstance* instance : release) instance->Release();
}

void SongClips::ReleaseUnused() {
  // Moving the preview's and the level's ids to the end protects them from the trim below, which
  // cuts from the front. If KeptClipCount were 3, [a, b, c, d] with a as the preview would become
  // [b, c, d, a] and then [c, d, a], and b would be released.
  for (const std::string& id : {CurrentPreviewMusicId(), SongServices::LevelMusicId()}) {
    if (id.empty()) continue;
    if (auto it = std::find(UseStatus.begin(), UseStatus.end(), id); it != UseStatus.end())
      UseStatus.erase(it);
    UseStatus.push_back(id);
  }
  if (UseStatus.size() > SongTexts::KeptClipCount)
    UseStatus.erase(UseStatus.begin(),
                    UseStatus.end() - static_cast<std::ptrdiff_t>(SongTexts::KeptClipCount));
  std::vector<SongClipInstance*> release;
  for (auto it = ClipInstances.begin(); it != ClipInstances.end();) {
    if (std::find(UseStatus.begin(), UseStatus.end(), it->first) != UseStatus.end()) {
      ++it;
      continue;
    }
    if (SongClipInstance* instance = it->second.Get()) release.push_back(instance);
    // The entry goes even when a running load defers the release, so a later request for the id
    // gets a new instance. Entries whose instance is already gone are removed here too.
    it = ClipInstances.erase(it);
  }
  for (SongClipInstance* instance : release) instance->Release();
}

void SongClips::OnUpdate() {
  if (!AutoReleaseCheckIsOn) return;
  // Despite its name this counts the seconds since the last check, not a moment in time. It stands
  // still while the check is off and carries on from there when switched on again.
  NextCheckTime += static_cast<float>(GetEngine().Time().Delta());
  if (NextCheckTime > SongTexts::ReleaseCheckInterval) {
    ReleaseUnused();
    NextCheckTime = 0.f;
  }
}

}  // namespace Korvane
