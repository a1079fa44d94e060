#include <glm/geometric.hpp>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"
#include "gameplay/actors/vehicle/moto_parts.h"

namespace Korvane {

// ---- MotoFinish, MotoDead ----

void MotoFinish::Initialize() {
  Anim = Owner().Get<engine::ClipPlayer>();
  // A re-initialised motorbike keeps its one root point.
  if (!RootPoint) RootPoint = GetEngine().CreateObject(Owner().Name() + " RootPoint");
  // Room for the motorbike, parented to it at the finish.
  if (engine::SceneObject* root = RootPoint.Get()) root->GetTransform().ReserveChildren(1);
}

void MotoFinish::Play() {
  if (engine::ClipPlayer* anim = Anim.Get()) anim->Play(std::string(FINISH_CLIP));
  engine::SceneObject* root = RootPoint.Get();
  if (!root) return;
  IsEasing = true;
  engine::Transform& bike = GetTransform();
  engine::Transform& point = root->GetTransform();
  if (bike.Parent() != &point) {
    point.SetParent(bike.Parent(), true);
    point.SetPosition(bike.Position());
    bike.SetParent(&point, true);
  }
}

void MotoFinish::OnUpdate() {
  if (!IsEasing) return;
  engine::SceneObject* root = RootPoint.Get();
  if (!root) {
    IsEasing = false;
    return;
  }
  engine::Transform& point = root->GetTransform();
  const float k = engine::mathf::Clamp01(static_cast<float>(GetEngine().Time().Delta()) * LerpSpeed);
  engine::Vec3 p = point.LocalPosition();
  p += (engine::Vec3(0.f) - p) * k;
  if (glm::length(p) < SNAP_DISTANCE) {
    p = engine::Vec3(0.f);
    IsEasing = false;
  }
  point.SetLocalPosition(p);
}

void MotoFinish::OnDestroyed() {
  // The root point is the motorbike's own: a swapped or unloaded motorbike leaves none behind.
  if (engine::SceneObject* root = RootPoint.Get()) GetEngine().Destroy(root);
  RootPoint = nullptr;
}

void MotoDead::Initialize() { Anim = Owner().Get<engine::ClipPlayer>(); }

void MotoDead::Play() {
  if (engine::ClipPlayer* anim = Anim.Get()) anim->Play(std::string(DEAD_CLIP));
}

}  // namespace Korvane
