// Collision geometry (overlaps and ray hits of boxes, spheres and capsules, checked against
// brute-force sampling), collider shapes built from their objects, and the world's ray and
// overlap queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/random.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace {

using engine::Engine;
using engine::PhysicsWorld;
using engine::Quat;
using engine::Ray;
using engine::SceneObject;
using engine::Vec3;
using engine::physics::Shape;
using engine::physics::ShapeKind;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

Shape Box(const Vec3& c, const Vec3& half, const Quat& q = engine::IdentityQuat()) {
  const Vec3 axes[3] = {q * Vec3(1, 0, 0), q * Vec3(0, 1, 0), q * Vec3(0, 0, 1)};
  return Shape::MakeBox(c, axes, half);
}

// Reference distance from a point to a shape, written the plain way.
float Distance(const Shape& s, const Vec3& x) {
  if (s.kind == ShapeKind::Box) {
    const Vec3 d = x - s.center;
    float sum = 0.f;
    for (int i = 0; i < 3; ++i) {
      const float l = glm::dot(d, s.axes[i]);
      const float e = std::max(std::fabs(l) - s.half[i], 0.f);
      sum += e * e;
    }
    return std::sqrt(sum);
  }
  const Vec3 p = s.kind == ShapeKind::Sphere ? s.center : s.p0;
  const Vec3 q = s.kind == ShapeKind::Sphere ? s.center : s.p1;
  return std::max(glm::length(x - engine::physics::ClosestOnSegment(p, q, x)) - s.radius, 0.f);
}

TEST(PhysicsShapes, OverlapsOfEveryPairOfKinds) {
  const Quat turned = engine::rotation::Euler(0, 45, 0);
  struct Case {
    const char* name;
    Shape a, b;
    bool overlap;
  };
  const std::vector<Case> cases = {
      {"spheres touching", Shape::MakeSphere({0, 0, 0}, 0.5f), Shape::MakeSphere({0.99f, 0, 0}, 0.5f), true},
      {"spheres apart", Shape::MakeSphere({0, 0, 0}, 0.5f), Shape::MakeSphere({1.01f, 0, 0}, 0.5f), false},
      {"sphere off a box corner", Box({0, 0, 0}, {1, 1, 1}), Shape::MakeSphere({1.5f, 1.5f, 0}, 0.6f), false},
      {"sphere at a box corner", Box({0, 0, 0}, {1, 1, 1}), Shape::MakeSphere({1.4f, 1.4f, 0}, 0.6f), true},
      {"sphere inside a box", Box({0, 0, 0}, {5, 5, 5}), Shape::MakeSphere({1, 1, 1}, 0.1f), true},
      {"turned boxes apart", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, turned),
       Box({1.2f, 0, 1.2f}, {0.5f, 0.5f, 0.5f}, turned), false},
      {"turned boxes face to face", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, turned),
       Box({0.6f, 0, 0.6f}, {0.5f, 0.5f, 0.5f}, turned), true},
      {"capsule side by a sphere", Shape::MakeCapsule({0, -1, 0}, {0, 1, 0}, 0.5f),
       Shape::MakeSphere({0.9f, 0.3f, 0}, 0.5f), true},
      {"sphere past a capsule's cap", Shape::MakeCapsule({0, -1, 0}, {0, 1, 0}, 0.5f),
       Shape::MakeSphere({0.6f, 1.6f, 0}, 0.3f), false},
      {"crossing capsules", Shape::MakeCapsule({-2, 0, 0}, {2, 0, 0}, 0.1f),
       Shape::MakeCapsule({0, -2, 0.15f}, {0, 2, 0.15f}, 0.1f), true},
      {"crossing capsules apart", Shape::MakeCapsule({-2, 0, 0}, {2, 0, 0}, 0.1f),
       Shape::MakeCapsule({0, -2, 0.25f}, {0, 2, 0.25f}, 0.1f), false},
      {"parallel capsules", Shape::MakeCapsule({0, 0, 0}, {0, 0, 5}, 0.5f),
       Shape::MakeCapsule({0.9f, 0, 2}, {0.9f, 0, 9}, 0.5f), true},
      {"capsules end to end", Shape::MakeCapsule({0, 0, 0}, {0, 0, 5}, 0.5f),
       Shape::MakeCapsule({0, 0, 6.1f}, {0, 0, 9}, 0.5f), false},
      {"capsule through a box", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), Shape::MakeCapsule({-3, 0, 0}, {3, 0, 0}, 0.1f),
       true},
      {"capsule along a box's edge", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}),
       Shape::MakeCapsule({-3, 0.65f, 0.65f}, {3, 0.65f, 0.65f}, 0.2f), false},
      {"capsule over a turned box's corner", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, turned),
       Shape::MakeCapsule({0.6f, -2, 0}, {0.6f, 2, 0}, 0.1f), true},
      {"capsule as a sphere", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), Shape::MakeCapsule({0.8f, 0, 0}, {0.8f, 0, 0}, 0.25f),
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::physics::Overlap(c.a, c.b), c.overlap) << c.name;
    EXPECT_EQ(engine::physics::Overlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
  }
}

// Random capsules against random turned boxes and capsules, each given a radius just above
// or below the distance from its core segment to the other shape (found by dense sampling):
// the exact tests must tell the two apart.
TEST(PhysicsShapes, CapsuleOverlapsAgreeWithSampling) {
  engine::Random rng(7);
  auto v = [&](float r) { return Vec3(rng.Range(-r, r), rng.Range(-r, r), rng.Range(-r, r)); };
  int decided = 0;
  for (int n = 0; n < 300; ++n) {
    const Vec3 p = v(3.f), q = v(3.f);
    const Shape other = n % 2 ? Box(v(1.f), Vec3(rng.Range(0.1f, 1.5f), rng.Range(0.1f, 1.5f), rng.Range(0.1f, 1.5f)),
                                    engine::rotation::Euler(v(180.f)))
                              : Shape::MakeCapsule(v(3.f), v(3.f), rng.Range(0.05f, 1.f));
    float nearest = INFINITY;
    for (int k = 0; k <= 2000; ++k)
      nearest = std::min(nearest, Distance(other, p + (q - p) * (static_cast<float>(k) / 2000.f)));
    const float margin = rng.Range(0.005f, 0.05f) * (n % 4 < 2 ? 1.f : -1.f);
    if (nearest + margin <= 0.f) continue;  // the segment itself meets the shape
    ++decided;
    const Shape capsule = Shape::MakeCapsule(p, q, nearest + margin);
    EXPECT_EQ(engine::physics::Overlap(capsule, other), margin > 0.f) << "case " << n << ", margin " << margin;
  }
  EXPECT_GT(decided, 200);
}

// Random rays against random shapes: the first hit lies on the surface where marching along
// the ray first comes within reach of the shape, and the normal points out of it.
TEST(PhysicsShapes, RayHitsAgreeWithMarching) {
  engine::Random rng(11);
  auto v = [&](float r) { return Vec3(rng.Range(-r, r), rng.Range(-r, r), rng.Range(-r, r)); };
  int hits = 0;
  for (int n = 0; n < 200; ++n) {
    Shape s;
    switch (n % 3) {
      case 0: s = Shape::MakeSphere(v(1.f), rng.Range(0.2f, 1.5f)); break;
      case 1: s = Shape::MakeCapsule(v(1.5f), v(1.5f), rng.Range(0.2f, 1.f)); break;
      default:
        s = Box(v(1.f), Vec3(rng.Range(0.2f, 1.5f), rng.Range(0.2f, 1.5f), rng.Range(0.2f, 1.5f)),
                engine::rotation::Euler(v(180.f)));
    }
    const Vec3 origin = glm::normalize(v(1.f)) * 6.f;
    const Vec3 dir = glm::normalize(v(1.f) * 0.5f - origin);
    float marched = -1.f;
    for (int k = 0; k <= 6000; ++k) {
      const float t = static_cast<float>(k) * 0.002f;
      if (Distance(s, origin + dir * t) <= 0.f) {
        marched = t;
        break;
      }
    }
    engine::physics::RayHit hit;
    const bool found = engine::physics::RayCast(s, origin, dir, 100.f, hit);
    if (marched < 0.f) {
      // A ray that only grazes the shape may fall between two marching steps.
      if (found) {
        EXPECT_LT(Distance(s, origin + dir * hit.distance), 1e-3f) << "case " << n;
      }
      continue;
    }
    ++hits;
    ASSERT_TRUE(found) << "case " << n;
    EXPECT_NEAR(hit.distance, marched, 3e-3f) << "case " << n;
    EXPECT_NEAR(glm::length(hit.normal), 1.f, 1e-4f);
    EXPECT_LT(glm::dot(hit.normal, dir), 1e-4f) << "the ray enters against the normal, case " << n;
    EXPECT_GT(Distance(s, origin + dir * hit.distance + hit.normal * 0.01f), 0.005f) << "case " << n;
  }
  EXPECT_GT(hits, 60);
}

TEST(PhysicsShapes, RaysFromInsideShortOrAwayMissAndNormalsFaceTheRay) {
  engine::physics::RayHit hit;
  const Shape box = Box({0, 0, 0}, {1, 1, 1});
  const Shape sphere = Shape::MakeSphere({0, 0, 0}, 1.f);
  const Shape capsule = Shape::MakeCapsule({0, -1, 0}, {0, 1, 0}, 0.5f);
  for (const Shape* s : {&box, &sphere, &capsule}) {
    EXPECT_FALSE(engine::physics::RayCast(*s, {0, 0, 0}, {1, 0, 0}, 10.f, hit)) << "from inside";
    EXPECT_FALSE(engine::physics::RayCast(*s, {5, 0, 0}, {1, 0, 0}, 10.f, hit)) << "pointing away";
    EXPECT_FALSE(engine::physics::RayCast(*s, {5, 0, 0}, {-1, 0, 0}, 3.f, hit)) << "too short";
  }
  ASSERT_TRUE(engine::physics::RayCast(box, {0, 5, 0}, {0, -1, 0}, 10.f, hit));
  EXPECT_FLOAT_EQ(hit.distance, 4.f);
  ExpectNear(hit.normal, {0, 1, 0});
  ASSERT_TRUE(engine::physics::RayCast(capsule, {0, 5, 0}, {0, -1, 0}, 10.f, hit)) << "down the axis";
  EXPECT_NEAR(hit.distance, 3.5f, 1e-5f);
  ExpectNear(hit.normal, {0, 1, 0});
  ASSERT_TRUE(engine::physics::RayCast(capsule, {-5, 0.5f, 0}, {1, 0, 0}, 10.f, hit)) << "into the side";
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
  ExpectNear(hit.normal, {-1, 0, 0});
}

class PhysicsQueries : public ::testing::Test {
 protected:
  template <typename C>
  C* Volume(const std::string& name, const Vec3& at, int layer = 0) {
    SceneObject* o = eng.CreateObject(name);
    o->GetTransform().SetPosition(at);
    o->SetLayer(layer);
    return o->Add<C>();
  }
  PhysicsWorld& World() { return PhysicsWorld::Of(eng); }
  Engine eng;
};

TEST_F(PhysicsQueries, CollidersBuildTheirShapesFromTheirObjects) {
  auto* capsule = Volume<engine::CapsuleCollider>("capsule", {0, 0, 10});
  capsule->direction = engine::CapsuleAxis::Z;
  capsule->height = 4.f;
  capsule->center = {0, 1, 0};
  capsule->GetTransform().SetLocalScale({2, 1, 3});  // radius by max(2, 1), height by 3
  Shape s = capsule->WorldShape();
  EXPECT_FLOAT_EQ(s.radius, 1.f);
  ExpectNear(s.p0, {0, 1, 5});
  ExpectNear(s.p1, {0, 1, 15});
  ExpectNear(s.min, {-1, 0, 4});
  ExpectNear(s.max, {1, 2, 16});
  capsule->height = 0.6f;  // 1.8 scaled, shorter than its caps (2): a sphere
  s = capsule->WorldShape();
  ExpectNear(s.p0, s.p1);

  auto* box = Volume<engine::BoxCollider>("box", {0, 0, 0});
  box->size = {2, 4, 6};
  auto* child = eng.CreateObject("child", &box->GetTransform());
  child->GetTransform().SetLocalPosition({1, 0, 0});
  box->GetTransform().SetRotation(engine::rotation::Euler(0, 90, 0));
  box->GetTransform().SetLocalScale({0.5f, 1, 1});
  s = box->WorldShape();
  ExpectNear(s.half, {0.5f, 2, 3});
  ExpectNear(s.min, {-3, -2, -0.5f});  // turned: the box's z runs along world x
  auto* sphere = child->Add<engine::SphereCollider>();
  sphere->radius = 1.f;
  s = sphere->WorldShape();
  ExpectNear(s.center, {0, 0, -0.5f});  // the parent's scale and turn carry the child
  EXPECT_FLOAT_EQ(s.radius, 1.f);
}

TEST_F(PhysicsQueries, RaycastFindsTheNearestVolumeByLayerAndTriggerRules) {
  auto* near = Volume<engine::BoxCollider>("near", {0, 0, 5}, 3);
  auto* mid = Volume<engine::SphereCollider>("mid", {0, 0, 8});
  auto* far = Volume<engine::CapsuleCollider>("far", {0, 0, 12});
  far->isTrigger = false;
  Volume<engine::SphereCollider>("aside", {4, 0, 8});
  const Ray ray{{0, 0, 0}, {0, 0, 2}};  // the length of the direction does not matter

  auto hit = World().Raycast(ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, near);
  EXPECT_FLOAT_EQ(hit->distance, 4.5f);
  ExpectNear(hit->point, {0, 0, 4.5f});
  ExpectNear(hit->normal, {0, 0, -1});
  EXPECT_EQ(World().Raycast(ray, 10.f, ~engine::LayerBit(3))->collider, mid);
  EXPECT_EQ(World().Raycast(ray, 20.f, engine::kAllLayers, engine::TriggerQuery::Ignore)->collider, far);
  EXPECT_FALSE(World().Raycast(ray, 4.f)) << "short of the first volume";
  EXPECT_FALSE(World().Raycast({{0, 0, 0}, {0, 0, 0}})) << "no direction";

  const auto all = World().RaycastAll(ray);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider, near);
  EXPECT_EQ(all[1].collider, mid);
  EXPECT_EQ(all[2].collider, far);
  EXPECT_FLOAT_EQ(all[2].distance, 11.5f);

  // Queries see volumes where they are now, and only enabled ones on active objects.
  mid->GetTransform().SetPosition({0, 0, 2});
  EXPECT_EQ(World().Raycast(ray)->collider, mid);
  mid->Owner().SetActive(false);
  near->SetEnabled(false);
  EXPECT_EQ(World().Raycast(ray)->collider, far);
}

TEST_F(PhysicsQueries, OverlapQueriesListTouchingVolumesInEnablingOrder) {
  auto* a = Volume<engine::SphereCollider>("a", {0, 0, 0});
  auto* b = Volume<engine::BoxCollider>("b", {1.2f, 0, 0}, 5);
  auto* c = Volume<engine::CapsuleCollider>("c", {0, 0, 3});
  c->isTrigger = false;
  EXPECT_EQ(World().OverlapSphere({0.6f, 0, 0}, 0.2f), (std::vector<engine::Collider*>{a, b}));
  EXPECT_EQ(World().OverlapSphere({0.6f, 0, 0}, 0.2f, ~engine::LayerBit(5)), (std::vector<engine::Collider*>{a}));
  EXPECT_TRUE(World().OverlapSphere({0, 0, 10}, 1.f).empty());
  EXPECT_TRUE(World().OverlapSphere({0, 0, 0}, -1.f).empty()) << "a negative radius is nothing";
  EXPECT_EQ(World().OverlapBox({0, 0, 1.5f}, {0.2f, 0.2f, 2.f}, engine::IdentityQuat()),
            (std::vector<engine::Collider*>{a, c}));
  EXPECT_EQ(World().OverlapBox({0, 0, 1.5f}, {0.2f, 0.2f, 2.f}, engine::IdentityQuat(), engine::kAllLayers,
                               engine::TriggerQuery::Ignore),
            (std::vector<engine::Collider*>{c}));
  // Turned a quarter, the long box lies along x and reaches the sphere and the box only.
  EXPECT_EQ(World().OverlapBox({0.5f, 0, 0}, {0.2f, 0.2f, 2.f}, engine::rotation::Euler(0, 90, 0)),
            (std::vector<engine::Collider*>{a, b}));
}

}  // namespace
