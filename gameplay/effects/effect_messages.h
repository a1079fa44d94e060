#pragma once
// The data records of the effect notices: a tone hit effect, a road-following plane and the
// point where an obstacle breaks apart. Plain values, sent as copies through the event centre.

#include <cstdint>

#include "engine/core/transform.h"
#include "engine/math/types.h"

namespace Korvane {

// Data of PlayToneFx: which tone effect to play, where, under which parent.
struct PlayToneFxMsg {
  int32_t FxId = 0;
  engine::Vec3 Position{0.f};
  engine::Quat Rotation = engine::IdentityQuat();
  engine::Transform* Parent = nullptr;  // read during the notice only
  bool AutoRecycle = false;

  PlayToneFxMsg() = default;
  PlayToneFxMsg(int32_t fxId, const engine::Vec3& position, const engine::Quat& rotation,
                engine::Transform* parent, bool autoRecycle)
      : FxId(fxId), Position(position), Rotation(rotation), Parent(parent),
        AutoRecycle(autoRecycle) {}
};

// The textures of the road-following planes; the values key the plane texture database.
enum class RoadFollowPlaneTexture : int32_t {
  Road_Light = 0,
  Road_Light2 = 1,
  Road_Rush = 2,
  Road_Rush2 = 3,
  Road_Rush4 = 4,
  Road_Rush6 = 5,
  Road_Rush7 = 6,
};
const char* RoadFollowPlaneTextureName(RoadFollowPlaneTexture texture);

// Data of PlayRoadFollowPlaneEffect: a plane laid on the road from StartTime (song seconds)
// that runs for Duration seconds at TimeScale road seconds per second.
struct PlayRoadFollowPlaneEffectMsg {
  float Length = 0.f;
  float Width = 0.f;
  float StartTime = 0.f;
  float TimeScale = 1.f;
  float Duration = 0.f;
  RoadFollowPlaneTexture PlaneTexture = RoadFollowPlaneTexture::Road_Light;
};

// Data of TriggerObstacleBroken: where an obstacle breaks apart, the parent its debris follows
// and how long the debris stays (seconds). The break-apart manager names it its BrokenPoint.
struct BrokenPoint {
  engine::Vec3 Pos{0.f};
  engine::Quat Rota = engine::IdentityQuat();
  engine::Transform* Parent = nullptr;  // read during the notice only
  float KeepTime = 0.f;
};

}  // namespace Korvane
