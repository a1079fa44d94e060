#pragma once
// The parts of the model stage that move with its layout: each carries a list of local poses
// (position, Euler angles, scale), one per layout of the stage (0 the home screen's, 1 the
// room's), and the stage switches them all at once. Written in the stage's scene data:
//
//   { "type": "ModelStage", "selectors": ["Camera", "Anchors/RolePoint"] }
//   { "type": "TransformLayoutSelector",
//     "layouts": [ { "position": [0, 0, 0], "rotation": [0, 180, 0], "scale": [1, 1, 1] } ] }
//
// A selector path is taken from the stage's own object and must carry a selector.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "framework/singleton/interfaces.h"

namespace engine {
class Transform;
}

namespace Korvane {

class RotaAroundUp;

class TransformLayoutSelector final : public engine::Component {
 public:
  // One pose of the part (a member type: the widgets' rectangle layouts have a LayoutData of
  // their own).
  struct LayoutData {
    // The name every layout carries: the prefix and the all-zero id.
    static constexpr const char* kDefaultName = "LayoutData_00000000-0000-0000-0000-000000000000";

    std::string LayoutName = kDefaultName;
    engine::Vec3 LocalPosition{0.f};
    engine::Vec3 LocalEulerAngles{0.f};
    engine::Vec3 LocalScale{1.f};

    LayoutData(const engine::Vec3& localPosition, const engine::Vec3& localEulerAngles,
               const engine::Vec3& localScale);
    // The transform's current local pose.
    explicit LayoutData(const engine::Transform& transform);
  };

  std::vector<LayoutData> Layouts;

  // Puts the object in its pose of the layout; an index past the last layout leaves it where
  // it is, a negative one is refused (std::out_of_range).
  void SetLayout(int index);
  void ApplyLayout(const LayoutData& data);
};

class ModelStage final : public engine::Component {
 public:
  std::vector<engine::Ref<TransformLayoutSelector>> LayoutSelectors;

  // Every selector, in array order (gone ones are passed over).
  void SetLayout(int index);
};

// A motor mount that spins what it carries; bound through the component builder, which adds
// its spinner (off until StartSpin).
class ModelStageMotor final : public engine::Component, public Halden::IBuildBind<> {
 public:
  engine::Ref<Korvane::RotaAroundUp> RotaAroundUp;

  void OnBuildBindSuccess() override;
  void StartSpin(float speed);
};

// The stage's data makers ("ModelStage", "TransformLayoutSelector"), once.
void RegisterModelStageComponents();

// Where the home scene's stage is in the content.
inline constexpr const char* kHomeStageFile = "scenes/home_stage.json";

// Builds the home scene's stage from the content's kHomeStageFile in the active scene and
// returns its object. A missing or broken file is logged and leaves a bare stage (no camera,
// no anchors: the preview stays empty), so the home screen still opens.
engine::SceneObject* BuildHomeStage(const std::filesystem::path& contentRoot);

}  // namespace Korvane
