// The tween engine on the frame loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/engine.h"
#include "engine/math/rotation.h"

namespace {

using engine::Ease;
using engine::Engine;
using engine::Tween;

// One row of the table: a curve and the value it must have at t = 0.5.
struct EaseCase {
  Ease ease;
  float atHalf;
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

// A tween relies on the curve being exactly 0 and 1 at its ends to start and land on its values,
// so those checks are tighter than the middle one. Sample middles: InQuad 0.5^2 = 0.25, OutQuart 1
// - 0.5^4 = 0.9375.
TEST_P(EaseTest, EndsAreFixedAndTheMiddleIsKnown) {
  const EaseCase c = GetParam();
  EXPECT_FLOAT_EQ(engine::EaseValue(c.ease, 0.f), 0.f);
  EXPECT_FLOAT_EQ(engine::EaseValue(c.ease, 1.f), 1.f);
  EXPECT_NEAR(engine::EaseValue(c.ease, 0.5f), c.atHalf, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Easings, EaseTest,
    ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::InQuad, 0.25f},
                      EaseCase{Ease::OutQuad, 0.75f}, EaseCase{Ease::InOutQuad, 0.5f},
                      EaseCase{Ease::InCubic, 0.125f}, EaseCase{Ease::OutCubic, 0.875f},
                      EaseCase{Ease::OutQuart, 0.9375f}, EaseCase{Ease::InCirc, 0.1339746f},
                      EaseCase{Ease::OutCirc, 0.8660254f}, EaseCase{Ease::OutBounce, 0.765625f},
                      EaseCase{Ease::InOutSine, 0.5f}, EaseCase{Ease::OutBack, 1.0876975f},
                      EaseCase{Ease::OutExpo, 0.96875f}),
    [](const ::testing::TestParamInfo<EaseCase>& info) {
      // GoogleTest needs parameter names that are unique and made of letters, digits or
      // underscores, so the ease names must keep to that.
      return std::string(engine::EaseName(info.param.ease));
    });

class TweenTest : public ::testing::Test {
 protected:
  Engine eng;
  float value = 0.f;
  // Both lambdas capture the fixture, so the tween reads and writes `value` directly, and a test
  // can change it between frames.
  Tween Make(float end, float duration) {
    return Tween::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
};

TEST_F(TweenTest, RunsOverItsDurationWithEasingAndCompletesOnce) {
  int completions = 0;
  Make(10.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  // Five steps of 0.1 s are half of the duration, so a linear run from 0 to 10 stands at 5.
  eng.RunFrames(5, 0.1);
  EXPECT_NEAR(value, 5.f, 1e-4f);
  // Runs to 1.5 s, well past the end: the value must land on 10 without overshoot, and the extra
  // frames must not complete it again.
  eng.RunFrames(10, 0.1);
  EXPECT_FLOAT_EQ(value, 10.f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(engine::TweenRunner::Current().ActiveCount(), 0u);
}

TEST_F(TweenTest, AKilledTweenNeverCompletes) {
  bool completed = false, killed = false;
  Tween t = Make(10.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { completed = true; }).OnKill([&] {
    killed = true;
  });
  eng.RunFrames(3, 0.1);
  // A plain kill leaves the value where it was, about 3 after 0.3 s, and calls OnKill but not
  // OnComplete.
  t.Kill();
  const float where = value;
  eng.RunFrames(20, 0.1);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(killed);
  EXPECT_FLOAT_EQ(value, where);
  EXPECT_FALSE(t.IsActive());

  Tween u = Make(20.f, 1.f).OnComplete([&] { completed = true; });
  // Kill(true) finishes the tween first: with no frame run, the value jumps to its end and
  // OnComplete fires.
  u.Kill(true);
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(value, 20.f);
}

TEST_F(TweenTest, DelayStartValueAndScaledOrUnscaledTime) {
  value = 1.f;
  Make(3.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
  eng.RunFrames(4, 0.1);
  value = 2.f;  // changed before the tween starts: it starts from here
  // At 0.4 s the 0.5 s delay is still running, so the start value is not read yet. By 1.0 s the
  // tween has run for 0.5 s from 2 toward 3, which gives 2.5.
  eng.RunFrames(6, 0.1);
  EXPECT_NEAR(value, 2.5f, 1e-4f);

  float real = 0.f;
  Tween::To([&] { return real; }, [&](float v) { real = v; }, 1.f, 1.f)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  // The delayed tween is still only halfway when time stops, so a frozen value shows that it
  // paused and not that it had finished. The one with SetUpdate(true) gains 5 * 0.1 s regardless.
  eng.Time().SetTimeScale(0.0);
  const float frozen = value;
  eng.RunFrames(5, 0.1);
  EXPECT_FLOAT_EQ(value, frozen) << "a scaled tween stops while paused";
  EXPECT_NEAR(real, 0.5f, 1e-4f) << "an unscaled tween goes on";
}

TEST_F(TweenTest, LoopsYoyoRelativeAndFrom) {
  int steps = 0;
  Make(1.f, 1.f).SetEase(Ease::Linear).SetLoops(2, engine::LoopType::Yoyo).OnStepComplete([&] {
    ++steps;
  });
  // At 1.5 s the second loop is halfway on its way back from 1 to 0. At 2.5 s it rests at 0, with
  // one step counted per loop, the last included.
  eng.RunFrames(15, 0.1);
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  eng.RunFrames(10, 0.1);
  EXPECT_NEAR(value, 0.f, 1e-4f);
  EXPECT_EQ(steps, 2);

  value = 5.f;
  // A relative end is added to the value at the start: 5 + 2 = 7.
  Make(2.f, 0.5f).SetRelative();
  eng.RunFrames(10, 0.1);
  EXPECT_FLOAT_EQ(value, 7.f);

  value = 5.f;
  // From swaps the ends, so the value jumps to 0 and travels back to the 5 it had. The wide
  // tolerance below allows for the progress made in the first 0.01 s.
  Make(0.f, 0.5f).From();
  eng.Step(0.01);
  EXPECT_NEAR(value, 0.f, 0.2f) << "starts at the end value";
  eng.RunFrames(10, 0.1);
  EXPECT_FLOAT_EQ(value, 5.f);
}

TEST_F(TweenTest, SequenceRunsItemsInOrderWithCallbacks) {
  std::vector<std::string> log;
  float other = 0.f;
  auto seq = engine::Sequence::Create();
  // Append puts an item at the current end: the first tween takes 0 to 0.5 s, the callback sits at
  // 0.5 s and the second tween ends at 1 s. The callback inserted at 0 is added last but must be
  // logged first.
  seq.Append(Make(1.f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("a"); }))
      .AppendCallback([&] { log.push_back("cb"); })
      .Append(Tween::To([&] { return other; }, [&](float v) { other = v; }, 2.f, 0.5f)
                  .SetEase(Ease::Linear)
                  .OnComplete([&] { log.push_back("b"); }))
      .InsertCallback(0.f, [&] { log.push_back("start"); });
  seq.OnComplete([&] { log.push_back("seq"); });
  EXPECT_FLOAT_EQ(seq.Duration(), 1.f);
  eng.RunFrames(3, 0.1);
  // 0.3 s of a 0.5 s tween is 0.6, while the second tween has not begun and must not have written
  // anything.
  EXPECT_NEAR(value, 0.6f, 1e-4f);
  EXPECT_FLOAT_EQ(other, 0.f);
  eng.RunFrames(10, 0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "a", "cb", "b", "seq"}));
  EXPECT_FLOAT_EQ(value, 1.f);
  EXPECT_FLOAT_EQ(other, 2.f);
}

TEST_F(TweenTest, ALinkedTweenDiesWithItsObjectAndShortcutsMovePlacements) {
  auto* obj = eng.CreateObject("Camera");
  engine::tweens::LocalMove(obj->GetTransform(), {0.f, 0.f, 10.f}, 1.f).SetEase(Ease::Linear);
  eng.RunFrames(5, 0.1);
  EXPECT_NEAR(obj->GetTransform().LocalPosition().z, 5.f, 1e-4f);
  // The tween is only halfway here, so it leaves the runner because its object died and not
  // because it ended.
  eng.Destroy(obj);
  eng.RunFrames(3, 0.1);  // must not touch the destroyed placement
  EXPECT_EQ(engine::TweenRunner::Current().ActiveCount(), 0u);

  auto* spin = eng.CreateObject("Spin");
  engine::tweens::Rotate(spin->GetTransform(), engine::rotation::Euler(0.f, 90.f, 0.f), 1.f);
  eng.RunFrames(15, 0.1);
  EXPECT_NEAR(spin->GetTransform().EulerAngles().y, 90.f, 1e-2f);
  // Returns how many tweens were killed: the 1 s turn has already finished after 1.5 s, so none is
  // left on this target.
  EXPECT_EQ(Tween::KillTarget(&spin->GetTransform()), 0);
}

TEST_F(TweenTest, DelayedCallAndThrowingCallbacks) {
  int calls = 0;
  Tween::DelayedCall(0.25f, [&] { ++calls; });
  // A delay that is no multiple of the step fires on the first frame at or past it: not at 0.2 s,
  // but at 0.3 s.
  eng.RunFrames(2, 0.1);
  EXPECT_EQ(calls, 0);
  eng.Step(0.1);
  EXPECT_EQ(calls, 1);
  // An exception from a setter must not escape the frame loop; the tween that threw is dropped.
  Tween::To([&] { return value; }, [](float) { throw std::runtime_error("setter"); }, 1.f, 1.f);
  eng.RunFrames(2, 0.1);
  EXPECT_EQ(engine::TweenRunner::Current().ActiveCount(), 0u);
}

TEST_F(TweenTest, ARetargetedTweenStartsFromTheCurrentValueAndComesBackAfterItsEnd) {
  Tween t = Make(10.f, 1.f).SetEase(Ease::Linear);
  eng.RunFrames(5, 0.1);
  EXPECT_NEAR(value, 5.f, 1e-4f);
  // Kept to check that a later retarget revives this same tween and does not make a new one.
  const auto* core = t.Core().get();
  ASSERT_TRUE(t.Retarget(0.f, 0.5f));
  // The new run starts at 5 and covers 0.1 / 0.5 of the way to 0, which gives 4.
  eng.RunFrames(1, 0.1);
  EXPECT_NEAR(value, 4.f, 1e-4f) << "from 5 toward 0 over 0.5 s";
  eng.RunFrames(10, 0.1);
  EXPECT_FLOAT_EQ(value, 0.f);
  EXPECT_FALSE(t.IsActive()) << "completed and killed";
  // Killed and retargeted before the runner dropped it: still one tween, advanced once a frame.
  ASSERT_TRUE(t.Retarget(2.f, 0.2f));
  t.Kill();
  // If the revived tween were listed twice, one frame would advance it by 0.2 s and the value
  // would already be 2, not 1.
  ASSERT_TRUE(t.Retarget(2.f, 0.2f));
  EXPECT_EQ(t.Core().get(), core);
  eng.RunFrames(1, 0.1);
  EXPECT_NEAR(value, 1.f, 1e-4f) << "advanced once per frame, not twice";
  eng.RunFrames(2, 0.1);
  EXPECT_FLOAT_EQ(value, 2.f);
  EXPECT_EQ(engine::TweenRunner::Current().ActiveCount(), 0u);

  Tween other = Tween::DelayedCall(1.f, [] {});
  EXPECT_FALSE(other.Retarget(1.f, 1.f)) << "only value tweens";
  EXPECT_FALSE(t.Retarget(engine::Vec3(1.f), 1.f)) << "of their own kind";
  EXPECT_FLOAT_EQ(t.Duration(), 0.2f) << "a refused retarget changes nothing";
}

TEST_F(TweenTest, AVectorMoveRetargetsLikeAFloatOne) {
  engine::Vec3 at(0.f);
  Tween t = Tween::To([&] { return at; }, [&](engine::Vec3 v) { at = v; }, engine::Vec3(0.f, 0.f, -3.f), 0.5f)
                .SetEase(Ease::Linear);
  eng.RunFrames(10, 0.1);
  EXPECT_FALSE(t.IsActive());
  const auto* core = t.Core().get();
  // The move ended at z = -3 after 0.5 s, so the way back starts there: half of 1 s gives -1.5.
  ASSERT_TRUE(t.Retarget(engine::Vec3(0.f), 1.f));
  EXPECT_EQ(t.Core().get(), core);
  eng.RunFrames(5, 0.1);
  EXPECT_NEAR(at.z, -1.5f, 1e-4f) << "from where it stood, halfway back";
  // Refused in the middle of a run, and the run must go on undisturbed: five more frames still
  // bring z to 0.
  EXPECT_FALSE(t.Retarget(1.f, 1.f)) << "not a float tween";
  eng.RunFrames(5, 0.1);
  EXPECT_FLOAT_EQ(at.z, 0.f);
}

}  // namespace
