// Scene animators: material and texture cycles (never with a single entry), the emission swing,
// the spot light's swing along its curve, the UV scroll and the spins.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/random.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "gameplay/effects/effect_texts.h"
#include "gameplay/effects/scene_animators.h"

namespace {

// Drives the animator components on a real engine: a test adds one to an object, sets its public
// fields, runs a counted number of 0.01 s frames and reads the outcome from the renderer, material
// or transform. Expected values come from frame count times 0.01 s, so another step in Frames
// would shift them. The random generator is seeded before a test so that runs repeat, yet the
// swing tests still read the leg duration and the direction back instead of assuming them.
class AnimatorsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Random::Shared().InitState(3); }
  void Frames(int n) { eng_.RunFrames(n, 0.01); }
  engine::Engine eng_;
};

TEST_F(AnimatorsTest, MaterialCyclesNeedTwoMaterials) {
  for (size_t count : {1u, 2u}) {
    SCOPED_TRACE(count);
    engine::SceneObject* o = eng_.CreateObject("Sign");
    auto* renderer = o->Add<engine::MeshRenderer>();
    auto* effect = o->Add<Korvane::MatEffect>();
    for (size_t i = 0; i < count; ++i) effect->Mats.push_back(engine::Material::Create("M" + std::to_string(i)));
    renderer->SetSharedMaterial(effect->Mats[0]);
    Frames(1000);
    if (count == 1) {
      EXPECT_EQ(effect->Index(), 0);
      EXPECT_EQ(renderer->SharedMaterial(), effect->Mats[0]) << "one material never switches";
    } else {
      // Which of the two shows after 10 s depends on the switching times, so the check is that
      // index and renderer agree.
      EXPECT_EQ(renderer->SharedMaterial(), effect->Mats[static_cast<size_t>(effect->Index())]);
    }
  }
  // The first switch happens on the first frame.
  engine::SceneObject* o = eng_.CreateObject("Sign2");
  auto* renderer = o->Add<engine::MeshRenderer>();
  auto* effect = o->Add<Korvane::MatEffect>();
  effect->Mats = {engine::Material::Create("A"), engine::Material::Create("B")};
  Frames(2);
  EXPECT_EQ(renderer->SharedMaterial(), effect->Mats[1]);
}

TEST_F(AnimatorsTest, TextureCyclesNeedTwoTextures) {
  engine::SceneObject* o = eng_.CreateObject("Screen");
  auto* renderer = o->Add<engine::MeshRenderer>();
  renderer->SetSharedMaterial(engine::Material::Create("Screen"));
  auto* effect = o->Add<Korvane::TextureEffect>();
  // One entry per list: the index stays 0 and the entry is not even written to the material, hence
  // the null main texture.
  effect->Textures = {std::make_shared<engine::Texture>()};
  effect->Emissions = {std::make_shared<engine::Texture>()};
  Frames(1000);
  EXPECT_EQ(effect->Index(), 0);
  EXPECT_EQ(effect->Material->MainTexture(), nullptr) << "one texture in each list never switches";
}

TEST_F(AnimatorsTest, EmissionStartsAtLeftAndSwingsTowardRight) {
  engine::SceneObject* o = eng_.CreateObject("Glow");
  o->Add<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Create("Glow"));
  auto* effect = o->Add<Korvane::EmissionEffect>();
  effect->Left = {0.f, 0.f, 1.f, 1.f};
  effect->Right = {1.f, 0.f, 0.f, 0.5f};
  effect->Intensity = 2.f;
  Frames(2);  // the first frame starts the behaviour; its first leg (0 s) ends at once
  engine::Color c = effect->Material->GetColor(Korvane::EffectTexts::EMISSION_COLOR_PROPERTY);
  const float leg = effect->LegDuration();
  EXPECT_GE(leg, 3.f);
  EXPECT_LE(leg, 5.f);
  Frames(100);
  c = effect->Material->GetColor(Korvane::EffectTexts::EMISSION_COLOR_PROPERTY);
  // With a leg of 4 s, t is 1.01 / 4 = 0.2525, giving red 0.505, blue 1.495 and alpha about 0.874.
  const float t = 1.01f / leg;  // the second frame and the next 100 of the leg
  EXPECT_NEAR(c.r, 2.f * t, 2e-3f);
  EXPECT_NEAR(c.b, 2.f * (1.f - t), 2e-3f);
  EXPECT_NEAR(c.a, 1.f - 0.5f * t, 2e-3f) << "alpha is not scaled";
}

TEST_F(AnimatorsTest, TheSpotLightSwingsFromLimitToLimitAlongItsCurve) {
  engine::SceneObject* o = eng_.CreateObject("Spot");
  auto* spot = o->Add<Korvane::EnvSpotLight>();
  spot->Curves = {engine::Curve::Linear(0.f, 0.f, 2.f, 1.f)};
  spot->Restart();  // a template would carry its curves when enabled; here they come after
  const int first = spot->Direction();
  EXPECT_FLOAT_EQ(spot->CurveLength(), 2.f);
  auto angle = [&] {
    // The angle is folded into -180 to 180, so that a swing to -30 that is read as 330 compares as
    // -30.
    float z = o->GetTransform().LocalEulerAngles().z;
    return z > 180.f ? z - 360.f : z;
  };
  // The 2 s linear curve covers 60 degrees from limit to limit, so 1 s in the light is at 0
  // whichever way it set out.
  Frames(100);
  EXPECT_NEAR(angle(), 0.f, 0.05f) << "halfway through the swing";
  Frames(100);
  EXPECT_NEAR(angle(), first > 0 ? 30.f : -30.f, 0.05f);
  Frames(1);
  EXPECT_EQ(spot->Direction(), -first) << "back along a new curve";
  EXPECT_NEAR(angle(), first > 0 ? 30.f : -30.f, 0.05f);
  // A frame moves 60 / 200 = 0.3 degrees, so the wider tolerance leaves room for one frame's
  // offset after the turn.
  Frames(100);
  EXPECT_NEAR(angle(), 0.f, 0.4f);
}

TEST_F(AnimatorsTest, TheUvScrollAndTheSpinsMoveByTheirSpeeds) {
  engine::SceneObject* o = eng_.CreateObject("Banner");
  auto* raw = o->Add<engine::RawImage>();
  raw->SetUvRect({0.f, 0.25f, 0.5f, 0.5f});
  auto* scroll = o->Add<Korvane::RawImageUVScroll>();
  scroll->Reset();
  auto* spin = o->Add<Korvane::RotaLocalZ>();
  // Half a second adds 1.5 to x and 15 degrees to the spin: 3 units and 30 degrees a second.
  Frames(50);
  EXPECT_NEAR(raw->UvRect().x, 1.5f, 1e-4f);
  EXPECT_EQ(raw->UvRect().y, 0.25f);
  EXPECT_EQ(raw->UvRect().width, 0.5f);
  EXPECT_NEAR(o->GetTransform().EulerAngles().z, 15.f, 1e-3f);
  spin->SwitchOff();
  // Switching off holds the angle reached; it does not turn back to 0.
  Frames(50);
  EXPECT_NEAR(o->GetTransform().EulerAngles().z, 15.f, 1e-3f);
}

}  // namespace
