#pragma once
// The R6 style's script: a row of buildings every 20 units (40 in low mode) with gate
// buildings at both ends of the road, streamed in as the rider advances; two buildings that
// run the whole road; and the colour source of the R6Scene channel, which sweeps its gradient
// forth and back while the high state lasts and recolours the road through RoadChangeColor.
// Low mode (remote rc_r6_low_mode = 1) widens the row and leaves the colours alone.

#include <deque>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/gradient.h"
#include "gameplay/scenery/scene_script.h"

namespace Korvane {

class RoadChangeColor;

class R6SceneScript : public SceneScript {
 public:
  static constexpr float GAP_DEFAULT = 20.f;
  static constexpr float GAP_LOW_MODE = 40.f;

  // Set on the scene object (the template).
  ColorChangeID ChangeId = ColorChangeID::R6Scene;
  engine::Color NormalColor = engine::Color::White();
  engine::Gradient HighGradient;
  float Duration = 3.f;  // seconds of one sweep through the gradient
  std::string Building03 = "R6_Building03";
  std::string Building04 = "R6_Building04";
  std::string Building05 = "R6_Building05";
  std::string Building06 = "R6_Building06";
  std::string BuildingStart = "R6_BuildingStart";

  bool IsPlaying = false;
  float PlayingTime = 0.f;
  engine::Color LastColor = engine::Color::White();
  float GAP = GAP_DEFAULT;  // this level's spacing (low mode decides it at Initialize)
  std::deque<BuildingPlacement> NormalBuildings;
  StandingBuildings AppearBuilding;
  bool IsLowMode = false;
  RoadChangeColor* RoadColor = nullptr;  // the road's recolouring, unless in low mode

  R6SceneScript() = default;
  R6SceneScript(const R6SceneScript& other)
      : SceneScript(other),
        ChangeId(other.ChangeId),
        NormalColor(other.NormalColor),
        HighGradient(other.HighGradient),
        Duration(other.Duration),
        Building03(other.Building03),
        Building04(other.Building04),
        Building05(other.Building05),
        Building06(other.Building06),
        BuildingStart(other.BuildingStart) {}

  void Initialize() override;
  void AfterInitialize() override;
  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

  // Spawns the row's placements below z + 1200, recycles its buildings below z − 100.
  void UpdateBuildings(float z);
  void SetHighColor(bool high);
  void StartHighColor();
  void StopHighColor();

 protected:
  void OnUpdate() override;

 private:
  void SendColor();
  // Tells the trace what the colour followers do.
  void TellColors(const char* what);
};

}  // namespace Korvane
