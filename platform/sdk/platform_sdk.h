#pragma once
// The SDK facade: the one entry point through which the game reaches the platform it runs on.
//
// Life of the facade (who calls in brackets):
//   Instance()              [anyone] the first access makes an engine object with the facade on
//                           it, stores it, then runs Init; an access during Init (the channel
//                           SDK's OnCreate, the archive server, a log call) gets the facade
//                           under construction
//   Init                    keeps the object across scene loads; starts the in-process cloud
//                           archive when the channel's row has no archive of its own (or the
//                           channel has no row); logs the channel; turns the developer log on
//                           when the marker file is there (Android); binds the channel SDK
//   binding                 the channel's row names a class: it is looked up in the type
//                           registry, made with its parameterless constructor and, when it is
//                           a BaseSdk, kept and given OnCreate. A class that is missing, is no
//                           channel SDK, or fails to be made or created leaves the facade
//                           without one (logged); a channel value outside the enumeration gets
//                           the fallback DemoSdk and one error line
//   afterwards              every operation forwards to the channel SDK with its arguments
//                           unchanged, or takes its own path without one; the channel SDK is
//                           never replaced
// The facade lives to the end of the process; SetInstanceNull only forgets it (tests switch
// channels so, with ResetForTests).
//
// Everything runs on the main thread. Instance takes no lock once the facade exists; the
// static events replace their subscriber lists atomically.

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/atomic_event.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "platform/sdk/base_sdk.h"
#include "platform/sdk/channel_vocabulary.h"

namespace engine {
class HttpClient;
}

namespace Orvex {

class LocalHostCloudArchiveServer;

class PlatformSdk : public engine::Component {
 public:
  struct SDKBindingItem {
    SDKBindingItem(std::string classFullName, bool isSupportCloudArchive, std::string abbreviation)
        : ClassFullName(std::move(classFullName)),
          IsSupportCloudArchive(isSupportCloudArchive),
          Abbreviation(std::move(abbreviation)) {}
    std::string ClassFullName;
    bool IsSupportCloudArchive;
    std::string Abbreviation;
  };

  PlatformSdk();
  ~PlatformSdk() override;
  PlatformSdk(const PlatformSdk&) = delete;

  // --- Lifetime and access ---
  static PlatformSdk* Instance();
  static bool HasInstance();
  static void SetInstanceNull();
  void Build() {}
  bool IsDevelopment() const { return false; }
  // The build's channel, read from the configuration on every access.
  AppChannel Channel() const;

  // --- Binding and diagnostics ---
  // One row per store channel, filled once.
  static const std::map<AppChannel, SDKBindingItem>& SdkBindings();
  static const engine::RegisteredType* GetTypeByFullName(std::string_view fullName);
  const engine::RegisteredType* GetType(std::string_view typeName) const;
  bool UseLocalHostCloudArchiveServer() const;
  void InitializeLocalHostCloudArchiveServer();
  void TryOpenDebugMode();
  // A line of the developer log: written to the engine's information log, after the facade's
  // prefix, only while LOG_MODE is on.
  static void Log(std::string_view text);
  std::string GetVersionCode() const;

  // The bound channel SDK (null: the facade takes its no-SDK paths) and the in-process
  // archive server (null: the channel's SDK serves the archive).
  BaseSdk* Sdk() const { return _sdk.get(); }
  LocalHostCloudArchiveServer* LocalHostCloudArchive() const;

  // --- Utilities ---
  // UTC seconds since 1970, truncated.
  static int64_t TimeStampNow();
  // The address format filled with `url` and the time stamp.
  std::string GetUrl(const std::string& url) const;
  // Runs `callback` once, `time` seconds of scaled game time later (never while the time scale
  // is 0). A missing callback does nothing.
  void WaitTo(float time, std::function<void()> callback);
  // Fetches a JSON object from GetUrl(url) and hands it to `complete`: an empty map on any
  // failure, a status of 400 or above, or a body that is not a JSON object. `timeOut` in
  // seconds when above 0; without one, the connect and stall limits still end the request.
  void LoadCdnConfig(const std::string& url, std::function<void(const std::map<std::string, std::any>&)> complete,
                     int timeOut);

  // --- Static events ---
  static engine::AtomicEvent<> OnVideoRewardSuccessEvent;
  static engine::AtomicEvent<bool> OnIOSPauseGameEvent;
  static engine::AtomicEvent<> OnRecordCompleteEvent;
  static engine::AtomicEvent<> OnCloudArchiveSyncBeginEvent;
  static engine::AtomicEvent<> OnCloudArchiveSyncEndEvent;
  static void InvokeIOSPauseEvent(bool isPause);
  static void InvokeOnCloudArchiveSyncBegin();
  static void InvokeOnCloudArchiveSyncEnd();

  // The developer log switch: only ever goes on (ResetForTests aside).
  static bool LOG_MODE();
  static bool UserPropertyIsEnable();
  static void SetUserPropertyIsEnable(bool enable);

  // --- Operations ---
  // Without a channel SDK: InitSdk, Login and LoginGoogle answer `fail` on a later frame.
  void InitSdk(Action success, Action fail);
  void Login(Action success, Action fail);
  void LoginGoogle(std::function<void(const std::string&, const std::string&)> success, Action fail);
  // The channel's remote configuration, raced against `timeOut` seconds of scaled time: the
  // first answer reaches `complete`, the time-out's is the empty text. Without a channel SDK
  // the empty text, before it returns.
  void RequestRemoteConfig(TextAction complete, float timeOut);
  // Without a channel SDK: the facade's own client.
  void HttpGet(const std::string& url, HttpGetSuccess success, HttpFail fail, const HttpRequestHeaders* header,
               int timeOut);
  void HttpPost(const std::string& url, const std::string& data, HttpPostSuccess success, HttpFail fail,
                const HttpRequestHeaders* header, int timeOut);
  // Network time in seconds. Without a channel SDK it declines on a later frame until the
  // server-time queries exist.
  void GetNTP(std::function<void(int64_t)> success, TextAction fail);
  // Without a channel SDK: UnKnown.
  NetworkType GetNetworkType();
  // Without a channel SDK: Unknown.
  ChannelName GetChannelName();
  // Without a channel SDK: the built-in toast overlay (blocksRaycasts has no effect there).
  int ShowToast(const std::string& text, bool blocksRaycasts, float duration);
  // Without a channel SDK: nothing.
  void NavigateToVideoView(const std::string& videoId, Action success, Action fail, Action complete);

  // --- Tests ---
  // Forgets the facade, the archive server and the toast overlay, turns the developer log
  // off, user properties on, and drops every subscriber of the static events.
  static void ResetForTests();
  // Turns the developer log on or off at once, as a marker file would (tests of the log).
  static void SetLogModeForTests(bool on);

 protected:
  void OnDestroyed() override;

 private:
  void Init();
  void BuildSdkInstance();
  void AdoptSdk(std::unique_ptr<BaseSdk> sdk, const std::string& className);
  XHttpClient* OwnHttpClient();

  static engine::Ref<PlatformSdk> _instance;
  static std::mutex _lock;

  std::unique_ptr<BaseSdk> _sdk;
  engine::Ref<LocalHostCloudArchiveServer> _localHostCloudArchiveServer;
  engine::Ref<XHttpClient> _httpClient;
  std::unique_ptr<engine::HttpClient> cdnClient_;
};

// A shortcut to the facade's toast.
class SdkToast {
 public:
  static int Toast(const std::string& text, bool blocksRaycasts, float duration);
};

}  // namespace Orvex
