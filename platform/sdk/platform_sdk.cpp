/*
 * Makes the facade on first access, sets it up and binds its channel SDK, and carries its version
 * text, delayed calls and configuration fetch. Init runs in a fixed order (channel-name source,
 * archive server, developer log, channel SDK), so the SDK's creation hook finds the others in
 * place. The channel read from AppConfig picks a row of SdkBindings, whose class name leads
 * through the type registry to AdoptSdk, which fills _sdk. The facade reference, the events and
 * the user-property switch are static and outlast a facade, which is why ResetForTests has to put
 * them back.
 */
#include "platform/sdk/platform_sdk.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/net/http_client.h"
#include "platform/archive/archive_texts.h"
#include "platform/archive/local_host_cloud_archive.h"
#include "platform/sdk/app_config.h"
#include "platform/sdk/demo_sdk.h"
#include "platform/sdk/platform_log.h"
#include "platform/sdk/platform_sdk_hooks.h"
#include "platform/sdk/sdk_texts.h"
#include "platform/sdk/toast_gui.h"
#include "platform/web/http_api.h"
#include "platform/web/web_texts.h"

namespace Orvex {

namespace {

std::atomic<bool> g_userPropertyIsEnable{true};

// Only the first occurrence is replaced, and a text without the mark comes back unchanged: "a %s
// b" with mark "%s" and value "X" gives "a X b".
std::string ReplaceFirst(std::string_view text, std::string_view mark, std::string_view value) {
  std::string out(text);
  if (const size_t at = out.find(mark); at != std::string::npos) out.replace(at, mark.size(), value);
  return out;
}

std::string Lower(std::string text) {
  // The cast to unsigned char matters: std::tolower is undefined for a negative char other than
  // EOF, which bytes above 127 are where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The callback is taken by value so that the coroutine's frame owns it while suspended; a
// reference would dangle once WaitTo returns.
engine::Routine IeWaitTo(float time, std::function<void()> callback) {
  co_await engine::Seconds(time);
  callback();
}

}  // namespace

engine::Ref<PlatformSdk> PlatformSdk::_instance;
// Guards only the making of the facade in Instance; HasInstance and SetInstanceNull do not take
// it.
std::mutex PlatformSdk::_lock;
engine::AtomicEvent<> PlatformSdk::OnVideoRewardSuccessEvent;
engine::AtomicEvent<bool> PlatformSdk::OnIOSPauseGameEvent;
engine::AtomicEvent<> PlatformSdk::OnRecordCompleteEvent;
engine::AtomicEvent<> PlatformSdk::OnCloudArchiveSyncBeginEvent;
engine::AtomicEvent<> PlatformSdk::OnCloudArchiveSyncEndEvent;

// Defined here rather than in the header, which only forward-declares engine::HttpClient:
// destroying the unique_ptr to it needs the complete type.
PlatformSdk::PlatformSdk() = default;
PlatformSdk::~PlatformSdk() = default;

// --- Lifetime ----------------------------------------------------------------------------------

PlatformSdk* PlatformSdk::Instance() {
  // Checked again under the lock, because another thread may have made the facade between this
  // test and taking the lock.
  if (PlatformSdk* existing = _instance.Get()) return existing;
  std::lock_guard lock(_lock);
  if (PlatformSdk* existing = _instance.Get()) return existing;
  engine::SceneObject* object = engine::CreateObject(std::string(SdkTexts::FacadeObjectName));
  auto* facade = object->Add<PlatformSdk>();
  // Stored before Init: what Init calls sees this facade, never a second one.
  _instance = engine::Ref<PlatformSdk>(facade);
  // The lock is still held here and std::mutex is not recursive, so a nested Instance call must
  // return at the first check; that works only because _instance is already set.
  facade->Init();
  return facade;
}

bool PlatformSdk::HasInstance() { return static_cast<bool>(_instance); }

// Drops the reference without destroying the scene object, so the next Instance call makes a
// second object and runs Init again.
void PlatformSdk::SetInstanceNull() { _instance.Reset(); }

AppChannel PlatformSdk::Channel() const { return AppConfig::CHANNEL(); }

void PlatformSdk::Init() {
  Owner().KeepAcrossScenes();
  // The layer's small pieces ask the facade for the store sub-channel through this seam.
  FacadeChannelNameSource() = [] {
    // HasInstance is asked first so that a mere question about the sub-channel never creates a
    // facade.
    return PlatformSdk::HasInstance() ? PlatformSdk::Instance()->GetChannelName() : ChannelName::Unknown;
  };
  InitializeLocalHostCloudArchiveServer();
  const AppChannel channel = Channel();
  engine::Log::Info(SdkTexts::ChannelLine, Halden::EnumToString(channel));
  // Comes before BuildSdkInstance so that developer log lines written from the channel SDK's
  // OnCreate are already let through.
  TryOpenDebugMode();
  BuildSdkInstance();
}

void PlatformSdk::OnDestroyed() {
  cdnClient_.reset();  // what it has in flight is dropped
}

// --- Binding -----------------------------------------------------------------------------------

const std::map<AppChannel, PlatformSdk::SDKBindingItem>& PlatformSdk::SdkBindings() {
  // Filled once by the lambda on first use; emplace keeps the first row if a channel were listed
  // twice.
  static const std::map<AppChannel, SDKBindingItem> bindings = [] {
    std::map<AppChannel, SDKBindingItem> rows;
    for (const SdkTexts::BindingRow& row : SdkTexts::BindingRows)
      rows.emplace(row.channel, SDKBindingItem(std::string(row.classFullName), row.isSupportCloudArchive,
                                               std::string(row.abbreviation)));
    return rows;
  }();
  return bindings;
}

const engine::RegisteredType* PlatformSdk::GetTypeByFullName(std::string_view fullName) {
  return engine::TypeRegistry::Current().GetTypeByFullName(fullName);
}

const engine::RegisteredType* PlatformSdk::GetType(std::string_view typeName) const {
  // The registry is both the platform's direct lookup and the search over the program's
  // classes: every class found by name is registered there.
  return GetTypeByFullName(typeName);
}

bool PlatformSdk::UseLocalHostCloudArchiveServer() const {
  const auto& rows = SdkBindings();
  const auto it = rows.find(Channel());
  // The end test must come first, since a channel without a row has nothing to dereference. A row
  // with IsSupportCloudArchive true gives false here, and then LocalHostCloudArchive answers null.
  return it == rows.end() || !it->second.IsSupportCloudArchive;
}

void PlatformSdk::InitializeLocalHostCloudArchiveServer() {
  if (!UseLocalHostCloudArchiveServer()) return;
  Log(std::string(SdkTexts::ArchiveServerLine) + Halden::EnumToString(Channel()));
  LocalHostCloudArchiveServer* server = LocalHostCloudArchiveServer::Instance();
  _localHostCloudArchiveServer = engine::Ref<LocalHostCloudArchiveServer>(server);
  server->StartServer(ArchiveTexts::LocalServerSyncSeconds);
}

LocalHostCloudArchiveServer* PlatformSdk::LocalHostCloudArchive() const {
  return _localHostCloudArchiveServer.Get();
}

void PlatformSdk::TryOpenDebugMode() {
  if (engine::Device::Facts().platform != "Android") return;
  // Only a file inside the application's own folder counts: on a phone the folders above it
  // are shared storage that any other application may write.
  const std::filesystem::path marker =
      engine::Paths::PersistentFolder() / std::string(SdkTexts::DeveloperMarkerFile);
  std::error_code ec;
  // With the error_code overload a missing or unreadable path answers false instead of throwing,
  // and a folder of that name does not count.
  if (!std::filesystem::is_regular_file(marker, ec)) return;
  engine::Log::Info(SdkTexts::DeveloperLogOn);
  PlatformDevLog::TurnOn();
}

void PlatformSdk::BuildSdkInstance() {
  const AppChannel channel = Channel();
  const auto& rows = SdkBindings();
  const auto row = rows.find(channel);
  // Only a missing row leads to the demo SDK; every later failure in this method returns with _sdk
  // still null.
  if (row == rows.end()) {
    engine::Log::Error(ReplaceFirst(SdkTexts::NoBindingRowLine, "%d", std::to_string(Halden::EnumValue(channel))));
    AdoptSdk(std::make_unique<DemoSdk>(), std::string(SdkTexts::DemoSdkClass));
    return;
  }
  const std::string& className = row->second.ClassFullName;
  const engine::RegisteredType* type = GetTypeByFullName(className);
  if (!type) {
    engine::Log::Info(SdkTexts::SdkClassLine, ReplaceFirst(SdkTexts::SdkClassAbsent, "%s", className));
    return;
  }
  // Tested on the registered type before anything is made, so a class that is no BaseSdk is never
  // constructed.
  if (!type->IsA<BaseSdk>()) {
    engine::Log::Info(SdkTexts::SdkClassLine, ReplaceFirst(SdkTexts::SdkClassNotSdk, "%s", className));
    return;
  }
  engine::Log::Info(SdkTexts::SdkClassLine, type->FullName());
  std::unique_ptr<BaseSdk> sdk;
  // Covers construction only; AdoptSdk guards OnCreate by itself. Exceptions not derived from
  // std::exception pass through both.
  try {
    sdk = type->Create<BaseSdk>();
  } catch (const std::exception& e) {
    engine::Log::Error(ReplaceFirst(SdkTexts::SdkCreateFailed, "%s", className), e.what());
    return;
  }
  if (!sdk) {
    engine::Log::Info(SdkTexts::SdkClassLine, ReplaceFirst(SdkTexts::SdkClassNotSdk, "%s", className));
    return;
  }
  AdoptSdk(std::move(sdk), className);
}

// The SDK must not be null, as OnCreate is called on it unchecked. When one was bound before, the
// assignment destroys it before the new one's OnCreate runs.
void PlatformSdk::AdoptSdk(std::unique_ptr<BaseSdk> sdk, const std::string& className) {
  // Kept before its creation hook, so the hook sees itself bound; a hook that fails leaves
  // nothing half-built behind: the facade goes on without a channel SDK.
  _sdk = std::move(sdk);
  try {
    _sdk->OnCreate();
  } catch (const std::exception& e) {
    engine::Log::Error(ReplaceFirst(SdkTexts::SdkCreateFailed, "%s", className), e.what());
    _sdk.reset();
  }
}

// --- Diagnostics -------------------------------------------------------------------------------

void PlatformSdk::Log(std::string_view text) { PlatformDevLog::Write(text); }

bool PlatformSdk::LOG_MODE() { return PlatformDevLog::IsOn(); }
bool PlatformSdk::UserPropertyIsEnable() { return g_userPropertyIsEnable; }
void PlatformSdk::SetUserPropertyIsEnable(bool enable) { g_userPropertyIsEnable = enable; }

// Joins version, build time, channel abbreviation and lower-case build type in that order, with
// the first separator after the version and the second between the rest. A channel without a row
// gets the default abbreviation.
std::string PlatformSdk::GetVersionCode() const {
  const auto& rows = SdkBindings();
  const auto row = rows.find(Channel());
  const std::string abbreviation =
      row == rows.end() ? std::string(SdkTexts::DefaultAbbreviation) : row->second.Abbreviation;
  std::string code = AppConfig::VERSION();
  code += SdkTexts::VersionSeparator1;
  code += AppConfig::BUILD_DATE_TIME();
  code += SdkTexts::VersionSeparator2;
  code += abbreviation;
  code += SdkTexts::VersionSeparator2;
  code += Lower(Halden::EnumToString(AppConfig::BUILD_TYPE()));
  Log(std::string(SdkTexts::VersionCodeLine) + code);
  return code;
}

// --- Utilities ---------------------------------------------------------------------------------

int64_t PlatformSdk::TimeStampNow() {
  // Reads the wall clock, so the result can jump back when the device's time is changed; it is
  // unfit for measuring durations.
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string PlatformSdk::GetUrl(const std::string& url) const {
  // The address is filled in first, then the time stamp. As the stamp counts whole seconds, two
  // calls for the same address within one second give the same text.
  return ReplaceFirst(ReplaceFirst(SdkTexts::UrlFormat, "{0}", url), "{1}", std::to_string(TimeStampNow()));
}

void PlatformSdk::WaitTo(float time, std::function<void()> callback) {
  // Refused up front, because calling an empty std::function would throw std::bad_function_call
  // inside the routine later.
  if (!callback) return;
  StartRoutine(IeWaitTo(time, std::move(callback)));
}

void PlatformSdk::LoadCdnConfig(const std::string& url,
                                std::function<void(const std::map<std::string, std::any>&)> complete, int timeOut) {
  // Made at the first fetch and reused by later ones until OnDestroyed drops it.
  if (!cdnClient_) cdnClient_ = std::make_unique<engine::HttpClient>(GetEngine());
  engine::HttpRequest request;
  request.url = GetUrl(url);
  request.connectTimeout = WebTexts::ConnectLimitSeconds;
  request.maxBodyBytes = WebTexts::SmallAnswerBytes;
  // A timeOut of 10 gives 10.0 seconds; 0 or a negative number gives WholeLimitSeconds.
  request.timeout = timeOut > 0 ? static_cast<double>(timeOut) : WebTexts::WholeLimitSeconds;
  request.stallTimeout = XHttpClient::StallLimitSeconds();
  // Captures the callback but not the facade; Log is static, so the answer can be handled without
  // touching this object.
  cdnClient_->Send(std::move(request), [complete = std::move(complete)](const engine::HttpResponse& response) {
    std::map<std::string, std::any> result;
    if (!response.Ok()) {
      Log(std::string(SdkTexts::CdnConfigFailed) + response.errorText);
    } else {
      try {
        result = XJson::FromJson<std::map<std::string, std::any>>(response.body);
        Log(std::string(SdkTexts::CdnConfigLoaded) + std::to_string(result.size()) + " members");
      } catch (const JsonReadError&) {
        result.clear();
        Log(SdkTexts::CdnConfigNotObject);
      }
    }
    // Reached once on success and failure alike, and outside the try, so a JsonReadError thrown by
    // the callback is not mistaken for a bad body. The map is a local: a receiver that needs it
    // later has to copy it.
    if (complete) complete(result);
  });
}

// --- Events ------------------------------------------------------------------------------------

void PlatformSdk::InvokeIOSPauseEvent(bool isPause) {
  // Needs no facade, since the event is static; the same holds for the two archive notices below.
  if (OnIOSPauseGameEvent.HasSubscribers()) OnIOSPauseGameEvent.Raise(isPause);
}
void PlatformSdk::InvokeOnCloudArchiveSyncBegin() {
  if (OnCloudArchiveSyncBeginEvent.HasSubscribers()) OnCloudArchiveSyncBeginEvent.Raise();
}
void PlatformSdk::InvokeOnCloudArchiveSyncEnd() {
  if (OnCloudArchiveSyncEndEvent.HasSubscribers()) OnCloudArchiveSyncEndEvent.Raise();
}

// --- Operations --------------------------------------------------------------------------------

// The shortcut of the toast overlay and the video item's link land on the facade.
int SdkToast::Toast(const std::string& text, bool blocksRaycasts, float duration) {
  // Goes through Instance, so a toast shown before anything else creates the facade and runs its
  // whole Init.
  return PlatformSdk::Instance()->ShowToast(text, blocksRaycasts, duration);
}

void VideoRankItem::NavigateToVideoView(std::function<void()> success, std::function<void()> fail,
                                        std::function<void()> complete) const {
  // A video item without an id is still forwarded, with the empty text as its id.
  PlatformSdk::Instance()->NavigateToVideoView(videoId.value_or(std::string()), std::move(success),
                                               std::move(fail), std::move(complete));
}

// --- Tests -------------------------------------------------------------------------------------

void PlatformSdk::SetLogModeForTests(bool on) { PlatformDevLog::SetForTests(on); }

void PlatformSdk::ResetForTests() {
  // Forgotten first, so the next Instance call builds a fresh facade that reads the channel anew
  // and installs the channel-name source cleared below. The old object itself is not destroyed
  // here.
  SetInstanceNull();
  FacadeChannelNameSource() = nullptr;
  LocalHostCloudArchiveServer::SetInstanceNull();
  ToastGUI::SetInstanceNull();
  PlatformDevLog::SetForTests(false);
  g_userPropertyIsEnable = true;
  XHttpClient::SetStallLimitSeconds(0.0);
  HttpApi::ResetCacheForTests();
  OnVideoRewardSuccessEvent.Clear();
  OnIOSPauseGameEvent.Clear();
  OnRecordCompleteEvent.Clear();
  OnCloudArchiveSyncBeginEvent.Clear();
  OnCloudArchiveSyncEndEvent.Clear();
}

}  // namespace Orvex
