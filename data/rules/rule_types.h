#pragma once
// The small value types of the game rules.

#include <cstdint>
#include <string>

#include "engine/math/types.h"

namespace Korvane {

enum class LevelDifficulty : int32_t { Easy = 0, Normal = 1, Hard = 2, Tutorial = 3, Rookie = 4 };

// The grade of a result; the same values as the grade table's EnumGrade.
enum class GradeLevel : int32_t { S = 1, A = 2, B = 3, C = 4, D = 5 };

// One grade band: results whose ratio lies in [Min, Max] get Grade.
struct GradeSetting {
  GradeLevel Grade = GradeLevel::D;
  float Min = 0.f;
  float Max = 0.f;
  GradeSetting() = default;
  GradeSetting(GradeLevel grade, float min, float max) : Grade(grade), Min(min), Max(max) {}
};

enum class CameraShakeType : int32_t { Light = 0, Heavy = 1 };

struct ShakeCameraData {
  engine::Vec3 MaxPositionOffset{0.f};
  engine::Vec3 MaxAngleOffset{0.f};
  float Intensity = 0.f;
  ShakeCameraData() = default;
  ShakeCameraData(engine::Vec3 maxPositionOffset, engine::Vec3 maxAngleOffset, float intensity)
      : MaxPositionOffset(maxPositionOffset), MaxAngleOffset(maxAngleOffset), Intensity(intensity) {}
};

enum class ThreeOneRewardType : int32_t { Motor = 0, Coin = 1, Pet = 2, Skin = 3 };

// One choice of the three-choose-one reward: only the field matching Type is set.
struct ThreeOneRewardModel {
  ThreeOneRewardType Type = ThreeOneRewardType::Coin;
  int32_t MotorId = 0;
  int32_t Coin = 0;
  int32_t PetId = 0;
  int32_t SkinId = 0;
  friend bool operator==(const ThreeOneRewardModel&, const ThreeOneRewardModel&) = default;
};

enum class ShopTabType : int32_t { Motor = 0, Skin = 1, Pet = 2 };

struct ShopTabItemBinding {
  ShopTabType TabType = ShopTabType::Motor;
  std::string Icon;
  float ScaleInRoom = 1.f;
  float ScaleInGame = 1.f;
};

// Per-country settings: the code the address lookup reports, the code the remote
// configuration uses, the song list's language label, the country's tutorial level and its
// light-tone timing (not above 0: leave the timing alone).
struct CountryBinding {
  std::string AACountryCode;
  std::string FireBaseCountryCode;
  std::string LanguageLabel;
  int32_t TutLevelId = 0;
  int32_t ToneNearGenerateMsFactor = -1;
  CountryBinding() = default;
  CountryBinding(std::string aaCountryCode, std::string fireBaseCountryCode,
                 std::string languageLabel, int32_t tutLevelId, int32_t toneNearGenerateMsFactor)
      : AACountryCode(std::move(aaCountryCode)),
        FireBaseCountryCode(std::move(fireBaseCountryCode)),
        LanguageLabel(std::move(languageLabel)),
        TutLevelId(tutLevelId),
        ToneNearGenerateMsFactor(toneNearGenerateMsFactor) {}
};

// Where a song's clip comes from: downloaded, or shipped in a bundle.
enum class ClipSourceType : int32_t { Http = 0, Local = 1 };

}  // namespace Korvane
