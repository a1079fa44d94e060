#pragma once
// Simple solids for content meshes: boxes, wedges, cylinders, cones and low spheres, each
// sized, placed, turned and coloured (vertex colours), joined into one mesh. Boxes and wedges
// have flat faces; cylinders, cones and spheres smooth sides.
//
// In a mesh document: { "name": "Gem", "shapes": [ { "shape": "sphere", "size": [1, 1, 1],
//   "center": [0, 0.5, 0], "rotation": [0, 45, 0], "color": "#5CF2FF", "segments": 8 } ] }
// Shapes are unit solids centred on "center", stretched by "size" (x, y, z), turned by
// "rotation" (Euler degrees). A wedge rises from its front (-z) edge to its full height at
// the back (+z); cylinders and cones stand along y (a cone's tip is at the top); a plane is a
// flat quad facing +y (size y unused), for markings on a surface.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/json.h"
#include "engine/math/color.h"
#include "engine/math/types.h"
#include "engine/render/mesh.h"

namespace engine {

enum class ShapeKind { Box, Wedge, Cylinder, Cone, Sphere, Plane };

struct ShapeSpec {
  ShapeKind kind = ShapeKind::Box;
  Vec3 size{1.f};
  Vec3 center{0.f};
  Vec3 rotation{0.f};  // Euler degrees
  Color color = Color::White();
  int segments = 12;   // around (cylinders, cones, spheres), 3…64
};

// One mesh of all the shapes.
MeshRef MakeShapesMesh(std::string name, std::span<const ShapeSpec> shapes);
// The "shapes" member of a mesh document; FormatError names `source` and the shape at fault.
std::vector<ShapeSpec> ReadShapes(const Json& shapes, std::string_view source);

}  // namespace engine
