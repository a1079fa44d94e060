// The desktop device, the store channel's native side of a desktop run: an offline phone
// that answers every request on a later frame, and its rotating report file.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/files.h"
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
    Orvex::InstallDesktopStoreDevice();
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
