#pragma once
// The mini-game audio facade, reached only through OrvexH5Audio::Instance(). On first use it
// makes one back-end by the build's channel (the WeChat, Oppo and Vivo rows: the page-script
// back-end of that platform; every other channel: the engine-native one) and from then on
// hands every operation to it unchanged. Both objects survive scene loads.
//
// The facade is also the page-script bridge. A build inside a mini-game platform binds its
// page script with BindPageScript; without one (every build on this machine) each of the five
// bridge operations fails at once with H5AudioError and a fixed message of its own.

#include <memory>
#include <mutex>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/minigame_audio/h5_audio_types.h"
#include "platform/sdk/app_config.h"

namespace Orvex {

class OrvexH5Audio : public engine::Component, public IOrvexH5Audio, public IH5AudioGameToJs {
 public:
  static bool LOG_MODE;

  static OrvexH5Audio* Instance();
  static bool HasInstance() { return static_cast<bool>(_instance); }
  // The page script the bridge calls into; none: the bridge refuses.
  static void BindPageScript(std::shared_ptr<IH5AudioGameToJs> script);
  // Forgets the facade and the page script (tests; the objects stay with their engine).
  static void ResetForTests();
  // The back-end the channel picks (also what Init makes).
  enum class BackEndKind { Native, Wechat, Oppo, Vivo };
  static BackEndKind BackEndFor(AppChannel channel);
  static void Log(const std::string& content);

  void Init();
  void Build() {}
  IOrvexH5Audio* BackEnd() const { return _h5Audio; }
  int InitCount() const { return initCount_; }

  // --- IOrvexH5Audio: forwarded unchanged ---
  void PreDownloadAudioFiles(const H5UrlList& urls, H5Action success, H5TextAction fail) override {
    _h5Audio->PreDownloadAudioFiles(urls, std::move(success), std::move(fail));
  }
  void PrepareAudioInstance(const std::optional<std::vector<H5AudioPrepareData>>& arr) override {
    _h5Audio->PrepareAudioInstance(arr);
  }
  void GetCacheSizeAsync(H5SizeAction callback) override { _h5Audio->GetCacheSizeAsync(std::move(callback)); }
  void ClearCacheAudioFiles(const H5UrlList& ignores) override { _h5Audio->ClearCacheAudioFiles(ignores); }
  float GetVolume(const std::string& url) override { return _h5Audio->GetVolume(url); }
  float GetCurrentTime(const std::string& url) override { return _h5Audio->GetCurrentTime(url); }
  float GetClipLength(const std::string& url) override { return _h5Audio->GetClipLength(url); }
  void SetVolume(const std::string& url, float volume) override { _h5Audio->SetVolume(url, volume); }
  void SetLoop(const std::string& url, bool loop) override { _h5Audio->SetLoop(url, loop); }
  void Play(const std::string& url) override { _h5Audio->Play(url); }
  void Pause(const std::string& url) override { _h5Audio->Pause(url); }
  void Stop(const std::string& url) override { _h5Audio->Stop(url); }
  void Seek(const std::string& url, float position) override { _h5Audio->Seek(url, position); }
  void Destroy(const std::string& url) override { _h5Audio->Destroy(url); }
  void PlayBgm(const std::string& url) override { _h5Audio->PlayBgm(url); }
  void StopBgm() override { _h5Audio->StopBgm(); }

  // --- IH5AudioGameToJs ---
  float JS_GetVolume(const std::string& url) override;
  float JS_GetCurrentTime(const std::string& url) override;
  float JS_GetClipLength(const std::string& url) override;
  int32_t JS_GetCacheSize() override;
  void JS_CallMethod(const std::string& method, const std::string& json) override;

 private:
  static engine::Ref<OrvexH5Audio> _instance;
  static std::mutex _lock;
  static std::shared_ptr<IH5AudioGameToJs> pageScript_;
  IOrvexH5Audio* _h5Audio = nullptr;
  int initCount_ = 0;
};

}  // namespace Orvex
