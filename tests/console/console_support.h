#pragma once
// What the console tests share: a data folder of their own (the stored settings hold the
// remembered attempt), an engine, a console subclass whose login the test sets, and taps and
// key presses as a tester's hands give them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/console_gui.h"
#include "engine/core/engine.h"
#include "engine/core/primary_pointer.h"
#include "engine/gui/gui.h"
#include "engine/io/files.h"
#include "engine/render/camera.h"
#include "engine/settings/settings.h"

namespace console_test {

class TestConsole final : public Korvane::ConsoleGUI<TestConsole> {
 public:
  static inline LoginMode Mode = LoginMode::LocalPassword;
  static inline std::string Url;
  static inline std::string Local;
  static inline std::string LogoText;
  std::vector<std::string> taken;  // the lines the subclass saw

 protected:
  LoginMode GetLoginMode() const override { return Mode; }
  std::string GetNetPasswordUrl() const override { return Url; }
  std::string GetLocalPassword() const override { return Local; }
  std::string_view LogoBase64() const override { return LogoText; }
  std::vector<std::string> GetFastOptions() override { return {"first preset", "second preset"}; }
  void OnInputSuccess(const std::string& input) override {
    taken.push_back(input);
    ConsoleBase::OnInputSuccess(input);
  }
};

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("tonerun-console-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    engine::Paths::SetPersistentFolder(root_);
    engine::Settings::ResetStored();
    TestConsole::SetInstanceNull();
    TestConsole::Mode = Korvane::ConsoleBase::LoginMode::LocalPassword;
    TestConsole::Url.clear();
    TestConsole::Local.clear();
    TestConsole::LogoText.clear();
    engine::Screen::SetSize(1080, 1920);
  }
  void TearDown() override {
    TestConsole::SetInstanceNull();
    engine::Settings::ResetStored();
    std::filesystem::remove_all(root_);
  }

  // One frame in which the primary pointer goes down at `p` (pixels from the bottom left).
  void TapFrame(engine::Vec2 p, double frame = 1.0 / 60.0) {
    auto& pointer = engine::PrimaryPointer::Of(eng);
    pointer.Press(p);
    eng.Step(frame);
    pointer.Release(p);
  }
  // The messages' texts, oldest first.
  static std::vector<std::string> Texts(const Korvane::ConsoleBase& c) {
    std::vector<std::string> out;
    for (const auto& m : c.ConsoleMessages) out.push_back(m.Content);
    return out;
  }

  engine::Engine eng;
  std::filesystem::path root_;
};

}  // namespace console_test
