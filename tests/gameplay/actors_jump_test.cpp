// The motorbike's platform jump (normal and point to point), the run-up wheelie, the power-rush
// trails, the trail hook's timed stop and the finish glide.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/rules/rule_types.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "gameplay/effects/fx_manager.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/effects/template_database.h"
#include "tests/gameplay/actors_test_support.h"
#include "tests/gameplay/effects_test_support.h"

namespace {

using namespace actors_test;
using Korvane::Moto;
using Korvane::MotoJump;

// Steps the motorbike's timed movements frame by frame and compares them with values worked out by
// hand: platform jumps, the run-up wheelie, the power rush, the trail's delayed stop and the
// finish glide. The fixture records the name of every sound played, and an event log beside it
// counts the notices, so a test can show that a landing is announced once and at the right time.
// Jumps start from a platform message, whose distance and speed set duration and height. Most
// checks stand just before and just after a moment in time, so the step sizes are part of what is
// tested.
class JumpTest : public ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    effects_test::InitializeTestSounds();
    sounds_ = Korvane::Sounds::Played().Subscribe([this](Korvane::SoundNames name, float) { sounds.push_back(name); });
  }
  // Curves whose values are easy to read: the height arc of the bundled curves, and pitch
  // curves of constant 0.5 (low) and 1 (high) that drop to 0 only at the very end.
  static Korvane::MotoCurveData PlainCurves() {
    // The height arc stays as bundled; the two pitch curves are the ones replaced.
    Korvane::MotoCurveData c = Korvane::MotoCurveData::Default();
    // The key at 0.999 holds the value flat, so the fall to 0 takes the last thousandth of the
    // jump, 0.4 ms out of 0.4 s.
    c.AngleCurveLowPlatform = engine::Curve({{0.f, 0.5f, 0.f, 0.f}, {0.999f, 0.5f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}});
    c.AngleCurveHighPlatform = engine::Curve({{0.f, 1.f, 0.f, 0.f}, {0.999f, 1.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}});
    return c;
  }
  Moto* PlainMoto() {
    Moto* moto = BuildMoto();
    // The jump is initialised again on the same rig, so that it runs with the plain curves.
    moto->MotoJump->Initialize(moto->MotoBody.Get(), PlainCurves());
    return moto;
  }
  // The jump lasts distance / speed + 0.1 s and rises to 0.12 of the distance in the tests below:
  // 30 at speed 100 gives 0.4 s and 3.6, and 60 gives 0.7 s and 7.2.
  static Korvane::OnTriggerPlatformMsg Platform(float distance, float speed, bool high = false) {
    Korvane::OnTriggerPlatformMsg msg;
    msg.Distance = distance;
    msg.Speed = speed;
    msg.IsHigh = high;
    return msg;
  }
  size_t Drops() const {
    size_t n = 0;
    for (const auto s : sounds) n += s == Korvane::SoundNames::Drop;
    return n;
  }

  std::vector<Korvane::SoundNames> sounds;
  // Its handler writes to `sounds`. Members are destroyed in reverse order, so being declared
  // after the vector lets the subscription go first.
  engine::Subscription sounds_;
};

struct PitchCase {
  const char* name;
  bool high;
  float pitch;  // mid-jump
};

class JumpPitch : public JumpTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(JumpPitch, HeightAndPitchFollowTheCurvesAndTheDropDownComesOnce) {
  const PitchCase c = GetParam();
  Moto* moto = PlainMoto();
  EventLog& log = Log({EventID::OnMotoDropDown});
  MotoJump& jump = *moto->MotoJump;
  jump.Jump(Platform(30.f, 100.f, c.high));
  // 30 / 100 + 0.1 = 0.4 s, and the drop-down comes 0.12 s before the end, at 0.28 s.
  EXPECT_FLOAT_EQ(jump.JumpDuration, 0.4f);
  EXPECT_FLOAT_EQ(jump.EndHigh, 3.6f);
  EXPECT_FLOAT_EQ(jump.DropTime, 0.28f);
  // Half of the 0.4 s jump, where the arc is at its top and the pitch curve is still flat.
  Run(0.2, 0.01);
  EXPECT_NEAR(moto->GetTransform().LocalPosition().y, 3.6f, 1e-3f);
  EXPECT_NEAR(moto->MotoBody->Angle, c.pitch, 1e-4f);
  Run(0.07, 0.01);  // 0.27 s
  EXPECT_EQ(log.Count(EventID::OnMotoDropDown), 0u);
  EXPECT_EQ(Drops(), 0u);
  Run(0.02, 0.01);  // 0.29 s
  EXPECT_EQ(log.Count(EventID::OnMotoDropDown), 1u);
  EXPECT_EQ(Drops(), 1u) << "the drop sound plays with the drop-down";
  Run(0.2, 0.01);
  EXPECT_FALSE(jump.IsActive);
  EXPECT_EQ(log.Count(EventID::OnMotoDropDown), 1u);
  EXPECT_EQ(Drops(), 1u);
  // The curves end at 0: the motorbike stands flat on the road again.
  EXPECT_NEAR(moto->GetTransform().LocalPosition().y, 0.f, 1e-6f);
  EXPECT_EQ(moto->MotoBody->Angle, 0.f);
}

// The curve's value is scaled by -40 degrees: 0.5 gives -20 and 1 gives -40. A negative pitch
// lifts the front wheel.
INSTANTIATE_TEST_SUITE_P(Platforms, JumpPitch,
                         ::testing::Values(PitchCase{"Low", false, -20.f}, PitchCase{"High", true, -40.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JumpTest, AFrameLongerThanTheJumpEndsItWithTheDropDownInThatFrame) {
  Moto* moto = PlainMoto();
  EventLog& log = Log({EventID::OnMotoDropDown});
  moto->MotoJump->Jump(Platform(30.f, 100.f));
  // One frame passes both the drop-down at 0.28 s and the end at 0.4 s, so ending the jump must
  // not skip the notice.
  Eng().Step(0.5);
  EXPECT_FALSE(moto->MotoJump->IsActive);
  EXPECT_EQ(log.Count(EventID::OnMotoDropDown), 1u);
  EXPECT_EQ(Drops(), 1u);
  EXPECT_NEAR(moto->GetTransform().LocalPosition().y, 0.f, 1e-6f);
}

TEST_F(JumpTest, ANewJumpRestartsFromItsOwnMessageAndASpeedOfZeroStillLands) {
  Moto* moto = PlainMoto();
  EventLog& log = Log({EventID::OnMotoDropDown});
  MotoJump& jump = *moto->MotoJump;
  jump.Jump(Platform(30.f, 100.f));
  Run(0.25, 0.01);
  // The first jump is at 0.25 s here, and its drop-down would be due 0.03 s later. The restart has
  // to discard that time along with the elapsed time.
  jump.Jump(Platform(60.f, 100.f, true));  // 0.7 s, drop-down after 0.58 s
  EXPECT_EQ(jump.Elapsed, 0.f);
  EXPECT_FLOAT_EQ(jump.EndHigh, 7.2f);
  Run(0.55, 0.01);
  EXPECT_EQ(log.Count(EventID::OnMotoDropDown), 0u) << "the first jump's drop-down time is gone";
  EXPECT_TRUE(jump.IsActive);
  // 0.6 s into the second jump, past its drop-down at 0.58 s but before its end at 0.7 s.
  Run(0.05, 0.01);
  EXPECT_EQ(log.Count(EventID::OnMotoDropDown), 1u);

  // A speed of 0 cannot be divided by, so the travel time is left out. The 0.1 s that remain are
  // shorter than the usual 0.12 s between drop-down and end, yet the notice must still come.
  jump.Jump(Platform(30.f, 0.f));
  EXPECT_FLOAT_EQ(jump.JumpDuration, 0.1f) << "no speed: only the expansion time";
  Run(0.15, 0.01);
  EXPECT_FALSE(jump.IsActive);
  EXPECT_EQ(log.Count(EventID::OnMotoDropDown), 2u);
}

// The landing time is 0.975 of the normal jump's duration. Distance 100 gives 1.1 s and a landing
// at 1.0725 s, inside the flight of 1.29 s; distance 200 gives 2.1 s and 2.0475 s, which the
// flight never reaches.
struct SpecialCase {
  const char* name;
  float distance;   // with speed 100: the normal jump's duration sets the landing time
  bool landingFeedback;
};

class SpecialJump : public JumpTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialJump, TheCarrierFliesStraightWithTheArcOnTopAndDropsTwentyMillisecondsEarly) {
  const SpecialCase c = GetParam();
  Korvane::MusicRoad* road = BuildRoad(60.f);
  Moto* moto = PlainMoto();
  Korvane::Character* carrier = BuildCarrier(road, moto);
  // The carrier has to be moving, or its song time would not advance during the flight.
  carrier->StartMoving();
  EventLog& log = Log({EventID::OnMotoDropDown, EventID::ShakeCamera, EventID::PlayMotoJumpDoneFx});
  const engine::Vec3 start{0.f, 0.f, 100.f}, end{2.f, 4.f, 190.f};
  Korvane::OnTriggerPlatformMsg msg = Platform(c.distance, 100.f);
  msg.IsSpecialJump = true;
  msg.StartPos = start;
  msg.EndPos = end;
  // In milliseconds: the flight takes 1.29 s.
  msg.TotalTime = 1290.f;
  MotoJump& jump = *moto->MotoJump;
  jump.Jump(msg);
  // Taken as the flight begins, to show afterwards that the song time went on while the carrier
  // was off the road.
  const float followAtStart = carrier->FollowTime;

  // -1 stands for not seen yet; the loop stores the flight time of the first frame on which the
  // notice is in the log.
  float dropAt = -1.f, shakeAt = -1.f;
  while (jump.IsActive) {
    Eng().Step(0.01);
    const float t = std::min(jump.SpecialElapsed / 1.29f, 1.f);
    // Asked again after the step, because the step may have ended the flight, and then the carrier
    // no longer counts as jumping.
    if (jump.IsActive) {
      EXPECT_TRUE(carrier->IsJumping);
      const engine::Vec3 p = carrier->GetTransform().Position();
      // A special jump rises 5 higher than EndHigh. The curve's value is held within 0..1, so the
      // arc neither dips below the straight line nor exceeds that height.
      const float arc = (jump.EndHigh + 5.f) * std::clamp(jump.JumpCurve().Evaluate(t), 0.f, 1.f);
      EXPECT_NEAR(p.x, start.x + (end.x - start.x) * t, 1e-3f);
      EXPECT_NEAR(p.z, start.z + (end.z - start.z) * t, 1e-3f) << "constant speed along the line";
      EXPECT_NEAR(p.y, start.y + (end.y - start.y) * t + arc, 1e-3f);
    }
    if (dropAt < 0.f && log.Count(EventID::OnMotoDropDown) == 1) dropAt = jump.SpecialElapsed;
    if (shakeAt < 0.f && log.Count(EventID::ShakeCamera) == 1) shakeAt = jump.SpecialElapsed;
    // Stops the loop should the flight run on well past its 1.29 s.
    ASSERT_LT(jump.SpecialElapsed, 2.f);
  }
  EXPECT_FALSE(carrier->IsJumping);
  EXPECT_NEAR(carrier->GetTransform().Position().z, end.z, 1e-3f);
  // The drop-down is due at 1.29 - 0.02 = 1.27 s and is seen on the first frame after it. With
  // frames of 0.01 s that is 1.28 s at the latest, plus a little for rounding.
  EXPECT_GT(dropAt, 1.27f);
  EXPECT_LE(dropAt, 1.2801f);
  EXPECT_EQ(log.Count(EventID::OnMotoDropDown), 1u);
  EXPECT_GT(carrier->FollowTime, followAtStart + 1.2f) << "the song clock runs on in the air";
  if (c.landingFeedback) {
    ASSERT_EQ(log.Count(EventID::ShakeCamera), 1u);
    EXPECT_GT(shakeAt, jump.LandTime);
    // Within one frame of the landing time, again with a little room for rounding.
    EXPECT_LE(shakeAt, jump.LandTime + 0.0101f);
    Korvane::ShakeCameraData shake;
    const engine::SceneObject* landed = nullptr;
    for (const auto& e : log.entries) {
      if (e.id == EventID::ShakeCamera) shake = std::any_cast<Korvane::ShakeCameraData>(e.data);
      if (e.id == EventID::PlayMotoJumpDoneFx) landed = std::any_cast<engine::SceneObject*>(e.data);
    }
    // The shake grows with the height from 0.2 to 2.0 and stops growing at 40. An EndHigh of 12
    // would give 0.2 + 1.8 * 0.3 = 0.74.
    EXPECT_FLOAT_EQ(shake.Intensity, 0.2f + 1.8f * std::min(jump.EndHigh / 40.f, 1.f));
    EXPECT_EQ(shake.MaxPositionOffset, engine::Vec3(0.1f));
    EXPECT_EQ(shake.MaxAngleOffset, engine::Vec3(1.f));
    ASSERT_EQ(log.Count(EventID::PlayMotoJumpDoneFx), 1u);
    EXPECT_EQ(landed, &moto->Owner());
  } else {
    EXPECT_EQ(log.Count(EventID::ShakeCamera), 0u) << "the flight ends before the landing time";
    EXPECT_EQ(log.Count(EventID::PlayMotoJumpDoneFx), 0u);
  }
  // The next fixed step puts the carrier back on the road at its song time.
  Eng().Step(0.02);
  // On the road the carrier covers 70 units per second of song time, so the tolerance of 0.5 is
  // worth about 0.007 s.
  EXPECT_NEAR(carrier->GetTransform().Position().z, carrier->FollowTime * 70.f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Flights, SpecialJump,
                         ::testing::Values(SpecialCase{"LandsInTheAir", 100.f, true},  // land time 1.0725 s
                                           SpecialCase{"EndsBeforeLandTime", 200.f, false}),  // 2.0475 s
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JumpTest, TheWheelieReachesItsTopOnTheTwentySecondFrameAndComesBackToExactlyZero) {
  Moto* moto = BuildMoto();
  Korvane::MotoRush& rush = *moto->MotoRush;
  rush.StartRush();
  int topFrame = -1;
  int frame = 0;
  // 29 frames are 0.483 s, so the loop stops just short of the half second at which the wheelie
  // starts to come down.
  for (; frame < 29; ++frame) {
    Eng().Step(1.0 / 60.0);
    // Compares for exact equality, so the angle has to be set to the limit itself and not merely
    // come near it. Frames are counted from 1: the 22nd ends at about 0.367 s.
    if (topFrame < 0 && moto->MotoBody->Angle == Korvane::MotoRush::MAX_ANGLE) topFrame = frame + 1;
  }
  EXPECT_EQ(topFrame, 22);
  EXPECT_EQ(moto->MotoBody->Angle, -40.f) << "held until half a second";
  float last = moto->MotoBody->Angle;
  while (rush.IsRushing && frame < 200) {
    Eng().Step(1.0 / 60.0);
    ++frame;
    // The raised pose is negative, so coming down means that the number grows from -40 towards 0.
    EXPECT_GE(moto->MotoBody->Angle, last) << "only down";
    EXPECT_LE(moto->MotoBody->Angle, 0.f) << "never past flat";
    last = moto->MotoBody->Angle;
  }
  EXPECT_FALSE(rush.IsRushing);
  EXPECT_EQ(moto->MotoBody->Angle, 0.f);
  // About 1.02 s for the whole wheelie, with a tolerance of nearly two frames.
  EXPECT_NEAR(frame / 60.f, 0.5f + 0.52f, 0.03f) << "about half a second back";
}

class PowerRushTest : public JumpTest {
 protected:
  // The template has to be known to the effect manager before a test builds its motorbike, which
  // already holds the effect when BuildMoto returns.
  void SetUp() override {
    JumpTest::SetUp();
    // The power-rush effect: particles with a trail below.
    engine::SceneObject* fx = Eng().CreateTemplate("Fx/Motor/Rush");
    fx->Add<engine::ParticleSystem>();
    Eng().CreateObject("Streak", &fx->GetTransform())->Add<engine::TrailRenderer>();
    Korvane::TemplateDatabase db;
    db.Add("Fx/Motor/Rush", engine::Ref<engine::SceneObject>(fx));
    Korvane::FxManager::Instance()->Initialize(db);
  }
};

TEST_F(PowerRushTest, TrailsShowFromPlayUntilTheFirstFramePastTheDuration) {
  Moto* moto = BuildMoto();
  Korvane::MotorPowerRush& rush = *moto->MotorPowerRush;
  ASSERT_TRUE(rush.Fx);
  ASSERT_EQ(rush.TrailRenderers.size(), 1u);
  engine::TrailRenderer* trail = rush.TrailRenderers[0].Get();
  // Hung on the rig's body and not on the motorbike's root, so the effect tilts with the body.
  EXPECT_EQ(rush.Fx->GetTransform().Parent(), &moto->MotoBody->Body->GetTransform());
  EXPECT_EQ(rush.Fx->GetTransform().LocalPosition(), engine::Vec3(0.f));
  EXPECT_FALSE(trail->Enabled()) << "off until played";
  EXPECT_FALSE(rush.Fx->ParticleSystems.front()->IsPlaying());

  rush.Play(5.f);
  EXPECT_TRUE(trail->Enabled());
  EXPECT_TRUE(rush.Fx->ParticleSystems.front()->IsPlaying());
  Run(2.0, 0.1);
  rush.Play(5.f);  // a second play starts the time again
  // 50 steps of 0.1 s make 5.0 s since the second play. Had the time not started again, the effect
  // would have stopped after about 3 s of them.
  for (int i = 0; i < 50; ++i) Eng().Step(0.1);
  EXPECT_TRUE(rush.IsPlaying) << "5.0 s is not past 5 s";
  EXPECT_TRUE(trail->Enabled());
  Eng().Step(0.1);
  EXPECT_FALSE(rush.IsPlaying);
  EXPECT_FALSE(trail->Enabled());
  EXPECT_FALSE(rush.Fx->ParticleSystems.front()->IsPlaying());
  EXPECT_TRUE(rush.Fx->IsUsing()) << "never handed back to its pool";
}

TEST_F(JumpTest, TheTrailsTimedStopIsCancelledByALaterStopOrPlayAndReusesItsEntry) {
  Moto* moto = BuildMoto();
  Korvane::MotoTrail& trail = *moto->MotoTrail;
  auto* particle = Eng().CreateObject("Trail", &moto->GetTransform())->Add<engine::ParticleSystem>();
  trail.TrailParticle = particle;
  trail.Play();
  EXPECT_TRUE(particle->IsPlaying());

  trail.StopAfter(2.f);
  const auto entry = trail.StopTimer.get();
  // Besides stopping the particles at once, this must drop the pending 2 s stop, or that stop
  // would end the Play that follows.
  trail.StopAfter(0.f);
  EXPECT_FALSE(particle->IsPlaying()) << "0 stops at once";
  trail.Play();
  Run(3.0, 0.1);
  EXPECT_TRUE(particle->IsPlaying()) << "the earlier 2 s stop was cancelled";

  trail.StopAfter(2.f);
  EXPECT_EQ(trail.StopTimer.get(), entry) << "the same timer entry, re-armed";
  Run(1.0, 0.1);
  trail.Play();
  // 3 s after the stop was armed, so a stop still pending would have fired at 2 s.
  Run(2.0, 0.1);
  EXPECT_TRUE(particle->IsPlaying()) << "Play cancels a pending stop";

  trail.StopAfter(0.5f);
  Run(0.6, 0.1);
  EXPECT_FALSE(particle->IsPlaying());
  EXPECT_FALSE(trail.HasPendingStop());
}

// One start of the glide: the offset from the carrier, the length of a frame and the number of
// frames until the easing ends.
struct GlideCase {
  const char* name;
  float x, y;  // the motorbike's offset (steering, jump height) when the finish starts
  double delta;
  int frames;  // to the centre line
};

class FinishGlide : public JumpTest, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(FinishGlide, TheMotorbikeGlidesToTheCarriersCentreLine) {
  const GlideCase c = GetParam();
  Korvane::MusicRoad* road = BuildRoad(60.f);
  Moto* moto = BuildMoto();
  Korvane::Character* carrier = BuildCarrier(road, moto);
  // The offset must be set before Play, which hangs the motorbike under the root point while
  // keeping its place in the world.
  moto->GetTransform().SetLocalPosition({c.x, c.y, 0.f});
  Korvane::MotoFinish& finish = *moto->MotoFinish;
  finish.Play();
  ASSERT_TRUE(finish.RootPoint);
  EXPECT_EQ(finish.RootPoint->GetTransform().Parent(), &carrier->GetTransform());
  EXPECT_EQ(moto->GetTransform().Parent(), &finish.RootPoint->GetTransform());
  EXPECT_NEAR(moto->GetTransform().Position().x, carrier->GetTransform().Position().x + c.x, 1e-5f)
      << "re-parenting keeps the world pose";
  int frames = 0;
  // The limit ends the loop if the glide never arrives; the frame count below then fails.
  while (finish.IsEasing && frames < 500) {
    Eng().Step(c.delta);
    ++frames;
  }
  EXPECT_EQ(frames, c.frames);
  // Compared exactly: the last frame must put the point on zero, since easing that merely
  // approaches it would leave a remainder.
  EXPECT_EQ(finish.RootPoint->GetTransform().LocalPosition(), engine::Vec3(0.f));
  EXPECT_NEAR(moto->GetTransform().Position().x, carrier->GetTransform().Position().x, 1e-5f);
  EXPECT_NEAR(moto->GetTransform().Position().y, carrier->GetTransform().Position().y, 1e-5f);
}

// 66 frames of 1/60 s take 1.1 s, yet a single frame of 0.2 s also arrives, so the glide has no
// fixed duration and a long frame must stop at the centre instead of passing it. An offset of zero
// still takes one frame, because Play starts the easing in any case.
INSTANTIATE_TEST_SUITE_P(Glides, FinishGlide,
                         ::testing::Values(GlideCase{"FromTheLaneEdge", 2.9f, 0.f, 1.0 / 60.0, 66},
                                           GlideCase{"FromTheLaneEdgeInTheAir", 2.9f, 0.5f, 1.0 / 60.0, 66},
                                           GlideCase{"AlreadyCentred", 0.f, 0.f, 1.0 / 60.0, 1},
                                           GlideCase{"OneLongFrame", 2.9f, 0.5f, 0.2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JumpTest, TheFinishRootPointGoesWithItsMotorbike) {
  Moto* moto = BuildMoto();
  ASSERT_TRUE(moto->MotoFinish->RootPoint);
  // A second reference to the point, readable after the motorbike is gone; it tests false once its
  // object has been destroyed.
  engine::Ref<engine::SceneObject> point = moto->MotoFinish->RootPoint;
  moto->MotoFinish->Initialize();  // initialised again: still one
  EXPECT_EQ(moto->MotoFinish->RootPoint.Get(), point.Get());
  Eng().Destroy(&moto->Owner());
  Eng().Step(0.01);
  EXPECT_FALSE(point) << "no stray root point after a motor swap";
}

}  // namespace
