#pragma once
// The end cut-scene: when the carrier reaches the road's end it notices FinishCG; the end
// cut-scene then stops the carrier, plays the finish animation and smoke, slides the vehicle
// from a start mark to an end mark over Duration while the wheels and the engine run down, and
// notices GameWin 1.5 s (scaled) after it began, independently of the slide.
//
// FinishFlag picks the finish flag's texture by the interface language.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/curve.h"
#include "engine/render/material.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/singleton/interfaces.h"
#include "framework/timers/timer_manager.h"
#include "gameplay/cameras/cut_scene_targets.h"
#include "gameplay/actors/actor_interfaces.h"

namespace engine {
class ParticleSystem;
class Renderer;
class SceneObject;
}  // namespace engine

namespace Korvane {

class EndCG : public engine::Component,
              public Halden::IHandleEvent,
              public Halden::IInitialize<>,
              public IReload {
 public:
  // Scaled seconds from the finish to GameWin.
  static constexpr float WIN_DELAY = 1.5f;

  engine::Ref<engine::SceneObject> StartPoint;
  engine::Ref<engine::SceneObject> EndPoint;
  // Normalised slide time to the wheel speed factor, and to the slide's progress.
  engine::Curve SpeedCurve = engine::Curve::Linear(0.f, 1.f, 1.f, 0.f);
  engine::Curve SlideCurve = engine::Curve::Linear(0.f, 0.f, 1.f, 1.f);
  // The carrier; when unset, the one that noticed FinishCG.
  TargetRef<CutSceneCarrier> Character;
  float Duration = 1.f;
  float MotoSpeed = 100.f;
  engine::Ref<engine::ParticleSystem> SmokeVFX;

  // Subscribes to FinishCG, once.
  void Initialize() override;
  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;
  void Reload() override {}
  // Starts the finish. A second finish in the same level is ignored: GameWin comes once.
  void Playing();

  bool IsPlaying() const { return playing_; }
  bool HasFinished() const { return finished_; }
  float Elapsed() const { return elapsed_; }

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroyed() override;

 private:
  std::unique_ptr<Halden::EventListener> listener_;
  Halden::TimerManager::Handle winTimer_;
  bool playing_ = false;
  bool finished_ = false;  // the finish has started in this level
  float elapsed_ = 0.f;
};

class FinishFlag : public engine::Component {
 public:
  engine::TextureRef TextureCn;
  engine::TextureRef TextureEn;
  engine::Ref<engine::Renderer> Renderer;

  // Puts the texture of the current language on the flag's material.
  void Apply();

 protected:
  void OnAdded() override;
  void OnStart() override { Apply(); }
};

}  // namespace Korvane
