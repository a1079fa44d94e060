#pragma once
// The scenery's small records: a depth range in which buildings hide (told apart by identity:
// the tone that announces one withdraws the same object), the building placements of a scene
// script, and the data of the hide and colour-channel notices.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/math/color.h"
#include "engine/math/types.h"

namespace Korvane {

// Depths (world z) of a hidden stretch: buildings with MinZ < z <= MaxZ hide.
class RangeZ {
 public:
  float MinZ = 0.f;
  float MaxZ = 0.f;
  // The depths in either order.
  RangeZ(float a, float b) : MinZ(a < b ? a : b), MaxZ(a < b ? b : a) {}
  bool Holds(float z) const { return MinZ < z && z <= MaxZ; }
};
using RangeZPtr = std::shared_ptr<const RangeZ>;

// Data of HideBuilding (60) and RemoveHideBuildingRange (61): the same range object in both.
struct HideBuildingMessage {
  RangeZPtr Range;
};
struct RemoveHideBuildingRangeMessage {
  RangeZPtr Range;
};

// One building to place: the key of its template in the style's building database and its
// world pose.
struct BuildingPlacement {
  std::string Name;
  engine::Vec3 Position{0.f};
  engine::Quat Rotation = engine::IdentityQuat();

  BuildingPlacement() = default;
  BuildingPlacement(std::string name, float px, float py, float pz, float rx, float ry, float rz,
                    float rw)
      : Name(std::move(name)), Position(px, py, pz), Rotation(rw, rx, ry, rz) {}
  BuildingPlacement(std::string name, const engine::Vec3& position, const engine::Quat& rotation)
      : Name(std::move(name)), Position(position), Rotation(rotation) {}
};

// The colour channels the scenery follows.
enum class ColorChangeID : int32_t { None = 0, R6Scene = 1 };

// Data of AskChangeColor (62): the channel's source answers with its current colour.
struct AskChangeColorMessage {
  ColorChangeID ColorChangeId = ColorChangeID::None;
  std::function<void(const engine::Color&)> Success;
};

// Data of ReceiveChangeColor (63): the channel's new colour.
struct ReceiveChangeColorMessage {
  ColorChangeID ColorChangeId = ColorChangeID::None;
  engine::Color Color;
};

}  // namespace Korvane
