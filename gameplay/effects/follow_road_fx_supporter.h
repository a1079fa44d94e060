#pragma once
// A pooled carrier that drags an effect along the road for a while: placed at the road's pose
// of a song time, it advances that time by Speed road seconds per second of fixed time and
// returns itself (with its effect) to its pool once Duration has passed or the road ends.

#include "engine/core/object.h"
#include "framework/pools/mono_pool.h"
#include "gameplay/effects/fx_pool_object.h"

namespace Korvane {

class RoadSampleData;

class FollowRoadFxSupporter : public Halden::MonoPoolObject {
 public:
  float Speed = 1.f;        // road seconds per second
  float CurrentTime = 0.f;  // road seconds
  float Elapsed = 0.f;      // seconds since the start
  float Duration = 0.f;     // seconds
  // The road's pose table; it lives with the level, as the supporter's pool does.
  const RoadSampleData* Road = nullptr;
  bool IsFollowing = false;
  engine::Ref<FxPoolObject> Fx;

  // Puts the effect under the supporter with a zero local pose, starts following and plays it.
  // The effect goes back to its pool with the supporter.
  void Follow(float startTime, const RoadSampleData* road, float duration, FxPoolObject* fx,
              float speed);
  // Starts following from startTime (at least 0), placed at the road's pose there.
  void StartFollow(float startTime, const RoadSampleData* road, float duration, float speed);

  void OnBeforeRecycle() override;
  // Room for its one effect under it, so its first follow during a ride allocates nothing.
  void OnPoolObjectInit() override { GetTransform().ReserveChildren(1); }

 protected:
  void OnFixedUpdate() override;
};

}  // namespace Korvane
