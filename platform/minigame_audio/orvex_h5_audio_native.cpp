/*
 * Keeps one playback object per URL and fills it from a disk cache in stages that hand over to
 * each other. An operation finds or makes the instance; a cached file goes straight to the
 * decoder, while a missing one goes through a shared download task, the HTTP client and the writer
 * first, and the task's success listeners then start the decode. Work on the two workers carries
 * its results in shared values, and its completions come back through OnUpdate, so the maps are
 * touched on the main loop only. Completions hold weak references and check them, because the
 * component or an instance may be gone by then.
 */
#include "platform/minigame_audio/orvex_h5_audio_native.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/io/digest.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/net/http_client.h"
#include "platform/google/serial_worker.h"
#include "platform/web/x_http_client.h"

namespace Orvex {
namespace fs = std::filesystem;

namespace {

// Both limits are shared by the whole process and copied into a request when it is built, so a
// change reaches later downloads and not those under way.
double g_stallSeconds = H5AudioTexts::StallSeconds;
double g_wholeSeconds = H5AudioTexts::WholeSeconds;

// The last name of the address's path: what follows the path (a query, "?t=1", or a
// fragment) is not part of it.
std::string FileNamePart(const std::string& url) {
  const std::string path = url.substr(0, url.find_first_of("?#"));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A temporary of an atomic write ("name.tmp-<pid>-<n>"): never a cached clip.
bool IsTemporaryName(const std::string& name) { return name.find(".tmp-") != std::string::npos; }

}  // namespace

OrvexH5AudioNative::OrvexH5AudioNative()
    : writer_(std::make_unique<SerialWorker>()), decoder_(std::make_unique<SerialWorker>()) {}

// Defined here and not in the header, where HttpClient and SerialWorker are only declared:
// unique_ptr needs the complete types to delete them.
OrvexH5AudioNative::~OrvexH5AudioNative() = default;

OrvexH5AudioNative* OrvexH5AudioNative::CreateInstance() {
  const fs::path folder = GetCacheFolderPath();
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Runs before this back-end and its writer exist, so it cannot take a temporary that one of its
  // own writes still needs.
  if (!ec) engine::RemoveLeftoverTemporaries(folder);
  engine::SceneObject* object = engine::CreateObject(std::string(H5AudioTexts::NativeObjectName));
  return object->Add<OrvexH5AudioNative>();
}

fs::path OrvexH5AudioNative::GetCacheFolderPath() {
  // Read each time: the persistent folder is a setting of the run (and of each test).
  return engine::Paths::PersistentFolder() / std::string(CACHE_FOLDER_NAME);
}

// Used to turn a URL into a file name, not to protect anything. The text is hashed as given, so
// two addresses that differ only in their query get two cache files.
std::string OrvexH5AudioNative::EncryptMD5(const std::string& s) { return engine::digest::Md5Hex(s); }

// Looks at the last dot of the file name and ignores case: "Theme.V2.OGG" gives ".ogg". A name
// without a dot gives an empty extension and ends in the exception, like any unlisted one.
H5AudioType OrvexH5AudioNative::GetAudioType(const std::string& url) {
  const std::string name = FileNamePart(url);
  const size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == H5AudioTexts::ExtensionMp3) return H5AudioType::MPEG;
  if (extension == H5AudioTexts::ExtensionWav) return H5AudioType::WAV;
  if (extension == H5AudioTexts::ExtensionOgg) return H5AudioType::OGGVORBIS;
  throw H5AudioError(engine::RedactUrl(url) + " " + std::string(H5AudioTexts::UnacceptedExtension));
}

void OrvexH5AudioNative::SetStallLimitSeconds(double seconds) {
  g_stallSeconds = seconds > 0 ? seconds : H5AudioTexts::StallSeconds;
}

void OrvexH5AudioNative::SetWholeLimitSeconds(double seconds) {
  g_wholeSeconds = seconds > 0 ? seconds : H5AudioTexts::WholeSeconds;
}

fs::path OrvexH5AudioNative::GetCacheFilePath(const std::string& url) const {
  return GetCacheFolderPath() / EncryptMD5(url);
}

// A file whose status cannot be read counts as not cached, since the error code form returns false
// instead of throwing.
bool OrvexH5AudioNative::HasCacheFilePath(const std::string& url) const {
  std::error_code ec;
  return fs::is_regular_file(GetCacheFilePath(url), ec);
}

// Returns bytes, and 0 when the folder does not exist. A file that disappears during the walk is
// skipped; an error of the walk itself ends it with the total so far. Temporaries of running
// writes are counted too.
int64_t OrvexH5AudioNative::GetCacheSize() const {
  const fs::path folder = GetCacheFolderPath();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return 0;
  int64_t total = 0;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::error_code sizeError;
    if (it->is_regular_file(sizeError)) {
      const auto size = it->file_size(sizeError);
      if (!sizeError) total += static_cast<int64_t>(size);
    }
  }
  return total;
}

engine::HttpClient& OrvexH5AudioNative::Client() {
  if (!client_) client_ = std::make_unique<engine::HttpClient>(GetEngine());
  return *client_;
}

// A download stays in the task map until its completion is delivered, which includes the write to
// disk. The decoder is asked separately because a load begins after its task has left the map.
bool OrvexH5AudioNative::Busy() const {
  return !_downloadTask.empty() || writer_->Busy() || decoder_->Busy() || refusing_ > 0;
}

void OrvexH5AudioNative::OnUpdate() {
  // The writer goes first: a finished write completes its task, whose listener may queue a decode
  // before the decoder is drained in the same frame.
  writer_->Drain();
  decoder_->Drain();
}

void OrvexH5AudioNative::OnDestroyed() {
  client_.reset();  // what is in flight is dropped
}

// --- Instances and downloads ---------------------------------------------------------------------

H5AudioInstance* OrvexH5AudioNative::FindAudio(const std::string& url) const {
  // An entry may outlive its object. The reference then yields null, so callers see the URL as
  // never named and CreateOrGetAudio replaces the entry.
  auto it = Audios.find(url);
  return it == Audios.end() ? nullptr : it->second.Get();
}

H5AudioInstance* OrvexH5AudioNative::CreateOrGetAudio(const std::string& url, bool isLong) {
  if (H5AudioInstance* existing = FindAudio(url)) return existing;
  H5AudioInstance* instance = H5AudioInstance::CreateInstance(url, isLong, &GetTransform());
  // Must come before the load below, because LoadAudioClip looks in this map for the instance that
  // is asking.
  Audios[url] = engine::Ref<H5AudioInstance>(instance);
  if (HasCacheFilePath(url)) {
    LoadAudioClip(url, isLong);
  } else {
    // The task may already be running, for instance from a pre-download; the listener then simply
    // joins it.
    CreateOrGetDownloadTask(url)->AddSuccessListener([this, url, isLong] { LoadAudioClip(url, isLong); });
  }
  return instance;
}

std::shared_ptr<H5AudioDownloadTask> OrvexH5AudioNative::CreateOrGetDownloadTask(const std::string& url) {
  auto it = _downloadTask.find(url);
  if (it != _downloadTask.end()) return it->second;
  auto task = std::make_shared<H5AudioDownloadTask>(url);
  // Entered before the download starts, so that later requests find it and OnDownloadTaskComplete
  // can look it up.
  _downloadTask[url] = task;
  IEDownloadAudio(url);
  return task;
}

// Ends in OnDownloadTaskComplete on each path while the component lives: refused address,
// transport error, wrong status, failed write or success. A new early exit must do the same, or
// the task stays in the map and later requests for the URL join a download that never ends.
void OrvexH5AudioNative::IEDownloadAudio(const std::string& url) {
  std::string refusal;
  if (!XHttpClient::IsAbsoluteHttpUrl(url)) {
    refusal = engine::RedactUrl(url) + " " + std::string(H5AudioTexts::NotAbsoluteAddress);
  } else {
    try {
      GetAudioType(url);
    } catch (const H5AudioError& e) {
      refusal = e.what();
    }
  }
  if (!refusal.empty()) {
    // Failed on the next frame, so that the listeners added after this call hear of it.
    engine::Log::Info(H5AudioTexts::LogPrefix, refusal);
    ++refusing_;
    engine::Ref<OrvexH5AudioNative> self(this);
    GetEngine().Post([self, url, refusal] {
      if (OrvexH5AudioNative* me = self.Get()) {
        --me->refusing_;
        me->OnDownloadTaskComplete(url, false, refusal);
      }
    });
    return;
  }

  engine::HttpRequest request;
  request.method = engine::HttpMethod::Get;
  request.url = url;
  request.connectTimeout = H5AudioTexts::ConnectSeconds;
  request.stallTimeout = g_stallSeconds;
  request.timeout = g_wholeSeconds;
  engine::Ref<OrvexH5AudioNative> self(this);
  Client().Send(std::move(request), [self, url](const engine::HttpResponse& response) {
    OrvexH5AudioNative* me = self.Get();
    if (!me) return;
    const std::string shown = engine::RedactUrl(url);
    // Only failures without a usable status stop here. An HTTP status error passes on to the next
    // check, which words its message with the code.
    if (!response.Ok() && response.error != engine::HttpError::Status) {
      engine::Log::Error(H5AudioTexts::LogPrefix, H5AudioTexts::DownloadFailed, shown,
                         H5AudioTexts::DownloadFailedBecause, response.errorText);
      me->OnDownloadTaskComplete(url, false, response.errorText);
      return;
    }
    // Stricter than a general success test: a 204 or 206 is refused as well, because an empty or
    // partial body would otherwise be cached as the whole clip.
    if (response.status != 200) {
      const std::string text = std::string(H5AudioTexts::StatusFailed) + shown +
                               std::string(H5AudioTexts::StatusFailedCode) + std::to_string(response.status);
      engine::Log::Info(H5AudioTexts::LogPrefix, text);
      me->OnDownloadTaskComplete(url, false, text);
      return;
    }
    // Written off the main loop: a temporary file, flushed, renamed into the cache.
    auto body = std::make_shared<std::string>(response.body);
    // Worked out on the main loop and captured, so the worker does not read the folder setting and
    // a later change of it cannot redirect this write.
    const fs::path path = me->GetCacheFilePath(url);
    auto written = std::make_shared<bool>(false);
    me->writer_->Enqueue(
        [body, path, written] {
          try {
            std::error_code ec;
            // The folder may have been removed since start-up. The error code is not examined, as
            // the write that follows decides the outcome.
            fs::create_directories(path.parent_path(), ec);
            engine::WriteFileAtomic(path, *body);
            *written = true;
          } catch (const std::exception&) {
            *written = false;
          }
        },
        [self, url, path, written, shown] {
          OrvexH5AudioNative* again = self.Get();
          if (!again) return;
          if (*written) {
            again->OnDownloadTaskComplete(url, true, std::string());
          } else {
            const std::string text = std::string(H5AudioTexts::WriteFailed) + shown +
                                     std::string(H5AudioTexts::WriteFailedPath) + path.string();
            engine::Log::Info(H5AudioTexts::LogPrefix, text);
            again->OnDownloadTaskComplete(url, false, text);
          }
        });
  });
}

void OrvexH5AudioNative::OnDownloadTaskComplete(const std::string& url, bool success, const std::string& error) {
  auto it = _downloadTask.find(url);
  // A task is completed once; a second report for the same URL finds no entry and does nothing.
  if (it == _downloadTask.end()) return;
  std::shared_ptr<H5AudioDownloadTask> task = it->second;
  // Removed before the listeners run, so a listener that asks for the same URL gets a fresh task
  // and not this finished one. The local shared pointer keeps the task alive meanwhile.
  _downloadTask.erase(it);
  task->InvokeComplete(success, error);
}

void OrvexH5AudioNative::LoadAudioClip(const std::string& url, bool /*isLong*/) {
  // The instance that asked: a clip that arrives after it was destroyed (and perhaps named
  // again, with a load of its own) is freed rather than bound twice.
  engine::Ref<H5AudioInstance> asker;
  if (auto it = Audios.find(url); it != Audios.end()) asker = it->second;
  const fs::path path = GetCacheFilePath(url);
  auto clip = std::make_shared<engine::ClipPtr>();
  auto error = std::make_shared<std::string>();
  auto corrupt = std::make_shared<bool>(false);
  // Clips are decoded whole, on the worker: engine/audio has no streamed clips, and a whole
  // decode off the main loop keeps the frames as smooth.
  decoder_->Enqueue(
      [url, path, clip, error, corrupt] {
        try {
          // Called only for its exception; the type it returns is not used.
          GetAudioType(url);
          // The file can vanish between queueing and reading, for example through
          // ClearCacheAudioFiles. That is reported as an error but not as corruption.
          std::optional<std::string> bytes = engine::TryReadFile(path);
          if (!bytes) {
            *error = "the cached file " + path.string() + " is gone";
            return;
          }
          *clip = engine::AudioClip::FromBytes(*bytes, FileNamePart(url));
        } catch (const engine::AudioError& e) {
          *error = e.what();
          *corrupt = true;
        } catch (const std::exception& e) {
          *error = e.what();
        }
      },
      [self = engine::Ref<OrvexH5AudioNative>(this), url, asker, path, clip, error, corrupt] {
        OrvexH5AudioNative* me = self.Get();
        if (!me) return;
        // Set only by a decoder error. A missing file, a refused extension or another exception
        // leaves the cache as it is.
        if (*corrupt) {
          // A file that does not decode is dropped, so the next operation on the URL fetches it again.
          std::error_code ec;
          fs::remove(path, ec);
        }
        me->OnAudioClipLoadComplete(url, asker, *clip != nullptr, *clip, *error);
      });
}

void OrvexH5AudioNative::OnAudioClipLoadComplete(const std::string& url, const engine::Ref<H5AudioInstance>& asker,
                                                 bool success, engine::ClipPtr clip, const std::string& error) {
  if (!success) {
    engine::Log::Info(H5AudioTexts::LogPrefix, H5AudioTexts::LoadFailed, engine::RedactUrl(url),
                      H5AudioTexts::LoadFailedBecause, error);
    return;
  }
  H5AudioInstance* instance = FindAudio(url);
  // Compares identity, not just the URL. If the sound was destroyed and named again while
  // decoding, the asker is null and the new instance is not, so this clip is unloaded and the new
  // instance waits for its own.
  if (instance && asker.Get() == instance) {
    instance->BindClip(std::move(clip));
  } else {
    clip->Unload();  // destroyed in the meantime
  }
}

// --- The interface -------------------------------------------------------------------------------

void OrvexH5AudioNative::PreDownloadAudioFiles(const H5UrlList& urls, H5Action success, H5TextAction fail) {
  std::vector<std::string> missing;
  if (urls)
    for (const std::string& url : *urls)
      if (!HasCacheFilePath(url)) missing.push_back(url);
  // An absent list, an empty one and one that is fully cached all succeed at once, before this
  // method returns.
  if (missing.empty()) {
    if (success) success();
    return;
  }
  // The listeners share ownership of the batch, which keeps it alive until the last download has
  // reported.
  auto batch = std::make_shared<H5AudioPreDownloadInstance>(missing, std::move(success), std::move(fail));
  for (const std::string& url : missing) {
    auto task = CreateOrGetDownloadTask(url);
    task->AddSuccessListener([batch, url] { batch->OnDownloadTaskSuccess(url); });
    task->AddFailListener([batch, url](const std::string& error) { batch->OnDownloadTaskFail(url, error); });
  }
}

void OrvexH5AudioNative::PrepareAudioInstance(const std::optional<std::vector<H5AudioPrepareData>>&) {}

void OrvexH5AudioNative::GetCacheSizeAsync(H5SizeAction callback) {
  if (callback) callback(GetCacheSize());
}

void OrvexH5AudioNative::ClearCacheAudioFiles(const H5UrlList& ignores) {
  // Cached files carry no URL, so the addresses to keep are hashed and compared as file names.
  // With no list, every finished file goes.
  std::set<std::string> keep;
  if (ignores)
    for (const std::string& url : *ignores) keep.insert(EncryptMD5(url));
  const fs::path folder = GetCacheFolderPath();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  // Collected first and removed afterwards, so that the walk does not run over a folder that is
  // changing under it.
  std::vector<fs::path> doomed;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::string name = it->path().filename().string();
    // A write in progress keeps its temporary; a dead one's is removed when the cache opens.
    if (keep.count(name) || IsTemporaryName(name)) continue;
    doomed.push_back(it->path());
  }
  for (const fs::path& path : doomed) {
    std::error_code removeError;
    fs::remove(path, removeError);
    if (removeError) engine::Log::Warning(H5AudioTexts::LogPrefix, "could not remove ", path.string(), ": ",
                                          removeError.message());
  }
}

// Queries go through CreateOrGetAudio as well, so merely asking for the volume of an unknown URL
// creates its instance and starts the fetch.
float OrvexH5AudioNative::GetVolume(const std::string& url) { return CreateOrGetAudio(url, true)->GetVolume(); }
float OrvexH5AudioNative::GetCurrentTime(const std::string& url) {
  return CreateOrGetAudio(url, true)->GetCurrentTime();
}
float OrvexH5AudioNative::GetClipLength(const std::string& url) { return CreateOrGetAudio(url, true)->GetClipLength(); }
void OrvexH5AudioNative::SetVolume(const std::string& url, float volume) {
  CreateOrGetAudio(url, true)->SetVolume(volume);
}
void OrvexH5AudioNative::SetLoop(const std::string& url, bool loop) { CreateOrGetAudio(url, true)->SetLoop(loop); }
void OrvexH5AudioNative::Play(const std::string& url) { CreateOrGetAudio(url, true)->Play(); }
void OrvexH5AudioNative::Pause(const std::string& url) { CreateOrGetAudio(url, true)->Pause(); }
void OrvexH5AudioNative::Stop(const std::string& url) { CreateOrGetAudio(url, true)->Stop(); }
void OrvexH5AudioNative::Seek(const std::string& url, float position) {
  CreateOrGetAudio(url, true)->Seek(position);
}

void OrvexH5AudioNative::Destroy(const std::string& url) {
  // Taken off the music list even when no instance exists; otherwise StopBgm would call Stop on it
  // and thereby create it again.
  std::erase(Bgms, url);
  auto it = Audios.find(url);
  if (it == Audios.end()) return;
  engine::Ref<H5AudioInstance> instance = it->second;
  Audios.erase(it);
  if (H5AudioInstance* live = instance.Get()) live->DestroyInstance();
}

// Keeps one music track playing. With A playing, PlayBgm(B) makes the list [A, B], stops A and
// starts B; calling it again for B changes nothing while B plays. Looping is switched on only when
// a URL joins the list, so a later SetLoop(false) holds.
void OrvexH5AudioNative::PlayBgm(const std::string& url) {
  if (std::find(Bgms.begin(), Bgms.end(), url) == Bgms.end()) {
    Bgms.push_back(url);
    CreateOrGetAudio(url, true)->SetLoop(true);
  }
  const std::vector<std::string> bgms = Bgms;
  for (const std::string& u : bgms) {
    // Only looked up, so an older track whose instance is gone is skipped and not downloaded
    // again.
    H5AudioInstance* instance = FindAudio(u);
    if (!instance) continue;
    if (u != url && instance->IsPlaying()) Stop(u);
    if (u == url && !instance->IsPlaying()) Play(u);
  }
}

// The URLs stay on the list after stopping; only Destroy takes them off.
void OrvexH5AudioNative::StopBgm() {
  const std::vector<std::string> bgms = Bgms;
  for (const std::string& u : bgms) Stop(u);
}

}  // namespace Orvex
