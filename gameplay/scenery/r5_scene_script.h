#pragma once
// The R5 style's script: four ribbon buildings that run the whole road, the music bars along
// it, and two rows of buildings streamed in as the rider advances (every 50 units upright,
// every 30 units — 60 on a low-memory device — rolled by −9° a step). On a low-memory device
// neither the ribbons nor the music bars are made. The bars keep their own count and spacing
// (100, 2.2 units apart); a set-up the controller refuses is logged and the level goes on
// without them.

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "gameplay/scenery/building_abilities.h"
#include "gameplay/scenery/road_music_bar_controller.h"
#include "gameplay/scenery/scene_script.h"

namespace Korvane {

class R5SceneScript : public SceneScript {
 public:
  static constexpr float BUILDING_1_GAP = 50.f;
  static constexpr float BUILDING_1_ANGLE = 0.f;
  static constexpr float BUILDING_2_GAP_DEFAULT = 30.f;
  static constexpr float BUILDING_2_GAP_LOW_DEVICE = 60.f;
  static constexpr float BUILDING_2_ANGLE = -9.f;
  static constexpr float RibbonMinHideGap = 100.f;
  static constexpr float RibbonMaxHideGap = 150.f;
  static constexpr float RibbonMinShowRange = 200.f;
  static constexpr float RibbonMaxShowRange = 800.f;

  // The style's building names (keys of its building database).
  std::vector<std::string> Buildings01{"R5_Tower_A", "R5_Tower_B"};
  std::vector<std::string> Buildings02{"R5_Arch_A", "R5_Arch_B"};
  std::vector<std::string> RibbonBuilding{"R5_Ribbon_1", "R5_Ribbon_2", "R5_Ribbon_3", "R5_Ribbon_4"};
  std::string R5MusicView = "R5_MusicView";

  // The second row's spacing for this level (the low-memory test decides it at Initialize).
  float BUILDING_2_GAP = BUILDING_2_GAP_DEFAULT;
  std::deque<BuildingPlacement> NormalBuildings;
  std::deque<BuildingPlacement> HighBuildings;
  StandingBuildings AppearBuilding;      // of the first row
  StandingBuildings AppearHighBuilding;  // of the second row
  RoadMusicBarController* R5MusicBarController = nullptr;

  R5SceneScript() = default;
  R5SceneScript(const R5SceneScript& other)
      : SceneScript(other),
        Buildings01(other.Buildings01),
        Buildings02(other.Buildings02),
        RibbonBuilding(other.RibbonBuilding),
        R5MusicView(other.R5MusicView) {}

  void Initialize() override;
  void AfterInitialize() override;
  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;
  // Streams both rows around the rider's depth.
  void UpdateBuildings(float z);
};

}  // namespace Korvane
