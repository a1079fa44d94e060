#pragma once
// The channel SDK of the PavliGoogle builds. It does little itself: each request goes to the
// store SDK's native side through the activity wrapper (ads through the ad bridge), and the
// native side answers by messages to the receiver (PavliGoogleCallback), whose handlers this
// class registers when it is created.
//
// Life (who calls in brackets):
//   OnCreate        [the facade, once] binds the activity (a missing player class fails the
//                   creation: the facade goes on without a channel SDK), makes the persistent
//                   receiver object and the cloud archive store, sends the SDK-created event
//   operations      [the facade] one log line, then the native call; a native call that fails
//                   is caught, written as one error line and answered with the operation's
//                   decline (nothing, false, UnKnown, the empty text, the failure callback)
//   answers         [native messages on the main loop] login, remote configuration, archive,
//                   pack answers; each request's callbacks are called at most once
//
// Login: Login and LoginGoogle make the same native request. The login answer settles the
// latest Login, the Google-login answer the latest LoginGoogle; a failure of either calls the
// latest failure callback. A request unanswered for 30 s of real time fails once; a later
// answer still sets the archive user but calls nothing. A uid that is absent, empty or the
// no-account marker is no archive user; any other initialises the archive store for it (a
// login for another user re-initialises it for that user).
//
// Asset packs: an answer with the success code names its pack in the data; the pack's files
// are copied into RuntimePathRoot off the main loop (a file whose copy has the same MD5 is
// skipped) and the requester's callback follows on the main loop. Every answer reaches the
// callback, in the order the answers came, after an error line when the data or the copy
// failed. A pack name or a file that would leave RuntimePathRoot is refused.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "platform/google/android_bridge.h"
#include "platform/google/pavli_cloud_archive_loader.h"
#include "platform/google/pavli_google_callback.h"
#include "platform/google/serial_worker.h"
#include "platform/sdk/ad_result_handler.h"
#include "platform/sdk/base_sdk.h"

namespace Orvex {

class PavliGoogleSdkFrame;

// The event message of Track.
struct SdkEventPayload {
  std::string eventName;
  engine::OrderedJson data = engine::OrderedJson::object();
  int32_t level = 0;
};

class PavliGoogleSdk : public BaseSdk {
 public:
  using BaseSdk::DotEvent;
  using BaseSdk::DoEventMultiple;
  using BaseSdk::SetUserProperty;
  using BaseSdk::UmaTrackEvent;

  PavliGoogleSdk();
  ~PavliGoogleSdk() override;

  void OnCreate() override;
  void InitSdk(Action success, Action fail) override;
  void Login(Action success, Action fail) override;
  void LoginGoogle(std::function<void(const std::string&, const std::string&)> success, Action fail) override;
  void Track(const std::string& eventName, const KVItems& items, EventLevel level) override;
  void TrackUserProperty(const KVItems& items) override;
  void RequestRemoteConfig(TextAction complete) override;
  NetworkType GetNetworkType() override;
  bool IsEURegion() override;
  bool IsSupportPrivacyBtn() override;
  void ShowPrivacy() override;
  void OpenStore(const std::string& pkm) override;
  void OpenReview() override;
  void OpenNativeReview() override;
  void OpenPhoneSettings() override;
  void OpenWifiSettings() override;
  void PhoneVibrate(const std::string& type) override;
  void CloudArchive_Initialize(Action success, TextAction fail) override;
  void CloudArchive_GetKeys(std::function<void(const CloudArchiveGetKeysResult&)> success, TextAction fail) override;
  void CloudArchive_GetData(const std::string& key, std::function<void(const CloudArchiveGetDateResult&)> success,
                            TextAction fail) override;
  void CloudArchive_SetData(const std::string& key, int64_t version, const std::string& content) override;
  void CloudArchive_UploadSync() override;
  void RequestAssetDelivery(const std::string& packName,
                            std::function<void(const std::string&, const std::string&)> action) override;
  void CancelPack(const std::string& packName) override;
  void RemovePack(const std::string& packName) override;
  std::string GetAssetPath(const std::string& packName) override;

  // Ads: each request goes to the native ad bridge; the native side's ad events come back
  // through OnAdResult. A rewarded video has one outcome: a reward is its success; a close
  // without a reward waits VideoCloseGraceSeconds of real time for a late reward, then fails.
  // Reward and close events after the outcome call nothing.
  void ShowVideo(const std::string& sceneName, Action success, Action fail) override;
  bool HasVideo() override;
  void ShowInters(const std::string& sceneName, Action onClose) override;
  void ShowInterstitial(const std::string& sceneName, Action onShow, Action onClose) override;
  // The native side has no interstitial readiness query: always true.
  bool HasInters() override;
  void ShowBanner(BannerType bannerType) override;
  void HideBanner() override;
  void ShowBigNative(const std::string& scene) override;
  void ShowNativeAd(const std::string& scene) override;
  void HideBigNative() override;
  void HideNative() override;
  bool HasBigNative() override;
  bool HasNative() override;
  void ShowTemplateAd(const std::string& scene) override;
  void HideTemplateAd() override;
  bool GetTemplateAdFlag() override;
  // The rectangle in fractions of the screen, y from the top; sent in percent, y from the bottom.
  void ShowPatchAd(const std::string& scene, PatchAdType type, float xNormalize, float yNormalize,
                   float widthNormalize, float heightNormalize) override;
  void HidePatchAd() override;
  bool GetPatchAdFlag() override;
  // The JSON text ShowPatchAd sends.
  static std::string PatchAdPayload(const std::string& scene, PatchAdType type, float xNormalize, float yNormalize,
                                    float widthNormalize, float heightNormalize);
  bool VideoOutcomePending() const { return static_cast<bool>(_onVideoDelegate); }

  static void Log(std::string_view content);
  void TrackPlatformSdkEvent(std::string_view eventName);
  static double GetTimeStampNow();
  static bool IsLoginFailed(const PavliLoginResult& result);
  // The bag as Track sends it: keys by their text (the later of two equal texts wins, in the
  // first one's place), an absent value as 1, numbers as numbers, anything else its text.
  static engine::OrderedJson ToEventData(const KVItems& items);

  // The answer handlers (the receiver calls them).
  void OnLoginResult(const std::optional<PavliLoginResult>& result);
  void OnSilentlyLoginResult(const std::optional<PavliLoginResult>& result);
  void OnRemoteConfigResult(const std::string& config);
  void OnArchiveResult(const PavliGameResult& result);
  void OnAdResult(const PavliAdResult& result);
  void OnFetchPadResult(const OptText& code, const OptText& data);

  void LoadCloudArchive();
  void SaveCloudArchive(const std::string& data);

  // The pack's files under `from` copied into `to`, skipping those whose copy has the same MD5;
  // what lies outside `from` or would land outside `to` is refused. Returns the number copied;
  // engine::IoError on a failure (what was copied before stays).
  static size_t CopyFolderIfNoExistsOrMD5NoMatch(const std::filesystem::path& from, const std::filesystem::path& to);
  static bool PadFileIsMatch(const std::filesystem::path& filePath1, const std::filesystem::path& filePath2);
  // The pack named in a success answer's data; none when no piece names one, or the name is
  // not one safe folder name.
  static std::optional<std::string> PackNameOf(const std::string& data);

  PavliCloudArchiveLoader* ArchiveLoader() const { return _archiveLoader.Get(); }
  PavliGoogleCallback* Receiver() const { return _callback.Get(); }
  const std::string& UserId() const { return _userId; }
  // Waits for the pack copies, then runs what they finished (tests, benchmarks).
  void SettlePacks();
  bool PacksBusy() const { return _packWorker && (_packWorker->Busy() || _packAnswersPending > 0); }

  std::unique_ptr<AndroidPlayerInstance> PlayerJava;

 private:
  struct LoginWait {
    bool pending = false;
    double deadline = 0.0;
  };
  double Now() const;
  void OnFrame();
  // Runs a call to the native side; a failure is written as one error line and answers false.
  template <typename Fn>
  bool Player(std::string_view operation, Fn&& call);

  engine::Ref<PavliGoogleCallback> _callback;
  engine::Ref<PavliGoogleSdkFrame> _frame;
  Action _loginSuccess;
  Action _loginFail;
  std::function<void(const std::string&, const std::string&)> _loginGoogleSuccess;
  LoginWait _loginWait;
  LoginWait _googleWait;
  TextAction _remoteConfigResult;
  std::string _userId;
  engine::Ref<PavliCloudArchiveLoader> _archiveLoader;
  std::function<void(const std::string&, const std::string&)> _requestAssetDeliveryResult;
  int _packAnswersPending = 0;
  std::unique_ptr<SerialWorker> _packWorker;
  void ShowNativeKind(std::string_view operation, const std::string& scene);
  void HideNativeKind(std::string_view operation);
  bool HasNativeKind(std::string_view operation);
  void SettleVideo(bool rewarded);

  PavliAdBridge _adBridge;
  std::function<void(bool)> _onVideoDelegate;
  bool _videoRewardFag = false;
  // When a close without a reward fails the video, unless a reward comes first.
  std::optional<double> _videoFailAt;
  Action _intersShowDelegate;
  Action _intersCloseDelegate;
  IADResultHandlerInvoker* _bannerHandler = nullptr;
  IADResultHandlerInvoker* _interHandler = nullptr;
  IADResultHandlerInvoker* _videoHandler = nullptr;
  IADResultHandlerInvoker* _bigNativeHandler = nullptr;
};

}  // namespace Orvex
