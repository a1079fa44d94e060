#pragma once
// A fixture for the facade's tests: the platform test folders, an engine of its own, a type
// registry holding this build's classes and the scripted channel SDK (under the Google row's
// class text), known device facts (a desktop, offline, 1080 x 1920, a known identifier), and
// the facade's process state (the facade, the archive server, the toast, the developer log,
// the events, the address cache) reset before and after. Log lines are captured. The web
// services' addresses point nowhere (kOffline, which the HTTP client refuses on the next
// frame), so nothing leaves the machine unless a test points them at a loopback server.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/device/device.h"
#include "engine/io/log.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/platform_types.h"
#include "platform/web/web_texts.h"
#include "tests/platform/platform_test_support.h"
#include "tests/platform/scripted_channel_sdk.h"

namespace platform_test {

inline constexpr const char* kDeviceId = "device-id-5f3a9c";
// An address prefix that is no absolute address: every request to it fails on the next frame.
inline constexpr const char* kOffline = "offline:";

// Records the callbacks an operation calls, in order: "name" or "name(arg, arg)" (arguments
// as the scripted channel SDK writes them).
struct Probe {
  std::vector<std::string> events;
  Orvex::Action Named(std::string name) {
    return [this, name] { events.push_back(name); };
  }
  Orvex::TextAction Text(std::string name) {
    return [this, name](const std::string& t) { events.push_back(name + "(" + t + ")"); };
  }
  // A callback of the given argument types, e.g. Of<int64_t>("success").
  template <typename... A>
  std::function<void(A...)> Of(std::string name) {
    return [this, name](A... args) { events.push_back(test_support::scripted_detail::Line(name, args...)); };
  }
  std::string Take() {
    std::string out;
    for (const auto& e : events) out += (out.empty() ? "" : ",") + e;
    events.clear();
    return out;
  }
};

class FacadeTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Orvex::PlatformSdk::ResetForTests();
    Orvex::RegisterPlatformTypes(*registry_);
    test_support::ScriptedChannelSdk::Register(*registry_);
    test_support::ScriptedChannelSdk::Reset();
    engine::DeviceFacts facts;
    facts.uniqueIdentifier = kDeviceId;
    engine::Device::Set(facts);
    eng_ = std::make_unique<engine::Engine>();
    PointWebServicesAt(kOffline);
  }
  void TearDown() override {
    eng_.reset();
    Orvex::PlatformSdk::ResetForTests();
    test_support::ScriptedChannelSdk::Reset();
    engine::Device::ResetToHost();
    PlatformTest::TearDown();
  }

  // A new facade on `channel` (the last one forgotten).
  Orvex::PlatformSdk& Facade(Orvex::AppChannel channel) {
    Orvex::PlatformSdk::SetInstanceNull();
    UseChannel(channel);
    return *Orvex::PlatformSdk::Instance();
  }

  // The web services' stored addresses under `base`: the three domestic hosts (each then
  // followed by its endpoint's path), the overseas addresses base/sea1 … base/sea4 and the area
  // lookup base/area?ip=.
  static void PointWebServicesAt(const std::string& base) {
    using namespace Orvex::WebTexts;
    engine::Settings& settings = engine::Settings::Stored();
    for (const WebSetting* host : {&MiniGameServerHost, &AppServerHost, &OldServerHost})
      settings.SetString(std::string(host->key), base);
    int n = 0;
    for (const WebSetting& address : OverseasTimeAddresses)
      settings.SetString(std::string(address.key), base + "/sea" + std::to_string(++n));
    settings.SetString(std::string(AreaLookupAddress.key), base + "/area?ip=");
  }

  void Step(int frames = 1, double delta = 1.0 / 60.0) { eng_->RunFrames(frames, delta); }

  // The developer-log lines captured, without their prefix.
  std::vector<std::string> PlatformLines() {
    std::vector<std::string> out;
    const std::string prefix(Orvex::SdkTexts::LogPrefix);
    for (const auto& r : log_.sink().Records())
      if (r.message.rfind(prefix, 0) == 0) out.push_back(r.message.substr(prefix.size()));
    return out;
  }

  engine::ScopedLogCapture log_;
  engine::ScopedTypeRegistry registry_;
  std::unique_ptr<engine::Engine> eng_;
};

}  // namespace platform_test
