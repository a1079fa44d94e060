#pragma once
// The small behaviours a building template carries: pulse on each picked tone, follow a colour
// channel, fade with the distance ahead of the rider, spin with the song, pass the placed height
// to the shader, bend a mesh along the road, and light up in random bands of depth.
//
// Those that listen to events make their listener muted at OnInitialize, unmute it while the
// building is placed (OnAppear … OnDisappear) and dispose it when destroyed, so parked
// buildings cost nothing. They write property blocks on their renderers, never the materials.

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/curve.h"
#include "engine/math/types.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/spline/spline_component.h"
#include "engine/spline/spline_mesh.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "gameplay/scenery/building_object.h"
#include "gameplay/scenery/scenery_messages.h"

namespace Korvane {

// An asset holding one curve.
struct CurvyAsset {
  engine::Curve Curve;
};

// The level as the building behaviours read it: the carrier's depth and follow time and the
// road's spline. Filled by the game's composition; empty in a bare scene.
struct BuildingServices {
  std::function<float()> CarrierZ;
  std::function<float()> FollowTime;
  std::function<engine::SplineComponent*()> RoadSpline;
  static BuildingServices& Current();
};

// A building behaviour with the listener convention above.
class ListeningBuildingAbility : public BuildingAbility, public Halden::IHandleEvent {
 public:
  ListeningBuildingAbility() = default;
  ListeningBuildingAbility(const ListeningBuildingAbility& other) : BuildingAbility(other) {}
  void OnInitialize() override;
  void OnAppear() override { SetListening(true); }
  void OnDisappear() override { SetListening(false); }
  bool IsListening() const;

 protected:
  void SetListening(bool on);
  void OnDestroyed() override;
  std::unique_ptr<Halden::EventListener> listener_;
};

// Applies `block` to every live renderer.
void ApplyBlock(const std::vector<engine::Ref<engine::Renderer>>& renderers, const engine::MaterialPropertyBlock& block);

class BuildingBeat final : public ListeningBuildingAbility {
 public:
  engine::Ref<engine::Renderer> Renderer;
  engine::Curve BeatCurve = engine::Curve::Linear(0.f, 0.f, 1.f, 1.f);
  engine::Curve RecoveryCurvy = engine::Curve::Linear(0.f, 0.f, 1.f, 1.f);
  float NormalAlpha = 0.6f;
  float FinalAlpha = 1.f;
  float BeatTime = 0.2f;
  float RecoveryTime = 0.5f;
  float PlayingTime = 0.f;
  bool IsPlaying = false;
  engine::Color DefaultColor = engine::Color::White();

  BuildingBeat() = default;
  BuildingBeat(const BuildingBeat& other);
  void OnInitialize() override;
  // Where the material's own alpha lies between NormalAlpha and FinalAlpha, in [0, 1].
  float MaterialBeatPhase() const;
  void SetAlpha(float alpha);
  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnUpdate() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override { Renderer = map.Map(Renderer); }

 private:
  engine::MaterialPropertyBlock block_;
};

class BuildingChangeColor final : public ListeningBuildingAbility {
 public:
  ColorChangeID ChangeId = ColorChangeID::R6Scene;
  std::vector<engine::Ref<engine::Renderer>> Renderers;

  BuildingChangeColor() = default;
  BuildingChangeColor(const BuildingChangeColor& other)
      : ListeningBuildingAbility(other), ChangeId(other.ChangeId), Renderers(other.Renderers) {}
  // Unmutes and asks the channel's source for its current colour.
  void OnAppear() override;
  void SetColor(const engine::Color& color);
  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  engine::MaterialPropertyBlock block_;
};

class BuildingAppearZByCharacter final : public ListeningBuildingAbility {
 public:
  float MaxAlpha = 1.f;
  float MinAlpha = 0.1f;
  engine::Ref<engine::Renderer> Renderer;
  float NearZ = 100.f;
  float FarZ = 350.f;
  std::shared_ptr<const CurvyAsset> Curvy;  // none: linear

  BuildingAppearZByCharacter() = default;
  BuildingAppearZByCharacter(const BuildingAppearZByCharacter& other);
  void OnAppear() override;
  void UpdateAlpha(float z);
  void SwitchOn() { SetListening(true); }
  void SwitchOff() { SetListening(false); }
  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override { Renderer = map.Map(Renderer); }

 private:
  engine::MaterialPropertyBlock block_;
};

class BuildingRotaSelf final : public ListeningBuildingAbility {
 public:
  float RotaSpeed = 50.f;  // degrees per second of follow time
  engine::Quat BirthRotation = engine::IdentityQuat();

  BuildingRotaSelf() = default;
  BuildingRotaSelf(const BuildingRotaSelf& other) : ListeningBuildingAbility(other), RotaSpeed(other.RotaSpeed) {}
  void OnAppear() override;
  // The rotation at follow time t: the placed one turned by RotaSpeed × t about its own z.
  void Spin(float followTime);
  void SwitchOn() { SetListening(true); }
  void SwitchOff() { SetListening(false); }
  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;
};

// The building's placed height in a shader float (BuildingAppearY and BuildingAlphaBottomRoad
// write their own property each).
class BuildingAppearY final : public BuildingAbility {
 public:
  std::vector<engine::Ref<engine::Renderer>> Renderers;
  BuildingAppearY() = default;
  BuildingAppearY(const BuildingAppearY& other) : BuildingAbility(other), Renderers(other.Renderers) {}
  void OnAppear() override;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  engine::MaterialPropertyBlock block_;
};

class BuildingAlphaBottomRoad final : public BuildingAbility {
 public:
  std::vector<engine::Ref<engine::Renderer>> Renderers;
  BuildingAlphaBottomRoad() = default;
  BuildingAlphaBottomRoad(const BuildingAlphaBottomRoad& other) : BuildingAbility(other), Renderers(other.Renderers) {}
  void OnAppear() override;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  engine::MaterialPropertyBlock block_;
};

// Points its spline mesh at the level road's spline once, so the mesh follows the road.
class BuildingSplineMesh final : public BuildingAbility {
 public:
  engine::Ref<engine::SplineMesh> SplineMesh;
  void OnInitialize() override;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override { SplineMesh = map.Map(SplineMesh); }
};

// Long scenery pieces that light up in bands of depth: each band MinShowRange–MaxShowRange long,
// starting (snapped down to GapUnit) one gap ahead of where the rider passed the trigger; the
// next trigger is the band's end plus a gap of MinHideGap–MaxHideGap.
class ColorBuildingGapAppearZ final : public ListeningBuildingAbility {
 public:
  static constexpr float kNoBand = -10000.f;

  float MinHideGap = 500.f;
  float MaxHideGap = 800.f;
  float MinShowRange = 600.f;
  float MaxShowRange = 1200.f;
  float NextZ = 0.f;
  int GapUnit = 50;
  std::vector<engine::Ref<engine::Renderer>> Renderers;

  ColorBuildingGapAppearZ() = default;
  ColorBuildingGapAppearZ(const ColorBuildingGapAppearZ& other);
  void OnAppear() override;
  void ShowNext();
  void SetBand(float start, float end);
  float BandStart() const { return start_; }
  float BandEnd() const { return end_; }
  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  engine::MaterialPropertyBlock block_;
  float start_ = kNoBand;
  float end_ = kNoBand;
};

}  // namespace Korvane
