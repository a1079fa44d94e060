#pragma once
// Canvases and canvas groups.
//
// A canvas is the root of a UI tree. In camera space it stands `planeDistance` in front of
// its camera, facing it, sized so that its units map onto the screen; as an overlay its world
// space is the screen's pixels. Its scaler turns the screen size into a scale factor: with a
// reference resolution, the width and height ratios are blended in log space by
// `matchWidthOrHeight` (0 width, 1 height), so a 1080x1920 reference on a 1440x2560 screen
// gives 4/3 whatever the match. Canvas units are screen pixels divided by that factor.
//
// Order (back to front, for drawing and, reversed, for hits): camera canvases before overlay
// canvases, then by the sorting layer's place in the table the game sets, then by order, then
// by when the canvas was enabled.
//
// Canvas groups multiply their alpha down the tree. A group that does not block raycasts
// makes its subtree unhittable; one that is not interactable disables the controls below.
// `ignoreParentGroups` starts a fresh chain at that group.

#include <string>

#include "engine/anim/animated.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"

namespace engine {

class Camera;
class RectTransform;

enum class CanvasRenderMode { Overlay, Camera };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::Overlay;
  Ref<Camera> camera;
  float planeDistance = 100.f;
  // Scaler.
  CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
  Vec2 referenceResolution{1080.f, 1920.f};
  float matchWidthOrHeight = 0.f;
  float constantScaleFactor = 1.f;

  const std::string& SortingLayer() const { return sortingLayer_; }
  // The name must be in the sorting-layer table (EngineError otherwise).
  void SetSortingLayer(std::string name);
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  int SortingLayerIndex() const;

  // The scale factor for a screen of this size (the current Screen when omitted).
  float ScaleFactorFor(int screenWidth, int screenHeight) const;
  float ScaleFactor() const;
  // The canvas size in canvas units.
  Vec2 Size() const;
  // The camera hits and conversions go through: null for overlays.
  const Camera* EventCamera() const;
  // Places the canvas's object and sizes its rectangle from the camera and the screen.
  void UpdatePlacement();
  RectTransform& Rect() const;
  uint64_t EnableSerial() const { return enableSerial_; }

 protected:
  void OnAdded() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  std::string sortingLayer_ = "Default";
  int sortingOrder_ = 0;
  uint64_t enableSerial_ = 0;
};

class CanvasGroup : public Component, public AnimatedTarget {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  bool ignoreParentGroups = false;

  bool ApplyAnimated(AnimatedProperty property, const Vec4& value) override;

 private:
  float alpha_ = 1.f;
  bool blocksRaycasts_ = true;
  bool interactable_ = true;
};

// What the groups above a node (and on it) make of it.
struct GroupState {
  float alpha = 1.f;
  bool blocksRaycasts = true;
  bool interactable = true;
};
namespace ui {
GroupState GroupStateOf(const SceneObject& object);
}  // namespace ui

}  // namespace engine
