#pragma once
// A native side of the PavliGoogle channel that a test scripts: it defines the player class
// (with its activity) and the ad bridge class in the process's object bridge, writes every call
// it gets to Calls() as "method(arg, ...)", and answers from its script:
//
//   loginAnswers     messages sent (on a later frame) for every login request, in order:
//                    {method, text}; none sent when empty (a login nobody answers)
//   loadAnswer       the archive load's OnGameResult text; none: never answered
//   saveAnswer       the archive upload's OnGameResult text; none: never answered
//   remoteAnswer     the remote configuration's text; none: never answered
//   packAnswer       the pack request's OnPadResult text; none: never answered
//   packPaths        the folder of each pack name (GetAssetPath); none for another name
//   networkType      the network-type query's text (none: a null text); euRegion the region
//   adReady          each readiness method's answer; adShowEvents the OnAdResult texts a show
//                    method sends
//   throwing         methods that fail when called
//
// Install(false) leaves the player class out (a device without the native side).

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/native/native_bridge.h"
#include "engine/native/native_messages.h"
#include "platform/google/google_texts.h"

namespace platform_test {

class ScriptedStoreDevice {
 public:
  using Message = std::pair<std::string, std::string>;

  std::vector<Message> loginAnswers;
  std::optional<std::string> loadAnswer;
  std::optional<std::string> saveAnswer;
  std::optional<std::string> remoteAnswer;
  std::optional<std::string> packAnswer;
  std::map<std::string, std::string> packPaths;
  std::optional<std::string> networkType = std::string("no");
  bool euRegion = false;
  std::map<std::string, bool> adReady;
  std::map<std::string, std::vector<std::string>> adShowEvents;
  std::set<std::string> throwing;

  std::vector<std::string>& Calls() { return calls_; }
  // The calls of one method, their first argument each.
  std::vector<std::string> ArgumentsOf(const std::string& method) const {
    std::vector<std::string> out;
    for (const auto& [m, arg] : raw_)
      if (m == method) out.push_back(arg);
    return out;
  }
  size_t CountOf(const std::string& method) const { return ArgumentsOf(method).size(); }

  static void Send(std::string_view method, const std::string& text) {
    engine::native::NativeMessages::Send(std::string(Orvex::GoogleTexts::ReceiverObject), std::string(method), text);
  }

  void Install(bool withPlayerClass = true) {
    namespace G = Orvex::GoogleTexts;
    using engine::native::NativeArgs;
    using engine::native::NativeResult;
    auto& bridge = engine::native::NativeBridge::Current();
    bridge.Clear();
    auto activity = std::make_shared<engine::native::NativeObject>(std::string(G::PlayerClass));
    auto define = [&](std::string_view method, std::function<NativeResult(const NativeArgs&)> body) {
      activity->Define(std::string(method), Recorded(method, std::move(body)));
    };
    auto nothing = [](const NativeArgs&) { return NativeResult{}; };
    define(G::Login, [this](const NativeArgs&) {
      for (const auto& [method, text] : loginAnswers) Send(method, text);
      return NativeResult{};
    });
    for (std::string_view quiet : {G::TrackEvent, G::TrackUserProperties, G::ShowPrivacy, G::OpenNativeReview,
                                   G::OpenPhoneSettings, G::OpenWifiSettings, G::OpenStore, G::Vibrate, G::CancelPack,
                                   G::RemovePack})
      define(quiet, nothing);
    define(G::RequestRemoteConfig, [this](const NativeArgs&) {
      if (remoteAnswer) Send(G::OnRemoteResult, *remoteAnswer);
      return NativeResult{};
    });
    define(G::GetNetworkType, [this](const NativeArgs&) -> NativeResult {
      if (networkType) return *networkType;
      return {};
    });
    define(G::IsEuRegion, [this](const NativeArgs&) -> NativeResult { return euRegion; });
    define(G::LoadArchive, [this](const NativeArgs&) {
      if (loadAnswer) Send(G::OnGameResult, *loadAnswer);
      return NativeResult{};
    });
    define(G::SaveArchive, [this](const NativeArgs&) {
      if (saveAnswer) Send(G::OnGameResult, *saveAnswer);
      return NativeResult{};
    });
    define(G::RequestPack, [this](const NativeArgs&) {
      if (packAnswer) Send(G::OnPadResult, *packAnswer);
      return NativeResult{};
    });
    define(G::GetPackPath, [this](const NativeArgs& args) -> NativeResult {
      const auto it = packPaths.find(args.empty() ? "" : args[0]);
      if (it == packPaths.end()) return {};
      return it->second;
    });
    if (withPlayerClass) {
      auto player = std::make_shared<engine::native::NativeClass>(std::string(G::PlayerClass));
      player->DefineStaticField(std::string(G::ActivityField), activity);
      bridge.Define(player);
    }
    DefineAdBridge();
  }

  void DefineAdBridge() {
    namespace G = Orvex::GoogleTexts;
    using engine::native::NativeArgs;
    using engine::native::NativeResult;
    auto ads = std::make_shared<engine::native::NativeObject>(std::string(G::AdBridgeClass));
    for (std::string_view ready : {G::IsRewardedVideoReady, G::IsNativeAdReady, G::IsTemplateAdReady, G::IsPatchAdReady})
      ads->Define(std::string(ready), Recorded(ready, [this, name = std::string(ready)](const NativeArgs&) -> NativeResult {
                    return adReady.count(name) ? adReady[name] : false;
                  }));
    for (std::string_view show : {G::ShowRewardedVideo, G::ShowInterstitial, G::ShowNativeAd, G::ShowTemplateAd})
      ads->Define(std::string(show), Recorded(show, [this, name = std::string(show)](const NativeArgs&) {
                    for (const std::string& text : adShowEvents[name]) Send(G::OnAdResult, text);
                    return NativeResult{};
                  }));
    for (std::string_view quiet : {G::ShowBanner, G::HideBanner, G::HideNativeAd, G::HideTemplateAd, G::ShowPatchAd,
                                   G::HidePatchAd})
      ads->Define(std::string(quiet), Recorded(quiet, [](const NativeArgs&) { return NativeResult{}; }));
    auto adClass = std::make_shared<engine::native::NativeClass>(std::string(G::AdBridgeClass));
    adClass->DefineFactory(std::string(G::AdBridgeFactory), [ads](const NativeArgs&) { return ads; });
    engine::native::NativeBridge::Current().Define(adClass);
  }

  static void Uninstall() { engine::native::NativeBridge::Current().Clear(); }

 private:
  engine::native::NativeMethod Recorded(std::string_view method, engine::native::NativeMethod body) {
    return [this, method = std::string(method), body = std::move(body)](const engine::native::NativeArgs& args) {
      std::string line = method + "(";
      for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + args[i];
      calls_.push_back(line + ")");
      raw_.emplace_back(method, args.empty() ? std::string() : args[0]);
      if (throwing.count(method)) throw std::runtime_error("scripted failure of " + method);
      return body(args);
    };
  }

  std::vector<std::string> calls_;
  std::vector<std::pair<std::string, std::string>> raw_;
};

}  // namespace platform_test
