// Particle system state: play, stop, clear, pause, children, lifetimes and time scale.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/particle_system.h"

namespace {

using engine::Engine;
using engine::ParticleStopBehavior;
using engine::ParticleSystem;

// Drives particle systems through play, stop, pause and clear, and checks their state as the
// engine steps time. The fixture builds a chain of three systems on nested objects with the middle
// object inactive, so calls on the root show whether they reach its descendants. It ends its setup
// stopped and empty, so a test starts from a known state. Lifetimes, durations and pauses move on
// by stepping the engine, not by the calls themselves. A separate test without the fixture covers
// systems that start by themselves when cloned or activated.
class RenderParticles : public ::testing::Test {
 protected:
  RenderParticles() {
    root = eng.CreateObject("fx")->Add<ParticleSystem>();
    auto* child = eng.CreateObject("child", &root->GetTransform());
    child->SetActive(false);
    a = child->Add<ParticleSystem>();
    b = eng.CreateObject("grandchild", &child->GetTransform())->Add<ParticleSystem>();
    for (ParticleSystem* p : {root, a, b}) p->playOnAwake = false;
    // The flag is turned off after the systems were added, and the root sits on an active object.
    // Stopping and clearing with children puts the whole chain into a known state whatever
    // happened while adding.
    root->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  }
  Engine eng;
  // Borrowed pointers to components on the engine's objects, to be used only while the engine
  // lives.
  ParticleSystem* root;
  ParticleSystem* a;  // on an inactive child
  ParticleSystem* b;
};

TEST_F(RenderParticles, WithChildrenReachesEveryDescendantActiveOrNot) {
  root->Play();
  EXPECT_TRUE(root->IsPlaying());
  EXPECT_TRUE(a->IsPlaying());
  EXPECT_TRUE(b->IsPlaying());
  root->Stop();
  EXPECT_TRUE(root->IsStopped() && a->IsStopped() && b->IsStopped());
  root->Play(false);
  EXPECT_TRUE(root->IsPlaying());
  EXPECT_FALSE(a->IsPlaying());
  // The grandchild counted the first play, which came through the root, but not the second, which
  // left the children out.
  EXPECT_EQ(b->PlayCount(), 1u);
  EXPECT_EQ(root->PlayCount(), 2u);
}

TEST_F(RenderParticles, StoppedParticlesLiveOutTheirLifetimeUnlessCleared) {
  root->startLifetime = 1.f;
  root->Play(false);
  EXPECT_FALSE(root->HasParticles()) << "particles appear as time passes";
  eng.Step(0.1);
  EXPECT_TRUE(root->HasParticles());
  root->Stop(false);
  EXPECT_FALSE(root->IsPlaying());
  EXPECT_FALSE(root->IsEmitting());
  EXPECT_TRUE(root->IsAlive(false));
  // The stop came before these nine frames, so 0.9 s of the 1 s lifetime has passed and particles
  // remain. Two more frames make 1.1 s. Neither check falls on the exact limit, where rounding
  // could decide.
  eng.RunFrames(9, 0.1);
  EXPECT_TRUE(root->IsAlive(false));
  eng.RunFrames(2, 0.1);
  EXPECT_FALSE(root->IsAlive(false)) << "the last particle dies a lifetime after the stop";

  root->Play(false);
  eng.Step(0.1);
  // Clear removes the living particles but does not stop the system, so the next step brings new
  // ones. Stopping with the clearing option ends both.
  root->Clear(false);
  EXPECT_FALSE(root->HasParticles());
  EXPECT_TRUE(root->IsEmitting()) << "clearing leaves the emission on";
  eng.Step(0.1);
  EXPECT_TRUE(root->HasParticles());
  root->Stop(false, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(root->IsAlive(false));
}

TEST_F(RenderParticles, AOneShotStopsEmittingAfterItsDurationAndPlayingAfterItsParticles) {
  root->loop = false;
  root->duration = 0.5f;
  root->startLifetime = 0.3f;
  root->Play(false);
  // Four frames reach 0.4 s of the 0.5 s duration, and the fifth reaches its end. Particles
  // emitted last live 0.3 s more, which the four frames after that cover.
  eng.RunFrames(4, 0.1);
  EXPECT_TRUE(root->IsEmitting());
  eng.Step(0.1);
  EXPECT_FALSE(root->IsEmitting()) << "emission ends at the duration";
  EXPECT_TRUE(root->IsPlaying()) << "its particles still live";
  eng.RunFrames(4, 0.1);
  EXPECT_FALSE(root->IsPlaying());
  EXPECT_FALSE(root->IsAlive());
  root->Play(false);
  EXPECT_TRUE(root->IsPlaying()) << "a finished one-shot plays again";
  // Playing again after the end starts from zero, unlike playing after a pause, which continues.
  EXPECT_DOUBLE_EQ(root->Time(), 0.0);
}

TEST_F(RenderParticles, TimeFollowsTheScaleAndPauses) {
  root->Play(false);
  eng.Step(0.1);
  EXPECT_NEAR(root->Time(), 0.1, 1e-9);
  eng.Time().SetTimeScale(0.0);
  eng.Step(0.1);
  EXPECT_NEAR(root->Time(), 0.1, 1e-9) << "paused game time freezes effects";
  eng.Time().SetTimeScale(1.0);
  root->Pause(false);
  EXPECT_TRUE(root->IsPaused());
  EXPECT_FALSE(root->IsPlaying());
  eng.Step(0.1);
  EXPECT_NEAR(root->Time(), 0.1, 1e-9);
  // The step taken while paused added nothing, so time goes on from 0.1 to 0.2.
  root->Play(false);
  EXPECT_TRUE(root->IsPlaying());
  eng.Step(0.1);
  EXPECT_NEAR(root->Time(), 0.2, 1e-9) << "a paused system resumes where it was";
  // With unscaled time the system ignores the scale of 0, so this step still adds its 0.1 s.
  root->useUnscaledTime = true;
  eng.Time().SetTimeScale(0.0);
  eng.Step(0.1);
  EXPECT_NEAR(root->Time(), 0.3, 1e-9);
}

TEST(RenderParticlesAwake, PlayOnAwakeStartsCopiesAndDeactivationStops) {
  Engine eng;
  auto* tmpl = eng.CreateTemplate("spark");
  tmpl->Add<ParticleSystem>();
  auto* copy = eng.Clone(*tmpl);
  auto* ps = copy->Get<ParticleSystem>();
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_EQ(ps->PlayCount(), 0u) << "the automatic start is not counted as a request";
  EXPECT_FALSE(tmpl->Get<ParticleSystem>()->IsPlaying()) << "templates never run";
  eng.Step(0.1);
  // Deactivating the object ends the system at once, particles included, without waiting for their
  // lifetime. Activating it again triggers the automatic start anew.
  copy->SetActive(false);
  EXPECT_FALSE(ps->IsAlive());
  copy->SetActive(true);
  EXPECT_TRUE(ps->IsPlaying());
}

}  // namespace
