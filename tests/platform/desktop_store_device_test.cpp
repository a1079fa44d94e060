// The desktop device, the store channel's native side of a desktop run: an offline phone
// that answers every request on a later frame, and its rotating report file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/settings/settings.h"
#include "platform/google/desktop_store_device.h"
#include "tests/platform/google_test_support.h"

namespace platform_test {
namespace {

namespace fs = std::filesystem;
namespace G = Orvex::GoogleTexts;
using Orvex::StoreReportFile;

class DesktopStoreDeviceTest : public GoogleTest {
 protected:
  void SetUp() override {
    GoogleTest::SetUp();
    Orvex::DesktopAccount::SetForRun(std::nullopt);
    Orvex::InstallDesktopStoreDevice();
  }
  void TearDown() override {
    Orvex::DesktopAccount::SetForRun(std::nullopt);
    GoogleTest::TearDown();
  }
};

TEST_F(DesktopStoreDeviceTest, AnswersAsAnOfflinePhoneOnALaterFrame) {
  Orvex::PlatformSdk& facade = Facade(Orvex::AppChannel::PavliGoogle);
  ASSERT_NE(dynamic_cast<Orvex::PavliGoogleSdk*>(facade.Sdk()), nullptr);
  Probe probe;
  facade.Login(probe.Named("login"), probe.Named("login-fail"));
  facade.LoginGoogle(probe.Of<std::string, std::string>("google"), probe.Named("google-fail"));
  facade.RequestRemoteConfig(probe.Text("remote"), 8.f);
  facade.RequestAssetDelivery("maps_1", probe.Of<std::string, std::string>("pack"));
  EXPECT_EQ(probe.Take(), "");
  Step(3);
  EXPECT_EQ(probe.Take(), "google-fail,google-fail,remote(),pack(unavailable, [pack=maps_1])");
  EXPECT_EQ(facade.GetNetworkType(), Orvex::NetworkType::NO);
  EXPECT_FALSE(facade.IsEURegion());
  EXPECT_FALSE(facade.HasVideo());
  EXPECT_EQ(facade.GetAssetPath("maps_1"), "");
  facade.CloudArchive_GetKeys(probe.Of<const Orvex::CloudArchiveGetKeysResult&>("keys"), probe.Text("keys-fail"));
  EXPECT_EQ(probe.Take(), "keys-fail(" + std::string(G::NotInitialized) + ")");

  // Every report is one JSON line in the report file.
  const auto lines = StoreReportFile::Last(100);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find(G::EventSdkCreated), std::string::npos);
  for (const std::string& line : lines) EXPECT_EQ(engine::Json::parse(line).at("kind"), "event");
}

// The desktop account: the run's own first, then the stored setting read at the login; a
// refused value signs in without an account and says why, without repeating the value.
TEST_F(DesktopStoreDeviceTest, SignsInAsTheDesktopAccountOrWithoutOne) {
  using Stored = std::variant<std::monostate, std::string, int32_t>;
  struct Case {
    const char* what;
    Stored stored;
    std::optional<std::string> forRun;
    std::string probe;  // what Login then LoginGoogle call
    bool archiveUser;
    bool warned;
  };
  const std::string tooLong(G::DesktopAccountMaxLength + 1, 'a');
  const std::string longest(G::DesktopAccountMaxLength, 'a');
  const Case cases[] = {
      {"unset", {}, std::nullopt, "login-fail,google-fail", false, false},
      {"empty", std::string(), std::nullopt, "login-fail,google-fail", false, false},
      {"stored", std::string("rider_07-B"), std::nullopt, "login,google(rider_07-B, rider_07-B)", true, false},
      {"longest", longest, std::nullopt, "login,google(" + longest + ", " + longest + ")", true, false},
      {"too long", tooLong, std::nullopt, "login-fail,google-fail", false, true},
      {"a space", std::string("rider 07"), std::nullopt, "login-fail,google-fail", false, true},
      {"a quote", std::string("a\",\"uid\":\"b"), std::nullopt, "login-fail,google-fail", false, true},
      {"a path", std::string("../x"), std::nullopt, "login-fail,google-fail", false, true},
      {"the no-account marker", std::string("__no_account__"), std::nullopt, "login-fail,google-fail", false, true},
      {"the failed-login marker", std::string("__login_failed__"), std::nullopt, "login-fail,google-fail", false, true},
      {"a number", int32_t{7}, std::nullopt, "login-fail,google-fail", false, true},
      {"the run's", std::string("bad id!"), std::string("runner"), "login,google(runner, runner)", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Orvex::DesktopAccount::SetForRun(c.forRun);
    engine::Settings::ResetStored();
    engine::Settings& settings = engine::Settings::Stored();
    settings.Delete(std::string(G::DesktopAccountSetting));
    if (const auto* text = std::get_if<std::string>(&c.stored)) settings.SetString(std::string(G::DesktopAccountSetting), *text);
    if (const auto* number = std::get_if<int32_t>(&c.stored)) settings.SetInt(std::string(G::DesktopAccountSetting), *number);

    engine::ScopedLogCapture log;
    Orvex::PavliGoogleSdk& sdk = Sdk();
    Probe probe;
    sdk.Login(probe.Named("login"), probe.Named("login-fail"));
    Step(3);
    sdk.LoginGoogle(probe.Of<std::string, std::string>("google"), probe.Named("google-fail"));
    Step(3);
    EXPECT_EQ(probe.Take(), c.probe);
    ASSERT_NE(sdk.ArchiveLoader(), nullptr);
    EXPECT_EQ(sdk.ArchiveLoader()->IsInitialize(), c.archiveUser);
    EXPECT_EQ(log.sink().Contains(engine::LogLevel::Warning, G::DesktopAccountSetting), c.warned);
    if (const auto* text = std::get_if<std::string>(&c.stored); text && c.warned && text->size() > 1) {
      for (const engine::LogRecord& record : log.sink().Records())
        EXPECT_EQ(record.message.find(*text), std::string::npos) << "the refused value is not logged";
    }
    // The run's account is never written to the stored settings.
    if (c.forRun) {
      EXPECT_EQ(settings.GetString(std::string(G::DesktopAccountSetting)), "bad id!");
    }
  }
}

TEST_F(DesktopStoreDeviceTest, ARefusedAccountWarnsOnceAndTheRunsAccountMustBeAnId) {
  engine::Settings::Stored().SetString(std::string(G::DesktopAccountSetting), "no good");
  engine::ScopedLogCapture log;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Orvex::DesktopAccount::Current(), std::nullopt);
  EXPECT_EQ(log.sink().Count(engine::LogLevel::Warning), 1u);

  for (const char* bad : {"", "a b", "a/b", "ü", "a\nb"})
    EXPECT_THROW(Orvex::DesktopAccount::SetForRun(std::string(bad)), std::invalid_argument) << bad;
  EXPECT_THROW(Orvex::DesktopAccount::SetForRun(std::string(G::DesktopAccountMaxLength + 1, 'x')), std::invalid_argument);
  EXPECT_EQ(Orvex::DesktopAccount::Current(), std::nullopt) << "a refused id sets nothing";
}

TEST_F(DesktopStoreDeviceTest, TheReportFileRotatesAtItsLimitKeepsThreeFilesAndSkipsATornLine) {
  const std::string payload = "{\"eventName\":\"e\",\"pad\":\"" + std::string(10000, 'x') + "\"}";
  const int perFile = static_cast<int>(G::ReportFileLimit / (payload.size() + 60));
  for (int i = 0; i < perFile * 4; ++i) StoreReportFile::Append(G::ReportKindEvent, payload);
  for (int age = 0; age < G::ReportFileCount; ++age) {
    ASSERT_TRUE(fs::exists(StoreReportFile::Path(age))) << age;
    EXPECT_LE(fs::file_size(StoreReportFile::Path(age)), G::ReportFileLimit);
  }
  EXPECT_FALSE(fs::exists(StoreReportFile::Path(G::ReportFileCount)));

  // A crash cut the last line short: it is skipped, and the next report starts a line of its own.
  engine::AppendFile(StoreReportFile::Path(0), "{\"time_ms\":1,\"kind\":\"ev");
  EXPECT_EQ(StoreReportFile::Last(1).back().find("\"ev\""), std::string::npos);
  StoreReportFile::Append(G::ReportKindUserProperty, R"({"vip":1})");
  const auto last = StoreReportFile::Last(2);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_NE(last[1].find(R"("kind":"user_property","payload":{"vip":1})"), std::string::npos);
  EXPECT_NE(last[0].find("\"pad\""), std::string::npos);
}

}  // namespace
}  // namespace platform_test
