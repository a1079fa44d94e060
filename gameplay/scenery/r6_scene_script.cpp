/*
 * Streams one row of buildings by the rider's depth and acts as the source of a colour channel.
 * LastColor is the shared state: the high-state handlers and OnUpdate write it, SendColor
 * broadcasts it, and AskChangeColor is answered with it, so late followers get the current colour.
 * Initialize must choose the mode first, because spacing, road recolouring and the reaction to the
 * high state depend on it.
 */
#include "gameplay/scenery/r6_scene_script.h"

#include <cstdio>

#include "gameplay/effects/scenery_moments.h"
#include "gameplay/scenery/building_abilities.h"

#include <cmath>

#include "data/services/ab_test.h"
#include "engine/core/engine.h"
#include "framework/events/event_center.h"
#include "gameplay/road/road_sample_data.h"
#include "gameplay/scenery/road_change_color.h"

namespace Korvane {

using Halden::EventID;

void R6SceneScript::Initialize() {
  SceneScript::Initialize();
  IsLowMode = ABTest::HasInstance() && ABTest::Instance().rc_r6_low_mode == 1;
  GAP = IsLowMode ? GAP_LOW_MODE : GAP_DEFAULT;
  // Must hold the normal colour before a follower asks, since the answer is whatever LastColor
  // contains.
  LastColor = NormalColor;

  std::vector<BuildingPlacement> placements = BuildPlacements(GAP, 0.f, {Building06, Building04});
  if (const RoadSampleData* road = Level.Road) {
    engine::Vec3 position;
    engine::Quat rotation;
    road->Sample(0.f, position, rotation);
    placements.emplace_back(BuildingStart, position, rotation);
    // The far end gets two placements at one pose, the gate and a Building06.
    road->Sample(road->ClipLength, position, rotation);
    placements.emplace_back(BuildingStart, position, rotation);
    placements.emplace_back(Building06, position, rotation);
  }
  // Runs after the gates are appended, because the gate at time 0 is added behind the whole row.
  NormalBuildings = ByDepth(std::move(placements));
  PreloadBuildings({&NormalBuildings});

  for (const std::string* name : {&Building03, &Building05}) {
    if (BuildingObjectV2* building = SpawnBuilding(*name)) {
      building->GetTransform().SetPositionAndRotation(engine::vec3::Zero(), engine::IdentityQuat());
      building->Appear();
    }
  }

  if (!IsLowMode && Level.RoadObject) {
    RoadColor = Level.RoadObject->Add<RoadChangeColor>();
    // Materials and ChangeId must be set before Activate, which asks with that id and whose answer
    // colours those materials.
    RoadColor->Materials = {Level.BlueMat, Level.RedMat};
    RoadColor->ChangeId = ColorChangeID::R6Scene;
    RoadColor->Init();
    RoadColor->Activate();
  }
}

void R6SceneScript::AfterInitialize() {
  SceneScript::AfterInitialize();
  // Fills the row around depth 0 without waiting for the first ZValueChanged.
  UpdateBuildings(0.f);
}

std::vector<EventID> R6SceneScript::EventList() {
  return {EventID::ZValueChanged, EventID::OnHighStateChanged, EventID::AskChangeColor};
}

void R6SceneScript::HandleEvent(EventID eventId, const std::any& data) {
  switch (eventId) {
    case EventID::ZValueChanged:
      if (const float* z = std::any_cast<float>(&data)) UpdateBuildings(*z);
      break;
    case EventID::OnHighStateChanged:
      if (const bool* high = std::any_cast<bool>(&data)) SetHighColor(*high);
      break;
    case EventID::AskChangeColor: {
      const auto* ask = std::any_cast<AskChangeColorMessage>(&data);
      if (ask && ask->ColorChangeId == ChangeId && ask->Success) ask->Success(LastColor);
      break;
    }
    default:
      break;
  }
}

void R6SceneScript::UpdateBuildings(float z) { StreamBuildings(NormalBuildings, AppearBuilding, z); }

void R6SceneScript::SetHighColor(bool high) {
  // In low mode the high state thus changes nothing, while AskChangeColor is still answered with
  // the normal colour.
  if (IsLowMode) return;
  if (high)
    StartHighColor();
  else
    StopHighColor();
}

void R6SceneScript::StartHighColor() {
  // Restarting the clock makes each high state begin at the gradient's start; the colour is sent
  // at once, not at the next update.
  PlayingTime = 0.f;
  IsPlaying = true;
  LastColor = HighGradient.Evaluate(0.f);
  SendColor();
  TellColors("take the high colour");
}

void R6SceneScript::StopHighColor() {
  IsPlaying = false;
  LastColor = NormalColor;
  SendColor();
  TellColors("are back to the normal colour");
}

void R6SceneScript::TellColors(const char* what) {
  if (!SceneryMoments::IsTelling()) return;
  int following = 0;
  for (const BuildingChangeColor* b : GetEngine().FindAll<BuildingChangeColor>())
    following += b->ChangeId == ChangeId && b->IsListening();
  char line[160];
  // snprintf cuts the text to the buffer, so a long line is shortened instead of overrunning it.
  std::snprintf(line, sizeof line, "colours: %s%d colour-following buildings %s (%.2f, %.2f, %.2f)",
                RoadColor ? "the road and " : "", following, what, LastColor.r, LastColor.g, LastColor.b);
  SceneryMoments::Tell(line);
}

void R6SceneScript::OnUpdate() {
  // Guards the divisions below; written as a negated comparison, it also stops on a NaN Duration.
  if (!IsPlaying || !(Duration > 0.f)) return;
  PlayingTime += static_cast<float>(GetEngine().Time().Delta());
  const float p = std::fmod(PlayingTime, Duration);
  // Odd sweeps run backwards. With Duration 3, a PlayingTime of 4 gives p = 1 in sweep 1, so u = 1
  // − 1/3 ≈ 0.67; at 7, p = 1 in sweep 2 and u ≈ 0.33.
  const bool back = static_cast<long long>(PlayingTime / Duration) % 2 == 1;
  const float u = back ? 1.f - p / Duration : p / Duration;
  LastColor = HighGradient.Evaluate(u);
  SendColor();
}

void R6SceneScript::SendColor() {
  ReceiveChangeColorMessage message;
  message.ColorChangeId = ChangeId;
  message.Color = LastColor;
  Halden::EventCenter::Instance()->NoticeMessage(EventID::ReceiveChangeColor, message);
}

}  // namespace Korvane
