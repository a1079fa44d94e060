/*
 * Gives the text name of a road plane texture value, spelled like its enumerator.
 */
#include "gameplay/effects/effect_messages.h"

namespace Korvane {

const char* RoadFollowPlaneTextureName(RoadFollowPlaneTexture texture) {
  switch (texture) {
    case RoadFollowPlaneTexture::Road_Light: return "Road_Light";
    case RoadFollowPlaneTexture::Road_Light2: return "Road_Light2";
    case RoadFollowPlaneTexture::Road_Rush: return "Road_Rush";
    case RoadFollowPlaneTexture::Road_Rush2: return "Road_Rush2";
    case RoadFollowPlaneTexture::Road_Rush4: return "Road_Rush4";
    case RoadFollowPlaneTexture::Road_Rush6: return "Road_Rush6";
    case RoadFollowPlaneTexture::Road_Rush7: return "Road_Rush7";
  }
  // Reached by a number cast to the enum that no case lists, 7 for example, so callers have to
  // expect null.
  return nullptr;
}

}  // namespace Korvane
