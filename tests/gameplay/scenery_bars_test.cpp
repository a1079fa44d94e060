// Music bars: where each bar stands along the road and when it is parked, how heights rise and
// fall on a scripted spectrum, the shown limit, the high-state modes, and a set-up whose bins
// lie past the spectrum.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "framework/events/event_center.h"
#include "gameplay/road/road_sample_data.h"
#include "gameplay/scenery/road_music_bar_controller.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace {

using Halden::EventCenter;
using Halden::EventID;
using Korvane::MusicBarError;
using Korvane::RoadMusicBar;
using Korvane::RoadMusicBarController;

// Song length in seconds. The road is 70 units long for each of them, so the rider covers 70 units
// per second and a distance divided by 70 is a time offset.
constexpr float kClip = 100.f;

class MusicBarsTest : public ::testing::Test {
 protected:
  // The statics and the event center outlive a single test, so both are reset before and after: a
  // listener or setting left behind would otherwise act on the next test's events.
  void SetUp() override {
    gameplay_test::ResetStatics();
    EventCenter::Reset();
    spline_ = gameplay_test::StraightRoad(kClip * 70.f);
    road_ = std::make_unique<Korvane::RoadSampleData>(spline_, kClip, 0.01f);
  }
  void TearDown() override {
    EventCenter::Reset();
    gameplay_test::ResetStatics();
  }

  // A controller with a template bar of two columns below it, not yet built.
  RoadMusicBarController* MakeController() {
    engine::SceneObject* root = eng_.CreateObject("MusicView");
    auto* controller = root->Add<RoadMusicBarController>();
    engine::SceneObject* bar = eng_.CreateObject("BarPrefab", &root->GetTransform());
    auto* prefab = bar->Add<RoadMusicBar>();
    prefab->Left = eng_.CreateObject("Left", &bar->GetTransform());
    prefab->Right = eng_.CreateObject("Right", &bar->GetTransform());
    // The template is switched off, so only the bars that Build makes from it take part.
    bar->SetActive(false);
    controller->BarPrefab = bar;
    // The controller gets a plain pointer; the fixture keeps ownership of the table.
    controller->Road = road_.get();
    // The lambda reads the fixture's field at each call, so a test moves the rider by changing
    // followTime_.
    controller->FollowTimeSource = [this] { return followTime_; };
    return controller;
  }
  RoadMusicBarController* Built() {
    RoadMusicBarController* c = MakeController();
    c->Build(nullptr);
    return c;
  }
  // The time is set before the notice because the event carries no value: listeners have to ask
  // FollowTimeSource for it.
  void FollowAt(float t) {
    followTime_ = t;
    EventCenter::Instance()->Notice(EventID::OnFollowTimeChanged);
  }

  engine::Engine eng_;
  engine::Spline spline_;
  std::unique_ptr<Korvane::RoadSampleData> road_;
  float followTime_ = 0.f;
};

TEST_F(MusicBarsTest, BarsStandAlongTheRoadFromTheirOffsetsAndParkOutsideTheSong) {
  RoadMusicBarController* c = Built();
  ASSERT_EQ(c->Bars.size(), 100u);
  // Bar 0 stands 10 units behind the rider and each further bar 2.2 units ahead of the one before.
  // Bar 10 is thus at -10 + 22 = 12 units, about 0.17 s ahead, and bar 99 at 207.8 units, about
  // 2.97 s.
  EXPECT_NEAR(c->Bars[0]->TimeOffset, -10.f / 70.f, 1e-6f);
  EXPECT_NEAR(c->Bars[10]->TimeOffset, -10.f / 70.f + 22.f / 70.f, 1e-6f);
  EXPECT_NEAR(c->Bars[99]->TimeOffset, (-10.f + 2.2f * 99.f) / 70.f, 1e-5f);
  c->SwitchOn();

  FollowAt(-0.01f);
  for (RoadMusicBar* bar : c->Bars) EXPECT_EQ(bar->GetTransform().Position(), RoadMusicBar::ParkPosition);

  FollowAt(0.05f);
  // Bar 0 asks for 0.05 - 0.143 = -0.093 s, which the road table clamps to its first sample. Only
  // a negative rider time parks the bars, not a negative bar time.
  EXPECT_NEAR(c->Bars[0]->GetTransform().Position().z, 0.f, 1e-3f) << "a time before the road is its start";
  EXPECT_NEAR(c->Bars[10]->GetTransform().Position().z, road_->SamplePosition(0.05f + c->Bars[10]->TimeOffset).z,
              1e-3f);
  EXPECT_GT(c->Bars[10]->GetTransform().Position().z, 15.f);

  // Near the end: bars whose time passes the clip are parked, nearer ones stay.
  FollowAt(kClip - 1.f);
  int parked = 0;
  for (RoadMusicBar* bar : c->Bars) {
    // At 99 s a bar is past the end once its offset exceeds 1 s, that is 70 units: bars 0 to 36
    // stay and 37 to 99 are parked.
    const bool past = kClip - 1.f + bar->TimeOffset > kClip;
    EXPECT_EQ(bar->GetTransform().Position() == RoadMusicBar::ParkPosition, past) << bar->TimeOffset;
    parked += past;
  }
  EXPECT_GT(parked, 0);
  EXPECT_LT(parked, 100);
}

TEST_F(MusicBarsTest, HeightsRiseFastTowardTheMusicAndFallSlowlyTowardTheMinimum) {
  RoadMusicBarController* c = Built();
  // StepBars takes the spectrum as arguments, so the heights can be checked without any audio.
  // Bars 0 to 49 read the low array from bin 10 on, one bin each; bars 50 to 99 read the high
  // array from bin 40 on, three bins apart.
  std::vector<float> low(1024, 0.f), high(1024, 0.f);
  // Bins are amplitudes, brought to the gains' scale first (× 0.15).
  low[10] = 1.f;   // low bar 0: target 1 × 0.15 × 60 × 1.5 × 4 = 54
  high[43] = 0.5f;  // high bar 1 (bar 51): target 0.5 × 0.15 × 120 × 1.35 × 4 = 48.6
  c->Bars[1]->SetScale({1.f, 2.f, 1.f});  // silent: falls toward 1

  c->StepBars(0.01f, low, high);
  // The rise factor is 30 per second times the frame, 0.3 here, and the fall factor 3 per second,
  // 0.03 here. Bar 0 goes from 0 to 54 × 0.3 = 16.2.
  EXPECT_NEAR(c->Bars[0]->Scale, 54.f * 0.3f, 1e-3f);
  EXPECT_NEAR(c->Bars[51]->Scale, 48.6f * 0.3f, 1e-3f);
  EXPECT_NEAR(c->Bars[1]->Scale, 2.f + (1.f - 2.f) * 0.03f, 1e-5f);
  EXPECT_EQ(c->Bars[50]->Scale, 0.f) << "a silent bar at 0 rises toward 0: it stays";

  // A loud bin pulls a tall bar down no faster than the decay.
  c->Bars[2]->SetScale({1.f, 400.f, 1.f});
  low[12] = 0.5f;  // target 27, below 400
  c->StepBars(0.01f, low, high);
  // A bar above its target heads for the minimum of 1, not for the target: 400 - 399 × 0.03 =
  // 388.03.
  EXPECT_NEAR(c->Bars[2]->Scale, 400.f + (1.f - 400.f) * 0.03f, 1e-3f);

  // A long frame clamps both factors to 1.
  c->StepBars(0.5f, low, high);
  // Half a second would give factors of 15 and 1.5; unclamped, the heights would shoot past their
  // goals.
  EXPECT_NEAR(c->Bars[0]->Scale, 54.f, 1e-3f);
  EXPECT_NEAR(c->Bars[2]->Scale, 1.f, 1e-3f) << "above its target: decays, all the way in a long frame";
  EXPECT_NEAR(c->Bars[1]->Scale, 1.f, 1e-5f);

  // Limited targets: nothing rises above MaxHeight.
  c->IsLimitHeight = true;
  c->MaxHeight = 50.f;
  c->Bars[3]->SetScale({1.f, 0.f, 1.f});
  low[13] = 1.f;
  c->StepBars(0.5f, low, high);
  // Bin 13 is as loud as bin 10 was, so the target of 54 is cut to 50 before the bar rises.
  EXPECT_NEAR(c->Bars[3]->Scale, 50.f, 1e-4f);

  // Switched off, the local y scale of each bar's own object decays toward MinHeight; the
  // heights the music set stay.
  engine::Transform& own = c->Bars[3]->GetTransform();
  own.SetLocalScale({2.f, 5.f, 3.f});
  // Decay uses the same rate of 3 per second: 0.1 s gives 0.3, and y goes from 5 to 3.8. x and z
  // must keep their values.
  c->DecayBars(0.1f);
  EXPECT_EQ(own.LocalScale().x, 2.f);
  EXPECT_NEAR(own.LocalScale().y, 5.f + (1.f - 5.f) * 0.3f, 1e-5f);
  EXPECT_EQ(own.LocalScale().z, 3.f);
  EXPECT_NEAR(c->Bars[3]->Scale, 50.f, 1e-4f);
}

TEST_F(MusicBarsTest, ALimitedBarShowsItsMaximumButKeepsItsHeight) {
  RoadMusicBarController* c = Built();
  RoadMusicBar* bar = c->Bars[0];
  bar->LimitHeight = true;
  bar->SetScale({1.f, 5.f, 1.f});
  // The cap of 2.8 applies to the two columns only; GetScale still returns the full height, so the
  // next step continues from 5 and not from the capped value.
  EXPECT_FLOAT_EQ(bar->Left->GetTransform().LocalScale().y, 2.8f);
  EXPECT_FLOAT_EQ(bar->Right->GetTransform().LocalScale().y, 2.8f);
  EXPECT_FLOAT_EQ(bar->GetScale().y, 5.f);
  bar->LimitHeight = false;
  bar->SetScale({1.f, 5.f, 1.f});
  EXPECT_FLOAT_EQ(bar->Left->GetTransform().LocalScale().y, 5.f);
  EXPECT_NE(bar->Left.Get(), c->Bars[1]->Left.Get()) << "each bar has its own columns";
}

TEST_F(MusicBarsTest, HighStateModesParkBarsAndBringThemBackAtTheNextFixedStep) {
  struct Case {
    RoadMusicBarController::ShowMode mode;
    bool hiddenWhenHigh;
  };
  for (Case k : {Case{RoadMusicBarController::ShowMode::ShowInNormal, true},
                 Case{RoadMusicBarController::ShowMode::ShowInHigh, false}}) {
    SCOPED_TRACE(static_cast<int>(k.mode));
    RoadMusicBarController* c = Built();
    // The modes count only with this flag set; it is off by default, as the next test relies on.
    c->ActiveCloseRendererAbility = true;
    c->Mode = k.mode;
    c->SwitchOn();
    FollowAt(10.f);
    for (bool high : {true, false}) {
      EventCenter::Instance()->Notice(EventID::OnHighStateChanged, std::any(high));
      // ShowInNormal hides on the first notice and shows on the second, ShowInHigh the other way
      // round, so both changes are covered in each mode.
      const bool hidden = high == k.hiddenWhenHigh;
      EXPECT_EQ(c->Bars[20]->IsRenderer, !hidden);
      if (hidden) {
        EXPECT_EQ(c->Bars[20]->GetTransform().Position(), RoadMusicBar::ParkPosition);
        FollowAt(10.f);
        EXPECT_EQ(c->Bars[20]->GetTransform().Position(), RoadMusicBar::ParkPosition) << "hidden bars are skipped";
      } else {
        // The notice only makes the bar visible again; its place on the road comes with the next
        // follow time.
        FollowAt(10.f);
        EXPECT_NEAR(c->Bars[20]->GetTransform().Position().z, road_->SamplePosition(10.f + c->Bars[20]->TimeOffset).z,
                    1e-3f);
      }
    }
    // The next case builds its own controller in the same engine and listens to the same events,
    // so this one is removed first and a frame is run after Destroy.
    c->Owner().SetActive(false);
    eng_.Destroy(&c->Owner());
    eng_.RunFrames(1, 0.01);
  }
}

TEST_F(MusicBarsTest, WithoutTheAbilityTheHighStateChangesNothing) {
  RoadMusicBarController* c = Built();
  c->SwitchOn();
  FollowAt(10.f);
  EventCenter::Instance()->Notice(EventID::OnHighStateChanged, std::any(true));
  EXPECT_TRUE(c->Bars[0]->IsRenderer);
  EXPECT_NE(c->Bars[0]->GetTransform().Position(), RoadMusicBar::ParkPosition);
}

TEST_F(MusicBarsTest, SwitchedOffBarsNoLongerFollowTheRider) {
  RoadMusicBarController* c = Built();
  c->SwitchOn();
  FollowAt(10.f);
  // Held by value, so the later comparison is with the place at 10 s.
  const engine::Vec3 at = c->Bars[5]->GetTransform().Position();
  c->SwitchOff();
  FollowAt(20.f);
  EXPECT_EQ(c->Bars[5]->GetTransform().Position(), at);
  EXPECT_FALSE(c->IsOn);
}

TEST_F(MusicBarsTest, BinsPastTheSpectrumAreRefusedNamingTheController) {
  struct Case {
    Korvane::SpectrumSize channel;
    int trebleScale;
    int bassOffset;
    bool ok;
  };
  // A spectrum of 256 has bins 0 to 255. Low bars reach BassOffset + 49 and high bars 40 + 49 ×
  // TrebleHorizontalScale; each refused case breaks just one limit, the last one at the lower end,
  // with bar 0 at bin -1.
  for (Case k : {Case{Korvane::SpectrumSize::N256, 3, 10, true},    // bins 10–59 and 40–187
                 Case{Korvane::SpectrumSize::N256, 5, 10, false},   // 40 + 49 × 5 = 285
                 Case{Korvane::SpectrumSize::N256, 3, 220, false},  // 220 + 49 = 269
                 Case{Korvane::SpectrumSize::N256, 3, -1, false}}) {
    SCOPED_TRACE(k.trebleScale * 1000 + k.bassOffset);
    RoadMusicBarController* c = MakeController();
    c->Channel = k.channel;
    c->TrebleHorizontalScale = k.trebleScale;
    c->BassOffset = k.bassOffset;
    if (k.ok) {
      EXPECT_NO_THROW(c->Build(nullptr));
      EXPECT_EQ(c->Bars.size(), 100u);
    } else {
      try {
        c->Build(nullptr);
        ADD_FAILURE() << "built";
      } catch (const MusicBarError& e) {
        // The message quotes the name of the controller's object, which tells a scene with several
        // controllers which set-up to correct.
        EXPECT_NE(std::string(e.what()).find("\"MusicView\""), std::string::npos) << e.what();
      }
      EXPECT_TRUE(c->Bars.empty());
      // The bins are checked before any bar is created, so a refused Build leaves only the
      // template below the controller.
      EXPECT_EQ(c->GetTransform().ChildCount(), 1u) << "no bar was made";
    }
  }
}

TEST_F(MusicBarsTest, ABuildWithoutABarTemplateIsRefused) {
  RoadMusicBarController* c = MakeController();
  c->BarPrefab = nullptr;
  EXPECT_THROW(c->Build(nullptr), MusicBarError);
}

}  // namespace
