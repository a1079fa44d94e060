// Flat polygons, 8-bit colours, the shader library and world placement of rectangles: the small
// engine pieces the widgets stand on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "engine/math/rotation.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::Vec2;
using engine::Vec3;

TEST(FlatShapes, PointsInsideConvexAndConcaveOutlines) {
  const std::vector<Vec2> slant = {{-50.f, 20.f}, {80.f, 20.f}, {50.f, -30.f}, {-80.f, -30.f}};
  // An L: the notch at the top right is outside.
  const std::vector<Vec2> ell = {{0.f, 0.f}, {100.f, 0.f}, {100.f, 40.f}, {40.f, 40.f}, {40.f, 100.f}, {0.f, 100.f}};
  struct Case {
    const std::vector<Vec2>* polygon;
    Vec2 point;
    bool inside;
  };
  const Case cases[] = {
      {&slant, {0.f, 0.f}, true},     {&slant, {-75.f, 15.f}, false}, {&slant, {75.f, -25.f}, false},
      {&slant, {70.f, 10.f}, true},   {&ell, {20.f, 80.f}, true},     {&ell, {80.f, 20.f}, true},
      {&ell, {80.f, 80.f}, false},    {&ell, {-1.f, 50.f}, false},    {&ell, {50.f, 101.f}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::physics::PointInPolygon(*c.polygon, c.point), c.inside) << c.point.x << ", " << c.point.y;
  const std::vector<Vec2> line = {{0.f, 0.f}, {10.f, 10.f}};
  EXPECT_FALSE(engine::physics::PointInPolygon(line, {5.f, 5.f})) << "two points enclose nothing";
}

TEST(FlatShapes, ACollidersOutlineFollowsItsObjectAndOffset) {
  engine::Engine eng;
  engine::SceneObject* o = eng.CreateObject("Area");
  auto* polygon = o->Add<engine::PolygonCollider2D>();
  polygon->points = {{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}};
  polygon->offset = {100.f, 0.f};
  o->GetTransform().SetPosition({0.f, 50.f, 3.f});
  o->GetTransform().SetLocalScale({2.f, 2.f, 1.f});
  EXPECT_TRUE(polygon->OverlapPoint({205.f, 55.f, 3.f}));  // local (102.5, 2.5), offset off: (2.5, 2.5)
  EXPECT_FALSE(polygon->OverlapPoint({5.f, 55.f, 3.f}));
  o->GetTransform().SetRotation(engine::rotation::Euler(0.f, 0.f, 90.f));
  EXPECT_TRUE(polygon->OverlapPoint({-5.f, 255.f, 3.f}));
}

TEST(Colors, EightBitColoursRoundHalvesToEvenAndClamp) {
  struct Case {
    float in;
    uint8_t out;
  };
  for (const Case& c : {Case{0.5f, 128}, Case{-1.f, 0}, Case{2.f, 255}, Case{NAN, 0},
                        Case{1.f, 255}, Case{0.f, 0}})
    EXPECT_EQ(engine::Color32::From({c.in, 0.f, 0.f, 1.f}).r, c.out) << c.in;
  EXPECT_EQ(engine::Color32(51, 102, 0, 255).ToColor(), engine::Color(0.2f, 0.4f, 0.f, 1.f));
}

TEST(Shaders, TheLibraryFindsBuiltInsAndMaterialsTakeTheirDefaults) {
  const engine::Shader* shader = engine::ShaderLibrary::Find(engine::ShaderLibrary::kUiColorMaterial);
  ASSERT_NE(shader, nullptr);
  engine::MaterialRef m = engine::ShaderLibrary::CreateMaterial(*shader);
  EXPECT_EQ(m->Shader(), engine::ShaderLibrary::kUiColorMaterial);
  EXPECT_TRUE(m->Has(engine::Material::kColor));
  EXPECT_EQ(engine::ShaderLibrary::Find("Nope/None"), nullptr);
  engine::ShaderLibrary::Register({"Game/Glow", {{"GlowColor", engine::Color::Red()}}});
  EXPECT_EQ(engine::ShaderLibrary::CreateMaterial(*engine::ShaderLibrary::Find("Game/Glow"))->GetColor("GlowColor"),
            engine::Color::Red());
  engine::ShaderLibrary::Remove(engine::ShaderLibrary::kUiDefault);
  EXPECT_EQ(engine::ShaderLibrary::Find(engine::ShaderLibrary::kUiDefault), nullptr);
  engine::ShaderLibrary::Reset();
  EXPECT_NE(engine::ShaderLibrary::Find(engine::ShaderLibrary::kUiDefault), nullptr);
  EXPECT_EQ(engine::ShaderLibrary::Find("Game/Glow"), nullptr);
}

TEST(RectWorldPlacement, SettingTheWorldPositionKeepsTheAnchorsAndLandsThePivot) {
  engine::Screen::SetSize(1080, 1920);
  engine::Engine eng;
  engine::SceneObject* canvas = eng.CreateObject("Canvas");
  canvas->Add<engine::Canvas>();
  engine::SceneObject* parent = eng.CreateObject("Parent", &canvas->GetTransform());
  auto* p = parent->Add<engine::RectTransform>();
  p->SetSizeDelta({400.f, 200.f});
  parent->GetTransform().SetLocalScale({2.f, 2.f, 1.f});
  parent->GetTransform().SetLocalRotation(engine::rotation::Euler(0.f, 0.f, 30.f));
  engine::SceneObject* child = eng.CreateObject("Child", &parent->GetTransform());
  auto* c = child->Add<engine::RectTransform>();
  c->SetAnchors({0.f, 1.f}, {0.f, 1.f});
  c->SetPivot({0.25f, 0.5f});
  const Vec3 target(600.f, 1000.f, 0.f);
  c->SetWorldPosition(target);
  EXPECT_EQ(c->AnchorMin(), Vec2(0.f, 1.f));
  const Vec3 at = c->WorldPosition();
  EXPECT_NEAR(at.x, target.x, 1e-3f);
  EXPECT_NEAR(at.y, target.y, 1e-3f);
  // The parent growing moves the anchors and the child with them.
  p->SetSizeDelta({600.f, 200.f});
  EXPECT_GT(std::fabs(c->WorldPosition().x - target.x), 50.f);
}

}  // namespace
