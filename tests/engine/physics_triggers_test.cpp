// Trigger volumes: enter and exit after fixed steps, the pair rules, shapes, order, and
// changes made by the callbacks themselves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "engine/math/random.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Engine;
using engine::PhysicsWorld;
using engine::RigidBody;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vec3;

// Non-owning pointer to the running fixture's log. It is null outside a fixture's lifetime, and
// Recorder checks for that before it writes, so a callback without a fixture log is simply not
// recorded.
std::vector<std::string>* g_log = nullptr;

// Records "self>other" for enters and "self<other" for exits (and "self=other" for stays when
// asked to); runs an optional action.
class Recorder : public engine::Component, public engine::TriggerHandler {
 public:
  // Runs after the line has been logged, for exits as well as enters, so an action that throws or
  // destroys its own object still leaves its entry. The bool is true on enter; actions that care
  // only about enters must test it.
  std::function<void(Collider&, bool)> action;
  // Off by default: a pair that stays inside would otherwise add two lines at each check and break
  // the exact lists most tests compare against.
  bool stays = false;
  void OnTriggerEnter(Collider& other) override { Note(other, true); }
  void OnTriggerExit(Collider& other) override { Note(other, false); }
  void OnTriggerStay(Collider& other) override {
    if (stays && g_log) g_log->push_back(Owner().Name() + "=" + other.Owner().Name());
  }

 private:
  void Note(Collider& other, bool enter) {
    if (g_log) g_log->push_back(Owner().Name() + (enter ? ">" : "<") + other.Owner().Name());
    if (action) action(other, enter);
  }
};

// Owns one engine and one log per test. The constructor points g_log at the log, and the
// destructor body clears it before any member goes away, so a callback fired while the engine is
// torn down cannot write to a dead vector.
class PhysicsTriggers : public ::testing::Test {
 protected:
  PhysicsTriggers() { g_log = &log; }
  ~PhysicsTriggers() override { g_log = nullptr; }

  // Builds an object with a default collider of type C, an optional body and a Recorder. The
  // collider's default settings already make it a trigger. The order of the Volume calls matters:
  // it is the enabling order, which the expected lists follow. The engine owns the returned
  // object.
  template <typename C>
  SceneObject* Volume(const std::string& name, const Vec3& at, bool body = false) {
    SceneObject* o = eng.CreateObject(name);
    o->GetTransform().SetPosition(at);
    o->Add<C>();
    if (body) o->Add<RigidBody>();
    o->Add<Recorder>();
    return o;
  }
  // One frame holding exactly one fixed step.
  void Step() { eng.Step(0.01); }
  // Empties the log as it returns it, so each expectation sees only the callbacks since the
  // previous Take. A test that skips a Take finds the older entries in front of the next list.
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  // Declared before log and therefore destroyed after it; this is why the destructor has to clear
  // g_log first.
  Engine eng;
  std::vector<std::string> log;
};

using Strings = std::vector<std::string>;

// Drives one pair through outside, touching, deeper inside and outside again. Only the two
// crossings may log, and each crossing logs one line per side.
TEST_F(PhysicsTriggers, AMovingBodyEntersOnceAndExitsOnce) {
  SceneObject* rider = Volume<SphereCollider>("rider", {0, 0, -3}, true);
  Volume<BoxCollider>("wall", {0, 0, 0});
  Step();
  EXPECT_TRUE(Take().empty());
  // The centres are 0.9 apart and the half sizes add up to 1.0, so the shapes overlap by 0.1.
  rider->GetTransform().SetPosition({0, 0, -0.9f});  // sphere 0.5 touches box 0.5
  Step();
  EXPECT_EQ(Take(), (Strings{"rider>wall", "wall>rider"}));
  rider->GetTransform().SetPosition({0, 0, 0.2f});
  Step();
  EXPECT_TRUE(Take().empty()) << "no callback while the pair stays inside";
  rider->GetTransform().SetPosition({0, 0, 3});
  Step();
  EXPECT_EQ(Take(), (Strings{"rider<wall", "wall<rider"}));
  EXPECT_EQ(PhysicsWorld::Of(eng).ContactCount(), 0u);
}

TEST_F(PhysicsTriggers, ChecksFollowTheFixedSteps) {
  auto& world = PhysicsWorld::Of(eng);
  Volume<SphereCollider>("a", {0, 0, 0}, true);
  // Later counts are compared with this baseline, so the test does not depend on checks made
  // before it.
  const uint64_t before = world.CheckCount();
  eng.Step(0.005);  // no fixed step due
  EXPECT_EQ(world.CheckCount(), before);
  // The 0.005 left over from the previous frame is carried along: 0.005 + 0.035 = 0.04, which is
  // four steps of 0.01. One check per step is expected, not one per frame.
  eng.Step(0.035);  // four steps
  EXPECT_EQ(world.CheckCount(), before + 4);
  eng.Time().SetTimeScale(0.0);
  eng.Step(0.1);
  EXPECT_EQ(world.CheckCount(), before + 4) << "paused: no steps, no checks";
}

TEST_F(PhysicsTriggers, PairsNeedABodyATriggerDifferentBodiesAndLayersThatMeet) {
  auto& world = PhysicsWorld::Of(eng);
  // The two static spheres are 0.5 apart with radii of 0.5, so they do overlap. Only the lack of a
  // body on both sides keeps them from making a contact.
  SceneObject* s1 = Volume<SphereCollider>("static1", {0, 0, 0});
  SceneObject* s2 = Volume<SphereCollider>("static2", {0, 0, 0.5f});
  Step();
  EXPECT_TRUE(Take().empty()) << "two static volumes never touch";

  SceneObject* player = Volume<SphereCollider>("player", {0, 0, 0.2f}, true);
  player->SetLayer(15);
  // A second collider on a child of the same body.
  SceneObject* limb = eng.CreateObject("limb", &player->GetTransform());
  limb->Add<SphereCollider>();
  limb->SetLayer(15);
  s2->SetLayer(4);
  // Layers 15 and 4 are ignored here and queried as 4 and 15 on the next line, which shows that
  // the order of the arguments does not matter. It leaves static2 out of reach of both player and
  // limb.
  world.IgnoreLayerCollision(15, 4);
  EXPECT_TRUE(world.GetIgnoreLayerCollision(4, 15));
  Step();
  // limb has no handler of its own: the body's object hears for it.
  EXPECT_EQ(Take(), (Strings{"static1>player", "player>static1", "static1>limb", "player>static1"}))
      << "player and limb each meet static1; limb's callbacks go to the body's object";
  // These two overlap and are triggers, but they share one body, and a body never meets itself.
  EXPECT_FALSE(world.IsTouching(*player->Get<Collider>(), *limb->Get<Collider>()));
  EXPECT_FALSE(world.IsTouching(*player->Get<Collider>(), *s2->Get<Collider>()));

  // One trigger in a pair is enough for a contact, so all three colliders have to turn solid
  // before both contacts with static1 end. Nothing has moved: the role change alone produces the
  // exits at the next check.
  s1->Get<Collider>()->isTrigger = false;
  player->Get<Collider>()->isTrigger = false;
  limb->Get<Collider>()->isTrigger = false;
  Step();
  EXPECT_EQ(Take(), (Strings{"static1<player", "player<static1", "static1<limb", "player<static1"}))
      << "two solid colliders make no trigger contact";
}

TEST_F(PhysicsTriggers, ShapesOverlapByTheirRealGeometry) {
  struct Case {
    const char* name;
    std::function<void(SceneObject*, SceneObject*)> setup;
    bool touching;
  };
  // Unscaled radii are 0.5 each, so 1.0 is the limit: 0.99 touches and 1.01 does not. In the
  // scaled case the radii are 1.5 and 0.5, which reach 2.0 and so cover the distance of 1.9.
  const std::vector<Case> cases = {
      {"spheres touching", [](SceneObject*, SceneObject* b) { b->GetTransform().SetPosition({0.99f, 0, 0}); }, true},
      {"spheres apart", [](SceneObject*, SceneObject* b) { b->GetTransform().SetPosition({1.01f, 0, 0}); }, false},
      {"scaled sphere",
       [](SceneObject*, SceneObject* b) {
         b->GetTransform().SetPosition({1.9f, 0, 0});
         b->GetTransform().SetLocalScale({1, 3, 1});  // radius 1.5 by the largest axis
       },
       true},
  };
  for (const auto& c : cases) {
    // Each case gets its own engine, and so its own world, so no contact or collider carries over
    // from the case before.
    Engine e;
    SceneObject* a = e.CreateObject("a");
    a->Add<SphereCollider>();
    a->Add<RigidBody>();
    SceneObject* b = e.CreateObject("b");
    b->Add<SphereCollider>();
    c.setup(a, b);
    // Calls the check directly instead of stepping, so the result depends on the current
    // transforms alone and not on time.
    PhysicsWorld::Of(e).Check();
    EXPECT_EQ(PhysicsWorld::Of(e).IsTouching(*a->Get<Collider>(), *b->Get<Collider>()), c.touching) << c.name;
  }

  // Boxes turned 45 degrees: their bounding boxes overlap, the boxes do not.
  Engine e;
  SceneObject* a = e.CreateObject("a");
  a->Add<BoxCollider>();
  a->Add<RigidBody>();
  a->GetTransform().SetRotation(engine::rotation::Euler(0, 45, 0));
  SceneObject* b = e.CreateObject("b");
  b->Add<BoxCollider>();
  b->GetTransform().SetRotation(engine::rotation::Euler(0, 45, 0));
  // After the turn, (1,0,1) is a face normal of both boxes. The centres are about 1.70 apart along
  // it while the half sizes add up to 1.0, so there is a gap. The bounding boxes reach about 0.71
  // each per axis, 1.41 together, and overlap at an offset of 1.2.
  b->GetTransform().SetPosition({1.2f, 0, 1.2f});  // 1.7 apart along the boxes' diagonal
  auto& world = PhysicsWorld::Of(e);
  world.Check();
  EXPECT_FALSE(world.IsTouching(*a->Get<Collider>(), *b->Get<Collider>())) << "turned boxes";
  // About 0.85 apart along the face normal, now less than the 1.0 that the two half sizes cover.
  b->GetTransform().SetPosition({0.6f, 0, 0.6f});
  world.Check();
  EXPECT_TRUE(world.IsTouching(*a->Get<Collider>(), *b->Get<Collider>()));
  // A sphere off a turned box's face: inside its bounding box, outside the box.
  auto* s = b->Add<SphereCollider>();
  // The box on b would still touch a at this position. With it disabled, only the sphere is left
  // to test, and the checks below name the sphere directly because b now holds two colliders.
  b->Get<BoxCollider>()->SetEnabled(false);
  s->radius = 0.1f;
  b->GetTransform().SetPosition({0.6f, 0, 0.6f});  // 0.85 from the centre along the face normal
  world.Check();
  EXPECT_FALSE(world.IsTouching(*a->Get<Collider>(), *s));
  // About 0.495 from the centre, less than 0.5 for the box plus 0.1 for the sphere. At 0.85 above,
  // the same sum of 0.6 fell short.
  b->GetTransform().SetPosition({0.35f, 0, 0.35f});
  world.Check();
  EXPECT_TRUE(world.IsTouching(*a->Get<Collider>(), *s));
}

TEST_F(PhysicsTriggers, CallbacksComeExitsFirstThenInEnablingOrder) {
  SceneObject* player = Volume<SphereCollider>("player", {0, 0, 0}, true);
  // Enabled as c and then a, against both the alphabet and the distance from the player, so the
  // expected list can come only from the enabling order. Within a pair, the collider enabled first
  // hears first.
  Volume<BoxCollider>("c", {0, 0, 0.4f});
  Volume<BoxCollider>("a", {0, 0, 0.2f});
  Step();
  EXPECT_EQ(Take(), (Strings{"player>c", "c>player", "player>a", "a>player"}));
  Volume<BoxCollider>("b", {0, 0, 5});
  // One move ends two contacts and starts a third in the same check, which is what puts exits and
  // enters side by side.
  player->GetTransform().SetPosition({0, 0, 5});
  Step();
  EXPECT_EQ(Take(), (Strings{"player<c", "c<player", "player<a", "a<player", "player>b", "b>player"}));
}

TEST_F(PhysicsTriggers, StaysComeEveryCheckAfterTheEnterUntilTheExit) {
  SceneObject* rider = Volume<CapsuleCollider>("rider", {0, 0, -5}, true);
  rider->Get<CapsuleCollider>()->direction = engine::CapsuleAxis::Z;  // 2 long along the road
  // The lane covers z from -2 to 2 and the coin from 2 to 3. They meet at z = 2 but make no
  // contact, since neither has a body.
  Volume<BoxCollider>("lane", {0, 0, 0})->Get<BoxCollider>()->size = {1, 1, 4};
  Volume<SphereCollider>("coin", {0, 0, 2.5f});
  // Has to run after all volumes exist, as it switches on only the recorders found now.
  for (auto* r : eng.FindAll<Recorder>()) r->stays = true;
  Step();
  EXPECT_TRUE(Take().empty());
  // The capsule reaches 1 to each side of its centre, so its front is at -1.9, just past the
  // lane's edge at -2.
  rider->GetTransform().SetPosition({0, 0, -2.9f});  // the capsule's front cap reaches the lane
  Step();
  EXPECT_EQ(Take(), (Strings{"rider>lane", "lane>rider"})) << "no stay in the check of the enter";
  Step();
  EXPECT_EQ(Take(), (Strings{"rider=lane", "lane=rider"}));
  rider->GetTransform().SetPosition({0, 0, 1.5f});  // 1 from the coin, 0.5 into the lane
  Step();
  EXPECT_EQ(Take(), (Strings{"rider>coin", "coin>rider", "rider=lane", "lane=rider"}))
      << "enters before stays";
  // The capsule now covers z from 2.5 to 4.5: past the lane's end at 2 but still over the coin,
  // which ends at 3.
  rider->GetTransform().SetPosition({0, 0, 3.5f});
  Step();
  EXPECT_EQ(Take(), (Strings{"rider<lane", "lane<rider", "rider=coin", "coin=rider"}))
      << "exits before stays";
  Step();
  EXPECT_EQ(Take(), (Strings{"rider=coin", "coin=rider"}));
}

TEST_F(PhysicsTriggers, LayerMasksDecideWhichLayersMeet) {
  auto& world = PhysicsWorld::Of(eng);
  EXPECT_EQ(world.LayerCollisionMask(7), engine::kAllLayers);
  // Sets the whole row for layer 15, so every layer other than 4 and 15 stops meeting it. The
  // change shows in the other rows too: layer 3 loses bit 15, as the checks below confirm.
  world.SetLayerCollisionMask(15, engine::LayerBit(4) | engine::LayerBit(15));
  EXPECT_EQ(world.LayerCollisionMask(15), engine::LayerBit(4) | engine::LayerBit(15));
  EXPECT_TRUE(world.GetIgnoreLayerCollision(3, 15)) << "the matrix is symmetric";
  EXPECT_FALSE(world.GetIgnoreLayerCollision(4, 15));
  EXPECT_EQ(world.LayerCollisionMask(3), ~engine::LayerBit(15));

  SceneObject* player = Volume<SphereCollider>("player", {0, 0, 0}, true);
  player->SetLayer(15);
  Volume<SphereCollider>("wall", {0, 0, 0.5f})->SetLayer(3);
  Volume<SphereCollider>("coin", {0, 0, -0.5f})->SetLayer(4);
  Step();
  EXPECT_EQ(Take(), (Strings{"player>coin", "coin>player"}));
  // Passing false lifts the ignore again. Wall and player have overlapped all along, so this pair
  // enters without any movement, while the coin's contact continues and logs nothing.
  world.IgnoreLayerCollision(3, 15, false);
  Step();
  EXPECT_EQ(Take(), (Strings{"player>wall", "wall>player"})) << "a layer change takes effect at the next check";
  // Valid layers run from 0 to 31. One value just past each end is tried, once as the first
  // argument and once as the second.
  for (const auto& bad : {std::pair{32, 0}, std::pair{0, -1}}) {
    EXPECT_THROW(world.IgnoreLayerCollision(bad.first, bad.second), engine::EngineError);
    EXPECT_THROW(world.GetIgnoreLayerCollision(bad.first, bad.second), engine::EngineError);
  }
}

// Many volumes of every kind moving, switching on and off and changing roles at random: after
// every check the world's contacts are exactly the pairs that the rules and the shapes give.
TEST_F(PhysicsTriggers, ContactsMatchEveryPairCheckedOneByOne) {
  // The fixed seed makes each run use the same sequence, so the step number in a failure message
  // can be reproduced. Adding or reordering a draw changes everything after it.
  engine::Random rng(3);
  auto& world = PhysicsWorld::Of(eng);
  world.IgnoreLayerCollision(1, 2);
  std::vector<Collider*> colliders;
  // Shape follows i % 3 and body follows i % 4, so the two mix evenly: of the 60 objects 15 have a
  // body, five of each shape.
  for (int i = 0; i < 60; ++i) {
    SceneObject* o = eng.CreateObject(std::to_string(i));
    if (i % 3 == 0) o->Add<SphereCollider>()->radius = rng.Range(0.2f, 1.f);
    if (i % 3 == 1) o->Add<BoxCollider>()->size = {rng.Range(0.2f, 2.f), rng.Range(0.2f, 2.f), rng.Range(0.2f, 2.f)};
    if (i % 3 == 2) o->Add<CapsuleCollider>()->direction = static_cast<engine::CapsuleAxis>(rng.Range(0, 3));
    if (i % 4 == 0) o->Add<RigidBody>();
    o->SetLayer(rng.Range(0, 3));
    colliders.push_back(o->Get<Collider>());
  }
  // The reference answer for one pair, worked out from the current state with no memory of earlier
  // checks. The cheap rules come first and the exact shape test last. Two colliders without bodies
  // are rejected along with two on the same body.
  auto expected = [&](Collider* a, Collider* b) {
    if (!a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) return false;
    if (!a->isTrigger && !b->isTrigger) return false;
    RigidBody* ba = a->AttachedRigidBody();
    RigidBody* bb = b->AttachedRigidBody();
    if ((!ba && !bb) || ba == bb) return false;
    if (world.GetIgnoreLayerCollision(a->Owner().Layer(), b->Owner().Layer())) return false;
    return engine::physics::Overlap(a->WorldShape(), b->WorldShape());
  };
  for (int step = 0; step < 25; ++step) {
    for (Collider* c : colliders) {
      c->GetTransform().SetPosition({rng.Range(-6.f, 6.f), rng.Range(-1.f, 1.f), rng.Range(-30.f, 30.f)});
      c->GetTransform().SetRotation(engine::rotation::Euler(0, rng.Range(0.f, 360.f), 0));
      const int roll = rng.Range(0, 20);
      // Toggles are rare, so most colliders keep their state between steps while a few contacts
      // end or begin without the shapes being the cause.
      if (roll == 0) c->SetEnabled(!c->Enabled());
      if (roll == 1) c->isTrigger = !c->isTrigger;
    }
    world.Check();
    size_t touching = 0;
    for (size_t i = 0; i < colliders.size(); ++i)
      for (size_t j = i + 1; j < colliders.size(); ++j) {
        const bool want = expected(colliders[i], colliders[j]);
        touching += want;
        ASSERT_EQ(world.IsTouching(*colliders[i], *colliders[j]), want)
            << "step " << step << ": " << colliders[i]->Owner().Name() << " and " << colliders[j]->Owner().Name();
      }
    // The pair loop shows that each expected contact exists; the total shows that the world holds
    // no extra ones, such as duplicates or leftovers.
    EXPECT_EQ(world.ContactCount(), touching);
  }
}

TEST_F(PhysicsTriggers, CallbacksMayDestroyDisableAndThrow) {
  // Collects the log output, so that the error from the gate's exception can be looked up below.
  engine::ScopedLogCapture capture;
  SceneObject* player = Volume<SphereCollider>("player", {0, 0, 0}, true);
  SceneObject* mine = Volume<BoxCollider>("mine", {0, 0, 0.3f});
  SceneObject* coin = Volume<BoxCollider>("coin", {0, 0, 0.1f});
  SceneObject* gate = Volume<BoxCollider>("gate", {0, 0, -0.2f});
  // The mine blows itself up at once; the coin is taken (deferred destroy); the gate throws.
  mine->Get<Recorder>()->action = [&](Collider&, bool enter) {
    if (enter) eng.DestroyImmediate(mine);
  };
  coin->Get<Recorder>()->action = [&](Collider&, bool enter) {
    if (enter) eng.Destroy(coin);
  };
  // Throws on every callback. The exception must end up as an error in the log and not escape from
  // Step.
  gate->Get<Recorder>()->action = [](Collider&, bool) { throw std::runtime_error("gate jammed"); };
  Step();
  EXPECT_EQ(Take(), (Strings{"player>mine", "mine>player", "player>coin", "coin>player", "player>gate", "gate>player"}))
      << "the mine's own destruction ends its callbacks; the others still come";
  EXPECT_TRUE(capture.sink().Contains(engine::LogLevel::Error, "gate jammed"));
  Step();
  EXPECT_TRUE(Take().empty()) << "a destroyed volume has no collider to pass: no exit";
  EXPECT_EQ(PhysicsWorld::Of(eng).ContactCount(), 1u) << "only the gate is left";

  // The player disables the gate when it leaves... and is disabled itself on the next enter.
  gate->Get<Recorder>()->action = nullptr;
  // Nothing moves here; disabling the collider alone ends the contact at the next check.
  gate->Get<Collider>()->SetEnabled(false);
  Step();
  EXPECT_EQ(Take(), (Strings{"player<gate"})) << "only the enabled side hears of the end";
  gate->Get<Collider>()->SetEnabled(true);
  // The player was enabled first and hears first, so it is already inactive when the gate's turn
  // comes. The gate still gets its enter, and at the next check only the gate gets the exit.
  player->Get<Recorder>()->action = [&](Collider&, bool enter) {
    if (enter) player->SetActive(false);
  };
  Step();
  EXPECT_EQ(Take(), (Strings{"player>gate", "gate>player"}));
  Step();
  EXPECT_EQ(Take(), (Strings{"gate<player"}));
}

TEST_F(PhysicsTriggers, AHandlerFindsTheOthersTagAndParent) {
  // A marker without data, used only to recognise the parent by its component.
  struct Carrier : engine::Component {};
  SceneObject* carrier = eng.CreateObject("carrier");
  carrier->Add<Carrier>();
  SceneObject* trigger = eng.CreateObject("player trigger", &carrier->GetTransform());
  trigger->SetTag("PlayerTrigger");
  trigger->Add<SphereCollider>();
  trigger->Add<RigidBody>();
  SceneObject* obstacle = Volume<BoxCollider>("obstacle", {0, 0, 0});
  int hits = 0;
  // Everything is reached from the collider that was passed in: its owner's tag, then the parent
  // transform, then the parent's component. The parent test comes before its use because a root
  // object has none.
  obstacle->Get<Recorder>()->action = [&](Collider& other, bool enter) {
    const auto* parent = other.GetTransform().Parent();
    if (enter && other.Owner().CompareTag("PlayerTrigger") && parent && parent->Owner().Get<Carrier>()) ++hits;
  };
  Step();
  EXPECT_EQ(hits, 1);
}

TEST(PhysicsWorlds, EachEngineHasItsOwnWorld) {
  // Each call builds an engine, steps it once and destroys it on return. The second engine may
  // well land at the first one's address, so a world that outlived its engine would show up as a
  // wrong count.
  auto count = [] {
    Engine eng;
    SceneObject* a = eng.CreateObject("a");
    a->Add<SphereCollider>();
    a->Add<RigidBody>();
    eng.CreateObject("b")->Add<SphereCollider>();
    eng.Step(0.01);
    return PhysicsWorld::Of(eng).ContactCount();
  };
  EXPECT_EQ(count(), 1u);
  EXPECT_EQ(count(), 1u) << "a new engine starts with a new world";
  Engine eng;
  EXPECT_EQ(PhysicsWorld::Of(eng).ColliderCount(), 0u);
}

}  // namespace
