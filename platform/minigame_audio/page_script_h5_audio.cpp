/*
 * Turns audio operations into bridge calls and turns the page script's later answers back into
 * callbacks. Commands pack their arguments into a JSON object and pass through JS_CallMethod,
 * while plain queries return their value directly. For an answer that comes later, a handler is
 * created first and its id travels with the request; the answer repeats that id, and
 * CallBackHandler::Run uses it to reach the handler. The variants differ only in how they obtain
 * the cache size.
 */
#include "platform/minigame_audio/page_script_h5_audio.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "platform/minigame_audio/call_back_handler.h"
#include "platform/minigame_audio/x_json_object.h"
#include "platform/sdk/extension.h"

namespace Orvex {

using S = H5AudioStrings;

engine::SceneObject* PageScriptH5Audio::CreateHost() {
  return engine::CreateObject(std::string(H5AudioTexts::HostObjectName));
}

// Removes the host at once, with the back-end on it, so that Create can rethrow a failed Init
// without leaving a receiver behind.
void PageScriptH5Audio::DestroyHost(engine::SceneObject* host) { engine::Engine::Current().DestroyImmediate(host); }

// Needs _gameToJs, which Create sets just before calling this. Calls without arguments send an
// empty string, not an empty JSON object.
void PageScriptH5Audio::Init() { _gameToJs->JS_CallMethod(std::string(S::INIT), std::string()); }

// Shared by the commands whose only argument is the address.
void PageScriptH5Audio::CallUrl(std::string_view method, const std::string& url) {
  XJsonObject json;
  json.Add(S::url, url);
  _gameToJs->JS_CallMethod(std::string(method), json.ToJson());
}

void PageScriptH5Audio::PreDownloadAudioFiles(const H5UrlList& urls, H5Action success, H5TextAction fail) {
  // Created before the bridge call because the request must carry its id, and so that an answer
  // given during the call already finds it.
  auto handler = PreDownloadAudioFilesResultHandler::Create(std::move(success), std::move(fail));
  const int64_t id = handler->GetCallBackID();
  XJsonObject json;
  json.Add(S::urls, urls);
  json.Add(S::call_back_id, id);
  _gameToJs->JS_CallMethod(std::string(S::PRE_DOWNLOAD_AUDIO_FILES), json.ToJson());
}

void PageScriptH5Audio::PrepareAudioInstance(const std::optional<std::vector<H5AudioPrepareData>>& arr) {
  XJsonObject json;
  json.Add(S::options, arr);
  _gameToJs->JS_CallMethod(std::string(S::PREPARE_AUDIO_INSTANCE), json.ToJson());
}

void PageScriptH5Audio::ClearCacheAudioFiles(const H5UrlList& ignores) {
  XJsonObject json;
  // An absent list is sent as an empty array, so the page script gets an array here in either
  // case. The pre-download request passes its list on as it is.
  json.Add(S::ignores, ignores ? ignores : H5UrlList(std::vector<std::string>{}));
  _gameToJs->JS_CallMethod(std::string(S::CLEAR_CACHE_AUDIO), json.ToJson());
}

float PageScriptH5Audio::GetVolume(const std::string& url) { return _gameToJs->JS_GetVolume(url); }
float PageScriptH5Audio::GetCurrentTime(const std::string& url) { return _gameToJs->JS_GetCurrentTime(url); }
float PageScriptH5Audio::GetClipLength(const std::string& url) { return _gameToJs->JS_GetClipLength(url); }

void PageScriptH5Audio::SetVolume(const std::string& url, float volume) {
  XJsonObject json;
  json.Add(S::url, url);
  // Widening keeps the float's exact value, so 0.5 stays 0.5 but 0.1f becomes about 0.100000001
  // before it is written as JSON.
  json.Add(S::volume, static_cast<double>(volume));
  _gameToJs->JS_CallMethod(std::string(S::SET_VOLUME), json.ToJson());
}

void PageScriptH5Audio::SetLoop(const std::string& url, bool loop) {
  XJsonObject json;
  json.Add(S::url, url);
  json.Add(S::loop, loop);
  _gameToJs->JS_CallMethod(std::string(S::SET_LOOP), json.ToJson());
}

void PageScriptH5Audio::Play(const std::string& url) { CallUrl(S::PLAY, url); }
void PageScriptH5Audio::Pause(const std::string& url) { CallUrl(S::PAUSE, url); }
void PageScriptH5Audio::Stop(const std::string& url) { CallUrl(S::STOP, url); }

void PageScriptH5Audio::Seek(const std::string& url, float position) {
  XJsonObject json;
  json.Add(S::url, url);
  json.Add(S::position, static_cast<double>(position));
  _gameToJs->JS_CallMethod(std::string(S::SEEK), json.ToJson());
}

void PageScriptH5Audio::Destroy(const std::string& url) { CallUrl(S::DESTROY, url); }
void PageScriptH5Audio::PlayBgm(const std::string& url) { CallUrl(S::PLAY_BGM, url); }
void PageScriptH5Audio::StopBgm() { _gameToJs->JS_CallMethod(std::string(S::STOP_BGM), std::string()); }

// Both members are read before the registry is touched, so a malformed answer cannot run a
// callback with half its data.
void PageScriptH5Audio::OnPreDownloadAudioFilesCallBack(const std::string& json) {
  const XJsonObject answer = XJsonObject::FromJson(json);
  const int64_t id = Extension::ToXLong(answer.Get(S::call_back_id));
  const bool ok = Extension::ToXBool(answer.Get(S::success));
  // The failure text is fixed; whatever else the page script puts in its answer is not passed on.
  CallBackHandler::Run(id, PreDownloadAudioFilesResultHandler::ResultData(
                               ok, std::string(H5AudioTexts::PreDownloadFailed)));
}

// Returns true only for a method it handles; false tells the caller that the message was not
// taken. Exceptions from the answer pass through.
bool PageScriptH5Audio::ReceiveNativeMessage(std::string_view method, const std::string& text) {
  if (method == H5AudioTexts::OnPreDownloadAudioFilesCallBack) {
    OnPreDownloadAudioFilesCallBack(text);
    return true;
  }
  return false;
}

// --- WeChat and Oppo -----------------------------------------------------------------------------

int64_t SyncCacheSizeH5Audio::GetCacheSize() { return static_cast<int64_t>(_gameToJs->JS_GetCacheSize()); }

void SyncCacheSizeH5Audio::GetCacheSizeAsync(H5SizeAction callback) {
  // Without a callback the bridge is not asked at all. Otherwise the callback runs before this
  // method returns, unlike on Vivo.
  if (!callback) return;
  callback(GetCacheSize());
}

// --- Vivo ----------------------------------------------------------------------------------------

void VivoH5Audio::GetCacheSizeAsync(H5SizeAction callback) {
  // The callback moves into the handler and waits there; this method returns without a size.
  auto handler = GetCacheSizeResultHandler::Create(std::move(callback));
  const int64_t id = handler->GetCallBackID();
  XJsonObject json;
  json.Add(S::call_back_id, id);
  _gameToJs->JS_CallMethod(std::string(S::GET_CACHE_SIZE), json.ToJson());
}

void VivoH5Audio::OnGetCacheSizeCallBack(const std::string& json) {
  const XJsonObject answer = XJsonObject::FromJson(json);
  const int64_t id = Extension::ToXLong(answer.Get(S::call_back_id));
  const int64_t size = Extension::ToXLong(answer.Get(S::size));
  // Hands over the size as a 64-bit number, whereas the synchronous query is limited to the
  // bridge's 32 bits.
  CallBackHandler::Run(id, GetCacheSizeResultHandler::ResultData(size));
}

bool VivoH5Audio::ReceiveNativeMessage(std::string_view method, const std::string& text) {
  if (method == H5AudioTexts::OnGetCacheSizeCallBack) {
    OnGetCacheSizeCallBack(text);
    return true;
  }
  // Other messages go to the base class, which still has to receive the pre-download answers.
  return PageScriptH5Audio::ReceiveNativeMessage(method, text);
}

}  // namespace Orvex
