/*
 * Makes the music bars and moves them. Build clones the template once per bar, gives each clone a
 * fixed time offset and hands the list to the base class through SetBars; SwitchOn then starts
 * both the height changes and the events. OnFollowTimeChanged moves the bars along the road, and
 * OnHighStateChanged hides or frees them through IsRenderer. Position and height stay independent:
 * FollowRoad moves the bar's own object, while SetScale scales its Left and Right objects.
 */
#include "gameplay/scenery/road_music_bar_controller.h"

#include <string>

#include "data/rules/game_config.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "engine/math/mathf.h"
#include "gameplay/effects/scenery_moments.h"
#include "gameplay/road/road_sample_data.h"

namespace Korvane {

using Halden::EventID;

// ---- RoadMusicBar ----

RoadMusicBar::RoadMusicBar(const RoadMusicBar& other)
    : Halden::MonoPoolObject(other),
      TimeOffset(other.TimeOffset),
      Left(other.Left),
      Right(other.Right),
      LeftMesh(other.LeftMesh),
      RightMesh(other.RightMesh),
      Scale(other.Scale),
      MeshWidth(other.MeshWidth),
      LimitHeight(other.LimitHeight),
      MaxHeight(other.MaxHeight),
      IsRenderer(other.IsRenderer) {}

// The copy constructor takes over the template's references; unmapped, a clone would scale the
// template's columns instead of its own.
void RoadMusicBar::OnRemapAfterClone(const engine::CloneMap& map) {
  Left = map.Map(Left);
  Right = map.Map(Right);
  LeftMesh = map.Map(LeftMesh);
  RightMesh = map.Map(RightMesh);
}

float RoadMusicBar::ShownHeight() const {
  return LimitHeight ? engine::mathf::Clamp(Scale, 0.f, MaxHeight) : Scale;
}

void RoadMusicBar::SetScale(const engine::Vec3& scale) {
  // Stored before clamping: with LimitHeight and MaxHeight 2.8, a height of 5 shows as 2.8 while
  // GetScale still returns 5.
  Scale = scale.y;
  const engine::Vec3 column{1.f, ShownHeight(), 1.f};
  if (engine::SceneObject* left = Left.Get()) left->GetTransform().SetLocalScale(column);
  if (engine::SceneObject* right = Right.Get()) right->GetTransform().SetLocalScale(column);
}

void RoadMusicBar::ResetBar() {
  SetScale(engine::Vec3(0.f));
  const engine::Vec3 mesh{MeshWidth, 1.f, 1.f};
  if (engine::SceneObject* left = LeftMesh.Get()) left->GetTransform().SetLocalScale(mesh);
  if (engine::SceneObject* right = RightMesh.Get()) right->GetTransform().SetLocalScale(mesh);
}

void RoadMusicBar::FollowRoad(const RoadSampleData& road, float t, float clipLength) {
  // Keeps a hidden bar at ParkPosition, which the next follow step would otherwise overwrite.
  if (!IsRenderer) return;
  engine::Transform& transform = GetTransform();
  const float time = t + TimeOffset;
  // The lower bound tests t, not time: with a negative Offset the first bars have a negative time
  // at t = 0 and are still sampled.
  if (t < 0.f || time > clipLength) {
    transform.SetPosition(ParkPosition);
    return;
  }
  engine::Vec3 position;
  engine::Quat rotation;
  road.Sample(time, position, rotation);
  transform.SetPositionAndRotation(position, rotation);
}

void RoadMusicBar::HideBar() {
  IsRenderer = false;
  GetTransform().SetPosition(ParkPosition);
}

// ---- RoadMusicBarController ----

RoadMusicBarController::RoadMusicBarController(const RoadMusicBarController& other)
    : MusicBarController<RoadMusicBar>(other),
      BarCount(other.BarCount),
      Gap(other.Gap),
      Offset(other.Offset),
      BarPrefab(other.BarPrefab),
      ActiveCloseRendererAbility(other.ActiveCloseRendererAbility),
      Mode(other.Mode),
      TestGap(other.TestGap),
      TestWidth(other.TestWidth) {}

void RoadMusicBarController::Build(engine::AudioSource* source) {
  const std::string who = Who();
  if (!Bars.empty()) throw MusicBarError(who + " are built already");
  engine::SceneObject* prefab = BarPrefab.Get();
  if (!prefab) throw MusicBarError(who + " have no bar template");
  if (!prefab->Get<RoadMusicBar>()) throw MusicBarError(who + ": the bar template has no RoadMusicBar");
  const int count = BarCount > 0 ? BarCount : 0;
  // SetBars repeats this check, but only after the clones exist; checking here lets a refusal
  // leave nothing behind.
  CheckBins(static_cast<size_t>(count), who);

  if (!listener_) {
    listener_ = std::make_unique<Halden::EventListener>(this, true);
    // Muted until SwitchOn, so that events do not move the bars before then.
    listener_->DisableAll();
  }
  const float speed = static_cast<float>(GameConfig::SpeedRate);
  std::vector<RoadMusicBar*> bars;
  bars.reserve(static_cast<size_t>(count));
  for (int c = 0; c < count; ++c) {
    engine::SceneObject* object = GetEngine().Clone(*prefab, &GetTransform());
    object->SetActive(true);
    RoadMusicBar* bar = object->Get<RoadMusicBar>();
    // Road units divided by speed give seconds. If SpeedRate were 10, Offset −10 and Gap 2.2 would
    // put bar 0 at −1 s and bar 5 at −1 + 0.22 × 5 = 0.1 s.
    bar->TimeOffset = Offset / speed + (Gap / speed) * static_cast<float>(c);
    bar->ResetBar();
    bars.push_back(bar);
  }
  SetBars(std::move(bars), source);
}

void RoadMusicBarController::FollowRoad(float t) {
  if (!Road) return;
  const float clip = Road->ClipLength;
  for (RoadMusicBar* bar : Bars) bar->FollowRoad(*Road, t, clip);
}

void RoadMusicBarController::ApplyHighState(bool high) {
  if (!ActiveCloseRendererAbility) return;
  // Starts true so that a Mode outside the enum leaves the bars visible instead of parked.
  bool show = true;
  switch (Mode) {
    case ShowMode::ShowInHigh:
      show = high;
      break;
    case ShowMode::ShowInNormal:
      show = !high;
      break;
    default:
      engine::Log::Error("music bars \"", Owner().Name(), "\": show mode ", static_cast<int>(Mode),
                         " is neither ShowInNormal (1) nor ShowInHigh (2); every bar shows");
      break;
  }
  for (RoadMusicBar* bar : Bars) {
    if (show)
      bar->IsRenderer = true;
    else
      bar->HideBar();
  }
  if (SceneryMoments::IsTelling())
    SceneryMoments::Tell(show ? (high ? "music bars: back on the road (high state on)"
                                      : "music bars: back on the road (high state off)")
                              : (high ? "music bars: parked (high state on)" : "music bars: parked (high state off)"));
}

void RoadMusicBarController::TestLayout() {
  for (size_t i = 0; i < Bars.size(); ++i) {
    RoadMusicBar* bar = Bars[i];
    // Overwrites the road pose, so the preview lasts only until the next FollowRoad that places
    // the bar.
    bar->GetTransform().SetPosition(engine::Vec3(0.f, 0.f, TestGap * static_cast<float>(i)));
    for (engine::SceneObject* column : {bar->Left.Get(), bar->Right.Get()})
      if (column && column->GetTransform().ChildCount() > 0)
        column->GetTransform().Child(0)->SetLocalScale(engine::Vec3(TestWidth, 1.f, 1.f));
  }
}

void RoadMusicBarController::SwitchOn() {
  TurnOn();
  if (listener_) listener_->EnableAll();
}

void RoadMusicBarController::SwitchOff() {
  // With the listener muted as well, the bars keep their last position while their heights decay,
  // and high-state changes in the meantime are not applied later.
  TurnOff();
  if (listener_) listener_->DisableAll();
}

bool RoadMusicBarController::IsListening() const {
  if (!listener_) return false;
  // One event's state stands for both, since SwitchOn and SwitchOff change them together.
  auto* state = listener_->FindState(EventID::OnFollowTimeChanged);
  return state && state->IsEnable;
}

std::vector<EventID> RoadMusicBarController::EventList() {
  return {EventID::OnFollowTimeChanged, EventID::OnHighStateChanged};
}

void RoadMusicBarController::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId == EventID::OnFollowTimeChanged) {
    // The event only signals that time moved; its payload is ignored and the time is read from
    // FollowTimeSource.
    FollowRoad(FollowTimeSource ? FollowTimeSource() : 0.f);
  } else if (eventId == EventID::OnHighStateChanged) {
    if (const bool* high = std::any_cast<bool>(&data)) ApplyHighState(*high);
  }
}

void RoadMusicBarController::OnDestroyed() {
  if (listener_) listener_->Dispose();
}

}  // namespace Korvane
