#pragma once
// The mini-game audio tests' fixture: the platform test folders, an engine, the facade and the
// callback registry forgotten before and after, log lines captured.

#include <memory>

#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "platform/minigame_audio/call_back_handler.h"
#include "platform/minigame_audio/orvex_h5_audio.h"
#include "tests/platform/platform_test_support.h"
#include "tests/platform/scripted_page_script.h"

namespace platform_test {

class MiniGameAudioTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Orvex::OrvexH5Audio::ResetForTests();
    Orvex::CallBackHandler::ResetForTests();
    eng_ = std::make_unique<engine::Engine>();
  }
  void TearDown() override {
    eng_.reset();
    Orvex::OrvexH5Audio::ResetForTests();
    Orvex::CallBackHandler::ResetForTests();
    PlatformTest::TearDown();
  }
  // A facade on `channel`, bound to a scripted page script (kept in script_).
  Orvex::OrvexH5Audio& FacadeWithScript(Orvex::AppChannel channel) {
    UseChannel(channel);
    script_ = std::make_shared<ScriptedPageScript>();
    Orvex::OrvexH5Audio::BindPageScript(script_);
    return *Orvex::OrvexH5Audio::Instance();
  }
  void Frames(int n = 3) { eng_->RunFrames(n, 1.0 / 60.0); }

  engine::ScopedLogCapture log_;
  std::unique_ptr<engine::Engine> eng_;
  std::shared_ptr<ScriptedPageScript> script_;
};

}  // namespace platform_test
