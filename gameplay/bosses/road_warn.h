#pragma once
// The lane warnings of boss attacks: a red strip lying on the road from the rider to two
// seconds ahead, bent along every curve and shifted sideways to the lane a missile will hit.
//
// Life of a strip (who calls in brackets):
//   pooled     parked far away, its follow-time listener muted (WarnManger's pool)
//   Play(x)    parented to the carrier, listener unmuted (the attack, after setting
//              WarnDuration)
//   each fixed step   both strips' controls laid along the road from t − TimeFactor/2 +
//              TimeOffsetFactor to t + TimeFactor/2 + TimeOffsetFactor, offset x sideways
//   each frame fade-in over AppearFactor × W (ease-out), the inner strip growing to full width
//              at W (when the missile lands), a linear fade-out over D, then back to the pool
//   with W = WarnDuration and D = DisappearDuration: a missile's strip (W 0.8) is opaque at
//   0.16 s, at full width at 0.8 s and gone after 1.3 s.
//
// SquareWarn bends its grid mesh along a row of control nodes, one per grid row; each frame it
// writes the new vertices into its own vertex array and copies them into the mesh's storage,
// so nothing is allocated per frame. WarnCircle is a round two-layer marker that no attack uses
// yet.

#include <any>
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/curve.h"
#include "engine/math/types.h"
#include "engine/render/material.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/singleton/singletons.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/effects/fx_pool_object.h"

namespace engine {
class MeshFilter;
class MeshRenderer;
class Renderer;
class SceneObject;
}  // namespace engine

namespace Halden {
class MonoPool;
}

namespace Korvane {

class LevelCoreSources;
class RoadFollowPlaneAsset;
class RoadSampleData;
class WorldCache;

class SquareWarn : public engine::Component {
 public:
  engine::Ref<engine::MeshFilter> MeshHolder;
  engine::Ref<engine::MeshRenderer> Renderer;
  std::shared_ptr<const RoadFollowPlaneAsset> PlaneAsset;
  float Width = 3.f;
  float Length = 20.f;  // authoring value
  // Height above the controls the strip lies at, so that it never fights the road surface for
  // the same depth.
  float Lift = 0.f;
  std::vector<engine::Ref<engine::SceneObject>> Controls;
  std::vector<engine::Vec3> Vertices;
  std::vector<engine::Vec3> Normals;  // authoring value

  SquareWarn() = default;
  SquareWarn(const SquareWarn& other);

  // Poses control i; Halden::ArgumentError for an index outside Controls.
  void SetControl(size_t index, const engine::Vec3& position, const engine::Quat& rotation);
  // The colour of the strip's own material instance.
  void SetColor(float r, float g, float b, float a);
  engine::Color GetColor() const;
  // Bends the mesh along the controls (nothing when the grid's rows are not one per control).
  void RebuildMesh();
  // Makes the strip's own material, mesh and vertex copy now (its pool does, at the build), so
  // that its first warning allocates nothing.
  void Prepare();

 protected:
  void OnLateUpdate() override { RebuildMesh(); }
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  engine::MaterialRef material_;
};

class RoadWarn : public UniPoolObject, public Halden::IHandleEvent {
 public:
  engine::Ref<SquareWarn> Bottom;
  engine::Ref<SquareWarn> Top;
  float AppearFactor = 0.2f;
  float WarnDuration = 0.5f;       // seconds
  float DisappearDuration = 0.5f;  // seconds
  engine::Color TopColor{0.93f, 0.17f, 0.13f, 0.6f};
  engine::Color BottomColor{0.93f, 0.17f, 0.13f, 0.7f};
  float Width = 3.f;
  float TimeFactor = 2.f;        // seconds of road covered
  float TimeOffsetFactor = 1.f;  // seconds the covered stretch is shifted ahead
  bool IsPlaying = false;
  float PlayingTime = 0.f;
  float XOffset = 0.f;
  // The level the strip lies in (its carrier's follow time and road); set by the shooter.
  engine::Ref<WorldCache> Level;

  RoadWarn() = default;
  RoadWarn(const RoadWarn& other);

  void Play(float xOffset);
  // Lays both strips along the road for follow time t.
  void Place(float followTime, const RoadSampleData& road);
  // One frame of the fade (what each frame does while the strip plays).
  void Advance(float deltaTime);
  // The whole strip's alpha factor now (fade-in, then fade-out).
  float Alpha() const { return alpha_; }

  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::OnFollowTimeChanged}; }
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

  void OnPoolObjectInit() override;  // listener made, muted
  void OnBeforeRecycle() override;   // parked, listener muted, unparented

  // Raised when a strip starts (true) and when it has faded out (false); for traces.
  static engine::Event<const RoadWarn&, bool>& Played();

 protected:
  void OnUpdate() override { Advance(static_cast<float>(GetEngine().Time().Delta())); }
  void OnDestroyed() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  FreshSlot<Halden::EventListener> listener_;
  float alpha_ = 0.f;
};

// The pool of the level's road warnings, made from the core resources' strip template.
class WarnManger final : public Halden::MonoSingleton<WarnManger> {
 public:
  engine::Ref<Halden::MonoPool> RoadWarnPool;

  // Builds the pool (the strips made at the far point). Without a template the pool stays
  // unbuilt and GetRoadWarn answers null.
  void Initialize(const LevelCoreSources& sources);
  bool IsInitialized() const { return static_cast<bool>(RoadWarnPool); }
  RoadWarn* GetRoadWarn();
  // Makes strips until `count` are free (the attacks' peak, at assembly).
  void Preload(int count);

 private:
  engine::Ref<engine::SceneObject> template_;
};

// A round warning of two sprite layers that grow and fade by authored curves.
class WarnCircle : public engine::Component {
 public:
  engine::Color Layer01Color{1.f, 0.33f, 0.26f, 0.5f};
  engine::Color Layer02Color{1.f, 0.08f, 0.08f, 0.5f};
  engine::Ref<engine::Renderer> Layer01, Layer02;
  float AppearDuration = 0.5f;
  float DisappearDuration = 0.2f;
  float PlayingTime = 0.f;
  bool IsPlaying = false;
  engine::Curve AlphaCurve, Scale1Curve, Scale2Curve;
  float FadeStartAlpha = 0.f;

  void Play();
  void ApplyCurves(float u);
  void SetAlpha(float a);
  void Clear();
  void Advance(float deltaTime);

 protected:
  void OnUpdate() override { Advance(static_cast<float>(GetEngine().Time().Delta())); }
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  void SetLayerColor(engine::Renderer* layer, const engine::Color& color);
};

}  // namespace Korvane
