#pragma once
// The model stage of the home screens: the scene's small set on which one motor, one rider in
// its skin and at most one pet are posed, seen by the stage camera, which draws only the
// stage's layer into a texture the screens show in a RawImage. The stage has two layouts
// (0 the Recommend tab's, 1 the Room tab's); its parts move with them.
//
// One per scene (the scene's start-up hands its stage object over through ModelStageHook), so
// every model loads once per scene and is only re-parented, shown and hidden after. The stage
// object's parts: the camera (below the stage, inactive ones included) and the anchors at
// kRolePointPath, kMotorPointPath and kPetPointPath. A part the stage lacks is left out: models
// without an anchor stay where they were made, and a stage without a camera draws nothing.
//
// The texture is a temporary render texture of the engine's pool (16-bit depth, four 32-bit
// float channels), held until another size is asked for or the scene ends.

#include <cstdint>
#include <map>
#include <string_view>

#include "engine/core/object.h"
#include "engine/render/render_texture.h"
#include "framework/singleton/interfaces.h"
#include "framework/singleton/singletons.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace Korvane {

class ModelStage;
class StageMotor;
class StagePet;
class StageRole;

class UIModelCenter final : public Halden::MonoSingleton<UIModelCenter>,
                            public Halden::IInitialize<engine::SceneObject*> {
 public:
  static constexpr std::string_view kRolePointPath = "Anchors/RolePoint";
  static constexpr std::string_view kMotorPointPath = "Anchors/MotorPoint";
  static constexpr std::string_view kPetPointPath = "Anchors/PetPoint";
  static constexpr int kTextureDepthBits = 16;
  static constexpr engine::RenderTextureFormat kTextureFormat = engine::RenderTextureFormat::ARGBFloat;
  static constexpr int kHomeLayout = 0;
  static constexpr int kRoomLayout = 1;

  // Finds the stage's parts and switches its camera off. A null stage leaves none.
  void Initialize(engine::SceneObject* stage) override;

  // Switches the camera on and returns the texture it draws into.
  engine::RenderTextureRef OpenCamera(int width, int height);
  // Switches the camera off; the texture stays held.
  void HideCamera();

  void ShowHome(int32_t motorId, int32_t roleId, int32_t skinId, int32_t petId);
  void ShowRoom(int32_t motorId, int32_t roleId, int32_t skinId, int32_t petId);
  void ShowMotor(int32_t motorId, bool spin, float speed);
  void ShowRole(int32_t roleId, int32_t skinId);
  // Hides every pet; shows the pet only for a pet id (HasPet).
  void ShowPet(int32_t petId);

  // The held texture when it has the size; else the held one is released first and a new one
  // taken from the pool and made the camera's target.
  engine::RenderTextureRef GetTexture(int width, int height);
  void ReleaseTexture();

  StageMotor* GetOrCreateMotor(int32_t id);
  StageRole* GetOrCreateRole(int32_t id);
  StagePet* GetOrCreatePet(int32_t id);

  // For tools and tests.
  engine::SceneObject* StageObject() const { return stage_.Get(); }
  ModelStage* Stage() const { return Stage_.Get(); }
  engine::Camera* StageCamera() const { return camera_.Get(); }
  engine::SceneObject* RolePoint() const { return rolePoint_.Get(); }
  engine::SceneObject* MotorPoint() const { return motorPoint_.Get(); }
  engine::SceneObject* PetPoint() const { return petPoint_.Get(); }
  const engine::RenderTextureRef& HeldTexture() const { return texture_; }

 protected:
  void OnDestroyed() override;

 private:
  void Pose(int32_t motorId, int32_t roleId, int32_t skinId, int32_t petId, int layout);

  std::map<int32_t, engine::Ref<StageRole>> roles_;
  std::map<int32_t, engine::Ref<StageMotor>> motors_;
  std::map<int32_t, engine::Ref<StagePet>> pets_;
  engine::Ref<engine::SceneObject> stage_;
  engine::Ref<engine::Camera> camera_;
  engine::Ref<engine::SceneObject> rolePoint_;
  engine::Ref<engine::SceneObject> motorPoint_;
  engine::Ref<engine::SceneObject> petPoint_;
  engine::RenderTextureRef texture_;
  engine::Ref<ModelStage> Stage_;
};

}  // namespace Korvane
