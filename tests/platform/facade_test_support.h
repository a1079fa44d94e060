#pragma once
// A fixture for the facade's tests: the platform test folders, an engine of its own, a type
// registry holding this build's classes and the scripted channel SDK (under the Google row's
// class text), known device facts (a desktop, offline, 1080 x 1920, a known identifier), and
// the facade's process state (the facade, the archive server, the toast, the developer log,
// the events) reset before and after. Log lines are captured.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/device/device.h"
#include "engine/io/log.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/platform_types.h"
#include "tests/platform/platform_test_support.h"
#include "tests/platform/scripted_channel_sdk.h"

namespace platform_test {

inline constexpr const char* kDeviceId = "device-id-5f3a9c";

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
