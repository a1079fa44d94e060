#pragma once
// The bosses' components as object layouts name them (engine/assets/object_layout.h). Paths
// are below the component's own object ("." is the object itself); addresses name catalogue
// templates the boss's entry lists as dependencies.
//
//   {"type": "Boss", "bodyCenter": PATH?, "broken": ADDRESS?}   (abilities found after the
//                                                               whole template is made)
//   {"type": "BossBlackboard"}  {"type": "BossAI"}  {"type": "BossMoving"}  {"type": "BossBeHit"}
//   {"type": "BossAppear", "startSize"?, "endSize"?, "duration"?, "isPlaying"?, "isDisappear"?}
//   {"type": "MissilesAttack", "shootPoint": PATH, "missile": ADDRESS}
//   {"type": "MultiplyMissilesAttack", "shootPoints": [PATH, ...], "missile": ADDRESS}
//   {"type": "LandMineAttack", "mine": ADDRESS, "spellFx": PATH?}
//   {"type": "MissilePoolObject", "bullet": PATH, "trailFx"?, "hitFx"?,
//    "controlPoints": [START, MIDDLE, END], "recycleTime"?}
//   {"type": "LandMinePoolObject", "body": PATH?, "landMineFx"?, "deployFx"?, "exploFx"?, "deadTime"?}
//   {"type": "StandardBulletPoolObject", "bulletFx": PATH, "hitFx"?, "muzzleFx"?, "from": PATH,
//    "to": PATH, "controlPoint": PATH, "triggerRange"?, "damageRange"?, "recycleTime"?,
//    "offsetFactor"?, "maxOffset"?, "dirType": "R360" | "UpR90"?}
//   {"type": "SquareWarn", "planeAsset": ADDRESS, "controls": [PATH, ...], "width"?, "length"?,
//    "lift"?}             after the object's MeshFilter and MeshRenderer; one grid row per control
//   {"type": "RoadWarn", "bottom": PATH, "top": PATH, "appearFactor"?, "warnDuration"?,
//    "disappearDuration"?, "topColor"?, "bottomColor"?, "width"?, "timeFactor"?, "timeOffsetFactor"?}
//                         the bottom strip with two controls or more, the top with as many
//   {"type": "WarnCircle", "layer01": PATH, "layer02": PATH, "appearDuration"?, "disappearDuration"?}
//
// Registered once, with the level's other layout components.

namespace Korvane {

void RegisterBossesLayoutComponents();

}  // namespace Korvane
