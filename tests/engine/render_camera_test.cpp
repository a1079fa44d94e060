// Cameras: world, viewport and screen conversions for both projections, the aspect from the
// screen, and overlay stacks.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/math/rotation.h"
#include "engine/render/camera.h"

namespace {

using engine::Camera;
using engine::CameraProjection;
using engine::Engine;
using engine::Screen;
using engine::Vec2;
using engine::Vec3;

// Compares component by component, so eps bounds the error on each axis and not the distance. The
// default is tight; round trips through both conversions pass a looser value.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Screen size is process-wide: each test sets it and puts it back.
class RenderCamera : public ::testing::Test {
 protected:
  // The old size is read in the initialiser list, before the body overwrites it. 1000 by 500 gives
  // the aspect of 2 that the expected values below rely on.
  RenderCamera() : width(Screen::Width()), height(Screen::Height()) { Screen::SetSize(1000, 500); }
  ~RenderCamera() override { Screen::SetSize(width, height); }
  Camera* MakeCamera(const Vec3& at) {
    auto* o = eng.CreateObject("camera");
    o->GetTransform().SetPosition(at);
    return o->Add<Camera>();
  }
  int width, height;
  Engine eng;
};

TEST_F(RenderCamera, APerspectiveCameraMapsItsFrustumEdgesToTheViewport) {
  Camera* cam = MakeCamera({0, 10, -5});
  // The camera stands at z = -5, so points at z = 15 have a depth of 20. Half the height there is
  // 20 and, at an aspect of 2, half the width is 40. The top edge is therefore at y = 10 + 20 = 30
  // and the left edge at x = -40.
  cam->fieldOfView = 90.f;  // half height = distance
  EXPECT_FLOAT_EQ(cam->Aspect(), 2.f) << "from the screen size";
  ExpectNear(cam->WorldToViewportPoint({0, 10, 15}), {0.5f, 0.5f, 20.f});
  ExpectNear(cam->WorldToViewportPoint({0, 30, 15}), {0.5f, 1.f, 20.f});   // top edge
  ExpectNear(cam->WorldToViewportPoint({-40, 10, 15}), {0.f, 0.5f, 20.f});  // left edge
  // The bottom right corner: screen x grows to the right and y upwards from the bottom, while z
  // stays the depth in world units.
  ExpectNear(cam->WorldToScreenPoint({40, -10, 15}), {1000.f, 0.f, 20.f});
  for (const Vec3& p : {Vec3(3, 4, 7), Vec3(-12, 1, 40), Vec3(0.5f, 9, -1)}) {
    ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p, 1e-3f);
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p, 1e-3f);
  }
  ExpectNear(cam->ViewportToWorldPoint({0.3f, 0.8f, 0.f}), {0, 10, -5});  // depth 0: the camera
}

TEST_F(RenderCamera, ATurnedCameraLooksAlongItsForwardAxis) {
  Camera* cam = MakeCamera({0, 0, 0});
  cam->GetTransform().SetRotation(engine::rotation::Euler(0.f, 90.f, 0.f));  // looking along +X
  ExpectNear(cam->WorldToViewportPoint({10, 0, 0}), {0.5f, 0.5f, 10.f});
  EXPECT_LT(cam->WorldToViewportPoint({10, 0, 1}).x, 0.5f) << "+Z is to the camera's left";
  const auto ray = cam->ViewportPointToRay({0.5f, 0.5f});
  ExpectNear(ray.direction, {1, 0, 0});
  // The ray starts on the near plane, not at the camera's position.
  ExpectNear(ray.origin, {cam->nearClip, 0, 0});
}

TEST_F(RenderCamera, AnOrthographicCameraMapsItsBoxAndItsViewportCorners) {
  Camera* cam = MakeCamera({0, 0, -10});
  cam->projection = CameraProjection::Orthographic;
  // The size is half the height, so the view reaches 5 up and down and, with an aspect of 0.5, 2.5
  // to each side. Depth does not change this.
  cam->orthographicSize = 5.f;
  cam->SetAspect(0.5f);
  ExpectNear(cam->ViewportToWorldPoint({0.f, 1.f, 0.f}), {-2.5f, 5.f, -10.f});  // top left
  ExpectNear(cam->ViewportToWorldPoint({1.f, 0.f, 0.f}), {2.5f, -5.f, -10.f});  // bottom right
  ExpectNear(cam->WorldToViewportPoint({2.5f, 0.f, 90.f}), {1.f, 0.5f, 100.f});
  const auto ray = cam->ScreenPointToRay({0.f, 0.f});
  ExpectNear(ray.direction, {0, 0, 1});
  ExpectNear(ray.origin, {-2.5f, -5.f, -10.f + cam->nearClip});
  // Drops the value set by hand, and the aspect follows the 1000 by 500 screen again.
  cam->ResetAspect();
  EXPECT_FLOAT_EQ(cam->Aspect(), 2.f);
  EXPECT_THROW(cam->SetAspect(0.f), engine::EngineError);
}

TEST_F(RenderCamera, TheViewportRectPlacesTheCameraOnTheScreen) {
  Camera* cam = MakeCamera({0, 0, 0});
  cam->rect = {0.5f, 0.f, 0.5f, 1.f};  // the right half of the screen
  // Half of the width and the full height leave 500 by 500 pixels, hence an aspect of 1. In the
  // conversions below, 750 becomes (750 - 500) / 500 = 0.5, and the depth passes through
  // unchanged.
  EXPECT_FLOAT_EQ(cam->Aspect(), 1.f);
  ExpectNear(cam->ViewportToScreenPoint({0.f, 0.f, 3.f}), {500.f, 0.f, 3.f});
  ExpectNear(cam->ScreenToViewportPoint({750.f, 250.f, 3.f}), {0.5f, 0.5f, 3.f});
  EXPECT_THROW(Screen::SetSize(0, 10), engine::EngineError);
}

// Picking: the ray cast through the screen point of a world point passes through that point,
// starts on the near plane, and the camera matrix places the point at the same depth, for
// both projections, a turned camera on a scaled parent and a camera drawing on part of the
// screen. A point behind the camera reports a negative depth.
TEST_F(RenderCamera, PickingRaysPassThroughThePointsTheyWereCastAt) {
  auto* rig = eng.CreateObject("rig");
  rig->GetTransform().SetLocalScale({2, 3, 0.5f});  // cameras ignore their scale
  auto* o = eng.CreateObject("camera", &rig->GetTransform());
  o->GetTransform().SetPosition({1, 6, -8});
  o->GetTransform().SetRotation(engine::rotation::Euler(25.f, -30.f, 5.f));
  Camera* cam = o->Add<Camera>();
  // Covers 500 by 400 pixels, starting at (250, 50). A conversion that left out the offset or the
  // size of the rect would send the ray past the point.
  cam->rect = {0.25f, 0.1f, 0.5f, 0.8f};
  for (const CameraProjection projection : {CameraProjection::Perspective, CameraProjection::Orthographic}) {
    cam->projection = projection;
    const char* name = projection == CameraProjection::Perspective ? "perspective" : "orthographic";
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(4, 1, 6), Vec3(-3, 2, 20)}) {
      const Vec3 screen = cam->WorldToScreenPoint(p);
      ASSERT_GT(screen.z, 0.f) << name;
      const engine::Ray ray = cam->ScreenPointToRay({screen.x, screen.y});
      const Vec3 toPoint = p - ray.origin;
      // Takes away the part of toPoint that runs along the ray; the length of what remains is the
      // distance from the point to the ray's line. This relies on the direction having length 1.
      const Vec3 offLine = toPoint - ray.direction * glm::dot(toPoint, ray.direction);
      EXPECT_LT(glm::length(offLine), 1e-3f) << name << " ray misses the point";
      // The distance above is measured to an endless line, so a ray pointing the opposite way
      // would pass it too. The sign of the dot product rules that out.
      EXPECT_GT(glm::dot(toPoint, ray.direction), 0.f) << name << " ray points away from it";
      EXPECT_NEAR(cam->WorldToViewportPoint(ray.origin).z, cam->nearClip, 1e-4f) << name;
      const Vec3 inCamera(cam->WorldToCameraMatrix() * engine::Vec4(p, 1.f));
      // Camera space has positive z in front of the camera, so its z equals the screen depth
      // without a change of sign.
      EXPECT_NEAR(inCamera.z, screen.z, 1e-3f) << name;
    }
    const Vec3 behind = o->GetTransform().Position() - o->GetTransform().Forward() * 5.f;
    EXPECT_NEAR(cam->WorldToViewportPoint(behind).z, -5.f, 1e-4f) << name;
  }
}

TEST_F(RenderCamera, OverlayStacksKeepOrderAllowRepeatsAndForgetDestroyedCameras) {
  Camera* base = MakeCamera({0, 0, 0});
  Camera* ui = MakeCamera({0, 0, 0});
  Camera* fx = MakeCamera({0, 0, 0});
  ui->renderType = engine::CameraRenderType::Overlay;
  EXPECT_TRUE(base->AddToStack(ui));
  // fx keeps its default render type, and adding it succeeds all the same.
  EXPECT_TRUE(base->AddToStack(fx));
  EXPECT_TRUE(base->AddToStack(ui)) << "adding twice is allowed; nothing tests for it";
  // A camera cannot be stacked on itself, and null is refused; both return false and leave the
  // stack as it was.
  EXPECT_FALSE(base->AddToStack(base));
  EXPECT_FALSE(base->AddToStack(nullptr));
  EXPECT_EQ(base->Stack(), (std::vector<Camera*>{ui, fx, ui}));
  EXPECT_TRUE(base->RemoveFromStack(ui));
  EXPECT_EQ(base->Stack(), (std::vector<Camera*>{fx, ui})) << "the first occurrence goes";
  EXPECT_FALSE(base->RemoveFromStack(base));
  // The stack is fx, ui at this point. Destroying fx removes its entry without a call to
  // RemoveFromStack, so one entry is left.
  eng.DestroyImmediate(&fx->Owner());
  EXPECT_EQ(base->StackCount(), 1u);
  EXPECT_TRUE(base->StackContains(ui));
}

TEST_F(RenderCamera, ACopiedRigPointsItsStackAtItsOwnCameras) {
  auto* rig = eng.CreateTemplate("rig");
  Camera* main = rig->Add<Camera>();
  auto* uiObj = eng.CreateObject("ui");
  Camera* outside = uiObj->Add<Camera>();
  auto* child = eng.CreateTemplate("overlay");
  child->GetTransform().SetParent(&rig->GetTransform());
  Camera* overlay = child->Add<Camera>();
  main->AddToStack(overlay);
  // One entry lies inside the rig and one outside it. Cloning has to treat them differently: the
  // inner one is replaced by the copy's own camera, the outer one still names the same camera, and
  // the order is kept.
  main->AddToStack(outside);
  auto* copy = eng.Clone(*rig);
  Camera* copiedMain = copy->Get<Camera>();
  Camera* copiedOverlay = copy->GetTransform().Child(0)->Owner().Get<Camera>();
  EXPECT_EQ(copiedMain->Stack(), (std::vector<Camera*>{copiedOverlay, outside}));
}

}  // namespace
