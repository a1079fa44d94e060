// Building renderers and behaviours: overlays that veto renderers (AND), close renderers by
// the high state, the pulse on a pick, the colour channel, the fade with distance, the spin
// with the song and the gap bands of a seeded generator.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/random.h"
#include "engine/math/rotation.h"
#include "engine/render/renderer.h"
#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"
#include "gameplay/effects/effect_texts.h"
#include "gameplay/effects/high_state.h"
#include "gameplay/scenery/building_abilities.h"
#include "gameplay/scenery/building_object.h"
#include "gameplay/scenery/road_change_color.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace {

using Halden::EventCenter;
using Halden::EventID;
using Korvane::BuildingObjectV2;
using Korvane::ColorChangeID;

// An overlay with fixed answers.
class FixedOverlay : public Korvane::IRendererOverlay {
 public:
  // A renderer may appear here with true or false. One that is left out gets no answer at all,
  // which is a different case from answering true.
  std::vector<std::pair<engine::Renderer*, bool>> States;
  void GetRendererStates(const std::function<void(engine::Renderer*, bool)>& state) const override {
    for (auto [r, s] : States) state(r, s);
  }
};

// The colour source of a channel: answers asks of its channel with its colour.
class ColorSource : public Halden::IHandleEvent {
 public:
  // The listener is created in the body, after id_ and color_ are set, so an ask that arrives as
  // soon as it exists already finds both values.
  ColorSource(ColorChangeID id, engine::Color color) : id_(id), color_(color) {
    listener_ = std::make_unique<Halden::EventListener>(this, true);
  }
  // The listener holds this object as its handler, so it is disposed of before the members are
  // destroyed.
  ~ColorSource() override { listener_->Dispose(); }
  std::vector<EventID> EventList() override { return {EventID::AskChangeColor}; }
  void HandleEvent(EventID, const std::any& data) override {
    const auto* ask = std::any_cast<Korvane::AskChangeColorMessage>(&data);
    // The pointer form of any_cast yields null for a payload of another type, so a foreign message
    // is dropped here, as is an ask for another channel or one without a callback.
    if (ask && ask->ColorChangeId == id_ && ask->Success) ask->Success(color_);
  }

 private:
  ColorChangeID id_;
  engine::Color color_;
  std::unique_ptr<Halden::EventListener> listener_;
};

// Objects belong to eng_, which is a member and therefore outlives both the test body and
// TearDown. The helpers hand out plain pointers into it.
class BuildingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gameplay_test::ResetStatics();
    EventCenter::Reset();
    Korvane::BuildingServices::Current() = {};
  }
  // The services may still hold lambdas that captured locals of the finished test body by
  // reference. Emptying them here keeps later code from calling into a dead stack frame.
  void TearDown() override {
    Korvane::BuildingServices::Current() = {};
    Korvane::HighState::SetInstanceNull();
    EventCenter::Reset();
    gameplay_test::ResetStatics();
  }

  // A building object with `renderers` renderers on children, made as its pool would.
  engine::SceneObject* MakeObject(int renderers) {
    engine::SceneObject* root = eng_.CreateObject("Building");
    for (int i = 0; i < renderers; ++i) {
      // Each renderer gets its own child, created in order, so child index i is also renderer
      // index i. Part() depends on this.
      auto* r = eng_.CreateObject("Part" + std::to_string(i), &root->GetTransform())->Add<engine::MeshRenderer>();
      r->SetSharedMaterial(engine::Material::Create("Part"));
    }
    return root;
  }
  static engine::Renderer* Part(engine::SceneObject* root, int i) {
    return root->GetTransform().Child(static_cast<size_t>(i))->Owner().Get<engine::Renderer>();
  }
  // The tests add their abilities to the object before calling this. The close renderer test
  // checks that the building already lists its ability once initialisation is done.
  static BuildingObjectV2* Pool(engine::SceneObject* root) {
    auto* building = root->Add<BuildingObjectV2>();
    building->OnPoolObjectInit();
    return building;
  }
  // The quotient is rounded, not truncated: a float division such as 0.19 / 0.01 can land just
  // below 19, and truncation would then lose a frame.
  void Frames(float seconds) { eng_.RunFrames(static_cast<int>(std::lround(seconds / 0.01f)), 0.01); }

  engine::Engine eng_;
};

TEST_F(BuildingsTest, OverlaysVetoRenderersAndNeverShowAHiddenBuilding) {
  engine::SceneObject* root = MakeObject(3);
  BuildingObjectV2* building = Pool(root);
  Korvane::BuildingRenderer* host = building->BuildingRenderer.Get();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->Renderers.size(), 3u);
  FixedOverlay yes, no;
  // Part 0 gets true from one overlay and false from the other, part 1 gets only true, and part 2
  // is never named. That covers a veto, a plain approval and no opinion.
  yes.States = {{Part(root, 0), true}, {Part(root, 1), true}};
  no.States = {{Part(root, 0), false}};
  host->AddOverlay(&yes);
  host->AddOverlay(&no);
  host->AddOverlay(&no);
  EXPECT_EQ(host->Overlay.size(), 2u) << "an overlay registers once";
  building->Show();
  EXPECT_FALSE(Part(root, 0)->Enabled()) << "true AND false";
  EXPECT_TRUE(Part(root, 1)->Enabled());
  EXPECT_TRUE(Part(root, 2)->Enabled()) << "named by no overlay";
  // The overlay still answers true for part 1, yet hiding wins: an overlay can switch a renderer
  // off but cannot switch on one whose building is hidden.
  building->Hide();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Part(root, i)->Enabled()) << i;
  // Both overlays are locals that die with this body, while the building lives on in eng_. They
  // were registered by address, so they are taken off first.
  host->RemoveOverlay(&yes);
  host->RemoveOverlay(&no);
}

TEST_F(BuildingsTest, PooledBuildingsParkFarAwayAndStayActive) {
  engine::SceneObject* root = MakeObject(1);
  BuildingObjectV2* building = Pool(root);
  EXPECT_EQ(root->GetTransform().Position(), BuildingObjectV2::ParkPosition);
  // The building is moved away from the parking spot first, so the check after the recycling can
  // only pass if OnBeforeRecycle moves it back.
  root->GetTransform().SetPosition({0.f, 0.f, 50.f});
  building->OnBeforeRecycle();
  EXPECT_EQ(root->GetTransform().Position(), BuildingObjectV2::ParkPosition);
  EXPECT_TRUE(root->ActiveSelf());
}

TEST_F(BuildingsTest, CloseRenderersInHighModeShowOnlyInTheHighState) {
  Korvane::HighState::Instance();
  engine::SceneObject* root = MakeObject(2);
  // The ability sits on child 1 and governs that child's renderer alone. Part 0 serves as the
  // control that follows only the building's own visibility.
  auto* close = root->GetTransform().Child(1)->Owner().Add<Korvane::BuildingCloseRenderer>();
  close->Mode = Korvane::BuildingCloseRenderer::ShowMode::ShowInHigh;
  close->Renderers = {Part(root, 1)};
  BuildingObjectV2* building = Pool(root);
  ASSERT_EQ(building->Abilities.size(), 1u);
  building->Appear();
  EXPECT_TRUE(Part(root, 0)->Enabled());
  EXPECT_FALSE(Part(root, 1)->Enabled()) << "normal play";
  Korvane::HighState::Instance()->SetHigh(true);
  EXPECT_TRUE(Part(root, 0)->Enabled());
  EXPECT_TRUE(Part(root, 1)->Enabled()) << "high state";
  building->Hide();
  EXPECT_FALSE(Part(root, 1)->Enabled()) << "a hidden building shows none";
  // Showing the building during the high state switches part 1 on again. It must be on before
  // Disappear, or the check after SetHigh(false) could not tell a missed event from a handled one.
  building->Show();
  building->Disappear();
  Korvane::HighState::Instance()->SetHigh(false);
  EXPECT_TRUE(Part(root, 1)->Enabled()) << "a removed building no longer hears the high state";
  // Placed again during the high state, it takes the current state at once.
  Korvane::HighState::Instance()->SetHigh(true);
  building->Appear();
  EXPECT_TRUE(Part(root, 1)->Enabled());
  EXPECT_EQ(building->BuildingRenderer->Overlay.size(), 1u) << "registered once across placements";
}

// The pulse rises from 0.6 to 1 in 0.2 s and falls back in 0.5 s. A material that is already
// opaque skips the rise, so its whole pulse lasts only 0.5 s.
TEST_F(BuildingsTest, ABeatPulsesFromTheNormalAlphaToTheFinalAndBack) {
  struct Case {
    float materialAlpha;
    float startAlpha;
  };
  // The first two cases show that a material alpha of 0.6 or 0.3 leads to the same start at 0.6.
  // The third starts at 1 and takes the branch without a rise.
  for (Case k : {Case{0.6f, 0.6f}, Case{0.3f, 0.6f}, Case{1.f, 1.f}}) {
    SCOPED_TRACE(k.materialAlpha);
    engine::SceneObject* root = MakeObject(1);
    Part(root, 0)->SharedMaterial()->SetMainColor({0.2f, 0.4f, 0.8f, k.materialAlpha});
    auto* beat = root->Add<Korvane::BuildingBeat>();
    beat->Renderer = Part(root, 0);
    BuildingObjectV2* building = Pool(root);
    auto alpha = [&] { return Part(root, 0)->EffectiveColor(engine::Material::kColor).a; };
    EXPECT_FLOAT_EQ(alpha(), 0.6f) << "initialised at the normal alpha";
    // Blue keeps the material's value, so the ability replaces the alpha and leaves the other
    // channels as they were.
    EXPECT_FLOAT_EQ(Part(root, 0)->EffectiveColor(engine::Material::kColor).b, 0.8f);
    building->Appear();
    EventCenter::Instance()->Notice(EventID::OnPickToneSuccess);
    Frames(0.01f);
    if (k.startAlpha < 1.f) {
      // One frame of 0.01 s is 1/20 of the rise, so the alpha is 0.6 + 0.4 × 0.05 = 0.62.
      EXPECT_NEAR(alpha(), 0.6f + 0.4f * 0.05f, 1e-4f);
      Frames(0.19f);
      EXPECT_NEAR(alpha(), 1.f, 1e-4f) << "at the top after 0.2 s";
    } else {
      // One frame is 1/50 of the fall, so the alpha is 1 - 0.4 × 0.02 = 0.992.
      EXPECT_NEAR(alpha(), 1.f - 0.4f * 0.01f / 0.5f, 1e-4f) << "starts at the top and only falls";
    }
    Frames(0.25f);
    // With a rise, 0.45 s have passed, of which 0.25 s are fall: half way down, at 0.8. Without
    // one, 0.26 s of fall leave 0.24 s to go, which gives 0.6 + 0.4 × 0.48 = 0.792.
    EXPECT_NEAR(alpha(), k.startAlpha < 1.f ? 0.8f : 0.6f + 0.4f * 0.24f / 0.5f, 2e-3f);
    Frames(0.3f);
    EXPECT_NEAR(alpha(), 0.6f, 1e-4f);
    EXPECT_FALSE(beat->IsPlaying);
    building->Disappear();
    EventCenter::Instance()->Notice(EventID::OnPickToneSuccess);
    EXPECT_FALSE(beat->IsPlaying) << "a removed building does not pulse";
    EXPECT_FLOAT_EQ(Part(root, 0)->SharedMaterial()->MainColor().a, k.materialAlpha) << "the material is untouched";
    eng_.Destroy(root);
    Frames(0.01f);
  }
}

TEST_F(BuildingsTest, ChangeColorFollowsItsChannelAndTakesTheCurrentColourWhenPlaced) {
  const engine::Color cycling{0.9f, 0.1f, 0.3f, 1.f};
  // The source has to listen before Appear, because the building asks for the current colour when
  // it is placed. It answers asks only, so the notices sent further down reach the building
  // without any help from it.
  ColorSource source(ColorChangeID::R6Scene, cycling);
  engine::SceneObject* root = MakeObject(2);
  auto* color = root->Add<Korvane::BuildingChangeColor>();
  color->Renderers = {Part(root, 0), Part(root, 1)};
  BuildingObjectV2* building = Pool(root);
  building->Appear();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Part(root, i)->EffectiveColor(engine::Material::kColor), cycling) << i;

  const engine::Color next{0.1f, 0.2f, 1.f, 1.f};
  EventCenter::Instance()->Notice(EventID::ReceiveChangeColor,
                                  std::any(Korvane::ReceiveChangeColorMessage{ColorChangeID::None, next}));
  EXPECT_EQ(Part(root, 0)->EffectiveColor(engine::Material::kColor), cycling) << "channel None is ignored";
  EventCenter::Instance()->Notice(EventID::ReceiveChangeColor,
                                  std::any(Korvane::ReceiveChangeColorMessage{ColorChangeID::R6Scene, next}));
  EXPECT_EQ(Part(root, 1)->EffectiveColor(engine::Material::kColor), next);
  EXPECT_NE(Part(root, 1)->SharedMaterial()->MainColor(), next) << "written to the block, not the material";
}

TEST_F(BuildingsTest, AppearZFadesWithTheDistanceAheadOfTheRider) {
  float riderZ = 1000.f;
  // riderZ stays at 1000 for the whole test. After the placement the depth comes with each event,
  // so the later alphas cannot stem from this callback.
  Korvane::BuildingServices::Current().CarrierZ = [&] { return riderZ; };
  engine::SceneObject* root = MakeObject(1);
  auto* fade = root->Add<Korvane::BuildingAppearZByCharacter>();
  fade->Renderer = Part(root, 0);
  BuildingObjectV2* building = Pool(root);
  root->GetTransform().SetPosition({0.f, 0.f, 1225.f});
  building->Appear();
  // The fallback of -1 lies outside the alphas expected here, so a property that was never written
  // shows up as a failure.
  auto alpha = [&] { return Part(root, 0)->EffectiveFloat(Korvane::EffectTexts::ALPHA_PROPERTY, -1.f); };
  EXPECT_NEAR(alpha(), 0.55f, 1e-5f) << "225 ahead, from the carrier at placement";
  // The building stands at 1225, so these depths leave 100, 425 and 200 units. Alpha grows by
  // 0.0036 a unit from 0.1 at 100, giving 0.46 at 200 and 0.55 at 225. At 425 the line would reach
  // 1.27, and 1 is the cap. The depths jump back and forth because the result must depend on the
  // current distance alone.
  for (auto [z, expected] : std::vector<std::pair<float, float>>{{1125.f, 0.1f}, {800.f, 1.f}, {1025.f, 0.46f}}) {
    EventCenter::Instance()->Notice(EventID::ZValueChangedImmediately, std::any(z));
    EXPECT_NEAR(alpha(), expected, 1e-5f) << z;
  }
}

TEST_F(BuildingsTest, RotaSelfTurnsWithTheSongFromItsPlacedRotation) {
  float followTime = 3.6f;
  Korvane::BuildingServices::Current().FollowTime = [&] { return followTime; };
  engine::SceneObject* root = MakeObject(1);
  auto* spin = root->Add<Korvane::BuildingRotaSelf>();
  BuildingObjectV2* building = Pool(root);
  const engine::Quat placed = engine::rotation::AngleAxis(30.f, engine::vec3::Up());
  // The rotation is set after pooling and before Appear, since the placed rotation is what the
  // spin keeps as its BirthRotation.
  root->GetTransform().SetRotation(placed);
  building->Appear();
  EventCenter::Instance()->Notice(EventID::OnFollowTimeChanged);
  // 3.6 s of song turn the building by 180 degrees, which is 50 degrees a second. The spin is the
  // right-hand factor, so it turns about the building's own forward axis.
  const engine::Quat expected = placed * engine::rotation::AngleAxis(180.f, engine::vec3::Forward());
  const engine::Quat got = root->GetTransform().Rotation();
  // A quaternion and its negation describe the same rotation, so the absolute value of the dot
  // product is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(got, expected)), 1.f, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(spin->BirthRotation, placed)), 1.f, 1e-6f);
  spin->SwitchOff();
  followTime = 1.f;
  EventCenter::Instance()->Notice(EventID::OnFollowTimeChanged);
  EXPECT_NEAR(std::abs(glm::dot(root->GetTransform().Rotation(), expected)), 1.f, 1e-5f) << "switched off";
}

TEST_F(BuildingsTest, HeightBehavioursPassThePlacedHeight) {
  engine::SceneObject* root = MakeObject(1);
  root->Add<Korvane::BuildingAppearY>()->Renderers = {Part(root, 0)};
  BuildingObjectV2* building = Pool(root);
  // The height must be set before Appear: pooling has moved the object to its parking spot, and
  // the value passed on is the one found at placement.
  root->GetTransform().SetPosition({0.f, 12.5f, 40.f});
  building->Appear();
  EXPECT_FLOAT_EQ(Part(root, 0)->EffectiveFloat(Korvane::EffectTexts::APPEAR_Y_PROPERTY), 12.5f);
}

TEST_F(BuildingsTest, GapBandsFollowTheSeededGeneratorAndSnapTheirStart) {
  for (int seed : {1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(seed);
    engine::Random::Shared().InitState(seed);
    // This second generator has the same seed and repeats the draws of the shared one. The test
    // therefore fixes the order and the number of draws as well as the values: one draw more or
    // less would shift all that follow.
    engine::Random expect(seed);
    engine::SceneObject* root = MakeObject(1);
    auto* gaps = root->Add<Korvane::ColorBuildingGapAppearZ>();
    gaps->Renderers = {Part(root, 0)};
    BuildingObjectV2* building = Pool(root);
    building->Appear();
    float next = 0.f;
    // The first draw decides whether a band starts at depth 0. If so, a length and then a gap are
    // drawn; otherwise only a gap is drawn and NextZ is that gap.
    if (expect.Value() > 0.5f) {
      const float length = expect.Range(600.f, 1200.f);
      EXPECT_EQ(gaps->BandStart(), 0.f);
      EXPECT_FLOAT_EQ(gaps->BandEnd(), length);
      next = length + expect.Range(500.f, 800.f);
    } else {
      EXPECT_EQ(gaps->BandStart(), Korvane::ColorBuildingGapAppearZ::kNoBand);
      next = expect.Range(500.f, 800.f);
    }
    EXPECT_FLOAT_EQ(gaps->NextZ, next);
    const float before = gaps->BandStart();
    // Only a depth beyond NextZ starts a new band. Reaching it exactly must not draw from the
    // generator either, or the expectations below would be out of step.
    EventCenter::Instance()->Notice(EventID::ZValueChangedImmediately, std::any(next));
    EXPECT_EQ(gaps->BandStart(), before) << "z equal to NextZ changes nothing";
    EXPECT_FLOAT_EQ(gaps->NextZ, next);

    const float z = next + 0.5f;
    EventCenter::Instance()->Notice(EventID::ZValueChangedImmediately, std::any(z));
    // A new band takes three draws in this order: the gap ahead of the rider, the length, and the
    // gap up to the next change.
    const float s = z + expect.Range(500.f, 800.f);
    const float length = expect.Range(600.f, 1200.f);
    // The start is cut down to a multiple of 50: s = 1234 would give 1200. The end is still
    // counted from s, so the band becomes up to 50 units longer than the drawn length.
    EXPECT_EQ(gaps->BandStart(), 50.f * std::trunc(s / 50.f));
    EXPECT_EQ(std::fmod(gaps->BandStart(), 50.f), 0.f);
    EXPECT_FLOAT_EQ(gaps->BandEnd(), s + length) << "the end is not snapped";
    EXPECT_FLOAT_EQ(gaps->NextZ, s + length + expect.Range(500.f, 800.f));
    EXPECT_FLOAT_EQ(Part(root, 0)->EffectiveFloat(Korvane::EffectTexts::BAND_START_PROPERTY), gaps->BandStart());
    // Each seed gets its own building. One still listening in the next round would also draw from
    // the shared generator and upset the sequence.
    building->Disappear();
    eng_.Destroy(root);
    Frames(0.01f);
  }
}

}  // namespace
