/*
 * Holds the process-wide cut-scene services, created on first use.
 */
#include "gameplay/cameras/cut_scene_targets.h"

namespace Korvane {

CutSceneServices& CutSceneServices::Current() {
  static CutSceneServices services;
  return services;
}

}  // namespace Korvane
