#pragma once
// The cameras' and cut-scenes' components as object layouts name them
// (engine/assets/object_layout.h):
//
//   {"type": "FollowCamera"}   {"type": "ShakeableTransform"}
//   {"type": "CameraRush"}     (below the rig whose shake it drives)
//   {"type": "EntryCg", "roadLength": L, "roadPiece": PATH, "views": PATH, "curtain": PATH,
//    "changeTime": [min, max]}
//   {"type": "DriveStartCG", "accelerationTime": SECONDS}
//   {"type": "EndCG", "start": PATH, "end": PATH, "duration": SECONDS, "motoSpeed": SPEED}
//
// PATH names a child below the component's object.
//
// Registered once, with the level's other layout components.

namespace Korvane {

void RegisterCameraLayoutComponents();

}  // namespace Korvane
