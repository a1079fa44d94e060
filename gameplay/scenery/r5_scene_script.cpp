/*
 * Builds the level's scenery in two phases: Initialize prepares both building rows and, off
 * low-memory devices, the ribbons and music bars; AfterInitialize then places the bars and
 * switches them on. From there each ZValueChanged event carries the rider's depth to
 * UpdateBuildings, which streams both rows. R5MusicBarController is null whenever there are no
 * usable bars, and AfterInitialize relies on that.
 */
#include "gameplay/scenery/r5_scene_script.h"

#include "data/rules/game_config.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "gameplay/effects/scenery_moments.h"
#include "gameplay/tones/tone_interfaces.h"

namespace Korvane {

using Halden::EventID;

void R5SceneScript::Initialize() {
  SceneScript::Initialize();
  const bool lowDevice = GameConfig::IsLowDevice();
  BUILDING_2_GAP = lowDevice ? BUILDING_2_GAP_LOW_DEVICE : BUILDING_2_GAP_DEFAULT;
  NormalBuildings = ByDepth(BuildPlacements(BUILDING_1_GAP, BUILDING_1_ANGLE, Buildings01));
  HighBuildings = ByDepth(BuildPlacements(BUILDING_2_GAP, BUILDING_2_ANGLE, Buildings02));
  PreloadBuildings({&NormalBuildings, &HighBuildings});
  // Sized up front from MostStanding, so that streaming a row need not grow its list during play.
  AppearBuilding.reserve(MostStanding(NormalBuildings) + 1);
  AppearHighBuilding.reserve(MostStanding(HighBuildings) + 1);
  if (lowDevice) return;

  for (const std::string& name : RibbonBuilding) {
    BuildingObjectV2* ribbon = SpawnBuilding(name);
    if (!ribbon) continue;
    ribbon->GetTransform().SetPositionAndRotation(engine::vec3::Zero(), engine::IdentityQuat());
    for (ColorBuildingGapAppearZ* gaps : ribbon->Owner().GetAllInChildren<ColorBuildingGapAppearZ>(true)) {
      // The ranges are set before Appear below, so they are in place when the ribbon shows.
      gaps->MinHideGap = RibbonMinHideGap;
      gaps->MaxHideGap = RibbonMaxHideGap;
      gaps->MinShowRange = RibbonMinShowRange;
      gaps->MaxShowRange = RibbonMaxShowRange;
    }
    ribbon->Appear();
  }

  engine::SceneObject* viewTemplate = GetBuildingTemplate(R5MusicView);
  if (!viewTemplate) {
    engine::Log::Error("R5 scene script: no music view \"", R5MusicView, "\"");
    return;
  }
  engine::SceneObject* view = GetEngine().Clone(*viewTemplate);
  R5MusicBarController = view->GetInChildren<RoadMusicBarController>(true);
  if (!R5MusicBarController) {
    engine::Log::Error("R5 scene script: the music view has no music bars");
    return;
  }
  R5MusicBarController->Road = Level.Road;
  // Read at each OnFollowTimeChanged; without it the controller would use time 0 and the bars
  // would not advance.
  R5MusicBarController->FollowTimeSource = [] { return ToneStage::CarrierFollowTime(); };
  try {
    R5MusicBarController->Build(Level.Audio);
  } catch (const MusicBarError& e) {
    // Build refuses a bad set-up before it makes any bar; clearing the pointer makes
    // AfterInitialize skip them.
    engine::Log::Error("R5 scene script: ", e.what(), "; the level goes on without music bars");
    R5MusicBarController = nullptr;
    return;
  }
  if (SceneryMoments::IsTelling())
    SceneryMoments::Tell("music bars: " + std::to_string(R5MusicBarController->Bars.size()) + " built");
}

void R5SceneScript::AfterInitialize() {
  SceneScript::AfterInitialize();
  if (!R5MusicBarController) return;
  // Places the bars for time 0 now, as otherwise they would wait for the first
  // OnFollowTimeChanged.
  R5MusicBarController->FollowRoad(0.f);
  R5MusicBarController->SwitchOn();
  SceneryMoments::Tell("music bars: switched on");
}

std::vector<EventID> R5SceneScript::EventList() { return {EventID::ZValueChanged}; }

void R5SceneScript::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::ZValueChanged) return;
  if (const float* z = std::any_cast<float>(&data)) UpdateBuildings(*z);
}

void R5SceneScript::UpdateBuildings(float z) {
  StreamBuildings(NormalBuildings, AppearBuilding, z);
  StreamBuildings(HighBuildings, AppearHighBuilding, z);
}

}  // namespace Korvane
