#pragma once
// A channel SDK whose answers a test scripts, for the facade and whatever sits above it.
//
// It registers under the class text of the Google channel's binding row, which names no class
// in the production build, so a test that runs as the Google channel (with a registry of its
// own, engine::ScopedTypeRegistry) gets this SDK bound by the facade's ordinary binding:
//
//   engine::ScopedTypeRegistry registry;
//   test_support::ScriptedChannelSdk::Register(*registry);
//   test_support::ScriptedChannelSdk::Reset();
//   ... the channel Google, then PlatformSdk::Instance()
//
// Every operation it overrides appends a line with its arguments to Calls() ("ShowVideo(home)")
// and answers from Script() before it returns; the remote configuration is kept for the test
// to answer (AnswerRemoteConfig) unless the script gives a text.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/type_registry.h"
#include "platform/sdk/base_sdk.h"

namespace test_support {

enum class Outcome { Success, Fail, None };

class ScriptedChannelSdk : public Orvex::BaseSdk {
 public:
  static constexpr std::string_view kClassName = "Orvex.GoogleSdk";

  struct ScriptState {
    bool hasVideo = true;
    Outcome nextVideo = Outcome::Success;  // the next ShowVideo's answer (it stays)
    Outcome init = Outcome::Success;
    Outcome login = Outcome::Success;
    bool hasInters = true;
    bool closeInterstitial = true;  // ShowInters calls onClose
    std::optional<std::string> remoteConfig;  // answered at once; none: the test answers
    std::function<void()> onCreate;           // runs inside OnCreate (may throw)
  };

  static ScriptState& Script() {
    static ScriptState script;
    return script;
  }
  static std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
  }
  static Orvex::TextAction& PendingRemoteConfig() {
    static Orvex::TextAction pending;
    return pending;
  }
  static void Reset() {
    Script() = {};
    Calls().clear();
    PendingRemoteConfig() = nullptr;
  }
  // Answers the kept remote-configuration request (once).
  static void AnswerRemoteConfig(const std::string& text) {
    auto pending = std::exchange(PendingRemoteConfig(), nullptr);
    if (pending) pending(text);
  }
  static void Register(engine::TypeRegistry& registry) {
    registry.Register<ScriptedChannelSdk>(std::string(kClassName)).As<Orvex::BaseSdk>();
  }

  void OnCreate() override {
    Calls().push_back("OnCreate()");
    if (Script().onCreate) Script().onCreate();
  }
  void InitSdk(Orvex::Action success, Orvex::Action fail) override {
    Calls().push_back("InitSdk()");
    Answer(Script().init, success, fail);
  }
  void Login(Orvex::Action success, Orvex::Action fail) override {
    Calls().push_back("Login()");
    Answer(Script().login, success, fail);
  }
  void LoginGoogle(std::function<void(const std::string&, const std::string&)> success, Orvex::Action fail) override {
    Calls().push_back("LoginGoogle()");
    if (Script().login == Outcome::Success && success) success("scripted-id", "Scripted");
    if (Script().login == Outcome::Fail && fail) fail();
  }
  bool HasVideo() override {
    Calls().push_back("HasVideo()");
    return Script().hasVideo;
  }
  void ShowVideo(const std::string& sceneName, Orvex::Action success, Orvex::Action fail) override {
    Calls().push_back("ShowVideo(" + sceneName + ")");
    Answer(Script().nextVideo, success, fail);
  }
  bool HasInters() override {
    Calls().push_back("HasInters()");
    return Script().hasInters;
  }
  void ShowInters(const std::string& scene, Orvex::Action onClose) override {
    Calls().push_back("ShowInters(" + scene + ")");
    if (Script().closeInterstitial && onClose) onClose();
  }
  void RequestRemoteConfig(Orvex::TextAction complete) override {
    Calls().push_back("RequestRemoteConfig()");
    if (Script().remoteConfig) {
      if (complete) complete(*Script().remoteConfig);
      return;
    }
    PendingRemoteConfig() = std::move(complete);
  }
  int ShowToast(const std::string& text, bool blocksRaycasts, float duration) override {
    Calls().push_back("ShowToast(" + text + ", " + (blocksRaycasts ? "true" : "false") + ", " +
                      std::to_string(duration) + ")");
    return 700;
  }
  void HttpGet(const std::string& url, Orvex::HttpGetSuccess, Orvex::HttpFail,
               const Orvex::HttpRequestHeaders* header, int timeOut) override {
    Calls().push_back("HttpGet(" + url + ", " + std::to_string(header ? header->size() : 0) + " headers, " +
                      std::to_string(timeOut) + ")");
  }
  Orvex::NetworkType GetNetworkType() override {
    Calls().push_back("GetNetworkType()");
    return Orvex::NetworkType::WIFI;
  }
  Orvex::ChannelName GetChannelName() override {
    Calls().push_back("GetChannelName()");
    return Orvex::ChannelName::TapTap;
  }

 private:
  static void Answer(Outcome outcome, const Orvex::Action& success, const Orvex::Action& fail) {
    if (outcome == Outcome::Success && success) success();
    if (outcome == Outcome::Fail && fail) fail();
  }
};

}  // namespace test_support
