#pragma once
// The music bars of the R5 road: BarCount pairs of columns, bar c standing
// Offset + c × Gap road units from the rider (Offset / SpeedRate + c × Gap / SpeedRate seconds of
// song), moved along the road's pose table every fixed step and parked far away before the
// song starts and past its end. The near half follows the low band, the far half the high one.
//
// With ActiveCloseRendererAbility the bars show only in the high state (ShowInHigh) or only
// outside it (ShowInNormal): hidden bars are parked and skipped, and return to the road at the
// next fixed step once shown again.
//
//   controller->BarPrefab = barTemplate;   // an object with a RoadMusicBar
//   controller->Road = &sampleData;
//   controller->Build(audioSource);        // MusicBarError on bins past the spectrum
//   controller->SwitchOn();

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/pools/mono_pool.h"
#include "gameplay/scenery/music_bar_controller.h"

namespace Korvane {

class RoadSampleData;

// One pair of columns beside the road.
class RoadMusicBar : public Halden::MonoPoolObject, public IMusicBar {
 public:
  static constexpr engine::Vec3 ParkPosition{-10000.f, -10000.f, -10000.f};

  float TimeOffset = 0.f;  // seconds of song from the rider
  engine::Ref<engine::SceneObject> Left, Right;          // scaled in y
  engine::Ref<engine::SceneObject> LeftMesh, RightMesh;  // scaled in x to MeshWidth
  float Scale = 0.f;  // last height set, unclamped
  float MeshWidth = 1.f;
  bool LimitHeight = false;
  float MaxHeight = 2.8f;
  bool IsRenderer = true;  // placed on the road; false while hidden

  RoadMusicBar() = default;
  RoadMusicBar(const RoadMusicBar& other);

  engine::Vec3 GetScale() const override { return {1.f, Scale, 1.f}; }
  // Keeps the height; the columns show it, clamped to [0, MaxHeight] when LimitHeight.
  void SetScale(const engine::Vec3& scale) override;
  // Height 0 and the meshes at MeshWidth.
  void ResetBar();
  // At the road's pose t + TimeOffset, or parked when t < 0 or that time is past the clip.
  void FollowRoad(const RoadSampleData& road, float t, float clipLength);
  void HideBar();
  // The height the columns show.
  float ShownHeight() const;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;
};

class RoadMusicBarController : public MusicBarController<RoadMusicBar>,
                               public Halden::IHandleEvent {
 public:
  enum class ShowMode : int32_t { ShowInNormal = 1, ShowInHigh = 2 };

  int BarCount = 100;
  float Gap = 2.2f;
  float Offset = -10.f;
  engine::Ref<engine::SceneObject> BarPrefab;  // a template holding a RoadMusicBar
  bool ActiveCloseRendererAbility = false;
  ShowMode Mode = ShowMode::ShowInNormal;
  float TestGap = 2.f;
  float TestWidth = 2.f;

  // What the bars follow; the R5 script hands the level's road and the carrier's follow time.
  const RoadSampleData* Road = nullptr;
  std::function<float()> FollowTimeSource;

  RoadMusicBarController() = default;
  RoadMusicBarController(const RoadMusicBarController& other);

  // Makes the bars below this object and binds them to the source; the listener is made
  // muted. MusicBarError (nothing built) for bins past the spectrum, a missing template or one
  // without a RoadMusicBar.
  void Build(engine::AudioSource* source);
  // Puts every bar where it belongs at follow time t.
  void FollowRoad(float t);
  void ApplyHighState(bool high);
  // Authoring preview: bar i at i × TestGap along the forward axis.
  void TestLayout();

  // On: the bars follow the music and the listener hears; off: they decay and it is muted.
  void SwitchOn();
  void SwitchOff();
  bool IsBuilt() const { return !Bars.empty(); }
  bool IsListening() const;

  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnDestroyed() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override { BarPrefab = map.Map(BarPrefab); }

 private:
  std::unique_ptr<Halden::EventListener> listener_;
};

}  // namespace Korvane
