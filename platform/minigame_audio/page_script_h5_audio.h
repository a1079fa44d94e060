#pragma once
// The mini-game platforms' back-ends: every operation becomes one call through the page-script
// bridge. The three queries (and, on WeChat and Oppo, the cache size) use the bridge's query
// operations; the rest are JS_CallMethod(method, json) with the members in a fixed order. The
// pre-download, and Vivo's cache size, are answered later: the page script calls
// OnPreDownloadAudioFilesCallBack / OnGetCacheSizeCallBack on the host object (by the native
// message channel) with a JSON object repeating the request's call_back_id, and the answer
// reaches the waiting callbacks through the callback registry.
//
// Nothing is caught: a bridge failure passes out of the operation; an answer that is not an
// object, lacks a member or whose members do not read raises inside the answer operation,
// before the registry, and leaves the request's handler registered.

#include <string>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/native/native_messages.h"
#include "platform/minigame_audio/h5_audio_types.h"

namespace Orvex {

class PageScriptH5Audio : public engine::native::NativeMessageReceiver, public IOrvexH5Audio {
 public:
  void Init();

  void PreDownloadAudioFiles(const H5UrlList& urls, H5Action success, H5TextAction fail) override;
  void PrepareAudioInstance(const std::optional<std::vector<H5AudioPrepareData>>& arr) override;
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

  void OnPreDownloadAudioFilesCallBack(const std::string& json);
  bool ReceiveNativeMessage(std::string_view method, const std::string& text) override;

 protected:
  template <typename T>
  static T* Create(IH5AudioGameToJs* gameToJs) {
    engine::SceneObject* host = CreateHost();
    T* backEnd = host->template Add<T>();
    backEnd->_gameToJs = gameToJs;
    try {
      backEnd->Init();
    } catch (...) {
      DestroyHost(host);  // no half-made back-end is left to answer
      throw;
    }
    return backEnd;
  }
  static engine::SceneObject* CreateHost();
  static void DestroyHost(engine::SceneObject* host);
  void CallUrl(std::string_view method, const std::string& url);

  IH5AudioGameToJs* _gameToJs = nullptr;
};

// WeChat and Oppo: the cache size is a synchronous bridge query.
class SyncCacheSizeH5Audio : public PageScriptH5Audio {
 public:
  void GetCacheSizeAsync(H5SizeAction callback) override;
  int64_t GetCacheSize();
};

class WechatH5Audio : public SyncCacheSizeH5Audio {
 public:
  static WechatH5Audio* CreateInstance(IH5AudioGameToJs* gameToJs) { return Create<WechatH5Audio>(gameToJs); }
};

class OppoH5Audio : public SyncCacheSizeH5Audio {
 public:
  static OppoH5Audio* CreateInstance(IH5AudioGameToJs* gameToJs) { return Create<OppoH5Audio>(gameToJs); }
};

// Vivo: the cache size is asked of the page script and answered later.
class VivoH5Audio : public PageScriptH5Audio {
 public:
  static VivoH5Audio* CreateInstance(IH5AudioGameToJs* gameToJs) { return Create<VivoH5Audio>(gameToJs); }
  void GetCacheSizeAsync(H5SizeAction callback) override;
  void OnGetCacheSizeCallBack(const std::string& json);
  bool ReceiveNativeMessage(std::string_view method, const std::string& text) override;
};

}  // namespace Orvex
