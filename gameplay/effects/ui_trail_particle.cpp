/*
 * Flies trail particles along curves to a target and shows bursts where the screen is pressed,
 * both with pooled objects. A trail starts in Play, which goes through Begin; OnUpdate moves it,
 * fires the hit effect and callbacks on arrival, then counts down to its return to the pool.
 * ScreenClickVFX owns a pool of ClickFXObject: each press takes one, places it by WorldPointOf and
 * plays it until its lifetime runs out. Pooled objects are reused, so each recycle hook has to
 * clear the state of the last use.
 */
#include "gameplay/effects/ui_trail_particle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/primary_pointer.h"
#include "engine/core/scene_object.h"
#include "engine/math/random.h"
#include "engine/math/rotation.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "framework/extensions/math_extension.h"
#include "gameplay/effects/effect_texts.h"

namespace Korvane {

namespace {

uint64_t& PlayIdCounter() {
  static uint64_t counter = 0;
  return counter;
}

void StopAndClear(engine::ParticleSystem* system) {
  if (!system) return;
  system->Stop(true);
  system->Clear(true);
}

// Recurses through the children because a layer is set per object; a child left out would keep its
// old layer.
void SetLayerBelow(engine::SceneObject& object, int layer) {
  object.SetLayer(layer);
  for (engine::Transform* child : object.GetTransform().Children()) SetLayerBelow(child->Owner(), layer);
}

}  // namespace

// --- UITrailParticle ---------------------------------------------------------------------------

uint64_t UITrailParticle::NewPlayId() { return ++PlayIdCounter(); }
void UITrailParticle::ResetPlayIds() { PlayIdCounter() = 0; }

// Despite the name, the result is not just 1 or -1: the first draw picks the sign and the second
// the size. Draws of 0.7 and 0.3 give 0.3, while 0.2 and 0.3 give -0.3. Two numbers are consumed
// per call, which matters to seeded runs.
float UITrailParticle::RandomPlusOrMinusOne() {
  engine::Random& random = engine::Random::Shared();
  const float r1 = random.Range(0.f, 1.f);
  const float r2 = random.Range(0.f, 1.f);
  return r1 > 0.5f ? r2 : -r2;
}

void UITrailParticle::Initialize() {
  StopAndClear(TrailFx.Get());
  StopAndClear(HitFx.Get());
  if (!listener_) listener_ = std::make_unique<Halden::EventListener>(this, true);
}

uint64_t UITrailParticle::Play(const engine::Vec3& from, engine::Transform* to, float duration, HitCallback onHit) {
  // Clears the followed object of an earlier play, so this flight starts at the fixed point.
  From.Reset();
  return Begin(from, to, duration, std::move(onHit));
}

uint64_t UITrailParticle::Play(engine::Transform* from, engine::Transform* to, float duration, HitCallback onHit) {
  From = engine::Ref<engine::SceneObject>(from ? &from->Owner() : nullptr);
  return Begin(from ? from->Position() : engine::Vec3(0.f), to, duration, std::move(onHit));
}

uint64_t UITrailParticle::Begin(const engine::Vec3& start, engine::Transform* to, float duration, HitCallback onHit) {
  // Cancels a return still counting down from the last flight, which would otherwise send the
  // particle back to the pool in the middle of this one.
  ClearRecycle();
  onHit_ = std::move(onHit);
  StartPoint = start;
  To = engine::Ref<engine::SceneObject>(to ? &to->Owner() : nullptr);
  // A null target ends the flight where it starts.
  EndPoint = to ? to->Position() : start;
  // Drawn x, then y, then z: a seeded run bends every flight the same way.
  const float x = RandomPlusOrMinusOne();
  const float y = RandomPlusOrMinusOne();
  const float z = RandomPlusOrMinusOne();
  engine::Vec3 direction(x, y, z);
  const float length = std::sqrt(x * x + y * y + z * z);
  // Three zero draws have no direction, so up stands in and the division by zero is avoided.
  direction = length > 0.f ? direction / length : engine::vec3::Up();
  const engine::Vec3 d = EndPoint - StartPoint;
  const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // The bend grows with the distance. From (0,0,0) to (4,0,0) the control point is (2,0,0) moved
  // along the random direction by 4 * BezierRandomFactor.
  ControlPoint = (StartPoint + EndPoint) * 0.5f + direction * (distance * BezierRandomFactor);
  IsPlaying = true;
  Duration = duration;
  PlayingTime = 0.f;
  if (engine::ParticleSystem* trail = TrailFx.Get()) {
    trail->GetTransform().SetPosition(StartPoint);
    trail->Play(true);
  }
  // The id names this one flight. Callers keep it to clear the hit effect later, and ClearHitFX
  // ignores it once the particle has moved on to another play.
  PlayId = NewPlayId();
  return PlayId;
}

void UITrailParticle::OnUpdate() {
  const float dt = static_cast<float>(GetEngine().Time().Delta());
  // A negative recycleIn_ means that no return is pending. The countdown runs before the IsPlaying
  // test because a landed particle is no longer playing.
  if (recycleIn_ >= 0.f) {
    recycleIn_ -= dt;
    if (recycleIn_ <= 1e-6f) {
      recycleIn_ = -1.f;
      RecycleToPool();
      return;
    }
  }
  if (!IsPlaying) return;
  PlayingTime += dt;
  // A duration of 2 with 0.5 elapsed gives t = 0.25. A zero or negative duration gives 1, so the
  // particle lands on its first update.
  const float t = Duration > 0.f ? std::clamp(PlayingTime / Duration, 0.f, 1.f) : 1.f;
  const engine::SceneObject* from = From.Get();
  const engine::SceneObject* to = To.Get();
  // Living endpoints are followed as they move; a destroyed or absent one falls back to the point
  // stored at launch. The control point stays where Begin put it.
  const engine::Vec3 start = from ? from->GetTransform().Position() : StartPoint;
  const engine::Vec3 end = to ? to->GetTransform().Position() : EndPoint;
  engine::Vec3 point, tangent;
  Halden::BezierUtils::MissileBezierCurve(start, ControlPoint, end, t, point, tangent);
  if (engine::ParticleSystem* trail = TrailFx.Get()) {
    engine::Transform& tt = trail->GetTransform();
    // A zero tangent gives no direction to look along, so the trail keeps its last rotation.
    const bool turns = tangent.x != 0.f || tangent.y != 0.f || tangent.z != 0.f;
    if (turns) tt.SetPositionAndRotation(point, engine::rotation::LookRotation(tangent, engine::vec3::Up()));
    else tt.SetPosition(point);
  }
  if (t < 1.f) return;
  if (engine::ParticleSystem* hit = HitFx.Get()) {
    hit->GetTransform().SetPosition(point);
    hit->Play(true);
  }
  StopAndClear(TrailFx.Get());
  IsPlaying = false;
  // The observer may cut this particle's hit effect short at once, which asks for the return.
  StartRecycle();
  if (observer_) observer_(*this);
  if (onHit_) onHit_(*this);
}

void UITrailParticle::StartRecycle() { recycleIn_ = RECYCLE_TIME; }

void UITrailParticle::ClearHitFX(uint64_t playId) {
  // Ids start at 1 and change with each play, so a late request for an earlier flight leaves the
  // current one alone.
  if (playId != PlayId) return;
  StopAndClear(HitFx.Get());
  // Landed and nothing left to show: back to the pool at the next update.
  if (!IsPlaying && IsRecyclePending()) recycleIn_ = 0.f;
}

void UITrailParticle::HandleEvent(Halden::EventID id, const std::any& data) {
  if (id != Halden::EventID::ClearUITrailParticleHitFx) return;
  if (const auto* msg = std::any_cast<ClearUITrailParticleHitFxMessage>(&data)) ClearHitFX(msg->PlayId());
}

// Pairs with OnBeforeRecycle, which turns the listener off: a particle parked in the pool does not
// react to events.
void UITrailParticle::OnPoolObjectReset() {
  UniPoolObject::OnPoolObjectReset();
  if (listener_) listener_->EnableAll();
}

void UITrailParticle::OnBeforeRecycle() {
  UniPoolObject::OnBeforeRecycle();
  if (listener_) listener_->DisableAll();
  StopAndClear(TrailFx.Get());
  StopAndClear(HitFx.Get());
  // Releases whatever the callback captured and keeps it from firing for the next user. The
  // observer is left in place and is dropped only on destruction.
  onHit_ = nullptr;
  IsPlaying = false;
  ClearRecycle();
  PlayId = 0;
}

void UITrailParticle::OnDestroyed() {
  ClearRecycle();
  onHit_ = nullptr;
  observer_ = nullptr;
  if (listener_) listener_->Dispose();
  listener_.reset();
}

// --- ClickFXObject -----------------------------------------------------------------------------

void ClickFXObject::Setup(float lifetime, engine::ParticleSystem* particleSystem) {
  LiftTime = lifetime;
  ParticleSystem = engine::Ref<engine::ParticleSystem>(particleSystem);
  StopAndClear(particleSystem);
}

// PlayTime restarts here, so a reused object gets its full lifetime. A missing particle system
// does not stop the clock, and the object still returns to its pool.
void ClickFXObject::Play(bool clearFirst) {
  if (engine::ParticleSystem* system = ParticleSystem.Get()) {
    if (clearFirst) system->Clear(true);
    system->Play(true);
  }
  IsPlaying = true;
  PlayTime = 0.f;
}

void ClickFXObject::Stop(bool clear) {
  if (engine::ParticleSystem* system = ParticleSystem.Get()) {
    system->Stop(true);
    if (clear) system->Clear(true);
  }
  IsPlaying = false;
}

void ClickFXObject::OnUpdate() {
  if (!IsPlaying) return;
  PlayTime += static_cast<float>(GetEngine().Time().Delta());
  // IsPlaying is cleared in OnBeforeRecycle, which ends this countdown until the next Play.
  if (PlayTime > LiftTime) RecycleToPool();
}

void ClickFXObject::OnBeforeRecycle() {
  UniPoolObject::OnBeforeRecycle();
  IsPlaying = false;
}

// --- ScreenClickVFX ----------------------------------------------------------------------------

void ScreenClickVFX::Initialize() {
  Owner().KeepAcrossScenes();
  // The factory below can run long after this call, so it captures weak references and tests them
  // each time instead of holding raw pointers.
  engine::Ref<engine::SceneObject> prefab = Prefab;
  engine::Ref<engine::SceneObject> self(&Owner());
  Halden::MonoPool* pool = Halden::MonoPool::BuildPool(
      [prefab, self]() -> Halden::IMonoPoolObject* {
        engine::Transform* parent = self.Get() ? &self.Get()->GetTransform() : nullptr;
        engine::Engine& eng = engine::Engine::Current();
        engine::SceneObject* copy = prefab.Get() ? eng.Clone(*prefab.Get(), parent)
                                                 : eng.CreateObject("ClickFx", parent);
        // Done after cloning so that the copy's children get the layer too; SeeThrough adds this
        // layer to the camera's mask.
        SetLayerBelow(*copy, kLayer);
        copy->GetTransform().SetLocalScale(engine::Vec3(kScale));
        auto* click = copy->Add<ClickFXObject>();
        engine::ParticleSystem* system = copy->Get<engine::ParticleSystem>();
        // The particle system may sit on a child of the prefab, in which case the first one found
        // is used.
        if (!system) {
          auto all = copy->GetAllInChildren<engine::ParticleSystem>(true);
          system = all.empty() ? nullptr : all.front();
        }
        click->Setup(kLifetime, system);
        click->Stop(true);
        return click;
      },
      true, std::string(EffectTexts::POOL_NAME));
  pool->PreLoad(kPreload);
  pool->GetTransform().SetParent(&GetTransform(), false);
  Pool = engine::Ref<Halden::MonoPool>(pool);
  SeeThrough(Camera.Get());
  IsInitialized = true;
}

// Stores two opposite corners of the view in world space for WorldPointOf to interpolate between.
// With no camera, the corners are the screen's own pixel size, so a press at pixel (x, y) maps to
// the same x and y.
void ScreenClickVFX::SeeThrough(engine::Camera* camera) {
  Camera = engine::Ref<engine::Camera>(camera);
  if (camera) {
    // Adds the bursts' layer to the mask without removing what the camera already draws.
    camera->cullingMask |= 1 << kLayer;
    // Depth 0 of a perspective camera is its own position: the bursts stand a little ahead.
    const float depth = camera->projection == engine::CameraProjection::Orthographic ? 0.f : kPerspectiveDepth;
    TopLeft = camera->ViewportToWorldPoint({0.f, 1.f, depth});
    BottomRight = camera->ViewportToWorldPoint({1.f, 0.f, depth});
    depth_ = depth > 0.f ? TopLeft.z : 0.f;
  } else {
    TopLeft = {0.f, static_cast<float>(engine::Screen::Height()), 0.f};
    BottomRight = {static_cast<float>(engine::Screen::Width()), 0.f, 0.f};
    depth_ = 0.f;
  }
}

// Example on a 1000 by 500 screen: a press at (250, 500) gives u = 0.25 and v = 1, a quarter of
// the way from left to right on the top edge. Clamping holds presses outside the screen to its
// border.
engine::Vec3 ScreenClickVFX::WorldPointOf(const engine::Vec2& screen) const {
  const float u = std::clamp(screen.x / static_cast<float>(engine::Screen::Width()), 0.f, 1.f);
  const float v = std::clamp(screen.y / static_cast<float>(engine::Screen::Height()), 0.f, 1.f);
  return {TopLeft.x + (BottomRight.x - TopLeft.x) * u, BottomRight.y + (TopLeft.y - BottomRight.y) * v, depth_};
}

engine::SceneObject* ScreenClickVFX::MakeBurstTemplate(engine::Engine& eng) {
  engine::SceneObject* burst = eng.CreateTemplate("ClickBurst");
  auto* system = burst->Add<engine::ParticleSystem>();
  // Not looping and not playing on awake leaves the start of each burst to ClickFXObject::Play.
  system->loop = false;
  system->playOnAwake = false;
  system->duration = 0.15f;
  system->startLifetime = 0.5f;
  auto* look = burst->Add<engine::MeshRenderer>();
  engine::MaterialRef material = engine::Material::Create("ClickBurst", "unlit");
  material->SetMainColor(engine::Color(1.f, 0.95f, 0.7f, 0.95f));
  look->SetSharedMaterial(std::move(material));
  return burst;
}

void ScreenClickVFX::OnUpdate() {
  // Pool and corners exist only after Initialize, so earlier presses are ignored.
  if (!IsInitialized) return;
  const engine::PrimaryPointer& pointer = engine::PrimaryPointer::Of(GetEngine());
  if (!pointer.PressedThisFrame()) return;
  Halden::MonoPool* pool = Pool.Get();
  if (!pool) return;
  auto* click = pool->GetObjectFromPool<ClickFXObject>();
  if (!click) return;
  // Taken objects leave their pool's object; under this one they survive scene loads with it.
  click->GetTransform().SetParent(&GetTransform(), false);
  click->GetTransform().SetPosition(WorldPointOf(pointer.Position()));
  click->Play(false);
}

}  // namespace Korvane
