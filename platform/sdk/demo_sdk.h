#pragma once
// The two small channel SDKs of this build.
//
// DemoSdk is the fallback the facade makes for a configuration whose channel value is none of
// the store channels: initialisation and login succeed at once (login with the fixed offline
// player), every other operation keeps its BaseSdk default. Its lines go through the
// developer log.
//
// OrvexTestSdk serves test builds (the Test channel): besides initialisation and login it
// answers rewarded videos and shares with immediate success, so that reward flows play
// through without ads or a share sheet. Its lines always reach the engine's information log.
//
// Both answer before the operation returns; callbacks run only when given, and fail or cancel
// never.

#include "platform/sdk/base_sdk.h"

namespace Orvex {

class DemoSdk : public BaseSdk {
 public:
  void OnCreate() override;
  void InitSdk(Action success, Action fail) override;
  void Login(Action success, Action fail) override;
  void LoginGoogle(std::function<void(const std::string&, const std::string&)> success, Action fail) override;

  // A line through the developer log, after the fallback's prefix.
  static void Log(std::string_view content);
};

class OrvexTestSdk : public BaseSdk {
 public:
  void OnCreate() override;
  void InitSdk(Action success, Action fail) override;
  void Login(Action success, Action fail) override;
  void LoginGoogle(std::function<void(const std::string&, const std::string&)> success, Action fail) override;
  void ShowVideo(const std::string& sceneName, Action success, Action fail) override;
  bool HasVideo() override;
  void ShareApp(const std::string& title, const std::string& imageUrl, const std::string& imageUrlId,
                Action result) override;
  void ShareRecord(Action success, TextAction fail, Action cancel, const std::string& title,
                   const std::vector<std::string>& topics) override;
  bool CanShareRecord() override;
};

}  // namespace Orvex
