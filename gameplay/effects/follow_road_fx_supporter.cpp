/*
 * Moves a pooled carrier along the road's pose table in fixed steps, with an effect as its child.
 * Follow attaches the effect and starts the ride, OnFixedUpdate advances it, and recycling the
 * carrier also sends the effect back.
 */
#include "gameplay/effects/follow_road_fx_supporter.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "gameplay/effects/fx_pool_object.h"
#include "gameplay/road/road_sample_data.h"

namespace Korvane {

void FollowRoadFxSupporter::Follow(float startTime, const RoadSampleData* road, float duration,
                                   FxPoolObject* fx, float speed) {
  Fx = engine::Ref<FxPoolObject>(fx);
  if (fx) {
    engine::Transform& t = fx->GetTransform();
    t.SetParent(&GetTransform(), false);
    t.SetLocalPositionAndRotation(engine::vec3::Zero(), engine::IdentityQuat());
    t.SetLocalScale(engine::vec3::One());
  }
  StartFollow(startTime, road, duration, speed);
  // Played last, when the carrier already stands at the road's pose, so the effect does not start
  // at the carrier's old place.
  if (fx) fx->Play(true);
}

void FollowRoadFxSupporter::StartFollow(float startTime, const RoadSampleData* road,
                                        float duration, float speed) {
  Speed = speed;
  Road = road;
  CurrentTime = std::max(0.f, startTime);
  Elapsed = 0.f;
  Duration = duration;
  if (Road) {
    engine::Vec3 position;
    engine::Quat rotation;
    Road->Sample(CurrentTime, position, rotation);
    GetTransform().SetPositionAndRotation(position, rotation);
  }
  IsFollowing = true;
}

void FollowRoadFxSupporter::OnFixedUpdate() {
  if (!IsFollowing || !Road) return;
  const float dt = static_cast<float>(GetEngine().Time().FixedDelta());
  CurrentTime += dt * Speed;
  Elapsed += dt;
  engine::Vec3 position;
  engine::Quat rotation;
  Road->Sample(CurrentTime, position, rotation);
  GetTransform().SetPositionAndRotation(position, rotation);
  // Speed scales road time but not Elapsed. From 10 at Speed 2 with Duration 3 the ride ends near
  // road second 16, or after about 2 seconds if the clip is 14 long.
  if (Elapsed >= Duration || CurrentTime >= Road->ClipLength) {
    IsFollowing = false;
    RecycleToPool();
  }
}

void FollowRoadFxSupporter::OnBeforeRecycle() {
  MonoPoolObject::OnBeforeRecycle();
  IsFollowing = false;
  Road = nullptr;
  if (FxPoolObject* fx = Fx.Get()) {
    // Cleared before the effect is recycled, so the carrier no longer refers to it while its
    // recycling runs.
    Fx.Reset();
    fx->RecycleToPool();
  }
}

}  // namespace Korvane
