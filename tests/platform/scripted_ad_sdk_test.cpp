// The scripted ads double through the facade and the placement rules: a ready video answers on
// a later frame with its scripted outcome; one asked for while none is ready fails; every call
// is in the log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "framework/timers/timer_manager.h"
#include "platform/ads_analytics/orvex_sdk_extension.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/scripted_ad_sdk.h"
#include "tests/platform/platform_test_support.h"

namespace platform_test {
namespace {

using Orvex::OrvexSdkExtension;
using Orvex::PlatformSdk;
using Orvex::ScriptedAdSdk;

// Runs the double inside an engine, with the placement rules and the facade reset around every
// test. The engine is built before either reset and dropped after both, so TearDown undoes SetUp
// in reverse.
class ScriptedAdSdkTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    engine_ = std::make_unique<engine::Engine>();
    PlatformSdk::ResetForTests();
    OrvexSdkExtension::ResetForTests();
    UseChannel(Orvex::AppChannel::Tez);
    auto sdk = std::make_unique<ScriptedAdSdk>();
    // The facade takes ownership in the move below, so the raw pointer has to be read first. It is
    // only a view and must not be used once the facade is reset.
    ads = sdk.get();
    PlatformSdk::Instance()->UseChannelSdk(std::move(sdk), ScriptedAdSdk::ClassName);
  }
  void TearDown() override {
    OrvexSdkExtension::ResetForTests();
    PlatformSdk::ResetForTests();
    engine_.reset();
    PlatformTest::TearDown();
  }
  std::unique_ptr<engine::Engine> engine_;
  ScriptedAdSdk* ads = nullptr;
};

TEST_F(ScriptedAdSdkTest, AReadyVideoAnswersOnALaterFrameWithItsOutcome) {
  struct Case {
    bool watched;
    int success, fail;
  };
  // Both cases run on one double and the log is not emptied between them, so the four lines
  // checked below are two per video, with the ShowVideo lines at 1 and 3.
  for (const Case& c : std::vector<Case>{{true, 1, 0}, {false, 0, 1}}) {
    SCOPED_TRACE(c.watched);
    ads->VideoReady = true;
    ads->VideoWatched = c.watched;
    int success = 0, fail = 0;
    OrvexSdkExtension::ShowRewardedVideo(PlatformSdk::Instance(), Orvex::RewardedVideoScene::Revive,
                                         [&] { ++success; }, [&] { ++fail; });
    EXPECT_EQ(success + fail, 0);  // not inside the call
    engine_->RunFrames(3, 1.0 / 60.0);
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(fail, c.fail);
  }
  const std::vector<std::string> calls = ads->TakeCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1], "ShowVideo Revive -> watched next frame");
  EXPECT_EQ(calls[3], "ShowVideo Revive -> failed next frame");
  // The first TakeCalls emptied the log, so a second one finds nothing.
  EXPECT_TRUE(ads->TakeCalls().empty());
}

TEST_F(ScriptedAdSdkTest, AVideoAskedForWhileNoneIsReadyFails) {
  // Nothing sets VideoReady here, so the test rests on the double starting without a video.
  EXPECT_FALSE(PlatformSdk::Instance()->HasVideo());
  int success = 0, fail = 0;
  PlatformSdk::Instance()->ShowVideo("Home", [&] { ++success; }, [&] { ++fail; });
  // A refusal is not answered inside the call either; it needs a frame to run.
  EXPECT_EQ(fail, 0);
  engine_->RunFrames(3, 1.0 / 60.0);
  EXPECT_EQ(success, 0);
  EXPECT_EQ(fail, 1);
  EXPECT_EQ(ads->TakeCalls(), (std::vector<std::string>{"HasVideo -> none", "ShowVideo Home -> failed next frame"}));
}

}  // namespace
}  // namespace platform_test
