#pragma once
// What the UI would draw this frame, for a window back end to draw and for tests to read.
//
// Canvases come back to front, each with its camera (none for overlays), plane distance and
// scale factor; the canvas's items follow in draw order. An item is a visible graphic: its
// object is active, the graphic enabled, its mesh not empty and its colour, times the
// group alphas above it, not fully transparent. It carries its world quad and mesh, the
// final colour, what it shows (sprite, texture, text lines), its material and the clip
// rectangle of the masks above it (in canvas units), and a version that changes whenever
// anything in the item changes, so that a back end can keep what did not.
//
// The list is rebuilt in place each frame; the pointers it holds stay valid until the next
// rebuild, and a steady frame allocates nothing.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/types.h"
#include "engine/render/material.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_measure.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;
class Image;
class RectTransform;
struct UiMesh;
class UiSystem;

struct DrawCanvas {
  const Canvas* canvas = nullptr;
  const Camera* camera = nullptr;
  float planeDistance = 0.f;
  float scaleFactor = 1.f;
  int sortingLayer = 0;
  int sortingOrder = 0;
  size_t firstItem = 0;
  size_t itemCount = 0;
};

struct DrawItem {
  const Graphic* graphic = nullptr;
  int kind = 0;  // Graphic::Kind
  std::array<Vec3, 4> worldQuad{};  // bottom left, top left, top right, bottom right
  const UiMesh* mesh = nullptr;       // local to the graphic's rectangle
  Mat4 localToWorld{1.f};
  Color color = Color::White();       // colour x cross-fade x group alphas
  Color tint = Color::White();        // cross-fade x group alphas: what multiplies the mesh
  const Sprite* sprite = nullptr;
  int imageType = 0;
  float fillAmount = 1.f;
  const Texture* texture = nullptr;
  UiRect uvRect{0.f, 0.f, 1.f, 1.f};
  const std::vector<TextLine>* lines = nullptr;
  float fontSize = 0.f;
  int alignment = 0;
  const Material* material = nullptr;
  bool clipped = false;
  UiRect clipRect;    // canvas units, in the canvas's local space
  int maskDepth = 0;  // masks above the item
  uint64_t version = 0;
};

struct DrawList {
  uint64_t frame = 0;
  std::vector<DrawCanvas> canvases;
  std::vector<DrawItem> items;
};

class DrawListBuilder {
 public:
  void Build(UiSystem& system, DrawList& out, uint64_t frame);

 private:
  struct Clip {
    bool active = false;
    UiRect rect;
    int depth = 0;
  };
  // `parentToWorld` is the local-to-world matrix of the object's parent: the walk carries it
  // down instead of each node multiplying its way up again.
  void Walk(SceneObject& object, const Mat4& parentToWorld, float alpha, Clip clip,
            DrawList& out);
  void Emit(Graphic& graphic, const Mat4& localToWorld, float alpha, const Clip& clip,
            DrawList& out);

  Mat4 canvasFromWorld_{1.f};  // of the canvas being walked
};

}  // namespace engine
