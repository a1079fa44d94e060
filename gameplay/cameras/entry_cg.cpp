/*
 * Carries a rider along an endless road of pooled pieces, moves a camera rig between viewpoints,
 * and finally hands rider and road over to the level. Setup builds the pool, the first pieces and
 * a holder under which carrier and viewpoints ride; OnUpdate then advances ZProcess, from which
 * the new pieces, the recycling limit and the holder's position follow. FinishEntry moves the
 * pieces near the rider from RoadQueue to kept_, which OnUpdate drains as the rider leaves. Both
 * queues are in ascending z, so recycling looks only at the front.
 */
#include "gameplay/cameras/entry_cg.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "engine/math/mathf.h"
#include "engine/math/random.h"
#include "engine/math/rotation.h"
#include "engine/render/renderer.h"
#include "framework/pools/mono_pool.h"
#include "gameplay/cameras/camera_texts.h"
#include "gameplay/cameras/follow_camera.h"

namespace Korvane {

namespace {

// Parents `child` under `parent` with a zero local pose and unit scale.
void AttachReset(engine::SceneObject& child, engine::SceneObject& parent) {
  engine::Transform& t = child.GetTransform();
  t.SetParent(&parent.GetTransform(), false);
  t.SetLocalPositionAndRotation(engine::vec3::Zero(), engine::IdentityQuat());
  t.SetLocalScale(engine::vec3::One());
}

// World z, so the value stays comparable after a piece is parented under the cut road, where its
// local z differs.
float PieceZ(const Halden::MonoPoolObject& piece) {
  return piece.GetTransform().Position().z;
}

// Drops pieces destroyed behind our back from the front of a queue.
void DropDead(std::deque<engine::Ref<Halden::MonoPoolObject>>& queue) {
  while (!queue.empty() && !queue.front()) queue.pop_front();
}

}  // namespace

// --- CurtainLayer ---

void CurtainLayer::SetAlpha(float alpha) { alpha_ = engine::mathf::Clamp01(alpha); }

// --- CameraViews ---

void CameraViews::OnAdded() {
  if (CurtainLayer* curtain = Curtain.Get()) curtain->SetAlpha(0.f);
}

void CameraViews::OnStart() {
  // A fade already running by now is left alone; clearing the curtain here would make it jump.
  if (CurtainLayer* curtain = Curtain.Get(); curtain && !fade_.IsActive()) curtain->SetAlpha(0.f);
}

float CameraViews::DrawChangeTime() {
  engine::Random& random = Generator ? *Generator : engine::Random::Shared();
  return random.Range(ChangeTimeRange.x, ChangeTimeRange.y);
}

void CameraViews::SetCamera(Korvane::FollowCamera* rig) {
  // Stored before SelectView, which snaps whichever rig is held here.
  FollowCamera = rig;
  SelectView(Index, false);
  nextChangeTime_ = DrawChangeTime();
  elapsed_ = 0.f;
}

void CameraViews::SelectView(int index, bool smooth) {
  if (ViewPoints.empty()) {
    engine::Log::Warning("CameraViews on ", Owner().Name(), " has no viewpoints");
    return;
  }
  const int count = static_cast<int>(ViewPoints.size());
  // The remainder of a negative number is negative in C++, hence the second step: with 3 views,
  // index -1 gives -1, then 2, and index 4 gives 1.
  const int wrapped = ((index % count) + count) % count;
  ViewPoint = ViewPoints[static_cast<size_t>(wrapped)];
  // A smooth change stops at the new target; OnLateUpdate then eases the rig towards it.
  if (smooth) return;
  engine::SceneObject* view = ViewPoint.Get();
  Korvane::FollowCamera* rig = FollowCamera.Get();
  if (!view || !rig) return;
  rig->GetTransform().SetPositionAndRotation(view->GetTransform().Position(),
                                             view->GetTransform().Rotation());
}

void CameraViews::NextView() {
  ++Index;
  SelectView(Index, false);
}

engine::Tween CameraViews::CurtainTo(float alpha, float seconds) {
  CurtainLayer* curtain = Curtain.Get();
  // The tween's functions hold a Ref rather than the raw pointer, so a curtain destroyed during a
  // fade reads as alpha 0 and is not written.
  engine::Ref<CurtainLayer> ref(curtain);
  return engine::Tween::To(
             [ref] { return ref ? ref->Alpha() : 0.f; },
             [ref](float v) {
               if (CurtainLayer* c = ref.Get()) c->SetAlpha(v);
             },
             alpha, seconds)
      .SetLink(curtain);
}

void CameraViews::OpenCurtain(std::function<void()> midAction) {
  // Ends the earlier fade first, so that two sequences do not write the curtain's alpha at once.
  fade_.Kill();
  if (!Curtain) {
    // Without a curtain there is nothing to hide the cut behind: cut at once.
    if (midAction) midAction();
    return;
  }
  fade_ = engine::Sequence::Create();
  fade_.Append(CurtainTo(1.f, OPEN_SECONDS))
      .AppendCallback(std::move(midAction))
      .Append(CurtainTo(0.f, OPEN_SECONDS));
  fade_.SetLink(this);
}

void CameraViews::FadeCurtain(bool fade) {
  fade_.Kill();
  CurtainLayer* curtain = Curtain.Get();
  if (!curtain) return;
  if (!fade) {
    curtain->SetAlpha(0.f);
    return;
  }
  fade_ = engine::Sequence::Create();
  // Starts from the curtain's present alpha, so a change interrupted half way clears from there
  // without a jump.
  fade_.Append(CurtainTo(0.f, FADE_SECONDS));
  fade_.SetLink(this);
}

void CameraViews::OnDisabled() { fade_.Kill(); }
void CameraViews::OnDestroyed() { fade_.Kill(); }

void CameraViews::OnLateUpdate() {
  engine::SceneObject* view = ViewPoint.Get();
  Korvane::FollowCamera* rig = FollowCamera.Get();
  if (!isOn_ || !view || !rig) return;
  const float dt = static_cast<float>(GetEngine().Time().Delta());
  engine::Transform& t = rig->GetTransform();
  const engine::Transform& target = view->GetTransform();
  // At speed 10 and a frame of 0.02 s, k is 0.2: the rig covers a fifth of the remaining distance.
  // The clamp keeps a frame longer than 0.1 s from carrying it past the viewpoint.
  const float k = engine::mathf::Clamp01(dt * PositionLerpSpeed);
  t.SetPosition(t.Position() + (target.Position() - t.Position()) * k);
  t.SetRotation(engine::rotation::Slerp(t.Rotation(), target.Rotation(), dt * RotationLerpSpeed));

  // The timer advances only while the director is on and has both a view and a rig. It restarts
  // before the curtain closes, so a change through the curtain takes place OPEN_SECONDS later; the
  // shortest default time of 2 s leaves room for the whole 1 s fade.
  elapsed_ += dt;
  if (elapsed_ > nextChangeTime_) {
    nextChangeTime_ = DrawChangeTime();
    elapsed_ = 0.f;
    if (CurtainIsOn)
      OpenCurtain([this] { NextView(); });
    else
      NextView();
  }
}

// --- EntryCg ---

void EntryCg::Setup(float speed, CutSceneCarrier* carrier, FollowCamera* followCamera,
                    engine::MaterialRef roadMaterial) {
  // Equal speeds make RestoreRideState compute full throttle until MovingSpeed is changed.
  MovingSpeed = MaxSpeed = speed;
  Character = carrier;
  engine::Engine& engine = GetEngine();

  // A second set-up starts from a clean road.
  while (!RoadQueue.empty()) {
    // Queued pieces go back while their pool still exists; the pool is disposed of afterwards.
    if (Halden::MonoPoolObject* piece = RoadQueue.front().Get()) piece->RecycleToPool();
    RoadQueue.pop_front();
  }
  if (Halden::MonoPool* old = RoadPool.Get()) old->Dispose(true);
  engine::Ref<engine::SceneObject> prefab = RoadPrefab;
  RoadPool = Halden::MonoPool::BuildPool(
      [prefab, roadMaterial, &engine]() -> Halden::IMonoPoolObject* {
        engine::SceneObject* copy = prefab ? engine.Clone(*prefab) : engine.CreateObject("Road");
        if (roadMaterial)
          for (engine::Renderer* renderer : copy->GetAllInChildren<engine::Renderer>(true))
            renderer->SetSharedMaterial(roadMaterial);
        return copy->Add<Halden::MonoPoolObject>();
      },
      false, std::string(CameraTexts::ENTRY_ROAD_POOL));

  ZProcess = 0.f;
  RoadGenerateZValue = 0.f;
  if (engine::SceneObject* old = Player.Get()) engine.Destroy(old);
  engine::SceneObject* holder = engine.CreateObject(std::string(CameraTexts::ENTRY_HOLDER));
  Player = holder;
  // The holder is placed before anything is attached, so carrier and viewpoints arrive at the
  // entry road's height and the rig snaps to the right place.
  PlaceHolder({0.f, YOffset, 0.f});
  if (CutSceneCarrier* c = Character.Get())
    if (engine::SceneObject* object = c->CarrierObject()) AttachReset(*object, *holder);
  // The viewpoints ride with the holder; the rig snaps to them once they are there, so it does
  // not start the entry flying in from where the viewpoints stood in the scene.
  if (engine::SceneObject* root = CameraViewRoot.Get()) AttachReset(*root, *holder);
  if (Korvane::CameraViews* views = CameraViews.Get()) views->SetCamera(followCamera);
  PlacePiecesAhead();
}

void EntryCg::PlaceHolder(const engine::Vec3& position) {
  if (engine::SceneObject* holder = Player.Get())
    holder->GetTransform().SetPositionAndRotation(position, engine::IdentityQuat());
}

void EntryCg::PlacePiecesAhead() {
  Halden::MonoPool* pool = RoadPool.Get();
  if (!pool) return;
  if (RoadLength <= 0.f) {
    // A zero-length piece would never advance the road: refuse rather than loop for ever.
    engine::Log::Error("EntryCg road piece length must be positive, is ", RoadLength);
    return;
  }
  // With the defaults and ZProcess 0, pieces go to z 0, 100 and so on up to 500, and the next z is
  // 600. As soon as the rider moves, the limit passes 600 and a seventh follows.
  while (RoadGenerateZValue < ZProcess + CameraViewDistance) {
    auto* piece = pool->GetObjectFromPool<Halden::MonoPoolObject>();
    // The next z has not advanced yet, so a later call tries the same spot again.
    if (!piece) return;
    piece->GetTransform().SetPositionAndRotation({0.f, YOffset, RoadGenerateZValue},
                                                 engine::IdentityQuat());
    RoadQueue.emplace_back(piece);
    RoadGenerateZValue += RoadLength;
  }
}

void EntryCg::RecycleBehind() {
  // DropDead runs before each test of the queue, so the front taken in the body is a live piece.
  for (DropDead(RoadQueue); !RoadQueue.empty(); DropDead(RoadQueue)) {
    Halden::MonoPoolObject* piece = RoadQueue.front().Get();
    // At ZProcess 750 the limit is 150: the pieces at 0 and 100 go back, and the one at 200 ends
    // the loop because those behind it in the queue lie further ahead.
    if (PieceZ(*piece) >= ZProcess - CameraViewDistance) break;
    RoadQueue.pop_front();
    piece->RecycleToPool();
  }
}

void EntryCg::RecycleKept() {
  CutSceneCarrier* carrier = Character.Get();
  engine::SceneObject* object = carrier ? carrier->CarrierObject() : nullptr;
  if (object) {
    // Measured from the carrier itself, since ZProcess stands still after the hand-over. Without a
    // carrier there is no limit, and only destroyed pieces leave the queue.
    const float limit = object->GetTransform().Position().z - CameraViewDistance;
    for (DropDead(kept_); !kept_.empty(); DropDead(kept_)) {
      Halden::MonoPoolObject* piece = kept_.front().Get();
      if (PieceZ(*piece) >= limit) break;
      kept_.pop_front();
      piece->RecycleToPool();
    }
  } else {
    DropDead(kept_);
  }
  if (kept_.empty()) {
    handOverActive_ = false;
    // The parent goes last, because the pieces in kept_ were hung below it.
    if (engine::SceneObject* cut = cutRoad_.Get()) GetEngine().Destroy(cut);
    cutRoad_.Reset();
  }
}

void EntryCg::OnUpdate() {
  if (IsOn) {
    // Advanced first, so that new pieces, recycling and the holder all use the same distance in
    // this frame.
    ZProcess += static_cast<float>(GetEngine().Time().Delta()) * MovingSpeed;
    PlacePiecesAhead();
    RecycleBehind();
    PlaceHolder({0.f, YOffset, ZProcess});
  }
  // Tested apart from IsOn, because CutEntryRoad switches the entry off before the kept pieces
  // start to drain.
  if (handOverActive_) RecycleKept();
}

void EntryCg::SwitchOn() {
  IsOn = true;
  // Matches a fresh Setup, where ZProcess is 0; the next OnUpdate puts the holder at ZProcess.
  PlaceHolder({0.f, YOffset, 0.f});
  RestoreRideState();
  if (Korvane::CameraViews* views = CameraViews.Get()) views->SwitchOn();
}

void EntryCg::SwitchOff() {
  if (Korvane::CameraViews* views = CameraViews.Get()) views->SwitchOff();
  IsOn = false;
}

void EntryCg::RestoreRideState() {
  CutSceneCarrier* carrier = Character.Get();
  if (!carrier) return;
  if (CutSceneMoto* moto = carrier->RideMoto()) {
    // The throttle is the share of MaxSpeed: 50 out of 100 gives 0.5.
    moto->SetThrottle(engine::mathf::InverseLerp(0.f, MaxSpeed, MovingSpeed), 0.f);
    moto->SetWheelSpeed(MovingSpeed);
    moto->PlayDriveVfx();
  }
  carrier->TriggerRide();
}

void EntryCg::CutEntryRoad() {
  std::vector<Halden::MonoPoolObject*> taken;
  for (DropDead(RoadQueue); !RoadQueue.empty(); DropDead(RoadQueue)) {
    Halden::MonoPoolObject* piece = RoadQueue.front().Get();
    const float z = PieceZ(*piece);
    // At ZProcess 1000 the default window is 400 up to but not including 1200. Taking begins at
    // the queue's front, so Left has to reach back as far as RecycleBehind keeps pieces; a front
    // piece behind the window ends the loop with nothing taken.
    if (z < ZProcess + Left || z >= ZProcess + Right) break;
    taken.push_back(piece);
    RoadQueue.pop_front();
  }
  // With no piece in the window the rider lands on the origin itself.
  const float s = taken.empty() ? 0.f : PieceZ(*taken.back()) - ZProcess;

  if (engine::SceneObject* old = cutRoad_.Get()) GetEngine().Destroy(old);
  engine::SceneObject* cut = GetEngine().CreateObject(std::string(CameraTexts::ENTRY_CUT_ROAD));
  // Placed at the rider's position before the pieces are attached with their world pose kept, so
  // each local z is the offset from the rider: a piece at 1100 gets 100 when ZProcess is 1000.
  cut->GetTransform().SetPositionAndRotation({0.f, YOffset, ZProcess}, engine::IdentityQuat());
  for (Halden::MonoPoolObject* piece : taken) {
    piece->GetTransform().SetParent(&cut->GetTransform(), true);
    kept_.emplace_back(piece);
  }
  cutRoad_ = cut;

  // Must come before the next update, which would otherwise put the holder back at ZProcess on the
  // entry road.
  SwitchOff();

  // Continuing from ZProcess 1000 with the last piece at 1100, s is 100: rider and parent go to z
  // -100, and that piece's position lands on 0. Both get the same pose, so the rider keeps its
  // place on the road.
  const engine::Vec3 lifted(0.f, 0.f, -s);
  cut->GetTransform().SetPositionAndRotation(lifted, engine::IdentityQuat());
  PlaceHolder(lifted);
}

void EntryCg::FinishEntry() {
  // Runs before SelectView because the viewpoints ride with the holder; snapping the rig earlier
  // would leave it down at the entry road.
  CutEntryRoad();
  if (Korvane::CameraViews* views = CameraViews.Get()) {
    views->SelectView(StartViewIndex, false);
    views->FadeCurtain(true);
  }
  // What is left in the queue lay outside the window and is not needed at the level's height.
  while (!RoadQueue.empty()) {
    if (Halden::MonoPoolObject* piece = RoadQueue.front().Get()) piece->RecycleToPool();
    RoadQueue.pop_front();
  }
  handOverActive_ = true;
}

// Builds no road, pool or holder; the carrier is only posed and set riding.
void EntryCg::SetupLoopScene(FollowCamera* /*followCamera*/, CutSceneCarrier* carrier) {
  Character = carrier;
  if (CutSceneCarrier* c = Character.Get()) {
    c->PoseOnRoad();
    c->TriggerRide();
  }
}

void EntryCg::OnDestroyed() {
  if (Halden::MonoPool* pool = RoadPool.Get()) pool->Dispose(false);
}

}  // namespace Korvane
