// PavliGoogle asset packs: a delivered pack's files copied into the game's pack folder off the
// main loop (identical files skipped), and every answer reaching the requester in order.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/files.h"
#include "platform/sdk/play_asset_delivery_paths.h"
#include "tests/platform/google_test_support.h"

namespace platform_test {
namespace {

namespace fs = std::filesystem;
namespace G = Orvex::GoogleTexts;

class GooglePacksTest : public GoogleTest {
 protected:
  void SetUp() override {
    GoogleTest::SetUp();
    source_ = root_ / "native-packs" / "maps_1";
    engine::WriteFile(source_ / "catalog.json", "{\"maps\":2}");
    fs::create_directories(source_ / "levels");
    engine::WriteFile(source_ / "levels" / "one.map", "level one");
    engine::WriteFile(source_ / "levels" / "two.map", "level two");
    device_.packPaths["maps_1"] = source_.string();
  }
  fs::path Target() const { return fs::path(Orvex::PlayAssetDeliveryPaths::RuntimePathRoot()); }
  static std::string Answer(const std::string& code, const std::string& data) {
    return R"({"code":")" + code + R"(","data":")" + data + "\"}";
  }
  void Deliver(Orvex::PavliGoogleSdk& sdk, const std::string& text) {
    ScriptedStoreDevice::Send(G::OnPadResult, text);
    Step();
    sdk.SettlePacks();
  }
  fs::path source_;
};

TEST_F(GooglePacksTest, ASuccessAnswerCopiesThePackThenCallsBackAndIdenticalFilesAreSkipped) {
  Orvex::PavliGoogleSdk& sdk = Sdk();
  Probe probe;
  sdk.RequestAssetDelivery("maps_1", probe.Of<std::string, std::string>("pack"));
  const std::string data = "[status=4, pack=maps_1, size=3]";
  ScriptedStoreDevice::Send(G::OnPadResult, Answer("completed", data));
  Step();
  sdk.SettlePacks();
  EXPECT_EQ(probe.Take(), "pack(completed, " + data + ")");
  EXPECT_EQ(engine::ReadFile(Target() / "levels" / "two.map"), "level two") << "a missing folder is made first";
  EXPECT_EQ(engine::ReadFile(Target() / "catalog.json"), "{\"maps\":2}");

  // Again: the copies are identical, nothing is written (the target's time stays).
  const auto stamp = fs::last_write_time(Target() / "levels" / "one.map");
  engine::WriteFile(Target() / "catalog.json", "{\"maps\":1}");  // a stale copy
  Deliver(sdk, Answer("completed", data));
  EXPECT_EQ(probe.Take(), "pack(completed, " + data + ")");
  EXPECT_EQ(fs::last_write_time(Target() / "levels" / "one.map"), stamp);
  EXPECT_EQ(engine::ReadFile(Target() / "catalog.json"), "{\"maps\":2}") << "a different copy is overwritten";
  EXPECT_EQ(Orvex::PavliGoogleSdk::CopyFolderIfNoExistsOrMD5NoMatch(source_, Target()), 0u);
}

TEST_F(GooglePacksTest, EveryAnswerReachesTheRequesterInOrderWithAnErrorLineWhenItFailed) {
  Orvex::PavliGoogleSdk& sdk = Sdk();
  Probe probe;
  sdk.RequestAssetDelivery("maps_1", probe.Of<std::string, std::string>("pack"));
  // Another code calls back at once, with nothing copying before it.
  sdk.OnFetchPadResult(std::string("failed"), std::string("[pack=maps_1]"));
  EXPECT_EQ(probe.Take(), "pack(failed, [pack=maps_1])");
  sdk.OnFetchPadResult(std::nullopt, std::nullopt);
  EXPECT_EQ(probe.Take(), "pack(, )");
  EXPECT_FALSE(fs::exists(Target() / "catalog.json"));

  // A copy in flight holds the answers after it back, so they keep their order.
  sdk.OnFetchPadResult(std::string("completed"), std::string("[pack=maps_1]"));
  sdk.OnFetchPadResult(std::string("canceled"), std::string(""));
  sdk.SettlePacks();
  EXPECT_EQ(probe.Take(), "pack(completed, [pack=maps_1]),pack(canceled, )");

  struct Case {
    const char* data;
    const char* error;
  };
  const Case failures[] = {
      {"[status=4, size=3]", "names no pack"},
      {"[pack=../../outside]", "names no pack"},
      {"[pack=unknown_pack]", nullptr},  // no folder: nothing copied, no error
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.data);
    const size_t before = ErrorLines("OnFetchPadResult");
    sdk.OnFetchPadResult(std::string("completed"), std::string(c.data));
    sdk.SettlePacks();
    EXPECT_EQ(probe.Take(), std::string("pack(completed, ") + c.data + ")");
    EXPECT_EQ(ErrorLines("OnFetchPadResult"), before + (c.error ? 1 : 0));
  }
  EXPECT_FALSE(fs::exists(root_ / "outside"));
}

TEST_F(GooglePacksTest, AFailedCopyKeepsWhatWasCopiedAndStillCallsBack) {
  Orvex::PavliGoogleSdk& sdk = Sdk();
  Probe probe;
  sdk.RequestAssetDelivery("maps_1", probe.Of<std::string, std::string>("pack"));
  // A folder where a file must go makes that copy fail.
  fs::create_directories(Target() / "levels" / "two.map");
  sdk.OnFetchPadResult(std::string("completed"), std::string("[pack=maps_1]"));
  sdk.SettlePacks();
  EXPECT_EQ(probe.Take(), "pack(completed, [pack=maps_1])");
  EXPECT_EQ(ErrorLines("OnFetchPadResult"), 1u);
}

}  // namespace
}  // namespace platform_test
