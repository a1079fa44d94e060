// The facade's services: login, analytics, remote configuration, HTTP, network time, the
// client's address and area, the cloud archive and the toast. Where no channel SDK is bound,
// HTTP, time, address and area go to the facade's own services (its client, HttpApi), the
// archive to the in-process server on the rows without one, the toast to the overlay.
#include <memory>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "framework/tools/tools_util.h"
#include "platform/archive/local_host_cloud_archive.h"
#include "platform/sdk/action_handler.h"
#include "platform/sdk/common_tool.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/sdk_texts.h"
#include "platform/sdk/toast_gui.h"
#include "platform/web/http_api.h"

namespace Orvex {

namespace {

// Answers `fail` on a later frame: a caller that waits for an answer always gets one.
void FailLater(engine::Engine& eng, Action fail) {
  // An empty callback is dropped here, so nothing uncallable is queued on the engine.
  if (fail) eng.Post(std::move(fail));
}

// Runs a callback only when it is set, because calling an empty std::function throws
// std::bad_function_call.
template <typename F, typename... Args>
void Call(const F& callback, Args&&... args) {
  if (callback) callback(std::forward<Args>(args)...);
}

// The key a loose value makes in a pair list: texts and members as they are, other values by
// their text; nothing for an absent value.
std::optional<KVKey> KeyOf(const KVValue& value) {
  // The absent test comes first, since the last line would otherwise turn an absent value into a
  // key made of its text.
  if (value.IsAbsent()) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&value.Get())) return KVKey(*text);
  if (const auto* member = std::get_if<KVMember>(&value.Get())) return KVKey(*member);
  return KVKey(value.Text());
}

}  // namespace

// --- Login ---------------------------------------------------------------------------------

void PlatformSdk::InitSdk(Action success, Action fail) {
  // Both callbacks are moved into the channel SDK, so the return is essential: the fallback below
  // must not run on emptied callbacks. The other forwarding methods rely on the same early return.
  if (_sdk) return _sdk->InitSdk(std::move(success), std::move(fail));
  // Without a channel SDK initialisation counts as failed: `success` is dropped and `fail` comes
  // through the engine's post, not inside this call.
  FailLater(GetEngine(), std::move(fail));
}

void PlatformSdk::Login(Action success, Action fail) {
  if (_sdk) return _sdk->Login(std::move(success), std::move(fail));
  FailLater(GetEngine(), std::move(fail));
}

void PlatformSdk::LoginGoogle(std::function<void(const std::string&, const std::string&)> success, Action fail) {
  if (_sdk) return _sdk->LoginGoogle(std::move(success), std::move(fail));
  FailLater(GetEngine(), std::move(fail));
}

// --- Analytics -----------------------------------------------------------------------------

KVItems PlatformSdk::ObjectsToKvItems(const ObjectArray& keyValues) {
  KVItems items;
  // Adding to i instead of subtracting from size() keeps an empty array from wrapping around, and
  // leaves out a last key that has no value. With {"a", 1, "b"}, i = 0 stores a = 1, then i = 2
  // fails 3 < 3 and "b" is ignored. A pair with an absent key is skipped whole, so later pairs
  // stay aligned.
  for (size_t i = 0; i + 1 < keyValues.size(); i += 2)
    if (auto key = KeyOf(keyValues[i])) items.Set(std::move(*key), keyValues[i + 1]);
  return items;
}

void PlatformSdk::Track(const std::string& eventName, const KVItems& items, EventLevel level) {
  // The DoEventMultiple and DotEvent forms and the single-field Track all end here, so this one
  // test decides whether their events go out. With no channel SDK they are dropped silently.
  if (_sdk) _sdk->Track(eventName, items, level);
}

void PlatformSdk::DoEventMultiple(const std::string& eventName, const KVItems& items, EventLevel level) {
  Track(eventName, items, level);
}

void PlatformSdk::DoEventMultiple(const std::string& eventName, const ObjectArray& keyValues) {
  // This form takes no level from the caller, so its events go out at Level_0;
  // DoEventMultipleWithLevel is the one for pairs with another level.
  Track(eventName, ObjectsToKvItems(keyValues), EventLevel::Level_0);
}

void PlatformSdk::DoEventMultipleWithLevel(const std::string& eventName, EventLevel level,
                                           const ObjectArray& keyValues) {
  Track(eventName, ObjectsToKvItems(keyValues), level);
}

void PlatformSdk::Track(const std::string& eventName, const std::string& field, const KVValue& value,
                        EventLevel level) {
  KVItems items;
  // An absent value is sent as the number 1, so the field still appears in the event.
  items.Set(field, value.IsAbsent() ? KVValue(1) : value);
  Track(eventName, items, level);
}

void PlatformSdk::DotEvent(const std::string& eventName, const std::string& field, const OptText& value,
                           EventLevel level) {
  // An absent text is passed on as an absent value, which Track then replaces by 1: DotEvent("e",
  // "f", std::nullopt, level) sends f = 1.
  Track(eventName, field, value ? KVValue(*value) : KVValue(), level);
}

void PlatformSdk::DotEvent(const std::string& eventName, const std::string& field, int value, EventLevel level) {
  Track(eventName, field, KVValue(value), level);
}

void PlatformSdk::DotEvent(const std::string& eventName, const std::string& field, float value, EventLevel level) {
  Track(eventName, field, KVValue(value), level);
}

void PlatformSdk::UmaTrackEvent(const std::string& eventId) {
  if (_sdk) _sdk->UmaTrackEvent(eventId);
}

void PlatformSdk::UmaTrackEvent(const std::string& eventId, const ObjectArray& keyValues) {
  if (_sdk) _sdk->UmaTrackEvent(eventId, keyValues);
}

void PlatformSdk::SetUserProperty(const ObjectArray& data) {
  // Tested before the pairs are converted, which spares that work and returns without the log line
  // that TrackUserProperty writes when the switch is off.
  if (!UserPropertyIsEnable()) return;
  TrackUserProperty(ObjectsToKvItems(data));
}

void PlatformSdk::SetUserProperty(const KVItems& items) { TrackUserProperty(items); }

void PlatformSdk::TrackUserProperty(const std::string& property, const KVValue& value) {
  KVItems items;
  items.Set(property, value);
  TrackUserProperty(items);
}

void PlatformSdk::TrackUserProperty(const KVItems& items) {
  // Every user property form passes this switch before reaching the channel SDK. When it is off
  // the properties are not kept for later, only the log line is written.
  if (!UserPropertyIsEnable()) {
    Log(SdkTexts::UserPropertyOffLine);
    return;
  }
  if (_sdk) _sdk->TrackUserProperty(items);
}

// --- Remote configuration ------------------------------------------------------------------

void PlatformSdk::RequestRemoteConfig(TextAction complete, float timeOut) {
  if (!_sdk) {
    // Answered inside the call itself, so a caller must be ready for `complete` to run before
    // RequestRemoteConfig returns.
    Call(complete, std::string());
    return;
  }
  // The channel's answer and the time-out race through one holder: the first one through
  // reaches the caller, the other finds the holder empty.
  auto holder = std::make_shared<ActionHandler<std::string>>([complete = std::move(complete)](std::string text) {
    Call(complete, text);
  });
  // Each lambda holds a share of the holder, which keeps it alive until the slower of the two has
  // been released, even after this method has returned.
  _sdk->RequestRemoteConfig([holder](const std::string& text) { holder->Invoke(text, true); });
  // The time-out answers with the empty text, just as a missing channel SDK does, so the caller
  // cannot tell the two apart. The wait is not cancelled when the channel answers first; it simply
  // finds the holder used.
  WaitTo(timeOut, [holder] { holder->Invoke(std::string(), true); });
}

// --- HTTP ----------------------------------------------------------------------------------

XHttpClient* PlatformSdk::OwnHttpClient() {
  // The client is made on first need and reused while the reference still yields it; a null
  // reference leads to a new one.
  if (XHttpClient* client = _httpClient.Get()) return client;
  XHttpClient* client = XHttpClient::CreateInstance();
  // The owner is kept across scenes because the facade goes on using this one client after a scene
  // change.
  client->Owner().KeepAcrossScenes();
  _httpClient = engine::Ref<XHttpClient>(client);
  return client;
}

void PlatformSdk::HttpGet(const std::string& url, HttpGetSuccess success, HttpFail fail,
                          const HttpRequestHeaders* header, int timeOut, uint64_t maxBodyBytes) {
  if (_sdk) return _sdk->HttpGet(url, std::move(success), std::move(fail), header, timeOut, maxBodyBytes);
  // The size limit for the body goes along on both routes, whereas HttpPost has no such limit to
  // pass.
  OwnHttpClient()->Get(url, std::move(success), std::move(fail), header, timeOut, maxBodyBytes);
}

void PlatformSdk::HttpPost(const std::string& url, const std::string& data, HttpPostSuccess success, HttpFail fail,
                           const HttpRequestHeaders* header, int timeOut) {
  if (_sdk) return _sdk->HttpPost(url, data, std::move(success), std::move(fail), header, timeOut);
  OwnHttpClient()->Post(url, data, std::move(success), std::move(fail), header, timeOut);
}

// --- Network time, address and area --------------------------------------------------------

void PlatformSdk::GetNTP(std::function<void(int64_t)> success, TextAction fail) {
  if (_sdk) return _sdk->GetNTP(std::move(success), std::move(fail));
  HttpApi::GetNTP(std::move(success), std::move(fail));
}

void PlatformSdk::GetIp(TextAction success, TextAction fail) {
  if (_sdk) return _sdk->GetIp(std::move(success), std::move(fail));
  HttpApi::GetIp(
      [success = std::move(success)](const std::string& address) {
        // Only the facade's own lookup replaces an empty address by the placeholder; an address
        // from a channel SDK is passed on as it came.
        Call(success, address.empty() ? std::string(SdkTexts::PlaceholderAddress) : address);
      },
      std::move(fail));
}

void PlatformSdk::GetArea(std::function<void(const AreaData&)> success, TextAction fail) {
  if (_sdk) return _sdk->GetArea(std::move(success), std::move(fail));
  // This test stands before GetIp, so the overseas answer needs neither an address nor an area
  // request and `fail` is never used for it.
  if (CommonTool::IsSeaApp()) {
    // The overseas edition asks no service.
    AreaData area;
    area.country = std::string(SdkTexts::OverseasCountry);
    // One text fills all the fields chained here. `net` is not among them and stays absent, which
    // goes out as null in JSON.
    area.short_name = area.province = area.city = area.area = area.isp = std::string(SdkTexts::SharedDefault);
    area.ip = std::string(SdkTexts::PlaceholderAddress);
    area.code = 200;
    area.desc = std::string(SdkTexts::OverseasDesc);
    Call(success, area);
    return;
  }
  // `success` and `fail` are copied, not moved, because `fail` is needed twice: by the area lookup
  // inside the lambda and by GetIp itself when the address cannot be had.
  GetIp(
      [self = engine::Ref<PlatformSdk>(this), success, fail](const std::string& address) {
        PlatformSdk* facade = self.Get();
        if (!facade) return;  // the facade went away with its engine: nobody waits any more
        LookUpArea(
            address,
            [facade](const std::string& url, HttpGetSuccess ok, HttpFail failed) {
              // Going through the facade's HttpGet means the channel SDK is tested again at this
              // moment, so one bound since GetArea began would carry the request.
              facade->HttpGet(url, std::move(ok), std::move(failed), nullptr, SdkTexts::AreaTimeOutSeconds,
                              WebTexts::SmallAnswerBytes);
            },
            success, fail);
      },
      fail);
}

// --- Cloud archive -------------------------------------------------------------------------

LocalHostCloudArchiveServer* PlatformSdk::ArchiveServer() {
  // Null tells the archive methods to turn to the channel SDK. Otherwise the server is made on the
  // first archive call, whichever that is, so none of them depends on CloudArchive_Initialize
  // having run.
  if (!UseLocalHostCloudArchiveServer()) return nullptr;
  if (!_localHostCloudArchiveServer) InitializeLocalHostCloudArchiveServer();
  return _localHostCloudArchiveServer.Get();
}

void PlatformSdk::CloudArchive_Initialize(Action success, TextAction fail) {
  // Asking for the server already creates it, so nothing is left to wait for and `success` runs
  // within the call.
  if (ArchiveServer()) return Call(success);
  if (_sdk) _sdk->CloudArchive_Initialize(std::move(success), std::move(fail));
}

void PlatformSdk::CloudArchive_GetData(const std::string& key,
                                       std::function<void(const CloudArchiveGetDateResult&)> success,
                                       TextAction fail) {
  // The route is chosen anew on each archive call, and the in-process server takes precedence even
  // when a channel SDK is bound.
  if (LocalHostCloudArchiveServer* server = ArchiveServer()) return server->GetData(key, std::move(success), std::move(fail));
  if (_sdk) _sdk->CloudArchive_GetData(key, std::move(success), std::move(fail));
}

void PlatformSdk::CloudArchive_SetData(const std::string& key, int64_t version, const std::string& content) {
  if (LocalHostCloudArchiveServer* server = ArchiveServer()) {
    server->SetData(key, version, content);
    return;
  }
  if (_sdk) _sdk->CloudArchive_SetData(key, version, content);
}

void PlatformSdk::CloudArchive_GetKeys(std::function<void(const CloudArchiveGetKeysResult&)> success,
                                       TextAction fail) {
  if (LocalHostCloudArchiveServer* server = ArchiveServer()) return server->GetKeys(std::move(success), std::move(fail));
  if (_sdk) _sdk->CloudArchive_GetKeys(std::move(success), std::move(fail));
}

void PlatformSdk::CloudArchive_UploadSync() {
  if (LocalHostCloudArchiveServer* server = ArchiveServer()) return server->UploadSync();
  if (_sdk) _sdk->CloudArchive_UploadSync();
}

// --- Toast ---------------------------------------------------------------------------------

int PlatformSdk::ShowToast(const std::string& text, bool blocksRaycasts, float duration) {
  if (_sdk) return _sdk->ShowToast(text, blocksRaycasts, duration);
  // The overlay is given only the text and the duration; `blocksRaycasts` reaches a channel SDK
  // alone.
  return ToastGUI::Instance()->ShowToast(text, duration);
}

}  // namespace Orvex
