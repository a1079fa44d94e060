#pragma once
// Named constants used instead of bare numbers and texts: engine layers, UI sorting layers,
// the effect table's ids, icon names, animation names, chart node keys, boss ids and the
// player's tag.

#include <cstdint>
#include <string_view>

#include "engine/core/component.h"

namespace Korvane {

// Render and collision layers (3, 6 and 7 are unused; 31 is the last).
class Layers {
 public:
  static constexpr int32_t Default = 0;
  static constexpr int32_t TransparentFX = 1;
  static constexpr int32_t IgnoreRaycast = 2;
  static constexpr int32_t Water = 4;
  static constexpr int32_t UI = 5;
  static constexpr int32_t Bloom = 8;
  static constexpr int32_t UIModel = 9;
  static constexpr int32_t Tone = 10;
  static constexpr int32_t NoticeUI = 11;
  static constexpr int32_t SplashUI = 12;
  static constexpr int32_t Curtain = 13;
  static constexpr int32_t Hide = 14;
  static constexpr int32_t Player = 15;
  static constexpr int32_t HideBuilding = 16;
  static constexpr int32_t Overlay = 31;
};

// Sorting layers of the UI, bottom to top.
class SortingLayers {
 public:
  static constexpr std::string_view Defualt = "Defualt";
  static constexpr std::string_view UILow = "UILow";
  static constexpr std::string_view UIMid = "UIMid";
  static constexpr std::string_view UIHeight = "UIHeight";
  static constexpr std::string_view UITop = "UITop";
  static constexpr std::string_view UINotice = "UINotice";
  static constexpr std::string_view UINetWorkError = "UINetWorkError";
};

// Ids of the effect table's rows, under the effects' authoring names.
class FxNames {
 public:
  static constexpr int32_t 光丝天空 = 1;                  // light threads in the sky
  static constexpr int32_t 场景_高潮_速度感 = 2;          // scene, climax, sense of speed
  static constexpr int32_t 拖尾_游戏中_尾焰 = 3;          // trail, in game, exhaust flame
  static constexpr int32_t 拖尾_游戏开始_尾焰 = 4;        // trail, game start, exhaust flame
  static constexpr int32_t 死亡_烟火1 = 5;                // death, fireworks 1
  static constexpr int32_t 死亡_烟火2 = 6;                // death, fireworks 2
  static constexpr int32_t 死亡_烟火3 = 7;                // death, fireworks 3
  static constexpr int32_t 触发节奏点_路中间 = 8;         // beat hit, middle of the road
  static constexpr int32_t 轻击节奏点_蓝 = 9;             // light beat, blue
  static constexpr int32_t 触发节奏点_落地_音符 = 10;     // beat hit, landing, note
  static constexpr int32_t 轻击节奏点_红 = 11;            // light beat, red
  static constexpr int32_t 触发节奏点_两侧 = 12;          // beat hit, both sides
  static constexpr int32_t 触发节奏点_重击_蓝 = 13;       // beat hit, heavy, blue
  static constexpr int32_t 触发节奏点_重击_红 = 14;       // beat hit, heavy, red
  static constexpr int32_t 触发节奏点_两侧_红 = 15;       // beat hit, both sides, red
  static constexpr int32_t 触发节奏点_落地_音符_红 = 16;  // beat hit, landing, note, red
  static constexpr int32_t 重节奏_拖尾_红 = 17;           // heavy beat, trail, red
  static constexpr int32_t 重节奏_拖尾_蓝 = 18;           // heavy beat, trail, blue
  static constexpr int32_t 摩托车_拖尾 = 19;              // motorbike, trail
  static constexpr int32_t 摩托车_破风 = 20;              // motorbike, wind split
  static constexpr int32_t 爆炸闪光 = 21;                 // explosion flash
  static constexpr int32_t boss黑烟 = 22;                 // boss, black smoke
  static constexpr int32_t 摩托车冲刺 = 23;               // motorbike rush
  static constexpr int32_t 冲刺流光 = 24;                 // rush light streaks
  static constexpr int32_t 触发冲刺节奏 = 25;             // rush beat hit
  static constexpr int32_t 高潮点命中_蓝 = 26;            // climax point hit, blue
  static constexpr int32_t 高潮点命中_红 = 27;            // climax point hit, red
  static constexpr int32_t VFX_None = 28;                 // no effect (a row of its own)
  static constexpr int32_t First = 1;
  static constexpr int32_t Last = 28;
};

// Icon names, each the text of its name.
class IconNames {
 public:
#define TONERUN_ICON_NAMES(X)                                                                    \
  X(a) X(b) X(c) X(d) X(s) X(clothes_0) X(clothes_1) X(clothes_2) X(clothes_3) X(clothes_4)     \
  X(clothes_5) X(clothes_x) X(coin_100) X(coin_300) X(coin_500) X(cover_default) X(helment_1)   \
  X(helment_2) X(helment_3) X(helment_4) X(helment_5) X(icon_alpha4x4) X(icon_coin)             \
  X(icon_motor) X(icon_pet) X(icon_pet_01) X(icon_pet_02) X(icon_pet_03) X(icon_pet_04)         \
  X(icon_skin) X(js1) X(js2) X(js3) X(level_reward_active) X(level_reward_normal) X(npc1)       \
  X(npc2) X(npc3) X(npc4) X(npc5) X(pet_model_1) X(pet_model_2) X(pet_model_3) X(pet_model_4)   \
  X(play) X(stop)
#define TONERUN_ICON_NAME(name) static constexpr std::string_view name = #name;
  TONERUN_ICON_NAMES(TONERUN_ICON_NAME)
#undef TONERUN_ICON_NAME
};

class AnimationNames {
 public:
  static constexpr std::string_view ANIM_DRIVE_START_01 = "Anim_DriveStart_01";
  static constexpr std::string_view ANIM_DRIVE_START_02 = "Anim_DriveStart_02";
};

class AnimatorStateNames {
 public:
  static constexpr std::string_view ANIM_TURN_L_01 = "Anim_TurnL_01";
  static constexpr std::string_view ANIM_TURN_R_01 = "Anim_TurnR_01";
};

// The node keys of a note chart; each constant's text is its name.
class PressKeys {
 public:
  static constexpr std::string_view light = "light";
  static constexpr std::string_view heavy = "heavy";
  static constexpr std::string_view startHigh = "startHigh";
  static constexpr std::string_view endHigh = "endHigh";
  static constexpr std::string_view startLong = "startLong";
  static constexpr std::string_view endLong = "endLong";
};

// Ids of the boss table's rows.
class BossIDs {
 public:
  static constexpr int32_t boss1 = 1;
  static constexpr int32_t boss2 = 2;
  static constexpr int32_t boss3 = 3;
};

class GameTagConstant {
 public:
  static constexpr std::string_view PlayerTag = "Player";
};

// An empty marker component.
class Tags : public engine::Component {};

}  // namespace Korvane
