#pragma once
// A fixture for the PavliGoogle channel's tests: the facade's fixture, a scripted native side
// installed in the object bridge, the developer log on (the receiver's and the SDK's lines go
// through it), and the facade bound to PavliGoogle on demand.

#include <memory>
#include <string>

#include "engine/io/log.h"
#include "platform/google/google_texts.h"
#include "platform/google/pavli_google_sdk.h"
#include "tests/platform/facade_test_support.h"
#include "tests/platform/scripted_store_device.h"

// The archive results as a probe writes them.
template <>
struct Orvex::JsonFields<Orvex::CloudArchiveGetKeysResult> {
  static constexpr auto kFields = std::make_tuple(JsonField("KeyVersion", &CloudArchiveGetKeysResult::KeyVersion));
};
template <>
struct Orvex::JsonFields<Orvex::CloudArchiveGetDateResult> {
  using R = CloudArchiveGetDateResult;
  static constexpr auto kFields =
      std::make_tuple(JsonField("Key", &R::Key), JsonField("Version", &R::Version), JsonField("Content", &R::Content));
};

namespace platform_test {

class GoogleTest : public FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    device_.Install();
    Orvex::PlatformSdk::SetLogModeForTests(true);
  }
  void TearDown() override {
    ScriptedStoreDevice::Uninstall();
    FacadeTest::TearDown();
  }

  // A new engine and a new facade on PavliGoogle (the receiver's object is addressed by name,
  // so the last facade's objects go with the last engine), and its channel SDK.
  Orvex::PavliGoogleSdk& Sdk() {
    Restart();
    Orvex::PlatformSdk& facade = Facade(Orvex::AppChannel::PavliGoogle);
    auto* sdk = dynamic_cast<Orvex::PavliGoogleSdk*>(facade.Sdk());
    EXPECT_NE(sdk, nullptr) << "the facade bound no PavliGoogleSdk";
    return *sdk;
  }

  void Restart() {
    eng_.reset();
    Orvex::PlatformSdk::ResetForTests();
    Orvex::PlatformSdk::SetLogModeForTests(true);
    eng_ = std::make_unique<engine::Engine>();
  }

  // A login answer for user `uid` (both messages).
  static std::vector<ScriptedStoreDevice::Message> LoginAs(const std::string& uid, const std::string& name = "Ann") {
    namespace G = Orvex::GoogleTexts;
    return {{std::string(G::OnLoginSuc), R"({"uid":")" + uid + R"(","name":")" + name + R"(","token":"tok-3141"})"},
            {std::string(G::OnLoginGoogleSuc), R"({"uid":")" + uid + R"(","name":")" + name + R"("})"}};
  }
  static std::string LoadAnswer(bool state, const std::string& data) {
    engine::OrderedJson o = engine::OrderedJson::object();
    o["type"] = std::string(Orvex::GoogleTexts::LoadMarker);
    o["state"] = state ? "true" : "false";
    o["data"] = data;
    return o.dump();
  }
  static std::string SaveAnswer(bool state) {
    return std::string(R"({"type":"save","state":")") + (state ? "true" : "false") + "\"}";
  }

  // The events the SDK sent to the native side, by name, in order.
  std::vector<std::string> EventNames() {
    std::vector<std::string> out;
    for (const std::string& payload : device_.ArgumentsOf(std::string(Orvex::GoogleTexts::TrackEvent)))
      out.push_back(engine::Json::parse(payload).at("eventName").get<std::string>());
    return out;
  }

  size_t ErrorLines(std::string_view containing) {
    size_t n = 0;
    for (const auto& r : log_.sink().Records())
      if (r.level == engine::LogLevel::Error && r.message.find(containing) != std::string::npos) ++n;
    return n;
  }
  bool Logged(std::string_view containing) {
    for (const auto& r : log_.sink().Records())
      if (r.message.find(containing) != std::string::npos) return true;
    return false;
  }

  ScriptedStoreDevice device_;
};

}  // namespace platform_test
