#pragma once
// The engine-native mini-game audio back-end: downloads each clip once into a cache folder of
// the persistent data folder ("_orvex_h5_audio/<lower-case hex MD5 of the URL's UTF-8>", no
// extension, the body byte for byte), decodes the cached file with engine/audio and plays it
// through one H5AudioInstance per URL. An operation may name a clip before it is there: the
// instance is made at once, the fetch runs in the background, and playback waits in the
// instance until the clip is bound. Requests for one URL share one download.
//
// Downloads use engine/net (status 200 only, its body limit, the connect limit and a 60 s
// stall limit; nothing is retried). The body is written to a temporary file and renamed into
// the cache off the main loop, so a cut-off write never counts as cached; a cached file that
// fails to decode is removed, so the next operation on its URL fetches it again. Decoding
// runs off the main loop too and is completed on it.
//
// Accepted clip addresses: an absolute http or https URL whose file-name part (after the last
// slash) ends in .mp3, .wav or .ogg, the formats engine/audio decodes. Query text after the
// file name defeats the extension. Any other address fails its download task on the next
// frame, so its listeners and any pre-download batch holding it hear of it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/minigame_audio/h5_audio_instance.h"
#include "platform/minigame_audio/h5_audio_types.h"

namespace engine {
class HttpClient;
}

namespace Orvex {

class SerialWorker;

enum class H5AudioType { MPEG, WAV, OGGVORBIS };

class OrvexH5AudioNative : public engine::Component, public IOrvexH5Audio {
 public:
  static constexpr std::string_view CACHE_FOLDER_NAME = "_orvex_h5_audio";

  OrvexH5AudioNative();
  ~OrvexH5AudioNative() override;

  // Makes the cache folder when missing and the back-end on an object of its own.
  static OrvexH5AudioNative* CreateInstance();
  static std::filesystem::path GetCacheFolderPath();
  static std::string EncryptMD5(const std::string& s);
  // H5AudioError naming the URL when its extension is not accepted.
  static H5AudioType GetAudioType(const std::string& url);
  // A stall limit other than 60 s (tests); 0 or less: the default again.
  static void SetStallLimitSeconds(double seconds);
  // A limit on the whole download other than 300 s (tests); 0 or less: the default again.
  static void SetWholeLimitSeconds(double seconds);

  std::filesystem::path GetCacheFilePath(const std::string& url) const;
  bool HasCacheFilePath(const std::string& url) const;
  int64_t GetCacheSize() const;

  H5AudioInstance* CreateOrGetAudio(const std::string& url, bool isLong);
  std::shared_ptr<H5AudioDownloadTask> CreateOrGetDownloadTask(const std::string& url);

  // --- IOrvexH5Audio ---
  void PreDownloadAudioFiles(const H5UrlList& urls, H5Action success, H5TextAction fail) override;
  void PrepareAudioInstance(const std::optional<std::vector<H5AudioPrepareData>>& arr) override;
  void GetCacheSizeAsync(H5SizeAction callback) override;
  void ClearCacheAudioFiles(const H5UrlList& ignores) override;
  float GetVolume(const std::string& url) override;
  float GetCurrentTime(const std::string& url) override;
  float GetClipLength(const std::string& url) override;
  void SetVolume(const std::string& url, float volume) override;
  void SetLoop(const std::string& url, bool loop) override;
  void Play(const std::string& url) override;
  void Pause(const std::string& url) override;
  void Stop(const std::string& url) override;
  void Seek(const std::string& url, float position) override;
  void Destroy(const std::string& url) override;
  void PlayBgm(const std::string& url) override;
  void StopBgm() override;

  // For checks: the instance of a URL (none when never named or destroyed), downloads and
  // decodes still running.
  H5AudioInstance* FindAudio(const std::string& url) const;
  size_t DownloadsInFlight() const { return _downloadTask.size(); }
  bool Busy() const;
  const std::vector<std::string>& BgmUrls() const { return Bgms; }

 protected:
  void OnUpdate() override;
  void OnDestroyed() override;

 private:
  void IEDownloadAudio(const std::string& url);
  void LoadAudioClip(const std::string& url, bool isLong);
  void OnDownloadTaskComplete(const std::string& url, bool success, const std::string& error);
  void OnAudioClipLoadComplete(const std::string& url, const engine::Ref<H5AudioInstance>& asker, bool success,
                               engine::ClipPtr clip, const std::string& error);
  engine::HttpClient& Client();

  std::map<std::string, engine::Ref<H5AudioInstance>> Audios;
  std::map<std::string, std::shared_ptr<H5AudioDownloadTask>> _downloadTask;
  std::vector<std::string> Bgms;  // a set, in the order the URLs were first played
  std::unique_ptr<engine::HttpClient> client_;
  std::unique_ptr<SerialWorker> writer_;
  std::unique_ptr<SerialWorker> decoder_;
  size_t refusing_ = 0;  // failures of refused addresses still to be delivered
};

}  // namespace Orvex
