/*
 * Poses one motor, one rider and at most one pet on the stage object, and hands out the render
 * texture that the stage camera draws into. Initialize resolves the stage's parts; the Show calls
 * then hide the cached models of a kind and show the wanted one, which is made on first use and
 * kept in a map by id. Camera and texture are handled apart from the models: OpenCamera and
 * HideCamera toggle the camera, while GetTexture swaps the texture when the size changes.
 */
#include "ui/screens/home/ui_model_center.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "ui/items/item_rules.h"
#include "ui/screens/home/model_stage.h"
#include "ui/screens/home/stage_models.h"

namespace Korvane {

namespace {

engine::SceneObject* PartAt(engine::SceneObject& stage, std::string_view path) {
  engine::Transform* part = stage.GetTransform().Find(path);
  return part ? &part->Owner() : nullptr;
}

// The cached object of the id, or a new one cached under it. A cached one destroyed from
// outside is made again.
template <typename T>
T* GetOrCreate(std::map<int32_t, engine::Ref<T>>& cache, int32_t id) {
  // The lookup adds an empty slot for an unknown id, so a first request and a destroyed object
  // take the same path: Get gives null and Create fills the slot.
  engine::Ref<T>& slot = cache[id];
  if (T* existing = slot.Get()) return existing;
  T* made = T::Create(id);
  slot = made;
  return made;
}

// Hides every cached object. The cache does not change while it is walked: Hide neither
// creates nor destroys stage objects.
template <typename T>
void HideAll(const std::map<int32_t, engine::Ref<T>>& cache) {
  for (const auto& entry : cache)
    if (T* object = entry.second.Get()) object->Hide();
}

}  // namespace

// Can run again for another stage: the references are dropped before the null check, so none of
// the old stage's parts stay behind. The model caches and the held texture are kept.
void UIModelCenter::Initialize(engine::SceneObject* stage) {
  stage_ = stage;
  Stage_ = nullptr;
  camera_ = nullptr;
  rolePoint_ = motorPoint_ = petPoint_ = nullptr;
  if (!stage) return;
  Stage_ = stage->GetInChildren<ModelStage>(true);
  camera_ = stage->GetInChildren<engine::Camera>(true);
  rolePoint_ = PartAt(*stage, kRolePointPath);
  motorPoint_ = PartAt(*stage, kMotorPointPath);
  petPoint_ = PartAt(*stage, kPetPointPath);
  if (engine::Camera* camera = camera_.Get()) {
    camera->SetEnabled(false);
    // A texture taken before this camera was found has to be attached here, because GetTexture
    // returns early on an equal size and would leave the new camera without its target.
    if (texture_) camera->targetTexture = texture_;
  }
}

engine::RenderTextureRef UIModelCenter::OpenCamera(int width, int height) {
  if (engine::Camera* camera = camera_.Get()) camera->SetEnabled(true);
  else engine::Log::Warning("model stage: ", stage_ ? stage_->Name() : std::string("no stage"),
                            " has no camera; the preview stays empty");
  return GetTexture(width, height);
}

void UIModelCenter::HideCamera() {
  if (engine::Camera* camera = camera_.Get()) camera->SetEnabled(false);
}

engine::RenderTextureRef UIModelCenter::GetTexture(int width, int height) {
  if (texture_) {
    // Asking for 512x512 twice gives the same texture; 512x512 and then 1024x512 releases the
    // first and takes another.
    if (texture_->width == width && texture_->height == height) return texture_;
    // The camera lets go of the texture before the pool gets it back and may lend it to someone
    // else.
    if (engine::Camera* camera = camera_.Get()) camera->targetTexture = nullptr;
    ReleaseTexture();
  }
  texture_ = engine::RenderTexturePool::Of(GetEngine()).GetTemporary(width, height, kTextureDepthBits, kTextureFormat);
  if (engine::Camera* camera = camera_.Get()) camera->targetTexture = texture_;
  return texture_;
}

void UIModelCenter::ReleaseTexture() {
  if (!texture_) return;
  engine::RenderTexturePool::Of(GetEngine()).ReleaseTemporary(texture_);
  texture_.reset();
}

void UIModelCenter::ShowHome(int32_t motorId, int32_t roleId, int32_t skinId, int32_t petId) {
  Pose(motorId, roleId, skinId, petId, kHomeLayout);
}

void UIModelCenter::ShowRoom(int32_t motorId, int32_t roleId, int32_t skinId, int32_t petId) {
  Pose(motorId, roleId, skinId, petId, kRoomLayout);
}

void UIModelCenter::Pose(int32_t motorId, int32_t roleId, int32_t skinId, int32_t petId, int layout) {
  // The preview motor never spins.
  ShowMotor(motorId, false, 0.f);
  ShowRole(roleId, skinId);
  ShowPet(petId);
  if (ModelStage* stage = Stage_.Get()) stage->SetLayout(layout);
}

void UIModelCenter::ShowMotor(int32_t motorId, bool spin, float speed) {
  // The wanted motor is hidden too if it is already up; the Show in the same call brings it back
  // with the new spin and speed.
  HideAll(motors_);
  GetOrCreateMotor(motorId)->Show(motorPoint_.Get(), spin, speed);
}

void UIModelCenter::ShowRole(int32_t roleId, int32_t skinId) {
  HideAll(roles_);
  GetOrCreateRole(roleId)->Show(skinId, rolePoint_.Get());
}

void UIModelCenter::ShowPet(int32_t petId) {
  HideAll(pets_);
  if (HasPet(petId)) GetOrCreatePet(petId)->Show(petPoint_.Get());
}

StageMotor* UIModelCenter::GetOrCreateMotor(int32_t id) { return GetOrCreate(motors_, id); }
StageRole* UIModelCenter::GetOrCreateRole(int32_t id) { return GetOrCreate(roles_, id); }
StagePet* UIModelCenter::GetOrCreatePet(int32_t id) { return GetOrCreate(pets_, id); }

void UIModelCenter::OnDestroyed() {
  if (engine::Camera* camera = camera_.Get()) camera->targetTexture = nullptr;
  ReleaseTexture();
}

}  // namespace Korvane
