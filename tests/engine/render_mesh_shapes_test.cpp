// Content solids: each shape fills its placed box, faces outwards and carries its colour; a
// mesh document of shapes is read with its mistakes named.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_shapes.h"

namespace {

using engine::Json;
using engine::ShapeKind;
using engine::ShapeSpec;
using engine::Vec3;

// Builds meshes from shape descriptions and checks their geometry, colour and error messages. One
// parameterised test runs for six shape kinds, with the same box, offset and colour, and takes the
// kind and the readable test name from this struct. It checks the bounds first, then walks the
// triangles to see which way they face. The document tests go through JSON instead: one joins two
// boxes into a single mesh, the other feeds in faulty documents and looks for the source name and
// the mistake in the error.
struct ShapeCase {
  const char* name;
  ShapeKind kind;
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, FillTheirPlacedBoxFacingOutwardsInTheirColour) {
  ShapeSpec spec;
  spec.kind = GetParam().kind;
  // Three different sizes and a centre away from the origin make swapped axes or a lost offset
  // show up. Along x the box runs from 10 - 1 = 9 to 10 + 1 = 11, and along z from -3 - 3 = -6 to
  // 0.
  spec.size = {2.f, 4.f, 6.f};
  spec.center = {10.f, 1.f, -3.f};
  spec.color = engine::Color(0.2f, 0.4f, 0.6f, 1.f);
  const engine::MeshRef mesh = engine::MakeShapesMesh("solid", std::span<const ShapeSpec>(&spec, 1));
  ASSERT_GT(mesh->Triangles().size(), 0u);
  EXPECT_EQ(mesh->Validate(), "");
  const engine::Bounds& b = mesh->GetBounds();
  EXPECT_NEAR(b.Max().x, 11.f, 1e-4f);
  EXPECT_NEAR(b.Min().x, 9.f, 1e-4f);
  EXPECT_NEAR(b.Max().z, 0.f, 1e-4f);
  EXPECT_NEAR(b.Min().z, -6.f, 1e-4f);
  // A plane has no height to fill, so the y limits of 1 - 2 = -1 and 1 + 2 = 3 apply to the solids
  // alone.
  if (GetParam().kind != ShapeKind::Plane) {
    EXPECT_NEAR(b.Max().y, 3.f, 1e-4f);
    EXPECT_NEAR(b.Min().y, -1.f, 1e-4f);
  }
  // Every triangle's normal points away from the solid's middle (a plane's up).
  const auto& v = mesh->Vertices();
  const auto& n = mesh->Normals();
  const auto& t = mesh->Triangles();
  for (size_t i = 0; i < t.size(); i += 3) {
    const Vec3 mid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.f;
    // For a flat plane the direction from its centre to a triangle lies in the plane, and its dot
    // product with the normal would be zero either way up. Up is therefore used as the outward
    // direction.
    const Vec3 out = GetParam().kind == ShapeKind::Plane ? Vec3(0.f, 1.f, 0.f) : mid - spec.center;
    // The normal of the triangle's first corner stands for the whole triangle. The small negative
    // limit leaves room for rounding.
    EXPECT_GE(glm::dot(n[t[i]], out), -1e-4f) << "triangle " << i / 3;
  }
  for (const engine::Color& c : mesh->Colors()) EXPECT_EQ(c, spec.color);
}

// The last argument names the runs after their shape, so a failure shows "Box" or "Cone" and not
// an index. GoogleTest needs these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Kinds, Shapes,
                         ::testing::Values(ShapeCase{"Box", ShapeKind::Box}, ShapeCase{"Wedge", ShapeKind::Wedge},
                                           ShapeCase{"Cylinder", ShapeKind::Cylinder},
                                           ShapeCase{"Cone", ShapeKind::Cone}, ShapeCase{"Sphere", ShapeKind::Sphere},
                                           ShapeCase{"Plane", ShapeKind::Plane}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeMeshDocument, JoinsItsShapesTurnedAndColoured) {
  const Json doc = Json::parse(R"({"name": "Post", "shapes": [
      {"shape": "box", "size": [1, 1, 1], "center": [0, 0.5, 0], "color": "#FF0000"},
      {"shape": "box", "size": [2, 0.2, 0.2], "center": [0, 1, 0], "rotation": [0, 90, 0], "color": [0, 0, 1]}]})");
  const engine::MeshRef mesh = engine::Mesh::FromJson(doc, "post.json");
  EXPECT_EQ(mesh->Name(), "Post");
  // Two boxes of 24 vertices, four for each of six faces, since corners are not shared between
  // faces.
  EXPECT_EQ(mesh->VertexCount(), 48u);
  // Shapes are appended in document order, so the first colour belongs to the red box and the last
  // to the blue bar.
  EXPECT_EQ(mesh->Colors().front(), engine::Color(1.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(mesh->Colors().back(), engine::Color(0.f, 0.f, 1.f, 1.f));
  // The bar turned a quarter round lies along z.
  EXPECT_NEAR(mesh->GetBounds().Max().z, 1.f, 1e-4f);
  // The turned bar reaches just 0.1 along x, so the unit box sets the limit of 0.5. Without the
  // rotation the bar would give 1 here.
  EXPECT_NEAR(mesh->GetBounds().Max().x, 0.5f, 1e-4f);
}

TEST(ShapeMeshDocument, MistakesAreNamedWithTheSourceAndTheShape) {
  // Shapes are counted from 0: in the second "size" mistake the first box is fine, so the message
  // must say "shape 1". The keys are spelled "color", which makes "colour" an unknown member.
  const struct {
    const char* doc;
    const char* says;
  } cases[] = {
      {R"({"shapes": {}})", "\"shapes\" must be an array"},
      {R"({"shapes": [{"shape": "torus"}]})", "shape 0: \"shape\" must be"},
      {R"({"shapes": [{"shape": "box"}, {"shape": "box", "size": [1, 2]}]})", "shape 1: \"size\" must be [x, y, z]"},
      {R"({"shapes": [{"shape": "box", "color": "pink"}]})", "\"color\" must be"},
      {R"({"shapes": [{"shape": "sphere", "segments": 2}]})", "\"segments\" must be a whole number from 3 to 64"},
      {R"({"shapes": [{"shape": "box", "colour": "#FFFFFF"}]})", "unknown member \"colour\""},
  };
  for (const auto& c : cases) {
    try {
      (void)engine::Mesh::FromJson(Json::parse(c.doc), "bad.json");
      ADD_FAILURE() << c.doc << " was taken";
    } catch (const engine::FormatError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("bad.json"), std::string::npos) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
  }
}

}  // namespace
