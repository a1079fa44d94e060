/*
 * Creates the audio facade on first use and picks the back-end that does the work from the app
 * channel. Instance builds the object and runs Init, which creates the back-end and stores it in
 * _h5Audio. Page-script back-ends are given the facade itself, whose JS_ methods pass calls on to
 * the script bound with BindPageScript. That script is static, so it can be bound before a facade
 * exists and outlives a failed start.
 */
#include "platform/minigame_audio/orvex_h5_audio.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "platform/minigame_audio/orvex_h5_audio_native.h"
#include "platform/minigame_audio/page_script_h5_audio.h"

namespace Orvex {

bool OrvexH5Audio::LOG_MODE = false;
engine::Ref<OrvexH5Audio> OrvexH5Audio::_instance;
std::mutex OrvexH5Audio::_lock;
std::shared_ptr<IH5AudioGameToJs> OrvexH5Audio::pageScript_;

OrvexH5Audio* OrvexH5Audio::Instance() {
  if (OrvexH5Audio* existing = _instance.Get()) return existing;
  std::lock_guard lock(_lock);
  // Checked again under the lock, since another caller may have finished creating the facade while
  // this one waited.
  if (OrvexH5Audio* existing = _instance.Get()) return existing;
  engine::SceneObject* object = engine::CreateObject(std::string(H5AudioTexts::FacadeObjectName));
  auto* facade = object->Add<OrvexH5Audio>();
  // Set before Init so that a nested Instance call during start-up returns this facade; it would
  // otherwise try to take _lock a second time on the same thread.
  _instance = engine::Ref<OrvexH5Audio>(facade);
  try {
    facade->Init();
  } catch (...) {
    // A back-end that cannot start (a page-script channel without its page script) leaves no
    // facade behind that would forward to nothing; the next Instance tries again.
    _instance.Reset();
    engine::Engine::Current().DestroyImmediate(object);
    throw;
  }
  return facade;
}

// Replaces the previous script; binding null makes the JS_ methods throw again.
void OrvexH5Audio::BindPageScript(std::shared_ptr<IH5AudioGameToJs> script) { pageScript_ = std::move(script); }

void OrvexH5Audio::ResetForTests() {
  // Only the reference is dropped; the facade's scene object is not destroyed here.
  _instance.Reset();
  pageScript_.reset();
  LOG_MODE = false;
}

OrvexH5Audio::BackEndKind OrvexH5Audio::BackEndFor(AppChannel channel) {
  switch (channel) {
    case AppChannel::VivoMini:
    case AppChannel::Vivo_ASC:
    case AppChannel::Vivo_TREL: return BackEndKind::Vivo;
    case AppChannel::OppoMini:
    case AppChannel::Oppo_ASC:
    case AppChannel::Oppo_TREL: return BackEndKind::Oppo;
    case AppChannel::WeChat:
    case AppChannel::WeChat_ASC:
    case AppChannel::WeChat_TREL: return BackEndKind::Wechat;
    // Every channel not listed above plays through the engine's own audio and needs no page
    // script.
    default: return BackEndKind::Native;
  }
}

void OrvexH5Audio::Log(const std::string& content) {
  if (LOG_MODE) engine::Log::Info(H5AudioTexts::LogPrefix, content);
}

void OrvexH5Audio::Init() {
  ++initCount_;
  Owner().KeepAcrossScenes();
  // The same back-end is held through two types: _h5Audio for the audio calls, and this Component
  // pointer to reach its owner object after the switch.
  engine::Component* backEnd = nullptr;
  switch (BackEndFor(AppConfig::CHANNEL())) {
    case BackEndKind::Vivo: {
      auto* b = VivoH5Audio::CreateInstance(this);
      _h5Audio = b;
      backEnd = b;
      break;
    }
    case BackEndKind::Oppo: {
      auto* b = OppoH5Audio::CreateInstance(this);
      _h5Audio = b;
      backEnd = b;
      break;
    }
    case BackEndKind::Wechat: {
      auto* b = WechatH5Audio::CreateInstance(this);
      _h5Audio = b;
      backEnd = b;
      break;
    }
    case BackEndKind::Native: {
      auto* b = OrvexH5AudioNative::CreateInstance();
      _h5Audio = b;
      backEnd = b;
      break;
    }
  }
  // The back-end's object is marked as well as the facade's, so that a scene change does not
  // remove it while _h5Audio still points to it.
  backEnd->Owner().KeepAcrossScenes();
}

float OrvexH5Audio::JS_GetVolume(const std::string& url) {
  // Without a script, each JS_ method throws an H5AudioError that names the method, so no caller
  // mistakes a made-up volume, time or size for a real answer.
  if (!pageScript_) throw H5AudioError(std::string(H5AudioTexts::NoScriptGetVolume));
  return pageScript_->JS_GetVolume(url);
}

float OrvexH5Audio::JS_GetCurrentTime(const std::string& url) {
  if (!pageScript_) throw H5AudioError(std::string(H5AudioTexts::NoScriptGetCurrentTime));
  return pageScript_->JS_GetCurrentTime(url);
}

float OrvexH5Audio::JS_GetClipLength(const std::string& url) {
  if (!pageScript_) throw H5AudioError(std::string(H5AudioTexts::NoScriptGetClipLength));
  return pageScript_->JS_GetClipLength(url);
}

int32_t OrvexH5Audio::JS_GetCacheSize() {
  if (!pageScript_) throw H5AudioError(std::string(H5AudioTexts::NoScriptGetCacheSize));
  return pageScript_->JS_GetCacheSize();
}

void OrvexH5Audio::JS_CallMethod(const std::string& method, const std::string& json) {
  if (!pageScript_) throw H5AudioError(std::string(H5AudioTexts::NoScriptCallMethod));
  pageScript_->JS_CallMethod(method, json);
}

}  // namespace Orvex
