// The effect pools the tones draw from: automatic returns after the row's recycle time and
// their cancellation, tone effects by kind, and effects carried along the road.
#include <gtest/gtest.h>

#include "gameplay/effects/follow_road_fx_supporter.h"
#include "gameplay/effects/fx_manager.h"
#include "tests/gameplay/tones_test_support.h"

namespace {

using Korvane::FxManager;
using Korvane::FxPoolObject;

// Follows effects from the manager's pools through play, timed return and reuse. The manager is
// reached through its singleton, and the clock advances in 0.01 s steps. Pools hand the same
// object out again, so a wait left from one play could end a later one; several checks take an
// object back at once to expose that.
class EffectPoolTest : public tones_test::ToneLevelTest {
 protected:
  static FxManager& Fx() { return *FxManager::Instance(); }
  void RunSeconds(double seconds) { eng_.RunFor(seconds, 0.01); }
};

TEST_F(EffectPoolTest, AnEffectGoesBackAfterItsRecycleTimeOnlyOnce) {
  // Row 12 returns after 1 s.
  FxPoolObject* fx = Fx().GetFx(12);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->GetTransform().Position(), Korvane::kFarawayPoint) << "parked until placed";
  fx->PlayAt({1.f, 2.f, 3.f}, engine::IdentityQuat(), true);
  EXPECT_EQ(fx->GetTransform().Position(), (engine::Vec3{1.f, 2.f, 3.f}));
  EXPECT_TRUE(fx->ParticleSystems.front()->IsPlaying());
  // The first play would end at 1 s and the second, begun at 0.5 s, ends at 1.5 s. The checks fall
  // at 1.2 s and 1.6 s.
  RunSeconds(0.5);
  fx->PlayAt({1.f, 2.f, 3.f}, engine::IdentityQuat(), true);  // a new play: only its own wait
  RunSeconds(0.7);
  EXPECT_TRUE(fx->IsUsing()) << "the first wait was dropped";
  RunSeconds(0.4);
  EXPECT_FALSE(fx->IsUsing());
  EXPECT_EQ(fx->GetTransform().Position(), Korvane::kFarawayPoint);
  EXPECT_TRUE(fx->Owner().ActiveSelf()) << "effects are parked, never deactivated";

  FxPoolObject* again = Fx().GetFx(12);
  ASSERT_EQ(again, fx);
  again->PlayAt({0.f, 0.f, 0.f}, engine::IdentityQuat(), true);
  again->RecycleToPool();  // returned early by its user
  FxPoolObject* third = Fx().GetFx(12);
  ASSERT_EQ(third, fx);
  // Played without automatic return, so the 1.5 s below can end it only through a wait left over
  // from the play before.
  third->PlayAt({0.f, 0.f, 0.f}, engine::IdentityQuat(), false);
  RunSeconds(1.5);
  EXPECT_TRUE(third->IsUsing()) << "no return left over from the earlier play";
}

TEST_F(EffectPoolTest, ToneEffectsComeOnlyFromToneEffectRows) {
  EXPECT_EQ(Fx().GetToneFx(2), nullptr) << "row 2 is a plain effect";
  EXPECT_NE(dynamic_cast<Korvane::ToneFxPoolObject*>(Fx().GetFx(9)), nullptr);
  auto* tone = Fx().GetToneFx(9);
  ASSERT_NE(tone, nullptr);
  tone->Play({0.f, 0.f, 0.f}, engine::IdentityQuat(), false, 41);
  EXPECT_EQ(tone->PlayId, 41);
  tone->StopAndRecycle();
  EXPECT_FALSE(tone->IsUsing());
  EXPECT_FALSE(tone->ParticleSystems.front()->IsPlaying());
  tone->StopAndRecycle();  // free already: nothing
  EXPECT_EQ(Fx().GetFx(999), nullptr) << "an id without a pool gives none";
}

TEST_F(EffectPoolTest, ATrailRidesTheRoadAndGoesBackWithItsEffect) {
  FxPoolObject* fx = Fx().GetFx(18);
  auto* supporter = Fx().GetFollowRoadSupporter();
  ASSERT_NE(supporter, nullptr);
  supporter->Follow(-1.f, road_.get(), 3.f, fx, 2.5f);
  EXPECT_EQ(supporter->CurrentTime, 0.f) << "a negative start starts at 0";
  // The effect becomes a child of the supporter, which does the moving and carries it along.
  EXPECT_EQ(fx->GetTransform().Parent(), &supporter->GetTransform());
  RunSeconds(1.0);
  // One second at 2.5 times the road speed of 70 gives 175; a frame covers 1.75 units, within the
  // tolerance.
  EXPECT_NEAR(supporter->GetTransform().Position().z, 2.5f * 70.f, 2.f);
  RunSeconds(2.1);
  EXPECT_FALSE(supporter->IsUsing());
  EXPECT_FALSE(fx->IsUsing());

  // Near the road's end it stops there, before its duration.
  auto* late = Fx().GetFollowRoadSupporter();
  // Half a second at factor 2.5 would take the road time from 99 to 100.25 s, while most of the 3
  // s duration is still left.
  late->StartFollow(99.f, road_.get(), 3.f, 2.5f);
  RunSeconds(0.5);
  EXPECT_FALSE(late->IsUsing());
}

TEST_F(EffectPoolTest, ARowWithoutTemplateGetsNoPool) {
  Korvane::TemplateDatabase partial;
  partial.Add("Fx/Tone/LightBlue", *fxTemplates_.Get("Fx/Tone/LightBlue"));
  // Initializing again with one template replaces the earlier pools: row 12, served in the first
  // test, now gives null, while the supporter is still available.
  Fx().Initialize(partial);
  EXPECT_NE(Fx().GetFx(9), nullptr);
  EXPECT_EQ(Fx().GetFx(12), nullptr);
  EXPECT_NE(Fx().GetFollowRoadSupporter(), nullptr);
}

}  // namespace
