/*
 * Draws warnings for boss attacks: road-hugging strips taken from a pool, and a two-layer circle
 * that animates on its own. A playing RoadWarn has two inputs: follow-time events go through
 * HandleEvent to Place, which moves the control objects of both strips along the road, while
 * Advance sets widths and alpha and finally returns the warning to the pool.
 * SquareWarn::RebuildMesh then reads those controls and that width to write the vertices. The
 * listener is enabled by Play and disabled on recycling, so a pooled strip does not follow the
 * road.
 */
#include "gameplay/bosses/road_warn.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/io/log.h"
#include "engine/math/mathf.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "framework/pools/mono_pool.h"
#include "framework/singleton/errors.h"
#include "gameplay/bosses/boss_stage.h"
#include "gameplay/bosses/boss_texts.h"
#include "gameplay/effects/road_follow_plane.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/road/road_sample_data.h"

namespace Korvane {

namespace {

// Built on the first call rather than at program start; the strips and the circle share this one
// id.
const engine::PropertyId& WarnColorId() {
  static const engine::PropertyId id(BossTexts::WarnColorProperty);
  return id;
}

}  // namespace

// --- SquareWarn --------------------------------------------------------------------------------

SquareWarn::SquareWarn(const SquareWarn& other)
    : engine::Component(other),
      MeshHolder(other.MeshHolder),
      Renderer(other.Renderer),
      PlaneAsset(other.PlaneAsset),
      Width(other.Width),
      Length(other.Length),
      Lift(other.Lift),
      Controls(other.Controls) {}

// The copy constructor copies the template's references, so without this step a clone would move
// the template's controls. It leaves out material_ and Vertices, which a clone fetches for itself.
void SquareWarn::OnRemapAfterClone(const engine::CloneMap& map) {
  MeshHolder = map.Map(MeshHolder);
  Renderer = map.Map(Renderer);
  for (auto& control : Controls) control = map.Map(control);
}

// An index past the end throws, while a control object that no longer exists is skipped silently.
void SquareWarn::SetControl(size_t index, const engine::Vec3& position, const engine::Quat& rotation) {
  if (index >= Controls.size())
    throw Halden::ArgumentError("warning strip " + Owner().Name() + ": no control " + std::to_string(index) +
                                " of " + std::to_string(Controls.size()));
  if (engine::SceneObject* control = Controls[index].Get())
    control->GetTransform().SetPositionAndRotation(position, rotation);
}

void SquareWarn::SetColor(float r, float g, float b, float a) {
  if (!material_)
    if (engine::MeshRenderer* renderer = Renderer.Get()) material_ = renderer->GetMaterial();
  if (material_) material_->SetColor(WarnColorId(), engine::Color(r, g, b, a));
}

engine::Color SquareWarn::GetColor() const {
  return material_ ? material_->GetColor(WarnColorId(), engine::Color::White()) : engine::Color::White();
}

// Fetches the material and vertices ahead of the first warning. SetColor and RebuildMesh can still
// fetch them later if this has not run.
void SquareWarn::Prepare() {
  if (!material_)
    if (engine::MeshRenderer* renderer = Renderer.Get()) material_ = renderer->GetMaterial();
  if (engine::MeshFilter* holder = MeshHolder.Get()) Vertices = holder->GetMesh()->Vertices();
}

// Lays row b of the grid across the road at control b, so the strip bends wherever the controls
// do. Length plays no part here: the distance between the controls sets how long the strip is.
void SquareWarn::RebuildMesh() {
  const RoadFollowPlaneAsset* grid = PlaneAsset.get();
  engine::MeshFilter* holder = MeshHolder.Get();
  if (Controls.empty() || !grid || !holder) return;
  // A strip faded out (parked in its pool) is not seen: its mesh waits for the next warning.
  if (material_ && GetColor().a <= 0.f) return;
  const engine::MeshRef& mesh = holder->GetMesh();  // the strip's own copy
  const size_t cells = static_cast<size_t>(grid->HorCount) * static_cast<size_t>(grid->VerCount);
  if (Vertices.size() != cells) Vertices = mesh->Vertices();
  // Needs one grid row per control, and at least two columns, since with one column the division
  // by columns below would be by zero.
  if (static_cast<size_t>(grid->HorCount) != Controls.size() || grid->VerCount < 2) return;
  const engine::Transform& self = GetTransform();
  const float columns = static_cast<float>(grid->VerCount - 1);
  for (size_t b = 0; b < Controls.size() && b < grid->Lines.size(); ++b) {
    const engine::SceneObject* control = Controls[b].Get();
    if (!control) continue;
    const engine::Transform& t = control->GetTransform();
    // Raised along the control's own up axis, so the gap to the surface also holds on a banked
    // road.
    const engine::Vec3 position = t.Position() + t.Up() * Lift;
    const engine::Vec3 right = t.Right();
    const auto& line = grid->Lines[b];
    for (size_t c = 0; c < line.size(); ++c) {
      const size_t index = static_cast<size_t>(line[c]);
      if (index >= Vertices.size()) continue;
      // Spreads the row evenly about the control: with Width 2 and VerCount 5, columns is 4 and c
      // = 0 to 4 gives -1, -0.5, 0, 0.5 and 1.
      const engine::Vec3 world = position + right * (static_cast<float>(c) / columns * Width - Width / 2.f);
      // Vertices are stored in the strip's local space; converting back from world space keeps
      // them on the road wherever the strip's own transform is.
      Vertices[index] = self.InverseTransformPoint(world);
    }
  }
  mesh->SetVertices(Vertices);
}

// --- RoadWarn ----------------------------------------------------------------------------------

RoadWarn::RoadWarn(const RoadWarn& other)
    : UniPoolObject(other),
      Bottom(other.Bottom),
      Top(other.Top),
      AppearFactor(other.AppearFactor),
      WarnDuration(other.WarnDuration),
      DisappearDuration(other.DisappearDuration),
      TopColor(other.TopColor),
      BottomColor(other.BottomColor),
      Width(other.Width),
      TimeFactor(other.TimeFactor),
      TimeOffsetFactor(other.TimeOffsetFactor) {}

void RoadWarn::OnRemapAfterClone(const engine::CloneMap& map) {
  Bottom = map.Map(Bottom);
  Top = map.Map(Top);
}

// One event shared by all warnings: true at the end of Play, false once a finished warning has
// been handed back to the pool.
engine::Event<const RoadWarn&, bool>& RoadWarn::Played() {
  static engine::Event<const RoadWarn&, bool> event;
  return event;
}

// Set Level before calling this: without it the strip is not laid here and waits for the next
// follow-time event. XOffset is stored first because Place reads it.
void RoadWarn::Play(float xOffset) {
  XOffset = xOffset;
  IsPlaying = true;
  PlayingTime = 0.f;
  alpha_ = 0.f;
  if (listener_.value) listener_.value->EnableAll();
  if (SquareWarn* top = Top.Get()) top->Width = 0.f;
  // Laid at once: the first fixed step after the shot may already have passed.
  if (WorldCache* cache = Level.Get())
    if (const RoadSampleData* road = BossStage::Road(*cache)) Place(BossStage::FollowTime(*cache), *road);
  // A zero step applies the starting colour, so the faded state of the previous run does not carry
  // over.
  Advance(0.f);
  Played().Raise(*this, true);
}

// Spaces the controls evenly over a window of TimeFactor centred on t + TimeOffsetFactor. With t =
// 10, TimeFactor 2, TimeOffsetFactor 0.5 and five controls, the samples are at 9.5, 10, 10.5, 11
// and 11.5. The count comes from Bottom, so Top must have at least as many controls or SetControl
// throws.
void RoadWarn::Place(float t, const RoadSampleData& road) {
  SquareWarn* bottom = Bottom.Get();
  SquareWarn* top = Top.Get();
  if (!bottom) return;
  const size_t n = bottom->Controls.size();
  if (n < 1) return;
  const float from = t - TimeFactor / 2.f + TimeOffsetFactor;
  const float to = t + TimeFactor / 2.f + TimeOffsetFactor;
  for (size_t b = 0; b < n; ++b) {
    const float f = n > 1 ? static_cast<float>(b) / static_cast<float>(n - 1) : 0.f;
    const float time = from + (to - from) * engine::mathf::Clamp01(f);
    engine::Vec3 p;
    engine::Quat r;
    road.Sample(time, p, r);
    // The offset follows the road's right axis at each sample, which keeps the strip in its lane
    // through bends.
    const engine::Vec3 point = p + (r * engine::vec3::Right()) * XOffset;
    bottom->SetControl(b, point, r);
    if (top) top->SetControl(b, point, r);
  }
}

// Alpha eases in over AppearFactor * WarnDuration, holds, then falls linearly over
// DisappearDuration. With WarnDuration 0.5, AppearFactor 0.4 and DisappearDuration 0.2, the appear
// time is 0.2: at 0.1 alpha is 1 - 0.5 * 0.5 = 0.75, and at 0.6 it is 0.5. Top's width reaches
// half at 0.25.
void RoadWarn::Advance(float deltaTime) {
  if (!IsPlaying) return;
  PlayingTime += deltaTime;
  const float tau = PlayingTime;
  const float w = WarnDuration;
  const float d = DisappearDuration;
  const float appear = AppearFactor * w;
  const float u = appear > 0.f ? engine::mathf::Clamp01(tau / appear) : 1.f;
  float alpha = 1.f - (1.f - u) * (1.f - u);
  SquareWarn* top = Top.Get();
  SquareWarn* bottom = Bottom.Get();
  // Grows to full width at W and stays there: a frame that steps past W still ends full.
  if (tau >= 0.f && top) top->Width = w > 0.f ? Width * std::min(tau / w, 1.f) : Width;
  // With a DisappearDuration of 0 this branch cannot be entered, so the division is never by zero.
  if (tau > w && tau < w + d) alpha *= 1.f - (tau - w) / d;
  // At the very end the strip is gone, not back at full strength for a frame.
  else if (tau > w && tau >= w + d) alpha = 0.f;
  alpha_ = alpha;
  if (bottom) bottom->SetColor(BottomColor.r, BottomColor.g, BottomColor.b, BottomColor.a * alpha);
  if (top) top->SetColor(TopColor.r, TopColor.g, TopColor.b, TopColor.a * alpha);
  if (tau > w + d) {
    IsPlaying = false;
    RecycleToPool();
    Played().Raise(*this, false);
  }
}

// Re-lays the strip around the new follow time, so it travels along the road during the warning.
// The WorldCache singleton stands in when Level is empty.
void RoadWarn::HandleEvent(Halden::EventID eventId, const std::any&) {
  if (eventId != Halden::EventID::OnFollowTimeChanged || !IsPlaying) return;
  WorldCache* cache = Level.Get();
  if (!cache && WorldCache::HasInstance()) cache = WorldCache::Instance();
  if (!cache) return;
  if (const RoadSampleData* road = BossStage::Road(*cache)) Place(BossStage::FollowTime(*cache), *road);
}

// The listener is created once and starts disabled; Play switches it on.
void RoadWarn::OnPoolObjectInit() {
  UniPoolObject::OnPoolObjectInit();
  if (!listener_.value) {
    listener_.value = std::make_unique<Halden::EventListener>(this, true);
    listener_.value->DisableAll();
  }
  if (SquareWarn* bottom = Bottom.Get()) bottom->Prepare();
  if (SquareWarn* top = Top.Get()) top->Prepare();
}

// Leaves its parent here, so a pooled strip does not keep riding under the carrier of its last
// shot.
void RoadWarn::OnBeforeRecycle() {
  UniPoolObject::OnBeforeRecycle();
  if (listener_.value) listener_.value->DisableAll();
  GetTransform().SetParent(nullptr, true);
}

void RoadWarn::OnDestroyed() {
  if (listener_.value) listener_.value->Dispose();
  listener_.value.reset();
  UniPoolObject::OnDestroyed();
}

// --- WarnManger --------------------------------------------------------------------------------

void WarnManger::Initialize(const LevelCoreSources& sources) {
  // The old pool goes before the template is checked, so a level without a template ends up with
  // no pool instead of the previous level's.
  if (Halden::MonoPool* old = RoadWarnPool.Get()) GetEngine().Destroy(&old->Owner());
  RoadWarnPool.Reset();
  template_ = sources.RoadWarn;
  engine::SceneObject* source = template_.Get();
  // A missing template is tolerated: GetRoadWarn then returns null, which callers must handle, and
  // Preload does nothing.
  if (!source) {
    engine::Log::Warning("content: ", sources.Name, " has no road warning; boss shots show no strip");
    return;
  }
  // The pool's factory holds a Ref and checks it at each growth, so a released template raises an
  // error instead of being cloned.
  engine::Ref<engine::SceneObject> sourceRef(source);
  Halden::MonoPool* pool = Halden::MonoPool::BuildPool(
      [sourceRef]() -> Halden::IMonoPoolObject* {
        engine::SceneObject* live = sourceRef.Get();
        if (!live) throw engine::DeadObjectError("the road warning template was released");
        engine::SceneObject* copy = live->GetEngine().Clone(*live, kFarawayPoint, engine::Quat(1.f, 0.f, 0.f, 0.f));
        RoadWarn* warn = copy->Get<RoadWarn>();
        if (!warn) throw BossTemplateError("the road warning template " + live->Name() + " has no RoadWarn");
        return warn;
      },
      false, std::string(BossTexts::RoadWarnPoolName));
  RoadWarnPool = engine::Ref<Halden::MonoPool>(pool);
}

RoadWarn* WarnManger::GetRoadWarn() {
  Halden::MonoPool* pool = RoadWarnPool.Get();
  return pool ? pool->GetObjectFromPool<RoadWarn>() : nullptr;
}

void WarnManger::Preload(int count) {
  if (Halden::MonoPool* pool = RoadWarnPool.Get()) pool->PreLoad(count);
}

// --- WarnCircle --------------------------------------------------------------------------------

void WarnCircle::OnRemapAfterClone(const engine::CloneMap& map) {
  Layer01 = map.Map(Layer01);
  Layer02 = map.Map(Layer02);
}

// The fade starts from the alpha curve's end value, so there is no jump when the appear phase
// ends.
void WarnCircle::Play() {
  PlayingTime = 0.f;
  IsPlaying = true;
  ApplyCurves(0.f);
  FadeStartAlpha = AlphaCurve.Evaluate(1.f);
}

void WarnCircle::ApplyCurves(float u) {
  if (engine::Renderer* layer = Layer01.Get()) layer->GetTransform().SetLocalScale(engine::Vec3(Scale1Curve.Evaluate(u)));
  if (engine::Renderer* layer = Layer02.Get()) layer->GetTransform().SetLocalScale(engine::Vec3(Scale2Curve.Evaluate(u)));
  SetAlpha(AlphaCurve.Evaluate(u));
}

// Reads the renderer's current block first so that its other overrides survive the colour change.
void WarnCircle::SetLayerColor(engine::Renderer* layer, const engine::Color& color) {
  if (!layer) return;
  engine::MaterialPropertyBlock block;
  layer->GetPropertyBlock(block);
  block.SetColor(WarnColorId(), color);
  layer->SetPropertyBlock(block);
}

// Scales copies of the layer colours; scaling the fields themselves would darken the circle
// further with each call.
void WarnCircle::SetAlpha(float a) {
  engine::Color one = Layer01Color;
  engine::Color two = Layer02Color;
  one.a *= a;
  two.a *= a;
  SetLayerColor(Layer01.Get(), one);
  SetLayerColor(Layer02.Get(), two);
}

void WarnCircle::Clear() {
  IsPlaying = false;
  SetLayerColor(Layer01.Get(), engine::Color(0.f, 0.f, 0.f, 0.f));
  SetLayerColor(Layer02.Get(), engine::Color(0.f, 0.f, 0.f, 0.f));
}

// After AppearDuration the alpha eases out from FadeStartAlpha. With AppearDuration 0.5,
// DisappearDuration 0.4 and FadeStartAlpha 0.8, at 0.7 v is 0.5, eased is 0.75 and alpha is 0.2.
// The scales keep their last values during the fade.
void WarnCircle::Advance(float deltaTime) {
  if (!IsPlaying) return;
  PlayingTime += deltaTime;
  const float tau = PlayingTime;
  if (tau > 0.f && tau < AppearDuration) {
    ApplyCurves(tau / AppearDuration);
  } else {
    // A DisappearDuration of 0 counts as a finished fade, which avoids dividing by zero.
    const float v = DisappearDuration > 0.f ? engine::mathf::Clamp01((tau - AppearDuration) / DisappearDuration) : 1.f;
    const float eased = 1.f - (1.f - v) * (1.f - v);
    SetAlpha(FadeStartAlpha + (0.f - FadeStartAlpha) * eased);
    if (tau - AppearDuration > DisappearDuration) Clear();
  }
  if (tau > AppearDuration + DisappearDuration) IsPlaying = false;
}

}  // namespace Korvane
