// The high state, obstacle contact on loop-scene maps, and the rim flash.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "gameplay/actors/actor_texts.h"
#include "gameplay/actors/vehicle/obstacle_trigger.h"
#include "gameplay/actors/vehicle/rim_effect.h"
#include "gameplay/effects/sounds.h"
#include "tests/gameplay/effects_test_support.h"
#include "tests/gameplay/actors_test_support.h"

namespace {

using actors_test::ActorsTest;
using actors_test::EventLog;
using Halden::EventID;
using Korvane::HighState;
using Korvane::RimColor;
using Korvane::RimEffectPro;

// Checks three parts that share little but the actor fixture: the high state, the obstacle trigger
// and the rim flash. The high state is tested for the order in which its subscribers and the event
// log hear of a change. The obstacle tests place a trigger on an obstacle and count the resulting
// notices and sounds. The rim tests step the fade by hand and read the values the renderer would
// draw with, watching that shared materials stay untouched.
class HighRimTest : public ActorsTest {};

TEST_F(HighRimTest, TheHighStateAnnouncesOnlyChangesSubscribersFirst) {
  // These checks must come before the first call of Instance(), which creates the object.
  EXPECT_FALSE(HighState::HasInstance());
  EXPECT_FALSE(HighState::CurrentIsHigh());
  EXPECT_FALSE(HighState::HasInstance()) << "asking never makes one";
  std::vector<std::string> order;
  EventLog& log = Log({EventID::OnHighStateChanged});
  auto sub = HighState::Instance()->HighStateChangedEvent.Subscribe([&](bool on) {
    order.push_back(on ? "on" : "off");
    // The handler adds to `order` first, so at the first change `order` holds 1 entry and the log
    // still 0; at the second they hold 2 and 1.
    EXPECT_EQ(log.entries.size(), order.size() - 1) << "subscribers run before the notice";
  });
  HighState::Instance()->SetHigh(true);
  HighState::Instance()->SetHigh(true);
  HighState::Instance()->SetHigh(false);
  EXPECT_EQ(order, (std::vector<std::string>{"on", "off"}));
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_TRUE(std::any_cast<bool>(log.entries[0].data));
}

// A loop-scene obstacle and the carrier's player trigger, as the player step makes it.
class ObstacleContactTest : public ActorsTest {
 protected:
  // The trigger is a child object without a Character of its own, so the obstacle has to look for
  // the carrier above it. A null carrier leaves the trigger at the root.
  engine::SceneObject* Trigger(Korvane::Character* carrier, std::string_view tag) {
    engine::SceneObject* t = Eng().CreateObject("PlayerTrigger", carrier ? &carrier->GetTransform() : nullptr);
    t->SetTag(std::string(tag));
    t->Add<engine::RigidBody>();
    t->Add<engine::BoxCollider>();
    return t;
  }
  engine::SceneObject* Obstacle(const engine::Vec3& at) {
    engine::SceneObject* o = Eng().CreateObject("Obstacle");
    o->GetTransform().SetPosition(at);
    o->Add<engine::BoxCollider>();
    o->Add<Korvane::ObstacleTrigger>();
    return o;
  }
};

TEST_F(ObstacleContactTest, OnlyTheRidingCarriersTriggerIsHit) {
  // Counts over the whole loop, so the final 1 also proves that the three cases without a hit stay
  // silent.
  int sounds = 0;
  effects_test::InitializeTestSounds();
  auto played = Korvane::Sounds::Played().Subscribe([&](Korvane::SoundNames name, float delay) {
    EXPECT_EQ(name, Korvane::ActorTexts::EXPLODE_SOUND);
    EXPECT_EQ(delay, 0.f);
    ++sounds;
  });
  // The first case meets every condition, and each of the others takes away exactly one, so a
  // failure names the condition that broke.
  struct Case {
    const char* name;
    bool withCarrier;
    bool moving;
    bool playerTag;
    bool hits;
  };
  for (const Case c : {Case{"riding", true, true, true, true}, Case{"stopped", true, false, true, false},
                       Case{"another tag", true, true, false, false},
                       Case{"no carrier above", false, true, true, false}}) {
    EventLog& log = Log({EventID::HitPlayer, EventID::ShakeCamera});
    auto* road = BuildRoad(10.f);
    Korvane::Character* carrier = BuildCarrier(road);
    if (c.moving) carrier->StartMoving();
    Trigger(c.withCarrier ? carrier : nullptr, c.playerTag ? Korvane::ActorTexts::PLAYER_TRIGGER_TAG : "Untagged");
    // Placed at the carrier's own position, so that the obstacle's box and the trigger's overlap.
    engine::SceneObject* obstacle = Obstacle(carrier->GetTransform().Position());
    // Contacts are checked directly, without a frame step that could carry the moving carrier away
    // from the obstacle.
    engine::PhysicsWorld::Of(Eng()).Check();
    EXPECT_EQ(log.Count(EventID::HitPlayer), c.hits ? 1u : 0u) << c.name;
    EXPECT_EQ(log.Count(EventID::ShakeCamera), c.hits ? 1u : 0u) << c.name;
    if (c.hits) {
      // The cast relies on the shake being logged first; std::any_cast throws if the entry holds
      // another type.
      const auto shake = std::any_cast<Korvane::ShakeCameraData>(log.entries[0].data);
      EXPECT_EQ(shake.Intensity, 3.f);
      EXPECT_EQ(shake.MaxAngleOffset, engine::Vec3(1.f));
      EXPECT_EQ(log.entries[0].id, EventID::ShakeCamera) << "the shake comes before the hit";
    }
    // The objects go before the next case, or an old obstacle or carrier could take part in its
    // contact check.
    Eng().Destroy(obstacle);
    Eng().Destroy(&carrier->Owner());
    Eng().Destroy(&road->Owner());
    Eng().Step(0.01);
  }
  EXPECT_EQ(sounds, 1);
}

class RimFlashTest : public ActorsTest {
 protected:
  // The shared material has to be on the renderer before Initialize, since a material put on later
  // is not copied until Clear.
  RimEffectPro* Rim() {
    engine::SceneObject* actor = Eng().CreateObject("Actor");
    auto* renderer = Eng().CreateObject("Mesh", &actor->GetTransform())->Add<engine::MeshRenderer>();
    shared_ = engine::Material::Create("shared");
    renderer->SetSharedMaterial(shared_);
    renderer_ = renderer;
    auto* rim = actor->Add<RimEffectPro>();
    rim->Initialize();
    return rim;
  }
  // The fallback of -1 tells a property that was never set from one that was set to 0.
  float Power() const { return renderer_->EffectiveFloat(RimEffectPro::RIM_POWER_PROPERTY, -1.f); }
  engine::Color Colour() const { return renderer_->EffectiveColor(RimEffectPro::RIM_COLOR_PROPERTY); }

  engine::MaterialRef shared_;
  engine::MeshRenderer* renderer_ = nullptr;
};

TEST_F(RimFlashTest, AFlashShowsOneThenFadesFromTwoToNothingInAThirdOfASecond) {
  RimEffectPro* rim = Rim();
  EXPECT_EQ(Power(), 0.f);
  rim->Flash(RimColor::Red);
  EXPECT_EQ(Power(), 1.f);
  EXPECT_EQ(Colour().r, 1.f);
  EXPECT_NEAR(Colour().g, 240.f / 255.f, 1e-6f);
  // The fade runs from 2 to 0 in 0.3 s: 0.03 s is a tenth of it, giving 1.8, and 0.15 s is half,
  // giving 1. The 1 seen straight after Flash is a value of its own, before the fade's first
  // frame.
  Eng().Step(0.03);
  EXPECT_NEAR(Power(), 2.f - 2.f * 0.1f, 1e-4f);
  Eng().Step(0.12);
  EXPECT_NEAR(Power(), 1.f, 1e-4f);
  Eng().Step(0.15);
  EXPECT_EQ(Power(), 0.f);
  EXPECT_FALSE(rim->IsFlashing);
  // A negative result means the fallback came back, so the property was never set on the shared
  // material.
  EXPECT_FALSE(shared_->GetFloat(RimEffectPro::RIM_POWER_PROPERTY, -1.f) >= 0.f)
      << "the shared material is never written";
}

TEST_F(RimFlashTest, ASecondFlashRestartsTheFadeInItsColour) {
  RimEffectPro* rim = Rim();
  rim->Flash(RimColor::Red);
  Eng().Step(0.1);
  rim->Flash(RimColor::Blue);
  EXPECT_EQ(Colour().r, 0.f);
  Eng().Step(0.25);
  EXPECT_TRUE(rim->IsFlashing) << "0.35 s after the first flash, 0.25 s after the second";
  // 0.31 s after the second flash, just past the 0.3 s fade.
  Eng().Step(0.06);
  EXPECT_FALSE(rim->IsFlashing);
  // A cast can put a number in the enum that names no colour, and Flash must reject it.
  EXPECT_THROW(rim->Flash(static_cast<RimColor>(7)), Halden::ArgumentError);
  rim->Flash(RimColor::Blue);
  // No step follows, so Clear has to end the running flash at once.
  rim->Clear();
  EXPECT_EQ(Power(), 0.f);
}

TEST_F(RimFlashTest, AMaterialPutOnAfterTheBuildIsCopiedByClearAndNotByTheFirstFlash) {
  RimEffectPro* rim = Rim();
  rim->Flash(RimColor::Red);
  engine::MaterialRef skin = engine::Material::Create("skin");
  // This takes the effect's own copy off the renderer while a flash is running. Clear must then
  // stop the flash and copy the new material.
  renderer_->SetSharedMaterial(skin);  // as a rider's skin is put on
  rim->Clear();
  EXPECT_FALSE(rim->IsFlashing) << "a new material starts without a flash";
  ASSERT_TRUE(renderer_->HasOwnMaterial(0));
  // Kept as a bare address for comparison: the next Flash must write to this same copy and not
  // make another.
  const engine::Material* own = renderer_->SharedMaterials()[0].get();
  EXPECT_NE(own, skin.get());
  EXPECT_EQ(Power(), 0.f);
  EXPECT_EQ(Colour().r, 0.f) << "the clear rim is the blue one";
  rim->Flash(RimColor::Red);
  EXPECT_EQ(renderer_->SharedMaterials()[0].get(), own) << "the flash writes the copy Clear took";
  EXPECT_EQ(Power(), 1.f);
  EXPECT_LT(skin->GetFloat(RimEffectPro::RIM_POWER_PROPERTY, -1.f), 0.f) << "the skin's material is never written";
}

}  // namespace
