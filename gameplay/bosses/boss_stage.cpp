/*
 * Answers questions about the running level by following the cache's references at the moment of
 * the call. Nothing is stored here, so a changed carrier counts from the next call on; every other
 * query starts from Carrier, directly or through Road.
 */
#include "gameplay/bosses/boss_stage.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/transform.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/road/road_sample_data.h"

namespace Korvane {

Character* BossStage::Carrier(const WorldCache& cache) { return cache.Character.Get(); }

float BossStage::FollowTime(const WorldCache& cache) {
  const Character* carrier = Carrier(cache);
  return carrier ? carrier->FollowTime : 0.f;
}

engine::Transform* BossStage::CarrierNode(const WorldCache& cache) {
  Character* carrier = Carrier(cache);
  return carrier ? &carrier->GetTransform() : nullptr;
}

// The carrier's own bike comes first; the cache's serves when there is no carrier or it has none.
engine::Transform* BossStage::MotoNode(const WorldCache& cache) {
  const Character* carrier = Carrier(cache);
  Moto* moto = carrier ? carrier->Moto.Get() : nullptr;
  if (!moto) moto = cache.Moto.Get();
  return moto ? &moto->GetTransform() : nullptr;
}

const RoadSampleData* BossStage::Road(const WorldCache& cache) {
  const Character* carrier = Carrier(cache);
  return carrier ? carrier->RoadSample.get() : nullptr;
}

float BossStage::ClipLength(const WorldCache& cache) {
  // A road wins even when its length is 0; the song clip counts only without a road.
  if (const RoadSampleData* road = Road(cache)) return road->ClipLength;
  return cache.SongClip ? static_cast<float>(cache.SongClip->Length()) : 0.f;
}

}  // namespace Korvane
