// The HUD's trail flights: where a flight from a point of the level starts in the view's
// rectangle, and the cap on live hit effects.
#include <any>
#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/math/random.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"
#include "gtest/gtest.h"
#include "ui/widgets/pet_selector_page.h"
#include "ui/widgets/trail_particle_view.h"
#include "ui/widgets/widgets.h"

namespace {

using Halden::EventID;
using Korvane::UITrailParticle;
using Korvane::UITrailParticleView;

// Records the ClearUITrailParticleHitFx notices.
class HitFxClears : public Halden::IHandleEvent {
 public:
  // Listens from construction on, so it has to exist before the first flight lands.
  HitFxClears() : listener_(this, true) {}
  std::vector<EventID> EventList() override { return {EventID::ClearUITrailParticleHitFx}; }
  void HandleEvent(EventID, const std::any& data) override {
    ids.push_back(std::any_cast<Korvane::ClearUITrailParticleHitFxMessage>(data).PlayId());
  }
  std::vector<uint64_t> ids;

 private:
  Halden::EventListener listener_;
};

class TrailParticleViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Halden::EventCenter::Reset();
    // Play ids are counted across views, so without this the ids expected below would depend on
    // which tests ran earlier.
    UITrailParticle::ResetPlayIds();
    // A fixed seed makes whatever draws from the shared generator repeat from run to run.
    engine::Random::Shared().InitState(11);
    // The template: a trail and a hit effect under the particle.
    engine::SceneObject* prefab = eng_.CreateTemplate("TrailParticle");
    auto* particle = prefab->Add<UITrailParticle>();
    particle->TrailFx = eng_.CreateObject("Trail", &prefab->GetTransform())->Add<engine::ParticleSystem>();
    particle->HitFx = eng_.CreateObject("Hit", &prefab->GetTransform())->Add<engine::ParticleSystem>();

    engine::SceneObject* root = eng_.CreateObject("TrailView");
    view_ = root->Add<UITrailParticleView>();
    view_->Prefab = particle;
    // The container's z of 40 is the z every expected starting point has, whatever the depth of
    // the point in the level.
    view_->Container = Place("Container", {0.f, 0.f, 40.f});
    // The rectangle standing for the camera's view runs from (100, 200) to (500, 1000).
    view_->ViewMinEdge = Place("Min", {100.f, 200.f, 0.f});
    view_->ViewMaxEdge = Place("Max", {500.f, 1000.f, 0.f});
    view_->EndPoint = Place("Gauge", {900.f, 1700.f, 0.f});
    // Comes after all references are set: it fills the pool from the prefab, under the container,
    // and parks the template.
    view_->Init();

    // An orthographic camera at the origin seeing x and y from -5 to 5.
    camera_ = eng_.CreateObject("Camera")->Add<engine::Camera>();
    camera_->projection = engine::CameraProjection::Orthographic;
    // With aspect 1 the width seen equals the height, so x and y both map as (value + 5) / 10.
    camera_->SetAspect(1.f);
  }
  void TearDown() override { Halden::EventCenter::Reset(); }
  engine::Ref<engine::SceneObject> Place(const char* name, engine::Vec3 at) {
    engine::SceneObject* o = eng_.CreateObject(name);
    o->GetTransform().SetPosition(at);
    return engine::Ref<engine::SceneObject>(o);
  }

  // Owns every object made here; the pointers below lead into it and are valid only while it
  // lives.
  engine::Engine eng_;
  UITrailParticleView* view_ = nullptr;
  engine::Camera* camera_ = nullptr;
};

TEST_F(TrailParticleViewTest, AFlightStartsWhereThePointIsSeenClampedToTheView) {
  struct Case {
    const char* what;
    engine::Vec3 world;
    engine::Vec3 start;
  };
  // For the first case the viewport is (0.5, 0.25), giving x = 100 + 0.5 * 400 = 300 and y = 200 +
  // 0.25 * 800 = 400. The second gives (2.5, 1.4), cut to (1, 1) and so the Max corner; the third
  // gives (-0.3, -2.5), cut to (0, 0) and so the Min corner.
  const Case cases[] = {
      // Viewport (0.5, 0.25): a quarter of the way up, not three quarters (1 - y).
      {"inside the view", {0.f, -2.5f, 10.f}, {300.f, 400.f, 40.f}},
      {"right of and above the view", {20.f, 9.f, 10.f}, {500.f, 1000.f, 40.f}},
      {"left of and below the view", {-8.f, -30.f, 10.f}, {100.f, 200.f, 40.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::Vec3 start = view_->StartPointOf(c.world, camera_);
    EXPECT_NEAR(start.x, c.start.x, 1e-3f);
    EXPECT_NEAR(start.y, c.start.y, 1e-3f);
    EXPECT_NEAR(start.z, c.start.z, 1e-3f);
  }
  view_->Play({0.f, -2.5f, 10.f}, camera_, view_->Duration, nullptr);
  eng_.RunFrames(1, 0.0);
  // The flight itself leaves from there.
  const auto* pool = view_->Pool.Get();
  ASSERT_NE(pool, nullptr);
  // Count includes the free particles, so the difference is the number in flight.
  EXPECT_EQ(pool->Count() - pool->FreeCount(), 1u);
}

TEST_F(TrailParticleViewTest, TheFourthArrivalEndsTheFirstHitEffect) {
  HitFxClears clears;
  // Holds the particles of the first and third flights, the two with a callback. The pool keeps a
  // returned particle alive, so the pointers can still be read at the end.
  std::vector<UITrailParticle*> landed;
  for (int i = 0; i < 4; ++i) {
    // Every other flight without a callback: its arrival counts all the same.
    if (i % 2 == 0)
      view_->Play({0.f, 0.f, 10.f}, camera_, view_->Duration, [&landed](UITrailParticle& p) { landed.push_back(&p); });
    else
      view_->Play({0.f, 0.f, 10.f}, camera_, view_->Duration, nullptr);
    // Runs a little past the duration, so each flight has landed before the next starts and the
    // arrivals come in the order of their ids.
    eng_.RunFor(view_->Duration + 0.05, 0.01);
    if (i < 3) {
      EXPECT_TRUE(clears.ids.empty()) << "arrival " << i + 1 << " keeps every hit effect";
    }
  }
  // Three effects may live at once. The fourth arrival would make the queue 1, 2, 3, 4, so the
  // oldest id is taken off and announced, leaving 2, 3, 4.
  EXPECT_EQ(clears.ids, (std::vector<uint64_t>{1})) << "the first flight's play id";
  ASSERT_EQ(landed.size(), 2u);
  ASSERT_NE(landed[0]->HitFx.Get(), landed[1]->HitFx.Get()) << "each particle has its own hit effect";
  EXPECT_FALSE(landed[0]->IsUsing()) << "nothing of the first flight shows any more: back in the pool";
  EXPECT_EQ(landed[1]->PlayId, 3u);
  EXPECT_FALSE(landed[0]->HitFx->IsPlaying()) << "the first particle stopped its hit effect";
  // Id 3 is still in the queue, so ending the oldest effect must not touch this one: the notice
  // reaches all particles, and only the one with that play id may stop.
  EXPECT_TRUE(landed[1]->HitFx->IsPlaying()) << "the third one's plays on";
  EXPECT_EQ(view_->_hitQueue, (std::vector<uint64_t>{2, 3, 4}));
}

TEST_F(TrailParticleViewTest, ThePoolStartsWithTenParticlesUnderTheContainerAndTheTemplateParked) {
  const auto* pool = view_->Pool.Get();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->FreeCount(), static_cast<size_t>(UITrailParticleView::PRELOAD));
  EXPECT_EQ(pool->GetTransform().Parent(), &view_->Container->GetTransform());
  // The template is a live object with effects of its own, so it is moved far off instead of
  // staying where it could be seen.
  EXPECT_EQ(view_->Prefab->GetTransform().Position(), Korvane::kFarawayPoint);
}

}  // namespace

namespace {

// The view as a layout carries it: the references are paths, and a copy of the layout flies
// its own particles to its own gauge.
TEST(TrailParticleViewLayout, TheLayoutWiresTheViewAndACopyKeepsItsOwnReferences) {
  engine::Engine eng;
  // There is no fixture here to do it, so the test resets the event centre itself, at the start
  // and at the end.
  Halden::EventCenter::Reset();
  engine::ObjectLayout::RegisterUiComponents();
  engine::ObjectLayout::RegisterEngineComponents();
  Korvane::RegisterWidgetComponents();
  // Paths are read from the object that carries the component: Trail and Hit are looked up below
  // Particle, the others below Hud. maxHitFx and duration are given to show that the layout sets
  // them.
  const engine::Json doc = engine::Json::parse(R"({
    "name": "Hud", "components": [{"type": "UITrailParticleView", "prefab": "Particle", "container": "Flights",
      "viewMinEdge": "Min", "viewMaxEdge": "Max", "endPoint": "Gauge", "maxHitFx": 2, "duration": 0.5}],
    "children": [
      {"name": "Particle", "components": [{"type": "UITrailParticle", "trailFx": "Trail", "hitFx": "Hit"}],
       "children": [{"name": "Trail", "components": [{"type": "ParticleSystem"}]},
                    {"name": "Hit", "components": [{"type": "ParticleSystem"}]}]},
      {"name": "Flights"}, {"name": "Min"}, {"name": "Max"}, {"name": "Gauge"}
    ]})");
  // The layout is built under a template, and only the clone made from it is initialised and
  // flown.
  engine::SceneObject* made = eng.CreateTemplate("Holder");
  engine::ObjectLayout::Build(doc, {"hud.json"}, &made->GetTransform());
  engine::SceneObject& hud = made->GetTransform().Find("Hud")->Owner();
  auto* view = hud.Get<UITrailParticleView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->MaxHitFx, 2);
  EXPECT_FLOAT_EQ(view->Duration, 0.5f);
  ASSERT_NE(view->Prefab.Get(), nullptr);
  EXPECT_EQ(&view->Prefab->HitFx->Owner(), &hud.GetTransform().Find("Particle/Hit")->Owner());

  // References to objects inside the cloned tree must lead to their counterparts in the copy. Kept
  // as they were, the copy would fly the template's particle to the template's gauge.
  engine::SceneObject* copy = eng.Clone(hud);
  auto* live = copy->Get<UITrailParticleView>();
  EXPECT_EQ(&live->Prefab->Owner(), &copy->GetTransform().Find("Particle")->Owner());
  EXPECT_EQ(live->EndPoint.Get(), &copy->GetTransform().Find("Gauge")->Owner());
  live->Init();
  UITrailParticle* particle = live->GetParticle();
  ASSERT_NE(particle, nullptr);
  // Compared with the copy's own prefab: the pool must hand out clones, or every flight would
  // share one hit effect.
  EXPECT_NE(particle->HitFx.Get(), live->Prefab->HitFx.Get()) << "a particle of its own, with its own hit effect";
  EXPECT_EQ(particle->GetTransform().Parent(), &live->Container->GetTransform());
  Halden::EventCenter::Reset();
}

}  // namespace

namespace {

TEST(TrailParticleViewLayout, ThePetSelectorsLayoutFindsItsParts) {
  engine::Engine eng;
  engine::ObjectLayout::RegisterUiComponents();
  engine::ObjectLayout::RegisterEngineComponents();
  Korvane::RegisterWidgetComponents();
  // btnPetView and btnPet name the same object but fill different members: the member's type
  // decides which component is taken from it, here the CanvasGroup or the Button.
  const engine::Json doc = engine::Json::parse(R"({
    "name": "PetSelector", "components": [{"type": "CanvasGroup"}, {"type": "PetSelectorPage", "view": ".",
      "recommand": "Recommend", "btnPetView": "BtnPet", "btnPet": "BtnPet", "iconPet": "BtnPet/Icon",
      "stateChange": "BtnPet/Change"}],
    "children": [
      {"name": "Recommend", "components": [{"type": "CanvasGroup"}, {"type": "ClipPlayer"},
        {"type": "RecommandPetComponent", "view": ".", "btn": "Btn", "icon": "Btn/Icon", "txtDesc": "Btn/TxtDesc",
         "animation": "."}],
       "children": [{"name": "Btn", "components": [{"type": "Image"}, {"type": "Button"}],
                     "children": [{"name": "Icon", "components": [{"type": "Image"}]},
                                  {"name": "TxtDesc", "components": [{"type": "Text"}]}]}]},
      {"name": "BtnPet", "components": [{"type": "CanvasGroup"}, {"type": "Image"}, {"type": "Button"}],
       "children": [{"name": "Icon", "components": [{"type": "Image"}]},
                    {"name": "Change", "components": [{"type": "CanvasGroup"}]}]}
    ]})");
  engine::SceneObject* holder = eng.CreateObject("Holder");
  engine::ObjectLayout::Build(doc, {"pets.json"}, &holder->GetTransform());
  engine::SceneObject& root = holder->GetTransform().Find("PetSelector")->Owner();
  auto* page = root.Get<Korvane::PetSelectorPage>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->View.Get(), root.Get<engine::CanvasGroup>());
  // Asserted because the reference below dereferences it.
  ASSERT_NE(page->RecommandPetComponent.Get(), nullptr);
  const Korvane::RecommandPetComponent& recommend = *page->RecommandPetComponent;
  engine::SceneObject& card = root.GetTransform().Find("Recommend")->Owner();
  // The card's own "." means the Recommend object and not the page's root, so paths in a nested
  // component start from its own owner.
  EXPECT_EQ(recommend.View.Get(), card.Get<engine::CanvasGroup>());
  EXPECT_EQ(recommend.Animation.Get(), card.Get<engine::ClipPlayer>());
  EXPECT_EQ(recommend.Btn.Get(), card.GetTransform().Find("Btn")->Owner().Get<engine::Button>());
  EXPECT_EQ(recommend.Icon.Get(), card.GetTransform().Find("Btn/Icon")->Owner().Get<engine::Image>());
  EXPECT_EQ(recommend.TxtDesc.Get(), card.GetTransform().Find("Btn/TxtDesc")->Owner().Get<engine::Text>());
  ASSERT_NE(page->BtnPet.Get(), nullptr);
  EXPECT_EQ(page->IconPet.Get(), root.GetTransform().Find("BtnPet/Icon")->Owner().Get<engine::Image>());
  EXPECT_EQ(page->StateChange.Get(), root.GetTransform().Find("BtnPet/Change")->Owner().Get<engine::CanvasGroup>());
  // A member the page does not have is refused with its name.
  engine::Json bad = doc;
  // Index 1 is the page, after the CanvasGroup at 0. The change is made on a copy of the layout,
  // and the only thing wrong with it is the unknown name; the path itself exists.
  bad["components"][1]["btnHome"] = "BtnPet";
  EXPECT_THROW(engine::ObjectLayout::Build(bad, {"pets.json"}, &holder->GetTransform()), engine::FormatError);
}

}  // namespace
