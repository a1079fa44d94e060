#pragma once
// The mini-game audio module's vocabulary: the interface every back-end implements
// (IOrvexH5Audio), the page-script bridge (IH5AudioGameToJs), the prepare record, the
// page-script protocol's member and method names (H5AudioStrings) and the module's fixed texts.
//
// A clip is named by its download address: every operation on one URL addresses one clip.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Orvex {

// A failure of the module: the bridge without a page script, an unaccepted clip address.
class H5AudioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct H5AudioPrepareData {
  std::string url;
  bool isLong = false;
};

using H5Action = std::function<void()>;
using H5TextAction = std::function<void(const std::string&)>;
using H5SizeAction = std::function<void(int64_t)>;
// An absent list (as a page script would see JSON null) is std::nullopt.
using H5UrlList = std::optional<std::vector<std::string>>;

class IOrvexH5Audio {
 public:
  virtual ~IOrvexH5Audio() = default;
  virtual void PreDownloadAudioFiles(const H5UrlList& urls, H5Action success, H5TextAction fail) = 0;
  virtual void PrepareAudioInstance(const std::optional<std::vector<H5AudioPrepareData>>& arr) = 0;
  virtual void GetCacheSizeAsync(H5SizeAction callback) = 0;
  virtual void ClearCacheAudioFiles(const H5UrlList& ignores) = 0;
  virtual float GetVolume(const std::string& url) = 0;
  virtual float GetCurrentTime(const std::string& url) = 0;
  virtual float GetClipLength(const std::string& url) = 0;
  virtual void SetVolume(const std::string& url, float volume) = 0;
  virtual void SetLoop(const std::string& url, bool loop) = 0;
  virtual void Play(const std::string& url) = 0;
  virtual void Pause(const std::string& url) = 0;
  virtual void Stop(const std::string& url) = 0;
  virtual void Seek(const std::string& url, float position) = 0;
  virtual void Destroy(const std::string& url) = 0;
  virtual void PlayBgm(const std::string& url) = 0;
  virtual void StopBgm() = 0;
};

// The page script of a mini-game platform, as the game reaches it.
class IH5AudioGameToJs {
 public:
  virtual ~IH5AudioGameToJs() = default;
  virtual float JS_GetVolume(const std::string& url) = 0;
  virtual float JS_GetCurrentTime(const std::string& url) = 0;
  virtual float JS_GetClipLength(const std::string& url) = 0;
  virtual int32_t JS_GetCacheSize() = 0;
  virtual void JS_CallMethod(const std::string& method, const std::string& json) = 0;
};

// Member and method names of the page-script protocol, spelled as the page script expects.
struct H5AudioStrings {
  static constexpr std::string_view url = "url";
  static constexpr std::string_view volume = "volume";
  static constexpr std::string_view loop = "loop";
  static constexpr std::string_view position = "position";
  static constexpr std::string_view urls = "urls";
  static constexpr std::string_view options = "options";
  static constexpr std::string_view ignores = "ignores";
  static constexpr std::string_view call_back_id = "call_back_id";
  static constexpr std::string_view success = "success";
  static constexpr std::string_view size = "size";
  static constexpr std::string_view INIT = "INIT";
  static constexpr std::string_view PRE_DOWNLOAD_AUDIO_FILES = "PRE_DOWNLOAD_AUDIO_FILES";
  static constexpr std::string_view PREPARE_AUDIO_INSTANCE = "PREPARE_AUDIO_INSTANCE";
  static constexpr std::string_view SET_VOLUME = "SET_VOLUME";
  static constexpr std::string_view SET_LOOP = "SET_LOOP";
  static constexpr std::string_view PLAY = "PLAY";
  static constexpr std::string_view PAUSE = "PAUSE";
  static constexpr std::string_view STOP = "STOP";
  static constexpr std::string_view SEEK = "SEEK";
  static constexpr std::string_view DESTROY = "DESTROY";
  static constexpr std::string_view PLAY_BGM = "PLAY_BGM";
  static constexpr std::string_view STOP_BGM = "STOP_BGM";
  static constexpr std::string_view GET_CACHE_SIZE = "GET_CACHE_SIZE";
  static constexpr std::string_view CLEAR_CACHE_AUDIO = "CLEAR_CACHE_AUDIO";
};

// The module's own fixed texts.
struct H5AudioTexts {
  static constexpr std::string_view FacadeObjectName = "OrvexH5Audio";
  static constexpr std::string_view NativeObjectName = "OrvexH5AudioNative";
  // The page script addresses its answers to the object of this name.
  static constexpr std::string_view HostObjectName = "OrvexH5AudioHost";
  static constexpr std::string_view InstanceObjectPrefix = "H5Audio_";
  static constexpr std::string_view LogPrefix = "[OrvexH5Audio] ";
  static constexpr std::string_view OnPreDownloadAudioFilesCallBack = "OnPreDownloadAudioFilesCallBack";
  static constexpr std::string_view OnGetCacheSizeCallBack = "OnGetCacheSizeCallBack";
  static constexpr std::string_view PreDownloadFailed = "the page script could not download the audio files";
  // The bridge's refusals where no page script is bound (a desktop or phone build).
  static constexpr std::string_view NoScriptGetVolume = "JS_GetVolume: no mini-game page script on this platform";
  static constexpr std::string_view NoScriptGetCurrentTime =
      "JS_GetCurrentTime: no mini-game page script on this platform";
  static constexpr std::string_view NoScriptGetClipLength =
      "JS_GetClipLength: no mini-game page script on this platform";
  static constexpr std::string_view NoScriptGetCacheSize = "JS_GetCacheSize: no mini-game page script on this platform";
  static constexpr std::string_view NoScriptCallMethod = "JS_CallMethod: no mini-game page script on this platform";
  // Accepted clip extensions (lower case, the dot included): the formats engine/audio decodes.
  static constexpr std::string_view ExtensionMp3 = ".mp3";
  static constexpr std::string_view ExtensionWav = ".wav";
  static constexpr std::string_view ExtensionOgg = ".ogg";
  static constexpr std::string_view UnacceptedExtension =
      "is not an audio address this module plays (the file name must end in .mp3, .wav or .ogg)";
  static constexpr std::string_view NotAbsoluteAddress = "is not an absolute http or https address";
  static constexpr std::string_view DownloadFailed = "audio download failed: ";
  static constexpr std::string_view DownloadFailedBecause = " error: ";
  static constexpr std::string_view WriteFailed = "audio cache write failed: ";
  static constexpr std::string_view WriteFailedPath = " path: ";
  static constexpr std::string_view StatusFailed = "audio download answered with a status other than 200: ";
  static constexpr std::string_view StatusFailedCode = " status: ";
  static constexpr std::string_view LoadFailed = "audio clip load failed: ";
  static constexpr std::string_view LoadFailedBecause = " error: ";
  // A server that sends no byte for this long fails the download.
  static constexpr double StallSeconds = 60.0;
  // The whole download, however steadily bytes arrive, ends after this long.
  static constexpr double WholeSeconds = 300.0;
  static constexpr double ConnectSeconds = 15.0;
};

}  // namespace Orvex
