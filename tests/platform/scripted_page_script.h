#pragma once
// A scriptable mini-game page script: records every JS_CallMethod(method, json), answers the
// three queries and JS_GetCacheSize with the values set, and sends its answers to the host
// object through the native message channel, as a platform's page script would.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/native/native_messages.h"
#include "platform/minigame_audio/h5_audio_types.h"

namespace platform_test {

class ScriptedPageScript : public Orvex::IH5AudioGameToJs {
 public:
  std::vector<std::pair<std::string, std::string>> calls;
  std::vector<std::string> queries;
  float volume = 1.f, currentTime = 0.f, clipLength = 0.f;
  int32_t cacheSize = 0;

  float JS_GetVolume(const std::string& url) override {
    queries.push_back("JS_GetVolume(" + url + ")");
    return volume;
  }
  float JS_GetCurrentTime(const std::string& url) override {
    queries.push_back("JS_GetCurrentTime(" + url + ")");
    return currentTime;
  }
  float JS_GetClipLength(const std::string& url) override {
    queries.push_back("JS_GetClipLength(" + url + ")");
    return clipLength;
  }
  int32_t JS_GetCacheSize() override {
    queries.push_back("JS_GetCacheSize()");
    return cacheSize;
  }
  void JS_CallMethod(const std::string& method, const std::string& json) override { calls.emplace_back(method, json); }

  // The answers, delivered on a later frame to the host object.
  static void AnswerPreDownload(const std::string& json) {
    engine::native::NativeMessages::Send(std::string(Orvex::H5AudioTexts::HostObjectName),
                                         std::string(Orvex::H5AudioTexts::OnPreDownloadAudioFilesCallBack), json);
  }
  static void AnswerCacheSize(const std::string& json) {
    engine::native::NativeMessages::Send(std::string(Orvex::H5AudioTexts::HostObjectName),
                                         std::string(Orvex::H5AudioTexts::OnGetCacheSizeCallBack), json);
  }
  std::string LastMethod() const { return calls.empty() ? "" : calls.back().first; }
  std::string LastJson() const { return calls.empty() ? "" : calls.back().second; }
};

}  // namespace platform_test
