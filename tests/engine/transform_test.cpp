// Placement: world and local poses, parenting, sibling order, lookup by path.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/math/rotation.h"

namespace {

using engine::Vec3;
namespace rot = engine::rotation;

// The tolerance is absolute and applies per component, so a caller comparing values derived from
// trigonometry may need to pass a larger one.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, WorldPoseComposesThroughParents) {
  engine::Engine eng;
  auto* parent = eng.CreateObject("P");
  parent->GetTransform().SetPosition({10.f, 0.f, 0.f});
  parent->GetTransform().SetRotation(rot::Euler(0.f, 90.f, 0.f));
  parent->GetTransform().SetLocalScale({2.f, 2.f, 2.f});
  auto* child = eng.CreateObject("C", &parent->GetTransform());
  // The parent's scale, turn and position apply in that order: (0, 0, 1) becomes (0, 0, 2), then
  // (2, 0, 0), then (12, 0, 0).
  child->GetTransform().SetLocalPosition({0.f, 0.f, 1.f});
  // A yaw of 90 degrees turns forward (+Z) to the right (+X); scale 2 doubles the offset.
  ExpectNear(child->GetTransform().Position(), {12.f, 0.f, 0.f});
  ExpectNear(child->GetTransform().Forward(), {1.f, 0.f, 0.f});
  // The inverse undoes the same steps backwards: 12 - 10 leaves x = 2, the turn back gives z = 2,
  // and halving gives z = 1.
  ExpectNear(parent->GetTransform().InverseTransformPoint({12.f, 0.f, 0.f}), {0.f, 0.f, 1.f});
  // A world position is solved back into the parent's space, so the parent's own origin must come
  // out as a zero offset.
  child->GetTransform().SetPosition({10.f, 0.f, 0.f});
  ExpectNear(child->GetTransform().LocalPosition(), {0.f, 0.f, 0.f});
}

TEST(Transform, ReparentKeepsWorldPoseOrLocalPose) {
  engine::Engine eng;
  auto* a = eng.CreateObject("A");
  a->GetTransform().SetPosition({5.f, 1.f, 0.f});
  auto* b = eng.CreateObject("B");
  b->GetTransform().SetPosition({1.f, 1.f, 1.f});

  // With true the world pose stays and the local one is worked out again: (1 - 5, 1 - 1, 1 - 0) =
  // (-4, 0, 1).
  b->GetTransform().SetParent(&a->GetTransform(), true);
  ExpectNear(b->GetTransform().Position(), {1.f, 1.f, 1.f});
  ExpectNear(b->GetTransform().LocalPosition(), {-4.f, 0.f, 1.f});

  // With false the local numbers stay, so without a parent (-4, 0, 1) becomes the world position.
  b->GetTransform().SetParent(nullptr, false);
  ExpectNear(b->GetTransform().Position(), {-4.f, 0.f, 1.f});
  EXPECT_EQ(b->GetTransform().Parent(), nullptr);

  // A cycle is refused and changes nothing.
  b->GetTransform().SetParent(&a->GetTransform(), false);
  EXPECT_THROW(a->GetTransform().SetParent(&b->GetTransform()), engine::EngineError);
  EXPECT_EQ(a->GetTransform().Parent(), nullptr);
}

TEST(Transform, SiblingOrderAndPathLookup) {
  engine::Engine eng;
  auto* root = eng.CreateObject("Moto");
  auto& rt = root->GetTransform();
  auto* body = eng.CreateObject("Body", &rt);
  auto* wheel = eng.CreateObject("Wheel", &rt);
  auto* front = eng.CreateObject("Front", &body->GetTransform());
  EXPECT_EQ(rt.Child(0), &body->GetTransform());
  EXPECT_EQ(wheel->GetTransform().SiblingIndex(), 1);
  // Moving the wheel to the front pushes the body from index 0 to 1; the pointers stay valid, only
  // the order changes.
  wheel->GetTransform().SetAsFirstSibling();
  EXPECT_EQ(rt.Child(0), &wheel->GetTransform());
  EXPECT_EQ(body->GetTransform().SiblingIndex(), 1);
  EXPECT_EQ(rt.Find("Body/Front"), &front->GetTransform());
  EXPECT_EQ(rt.Find("Body/Rear"), nullptr);
  EXPECT_EQ(rt.Find(""), &rt);
  EXPECT_EQ(eng.Find("Moto/Body/Front"), front);
  front->SetActive(false);
  EXPECT_EQ(eng.Find("Moto/Body/Front"), nullptr) << "lookup by name finds active objects only";
  // Being inactive hides the object from the engine's lookup but leaves it in the tree, here two
  // levels below the root.
  EXPECT_TRUE(front->GetTransform().IsChildOf(rt));
}

TEST(Rotation, EulerAnglesRoundTripAndAxisConventions) {
  const Vec3 cases[] = {{0.f, 0.f, 0.f}, {30.f, 45.f, 60.f}, {10.f, 350.f, 5.f}, {80.f, 120.f, 200.f}};
  for (const Vec3& e : cases) {
    const Vec3 back = rot::EulerAngles(rot::Euler(e));
    // Compares the rotations and not the angles, because different Euler triples can describe the
    // same orientation, as may happen for a roll of 200 degrees.
    EXPECT_LT(rot::Angle(rot::Euler(back), rot::Euler(e)), 1e-2f) << e.x << "," << e.y << "," << e.z;
  }
  ExpectNear(rot::Euler(90.f, 0.f, 0.f) * Vec3(0.f, 0.f, 1.f), {0.f, -1.f, 0.f});  // pitch down
  ExpectNear(rot::Euler(0.f, 0.f, 90.f) * Vec3(1.f, 0.f, 0.f), {0.f, 1.f, 0.f});   // roll
  const auto look = rot::LookRotation({1.f, 0.f, 0.f});
  ExpectNear(look * Vec3(0.f, 0.f, 1.f), {1.f, 0.f, 0.f});
  ExpectNear(rot::EulerAngles(look), {0.f, 90.f, 0.f}, 1e-3f);
}

}  // namespace
