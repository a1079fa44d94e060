/*
 * Gathers the engine's and the gameplay folders' component registrations into one call that is
 * guarded to run once.
 */
#include "gameplay/play/level_components.h"

#include <mutex>

#include "engine/assets/object_layout.h"
#include "gameplay/actors/actors_layout.h"
#include "gameplay/bosses/bosses_layout.h"
#include "gameplay/cameras/camera_layout.h"
#include "gameplay/effects/effects_layout.h"
#include "gameplay/pets/pets_layout.h"
#include "gameplay/scenery/scenery_layout.h"
#include "gameplay/world/world_layout.h"

namespace Korvane {

void RegisterLevelComponents() {
  static std::once_flag once;
  // Callers on other threads wait until the first call is done. If a registration throws, the flag
  // stays unset and the next call starts over.
  std::call_once(once, [] {
    engine::ObjectLayout::RegisterEngineComponents();
    RegisterEffectsLayoutComponents();
    RegisterActorLayoutComponents();
    RegisterSceneryLayoutComponents();
    RegisterCameraLayoutComponents();
    RegisterBossesLayoutComponents();
    RegisterPetsLayoutComponents();
    RegisterWorldLayoutComponents();
  });
}

}  // namespace Korvane
