#include "platform/sdk/demo_sdk.h"

#include "engine/io/log.h"
#include "platform/sdk/platform_log.h"
#include "platform/sdk/sdk_texts.h"

namespace Orvex {

namespace {
const std::string& UserId() {
  static const std::string id(SdkTexts::TestUserId);
  return id;
}
const std::string& UserName() {
  static const std::string name(SdkTexts::TestUserName);
  return name;
}
}  // namespace

// --- DemoSdk ---------------------------------------------------------------------------------

void DemoSdk::Log(std::string_view content) {
  PlatformDevLog::Write(std::string(SdkTexts::DemoLogPrefix) + std::string(content));
}

void DemoSdk::OnCreate() {}

void DemoSdk::InitSdk(Action success, Action) {
  Log(SdkTexts::DemoInitLine);
  if (success) success();
}

void DemoSdk::Login(Action success, Action) {
  Log(SdkTexts::DemoLoginLine);
  if (success) success();
}

void DemoSdk::LoginGoogle(std::function<void(const std::string&, const std::string&)> success, Action) {
  Log(SdkTexts::DemoLoginLine);
  if (success) success(UserId(), UserName());
}

// --- OrvexTestSdk ----------------------------------------------------------------------------

void OrvexTestSdk::OnCreate() {
  engine::Log::Info(SdkTexts::TestCreateLine1);
  engine::Log::Info(SdkTexts::TestCreateLine2);
}

void OrvexTestSdk::InitSdk(Action success, Action) {
  engine::Log::Info(SdkTexts::TestInitLine);
  if (success) success();
}

void OrvexTestSdk::Login(Action success, Action) {
  if (success) success();
}

void OrvexTestSdk::LoginGoogle(std::function<void(const std::string&, const std::string&)> success, Action) {
  engine::Log::Info(SdkTexts::TestLoginGoogleLine);
  if (success) success(UserId(), UserName());
}

void OrvexTestSdk::ShowVideo(const std::string& sceneName, Action success, Action) {
  engine::Log::Info(SdkTexts::TestShowVideoLine, sceneName);
  if (success) success();
}

bool OrvexTestSdk::HasVideo() {
  engine::Log::Info(SdkTexts::TestHasVideoLine);
  return true;
}

void OrvexTestSdk::ShareApp(const std::string& title, const std::string&, const std::string&, Action result) {
  engine::Log::Info(SdkTexts::TestShareAppLine, title);
  if (result) result();
}

void OrvexTestSdk::ShareRecord(Action success, TextAction, Action, const std::string& title,
                               const std::vector<std::string>&) {
  engine::Log::Info(SdkTexts::TestShareRecordLine, title);
  if (success) success();
}

bool OrvexTestSdk::CanShareRecord() {
  engine::Log::Info(SdkTexts::TestCanShareRecordLine);
  return true;
}

}  // namespace Orvex
