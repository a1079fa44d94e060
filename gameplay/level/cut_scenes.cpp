/*
 * Starts the drive-start scene: both entry points count the play and enable steering on the
 * motorbike, if one is found, and Play also sends StartMoving.
 */
#include "gameplay/level/cut_scenes.h"

#include "framework/events/event_center.h"
#include "gameplay/actors/vehicle/moto.h"
#include "startup/world_cache.h"

namespace Korvane {

// The component's own reference wins over the world cache; callers test for null.
Moto* DriveStartCG::DrivenMoto() const {
  if (Korvane::Moto* moto = Moto.Get()) return moto;
  return WorldCache::HasInstance() ? WorldCache::Instance()->Moto.Get() : nullptr;
}

void DriveStartCG::Play(float /*startSpeed*/, const engine::Vec3& /*startPoint*/,
                        const engine::Vec3& /*endPoint*/) {
  ++playCount_;
  if (Korvane::Moto* moto = DrivenMoto()) moto->EnableSteering();
  Halden::EventCenter::Instance()->Notice(Halden::EventID::StartMoving);
}

void DriveStartCG::PlayInPlace(float /*throttle*/) {
  ++playCount_;
  if (Korvane::Moto* moto = DrivenMoto()) moto->EnableSteering();
}

}  // namespace Korvane
