/*
 * Converts points between world, viewport and screen space for perspective and orthographic
 * cameras, builds picking rays, and keeps the screen size and each camera's stack of overlays.
 * World and screen conversions pass through viewport space, where x and y run from 0 to 1 across
 * the view and z is the depth along the camera's forward axis. The world side rests on
 * HalfExtentsAt and so on Aspect, which, unless set explicitly, follows the pixel rect and through
 * it the target texture or the shared screen size.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/errors.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
std::atomic<int> g_screenWidth{1080};
std::atomic<int> g_screenHeight{1920};
}  // namespace

int Screen::Width() { return g_screenWidth; }
int Screen::Height() { return g_screenHeight; }

void Screen::SetSize(int width, int height) {
  // Checked before either value is stored, so a refused size leaves the old one in place.
  if (width < 1 || height < 1)
    throw EngineError("screen size " + std::to_string(width) + "x" + std::to_string(height) +
                      " is not a size");
  g_screenWidth = width;
  g_screenHeight = height;
}

// Members are copied by hand: a new field must be added here or clones will get its default. The
// copied stack still holds the source's references until OnRemapAfterClone passes them through the
// clone map.
Camera::Camera(const Camera& other)
    : Component(other), projection(other.projection), renderType(other.renderType),
      fieldOfView(other.fieldOfView), orthographicSize(other.orthographicSize),
      nearClip(other.nearClip), farClip(other.farClip), rect(other.rect), depth(other.depth),
      cullingMask(other.cullingMask), backgroundColor(other.backgroundColor),
      clearFlags(other.clearFlags), targetTexture(other.targetTexture), aspect_(other.aspect_), stack_(other.stack_) {}

void Camera::OnRemapAfterClone(const CloneMap& map) {
  for (auto& ref : stack_) ref = map.Map(ref);
}

PixelRect Camera::GetPixelRect() const {
  // A camera drawing into a texture sees the texture's pixels, not the screen's.
  const bool toTexture = targetTexture && targetTexture->width > 0 && targetTexture->height > 0;
  const float w = static_cast<float>(toTexture ? targetTexture->width : Screen::Width());
  const float h = static_cast<float>(toTexture ? targetTexture->height : Screen::Height());
  const float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
  // The far corner is clamped rather than the width, so a rect hanging over the edge is cut off,
  // not shifted. With x = -0.25 and width 1 on 1080 pixels, the result starts at 0 and is 810
  // wide. A negative width ends up as 0.
  const float x1 = std::clamp(rect.x + rect.width, 0.f, 1.f);
  const float y1 = std::clamp(rect.y + rect.height, 0.f, 1.f);
  return {x0 * w, y0 * h, std::max(0.f, x1 - x0) * w, std::max(0.f, y1 - y0) * h};
}

float Camera::Aspect() const {
  if (aspect_) return *aspect_;
  const PixelRect r = GetPixelRect();
  return r.height > 0.f ? r.width / r.height : 1.f;
}

void Camera::SetAspect(float aspect) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(aspect > 0.f) || !std::isfinite(aspect))
    throw EngineError("camera aspect must be a positive number");
  aspect_ = aspect;
}

bool Camera::AddToStack(Camera* overlay) {
  if (!overlay || overlay == this) return false;
  // Duplicates are not filtered: an overlay added twice has two entries, and RemoveFromStack takes
  // out the first one only.
  stack_.emplace_back(overlay);
  return true;
}

bool Camera::RemoveFromStack(Camera* overlay) {
  for (auto it = stack_.begin(); it != stack_.end(); ++it) {
    // The test on `overlay` keeps a null argument from matching an entry whose Get returns null.
    if (it->Get() == overlay && overlay) {
      stack_.erase(it);
      return true;
    }
  }
  return false;
}

std::vector<Camera*> Camera::Stack() const {
  std::vector<Camera*> out;
  // Entries whose object is gone are skipped but stay in stack_, so positions in the result need
  // not match positions there.
  for (const auto& ref : stack_)
    if (Camera* c = ref.Get()) out.push_back(c);
  return out;
}

size_t Camera::StackCount() const {
  return static_cast<size_t>(
      std::count_if(stack_.begin(), stack_.end(), [](const Ref<Camera>& r) { return r.IsAlive(); }));
}

bool Camera::StackContains(const Camera* overlay) const {
  return overlay && std::any_of(stack_.begin(), stack_.end(),
                                [overlay](const Ref<Camera>& r) { return r.Get() == overlay; });
}

// Half the width and height of the view at depth z. Orthographic views ignore z; perspective ones
// grow linearly with it, so a 90° field of view at z = 10 gives a half height of 10. A negative z
// gives negative extents, which mirrors points behind the camera in WorldToViewportPoint.
Vec2 Camera::HalfExtentsAt(float z) const {
  if (projection == CameraProjection::Orthographic)
    return {orthographicSize * Aspect(), orthographicSize};
  const float halfHeight = std::tan(fieldOfView * 0.5f * kDeg2Rad) * z;
  return {halfHeight * Aspect(), halfHeight};
}

Mat4 Camera::WorldToCameraMatrix() const {
  const Transform& t = GetTransform();
  // Scale is left out, so a scaled camera object does not distort the view.
  const Mat4 cameraToWorld = glm::translate(Mat4(1.f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(cameraToWorld);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Transform& t = GetTransform();
  const Vec3 local = glm::inverse(t.Rotation()) * (world - t.Position());
  Vec2 half = HalfExtentsAt(local.z);
  // At depth 0 the perspective extents are zero, so the division below has no meaning anywhere on
  // that plane; the centre of the view is returned instead.
  if (projection == CameraProjection::Perspective && local.z == 0.f)
    return {0.5f, 0.5f, 0.f};  // the camera's own position
  return {0.5f + 0.5f * local.x / half.x, 0.5f + 0.5f * local.y / half.y, local.z};
}

// Inverse of WorldToViewportPoint. viewport.z is depth along the forward axis, not distance from
// the camera; in perspective, depth 0 gives the camera's position whatever x and y are.
Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  const Transform& t = GetTransform();
  const Vec2 half = HalfExtentsAt(viewport.z);
  const Vec3 local((viewport.x * 2.f - 1.f) * half.x, (viewport.y * 2.f - 1.f) * half.y, viewport.z);
  return t.Position() + t.Rotation() * local;
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
  const PixelRect r = GetPixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
  const PixelRect r = GetPixelRect();
  // An empty rect maps to 0 instead of dividing by zero.
  return {r.width > 0.f ? (s.x - r.x) / r.width : 0.f, r.height > 0.f ? (s.y - r.y) / r.height : 0.f,
          s.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
  const Vec3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClip});
  if (projection == CameraProjection::Orthographic) return {origin, GetTransform().Forward()};
  // Any positive depth gives the same direction; using 1 keeps it independent of nearClip, which
  // could be 0. The ray starts on the near plane, so hit distances count from there and not from
  // the camera.
  const Vec3 far = ViewportToWorldPoint({viewport.x, viewport.y, 1.f});
  return {origin, glm::normalize(far - GetTransform().Position())};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  const Vec3 v = ScreenToViewportPoint({screen.x, screen.y, 0.f});
  return ViewportPointToRay({v.x, v.y});
}

}  // namespace engine
