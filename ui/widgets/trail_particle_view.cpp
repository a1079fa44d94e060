/*
 * Takes trail particles from a pool, starts each at the HUD point matching a level position and
 * caps how many hit effects stay alive. Init must run first, since without a pool Play does
 * nothing. Play maps the world point, takes a particle and hands it the end point; the landing
 * comes back to OnParticleHit through the observer set at the take. There the play ids queue up,
 * and those beyond the limit are announced through the event center.
 */
#include "ui/widgets/trail_particle_view.h"

#include <algorithm>
#include <mutex>

#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/types.h"
#include "framework/events/event_center.h"
#include "ui/widgets/widget_fields.h"

namespace Korvane {

namespace {

void ResetLocal(engine::Transform& t) {
  t.SetLocalPosition(engine::Vec3(0.f));
  t.SetLocalRotation(engine::IdentityQuat());
  t.SetLocalScale(engine::Vec3(1.f));
}

engine::Transform* TransformOf(const engine::Ref<engine::SceneObject>& object) {
  engine::SceneObject* o = object.Get();
  return o ? &o->GetTransform() : nullptr;
}

// Sets `target` to the object at the member's path once the document is made.
void LinkObject(engine::SceneObject& object, const engine::Json& f, const char* key, engine::Ref<engine::SceneObject>& target) {
  // A missing key leaves the reference as it is, a non-string throws at once. The deferred step
  // writes through a pointer into the component, so the component must stay in place until the
  // makers are done.
  auto it = f.find(key);
  if (it == f.end()) return;
  if (!it->is_string()) throw engine::FormatError(std::string("\"") + key + "\" must be a path");
  engine::Ref<engine::SceneObject> self(&object);
  engine::ObjectLayout::AfterMakers([self, slot = &target, path = it->get<std::string>()] {
    *slot = engine::Ref<engine::SceneObject>(&widget_fields::ObjectAt(*self, path));
  });
}

// The clamp keeps a point outside the view on the edge: from 100 to 300, t = 0.25 gives 150 and t
// = 1.2 gives 300.
float Lerp01(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }

}  // namespace

// Pool and _hitQueue are not copied, so a clone has no pool until its own Init and starts with an
// empty queue.
UITrailParticleView::UITrailParticleView(const UITrailParticleView& other)
    : engine::Component(other),
      Prefab(other.Prefab),
      MaxHitFx(other.MaxHitFx),
      Duration(other.Duration),
      Container(other.Container),
      ViewMinEdge(other.ViewMinEdge),
      ViewMaxEdge(other.ViewMaxEdge),
      EndPoint(other.EndPoint) {}

void UITrailParticleView::OnRemapAfterClone(const engine::CloneMap& map) {
  Prefab = map.Map(Prefab);
  Container = map.Map(Container);
  ViewMinEdge = map.Map(ViewMinEdge);
  ViewMaxEdge = map.Map(ViewMaxEdge);
  EndPoint = map.Map(EndPoint);
}

void UITrailParticleView::Init() {
  if (UITrailParticle* prefab = Prefab.Get()) prefab->MoveFarAway();
  // One more than the limit, because OnParticleHit adds the new id before it trims: with a limit
  // of 3 the queue briefly holds 4.
  _hitQueue.reserve(static_cast<size_t>(std::max(MaxHitFx, 0)) + 1);
  Halden::MonoPool* pool = Halden::MonoPool::BuildPool([this]() -> Halden::IMonoPoolObject* { return CreateParticle(); },
                                                       true, POOL_NAME);
  Pool = pool;
  pool->PreLoad(PRELOAD);
  if (engine::Transform* container = TransformOf(Container)) {
    pool->GetTransform().SetParent(container, false);
    ResetLocal(pool->GetTransform());
  }
}

UITrailParticle* UITrailParticleView::CreateParticle() {
  UITrailParticle* prefab = Prefab.Get();
  if (!prefab) return nullptr;
  engine::Transform* container = TransformOf(Container);
  engine::SceneObject* copy = GetEngine().Clone(prefab->Owner(), container);
  auto* particle = copy->Get<UITrailParticle>();
  if (container) copy->GetTransform().SetParent(container, false);
  // Drops the transform taken over from the template, which Init parked far away.
  ResetLocal(copy->GetTransform());
  particle->Initialize();
  return particle;
}

UITrailParticle* UITrailParticleView::GetParticle() {
  Halden::MonoPool* pool = Pool.Get();
  auto* particle = pool ? pool->GetObjectFromPool<UITrailParticle>() : nullptr;
  if (!particle) return nullptr;
  // Done at each take, since a pooled particle may have been placed under the container of an
  // earlier view.
  if (engine::Transform* container = TransformOf(Container)) particle->GetTransform().SetParent(container, false);
  ResetLocal(particle->GetTransform());
  // The pool outlives views: each take reports its landings to the view that took it.
  particle->SetLandingObserver([self = engine::Ref<UITrailParticleView>(this)](UITrailParticle& p) {
    if (UITrailParticleView* view = self.Get()) view->OnParticleHit(p);
  });
  return particle;
}

engine::Vec3 UITrailParticleView::StartPointOf(const engine::Vec3& worldPoint, const engine::Camera* camera) const {
  // A view x of 0.75 between edges at -4 and 4 starts the flight at -4 + 8 * 0.75 = 2. Only x and
  // y of the view point are used; z is the container's, or this object's without one. An edge that
  // is not set counts as the world origin.
  const engine::Vec3 v = camera ? camera->WorldToViewportPoint(worldPoint) : engine::Vec3(0.5f, 0.5f, 0.f);
  const engine::Transform* lo = TransformOf(ViewMinEdge);
  const engine::Transform* hi = TransformOf(ViewMaxEdge);
  const engine::Vec3 min = lo ? lo->Position() : engine::Vec3(0.f);
  const engine::Vec3 max = hi ? hi->Position() : engine::Vec3(0.f);
  const engine::Transform* container = TransformOf(Container);
  const float z = container ? container->Position().z : GetTransform().Position().z;
  return {Lerp01(min.x, max.x, v.x), Lerp01(min.y, max.y, v.y), z};
}

void UITrailParticleView::Play(const engine::Vec3& worldPoint, const engine::Camera* camera, float duration,
                               UITrailParticle::HitCallback onHit) {
  const engine::Vec3 start = StartPointOf(worldPoint, camera);
  UITrailParticle* particle = GetParticle();
  // Without a particle the flight is dropped and onHit is never called. The flight time is the
  // argument; Duration is not consulted here.
  if (!particle) return;
  particle->Play(start, TransformOf(EndPoint), duration, std::move(onHit));
}

void UITrailParticleView::OnParticleHit(UITrailParticle& particle) {
  _hitQueue.push_back(particle.PlayId);
  // With a limit of 3 and ids 7, 8, 9 queued, the landing of 10 ends 7; with a limit of 0 a
  // landing ends its own effect. It is a loop because MaxHitFx can be lowered between landings,
  // which leaves several ids too many.
  while (_hitQueue.size() > static_cast<size_t>(std::max(MaxHitFx, 0))) {
    const uint64_t oldest = _hitQueue.front();
    _hitQueue.erase(_hitQueue.begin());
    Halden::EventCenter::Instance()->NoticeMessage(Halden::EventID::ClearUITrailParticleHitFx,
                                                   ClearUITrailParticleHitFxMessage(oldest));
  }
}

void RegisterTrailParticleViewComponents() {
  static std::once_flag once;
  std::call_once(once, [] {
    namespace wf = widget_fields;
    engine::ObjectLayout::RegisterComponent(
        "UITrailParticleView", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          wf::Only(f, {"prefab", "container", "viewMinEdge", "viewMaxEdge", "endPoint", "maxHitFx", "duration"},
                   "UITrailParticleView");
          auto* c = o.Add<UITrailParticleView>();
          wf::Link(o, f, "prefab", c->Prefab, "UITrailParticle");
          LinkObject(o, f, "container", c->Container);
          LinkObject(o, f, "viewMinEdge", c->ViewMinEdge);
          LinkObject(o, f, "viewMaxEdge", c->ViewMaxEdge);
          LinkObject(o, f, "endPoint", c->EndPoint);
          // The fallbacks 3 and 0.35 repeat the initial values of the fields, so change them
          // together.
          c->MaxHitFx = wf::Whole(f, "maxHitFx", 3, 0, 1000);
          c->Duration = wf::Number(f, "duration", 0.35f);
        });
    engine::ObjectLayout::RegisterComponent(
        "UITrailParticle", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          wf::Only(f, {"trailFx", "hitFx"}, "UITrailParticle");
          auto* c = o.Add<UITrailParticle>();
          wf::Link(o, f, "trailFx", c->TrailFx, "ParticleSystem");
          wf::Link(o, f, "hitFx", c->HitFx, "ParticleSystem");
        });
  });
}

}  // namespace Korvane
