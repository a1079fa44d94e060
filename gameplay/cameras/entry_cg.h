#pragma once
// The entry cut-scene: while the player looks at the start prompt the rider already rides, on
// an endless straight road of pooled pieces far below the level, and a camera director cuts or
// fades between fixed viewpoints around the rider every few seconds.
//
// When the game starts (FinishEntry) the stretch of road around the rider is kept, and it and
// the rider are lifted to the level's height so that the stretch ends exactly at the world
// origin, where the level road begins. The drive-start run-up then carries the rider onto the
// level road; the kept pieces are recycled one by one as the rider leaves them behind.

#include <deque>
#include <functional>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/render/material.h"
#include "gameplay/cameras/cut_scene_targets.h"
#include "gameplay/actors/actor_interfaces.h"

namespace engine {
class Random;
class SceneObject;
}  // namespace engine

namespace Halden {
class MonoPool;
class MonoPoolObject;
}  // namespace Halden

namespace Korvane {

class FollowCamera;

// A full-screen fade layer: 0 is clear, 1 hides the view.
class CurtainLayer : public engine::Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha);

 private:
  float alpha_ = 0.f;
};

// The camera director: moves the rig towards the current viewpoint and changes viewpoint
// after a random 2 to 5 seconds, with a cut or through the curtain.
class CameraViews : public engine::Component, public ISwitch {
 public:
  static constexpr float OPEN_SECONDS = 0.5f;  // each half of a change through the curtain
  static constexpr float FADE_SECONDS = 0.3f;  // the curtain's fade at the hand-over

  std::vector<engine::Ref<engine::SceneObject>> ViewPoints;  // at least one
  engine::Ref<Korvane::FollowCamera> FollowCamera;
  engine::Ref<engine::SceneObject> ViewPoint;
  int Index = 0;
  float PositionLerpSpeed = 10.f;
  float RotationLerpSpeed = 10.f;
  engine::Vec2 ChangeTimeRange{2.f, 5.f};  // seconds
  engine::Ref<CurtainLayer> Curtain;
  bool CurtainIsOn = false;
  // The generator of the change times; the game's shared one when unset.
  engine::Random* Generator = nullptr;

  // Takes the rig, snaps it to the current view and starts the change timer.
  void SetCamera(Korvane::FollowCamera* rig);
  // The viewpoint of `index` (wrapping); unless smooth the rig jumps there at once.
  void SelectView(int index, bool smooth);
  void NextView();
  // Curtain to opaque over half a second, midAction, then clear again over half a second.
  void OpenCurtain(std::function<void()> midAction);
  // Stops a running fade; clears the curtain at once, or over FADE_SECONDS with `fade`.
  void FadeCurtain(bool fade);
  void SwitchOn() override { isOn_ = true; }
  void SwitchOff() override { isOn_ = false; }

  bool IsOn() const { return isOn_; }
  float NextChangeTime() const { return nextChangeTime_; }
  float Elapsed() const { return elapsed_; }
  bool IsFading() const { return fade_.IsActive(); }

 protected:
  void OnAdded() override;
  void OnStart() override;
  void OnDisabled() override;
  void OnLateUpdate() override;
  void OnDestroyed() override;

 private:
  float DrawChangeTime();
  engine::Tween CurtainTo(float alpha, float seconds);

  engine::Sequence fade_;
  float elapsed_ = 0.f;
  float nextChangeTime_ = 0.f;
  bool isOn_ = false;
};

class EntryCg : public engine::Component, public ISwitch, public IReload {
 public:
  float CameraViewDistance = 600.f;  // road kept ahead and behind the rider
  float ZProcess = 0.f;              // distance ridden on the entry road
  float YOffset = -20000.f;          // height of the entry road
  engine::Ref<engine::SceneObject> Player;  // holder of the carrier during the entry
  float MovingSpeed = 100.f;
  float MaxSpeed = 100.f;
  bool IsOn = false;
  engine::Ref<engine::SceneObject> RoadPrefab;  // one road piece
  float RoadLength = 100.f;                     // length of one piece
  engine::Ref<Halden::MonoPool> RoadPool;
  std::deque<engine::Ref<Halden::MonoPoolObject>> RoadQueue;  // placed pieces, in z order
  float RoadGenerateZValue = 0.f;  // z of the next piece
  engine::Ref<Korvane::CameraViews> CameraViews;
  engine::Ref<engine::SceneObject> CameraViewRoot;
  int StartViewIndex = 0;
  TargetRef<CutSceneCarrier> Character;
  float Left = -600.f;  // window of pieces kept at the hand-over, relative to ZProcess
  float Right = 200.f;

  // `roadMaterial`: the road style's blue road material, given to every piece's renderers.
  void Setup(float speed, CutSceneCarrier* carrier, FollowCamera* followCamera,
             engine::MaterialRef roadMaterial);
  void SwitchOn() override;
  void SwitchOff() override;
  // The hand-over at the game's start on a normal scene.
  void FinishEntry();
  // Lifts the stretch of road around the rider to the level and switches the entry off.
  void CutEntryRoad();
  void SetupLoopScene(FollowCamera* followCamera, CutSceneCarrier* carrier);
  // After a motor swap: the ride state again (throttle, wheels, drive effect, ride animation).
  void Reload() override { RestoreRideState(); }
  void RestoreRideState();

  bool HandOverRoadActive() const { return handOverActive_; }
  size_t KeptPieceCount() const { return kept_.size(); }

 protected:
  void OnUpdate() override;
  void OnDestroyed() override;

 private:
  void PlacePiecesAhead();
  void RecycleBehind();
  void RecycleKept();
  void PlaceHolder(const engine::Vec3& position);

  std::deque<engine::Ref<Halden::MonoPoolObject>> kept_;  // hand-over pieces, in z order
  engine::Ref<engine::SceneObject> cutRoad_;              // their parent
  bool handOverActive_ = false;
};

}  // namespace Korvane
