#pragma once
// Cameras: projection settings, the overlay stack of a base camera, and the conversions
// between world, viewport and screen points.
//
// Conventions: a camera looks along its object's forward axis (+Z), with +Y up and +X right.
// Viewport points run from (0, 0) at the bottom left to (1, 1) at the top right of the
// camera's rectangle; screen points are pixels from the bottom left of the screen; the z of
// both is the distance in front of the camera along its forward axis, in world units. The
// aspect follows the screen size (Screen) and the camera's rectangle unless it is set.

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/types.h"
#include "engine/render/render_texture.h"

namespace engine {

// The size of the device's screen in pixels (process-wide; default 1080 by 1920, portrait).
class Screen {
 public:
  static int Width();
  static int Height();
  // Sizes below 1 pixel are refused (EngineError).
  static void SetSize(int width, int height);
};

struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, 1.f};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A rectangle in normalised screen space (0..1).
struct ViewportRect {
  float x = 0.f, y = 0.f, width = 1.f, height = 1.f;
};

struct PixelRect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
};

enum class CameraProjection { Perspective, Orthographic };
// A base camera renders first and may carry a stack of overlay cameras drawn over it.
enum class CameraRenderType { Base, Overlay };
// What a base camera clears before it draws: the render settings' sky over its background
// colour, the background colour alone (alpha kept, so a texture can be see-through), the depth
// buffer alone, or nothing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  CameraProjection projection = CameraProjection::Perspective;
  CameraRenderType renderType = CameraRenderType::Base;
  float fieldOfView = 60.f;      // vertical, degrees
  float orthographicSize = 5.f;  // half the view's height, world units
  float nearClip = 0.3f;
  float farClip = 1000.f;
  ViewportRect rect;
  float depth = 0.f;
  int cullingMask = ~0;
  Color backgroundColor = Color::Black();
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  // Where the camera draws: a render texture, or the screen when null. A camera with a
  // target draws into its texture instead of the window's picture, and its pixel rectangle
  // (so its aspect) is a part of the texture's.
  RenderTextureRef targetTexture;

  Camera() = default;
  Camera(const Camera& other);

  // Width over height: the set aspect, else that of the camera's pixel rectangle.
  float Aspect() const;
  void SetAspect(float aspect);
  void ResetAspect() { aspect_.reset(); }
  PixelRect GetPixelRect() const;

  // --- The overlay stack (a base camera's) ---
  // Appends a camera to the stack (the same camera may appear more than once); false for
  // nullptr or the camera itself.
  bool AddToStack(Camera* overlay);
  // Removes the first occurrence; false when it is not there.
  bool RemoveFromStack(Camera* overlay);
  // The live cameras of the stack, in order (destroyed ones read as gone).
  std::vector<Camera*> Stack() const;
  size_t StackCount() const;
  // Visits the live cameras of the stack in order without allocating (for a drawing loop).
  template <typename Fn>
  void ForEachInStack(Fn&& fn) const {
    for (const auto& ref : stack_)
      if (Camera* c = ref.Get()) fn(*c);
  }
  bool StackContains(const Camera* overlay) const;
  void ClearStack() { stack_.clear(); }

  // --- Conversions ---
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
  Vec3 ScreenToViewportPoint(const Vec3& screen) const;
  // A ray from the near plane through the point.
  Ray ViewportPointToRay(const Vec2& viewport) const;
  Ray ScreenPointToRay(const Vec2& screen) const;
  // World to camera space (x right, y up, z forward), ignoring the object's scale.
  Mat4 WorldToCameraMatrix() const;

 protected:
  void OnRemapAfterClone(const CloneMap& map) override;

 private:
  // Half the view's width and height at distance z (at any z for orthographic cameras).
  Vec2 HalfExtentsAt(float z) const;
  std::optional<float> aspect_;
  std::vector<Ref<Camera>> stack_;
};

enum class LightType { Directional, Point, Spot };

// A light as a record: what would light the scene.
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1.f;
  float range = 10.f;      // point and spot lights
  float spotAngle = 30.f;  // degrees, spot lights
  bool castsShadows = false;
};

}  // namespace engine
