// The sky's swap with the high state and its flash on each pick, and the start marker that
// switches off once the rider is far enough past it.
#include <gtest/gtest.h>

#include <any>

#include "engine/anim/ease.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_settings.h"
#include "framework/events/event_center.h"
#include "gameplay/effects/effect_texts.h"
#include "gameplay/effects/sky_box_effect.h"
#include "gameplay/scenery/begin.h"

namespace {

using Halden::EventCenter;
using Halden::EventID;
using Korvane::SkyBoxEffect;

// The SkyTest cases drive a SkyBoxEffect only through EventCenter notices, step the engine in
// frames of 0.01 s, and read the result from CurrentExposure, from the exposure on the effect's
// materials or from the engine's render settings. The event center is shared by the whole process,
// so it is reset before and after each test; otherwise listeners from one test could hear the
// notices of the next. The marker test uses no fixture: it makes its own engine and moves the
// rider by ZValueChanged notices alone.
class SkyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventCenter::Reset();
    a_ = engine::Material::Create("SkyA");
    // Only A is given an exposure here, so the 0.8 expected later on the copy of B has to be
    // carried over from A.
    a_->SetFloat(Korvane::EffectTexts::EXPOSURE_PROPERTY, 0.8f);
    b_ = engine::Material::Create("SkyB");
    sky_ = eng_.CreateObject("Sky")->Add<SkyBoxEffect>();
    sky_->Initialize(a_, b_);
  }
  void TearDown() override { EventCenter::Reset(); }
  void Frames(int n) { eng_.RunFrames(n, 0.01); }
  float Exposure(const engine::MaterialRef& m) const { return m->GetFloat(Korvane::EffectTexts::EXPOSURE_PROPERTY); }

  engine::Engine eng_;
  engine::MaterialRef a_, b_;
  SkyBoxEffect* sky_ = nullptr;
};

TEST_F(SkyTest, TheSkySwapsWithTheHighStateAndKeepsItsExposure) {
  EXPECT_EQ(sky_->DefaultExposure, 0.8f);
  EXPECT_FLOAT_EQ(sky_->ShineExposure, 0.9f);
  EXPECT_NE(sky_->MaterialA(), a_) << "a private copy";
  EXPECT_EQ(Exposure(sky_->MaterialB()), 0.8f) << "A's exposure on both copies";
  auto& settings = engine::RenderSettings::Of(eng_);
  EXPECT_EQ(settings.skybox, sky_->MaterialA());
  EventCenter::Instance()->Notice(EventID::OnHighStateChanged, std::any(true));
  EXPECT_EQ(settings.skybox, sky_->MaterialB());
  EventCenter::Instance()->Notice(EventID::OnPickToneSuccess);
  Frames(5);
  EXPECT_EQ(Exposure(sky_->MaterialA()), Exposure(sky_->MaterialB()));
  EventCenter::Instance()->Notice(EventID::OnHighStateChanged, std::any(false));
  EXPECT_EQ(settings.skybox, sky_->MaterialA());
  EXPECT_EQ(Exposure(a_), 0.8f) << "the style's own material is untouched";
}

TEST_F(SkyTest, APickFlashesUpQuicklyAndFallsBackLinearly) {
  EventCenter::Instance()->Notice(EventID::OnPickToneSuccess);
  Frames(5);
  // Five frames are 0.05 s, a third of the 0.15 s rise. OutQuart gives 1 - (2/3)^4, about 0.802,
  // so the exposure is about 0.880 of the way from 0.8 to 0.9.
  EXPECT_NEAR(sky_->CurrentExposure, 0.8f + 0.1f * engine::EaseValue(engine::Ease::OutQuart, 0.05f / 0.15f), 1e-5f);
  Frames(10);
  EXPECT_NEAR(sky_->CurrentExposure, 0.9f, 1e-5f) << "at the top after 0.15 s";
  Frames(25);
  EXPECT_NEAR(sky_->CurrentExposure, 0.85f, 1e-4f) << "halfway down after 0.25 s more";
  // The fall has 25 frames left; the extra one keeps rounding in the summed frame times from
  // leaving it just short of its end.
  Frames(26);
  EXPECT_NEAR(sky_->CurrentExposure, 0.8f, 1e-6f);
  EXPECT_FALSE(sky_->IsFlashing());
}

TEST_F(SkyTest, ASecondPickRestartsTheRiseFromTheExposureReached) {
  EventCenter::Instance()->Notice(EventID::OnPickToneSuccess);
  Frames(10);
  const float reached = sky_->CurrentExposure;
  EXPECT_GT(reached, 0.88f);
  EXPECT_LT(reached, 0.9f);
  EventCenter::Instance()->Notice(EventID::OnPickToneSuccess);
  Frames(5);
  // A rise restarted from 0.8 would be near 0.880 here; one that goes on from the reached value,
  // about 0.8988, is near 0.8998.
  EXPECT_NEAR(sky_->CurrentExposure,
              reached + (0.9f - reached) * engine::EaseValue(engine::Ease::OutQuart, 0.05f / 0.15f), 1e-5f);
  Frames(10);  // 0.15 s after the second pick: at the top, the fall starts
  EXPECT_NEAR(sky_->CurrentExposure, 0.9f, 1e-5f);
  Frames(10);
  EXPECT_NEAR(sky_->CurrentExposure, 0.9f - 0.1f * 0.1f / 0.5f, 1e-4f);
}

TEST(BeginTest, TheStartMarkerSwitchesOffOnlyPastItsDistance) {
  EventCenter::Reset();
  engine::Engine eng;
  engine::SceneObject* marker = eng.CreateObject("Env_Begin");
  marker->GetTransform().SetPosition({0.f, 0.f, 100.f});
  marker->Add<Korvane::Begin>();
  // The cases share one marker, so their order matters: the last puts the rider back at 0 and
  // shows that a marker once switched off stays off.
  for (auto [z, active] : std::vector<std::pair<float, bool>>{{-50.f, true}, {700.f, true}, {700.5f, false},
                                                              {0.f, false}}) {
    EventCenter::Instance()->Notice(EventID::ZValueChanged, std::any(z));
    EXPECT_EQ(marker->ActiveSelf(), active) << z;
  }
  EventCenter::Reset();
}

}  // namespace
