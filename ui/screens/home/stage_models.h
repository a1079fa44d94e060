#pragma once
// The models of the model stage: one object per motor, rider and pet id, each loading its model
// once (the motor and pet templates, the rider's database) and keeping it for the rest of the
// scene. Show and Hide only record the wanted state while the model loads; the load's end
// applies the last one. A shown model sits at its anchor with a reset local pose; a hidden one
// is inactive. A rider becomes visible from the frame after the one it is posed in (a skin
// change hides it for that frame), its skin's material set on every skinned mesh first, so it
// is never seen in the old skin. A model whose load
// fails is logged and stays absent for the rest of the scene. Every model is on the stage's
// layer.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/handle.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/timers/timer_manager.h"

namespace engine {
class SceneObject;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace Korvane {

class RoleDatabase;
class RotaAroundUp;

// The layer the stage camera draws.
inline constexpr int kStageLayer = 9;

// What the motor and the pet share: a template of the tables instantiated once, then placed,
// shown and hidden.
class StageInstanceModel : public engine::Component {
 public:
  engine::InstanceHandle _loader;
  bool IsLoaded = false;
  engine::Ref<engine::SceneObject> Point;
  bool IsShow = false;

  // Starts the instantiation unless one has run (or failed).
  void Load();
  void OnLoaded(const engine::InstanceHandle& handle);
  virtual void Apply() = 0;
  bool LoadFailed() const { return failed_; }

 protected:
  // Applies the wanted state once loaded, else starts the load.
  void ApplyOrLoad();
  void OnDestroyed() override;
  // "motor 3", for messages.
  virtual std::string What() const = 0;
  virtual const std::string& Address() const = 0;
  // Keeps the new instance (inactive, on the stage's layer).
  virtual void Keep(engine::SceneObject& instance) = 0;

 private:
  bool failed_ = false;
};

class StageMotor final : public StageInstanceModel {
 public:
  static StageMotor* Create(int32_t id);

  int32_t MotorId = 0;
  engine::Ref<engine::SceneObject> Motor;
  engine::Ref<Korvane::RotaAroundUp> RotaAroundUp;
  bool Rota = false;
  float RotaSpeed = -60.f;

  void Show(engine::SceneObject* anchor, bool spin, float speed);
  void Hide();
  void Apply() override;

 protected:
  std::string What() const override;
  const std::string& Address() const override;
  void Keep(engine::SceneObject& instance) override;
};

class StageRole final : public engine::Component {
 public:
  static StageRole* Create(int32_t id);

  engine::AssetHandle<Korvane::RoleDatabase> _loader;
  int32_t RoleId = 0;
  engine::Ref<engine::SceneObject> Role;
  std::shared_ptr<Korvane::RoleDatabase> RoleDatabase;
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> Renderers;
  bool IsLoaded = false;
  engine::Ref<engine::SceneObject> Point;
  bool IsShow = false;
  int32_t SkinId = 0;

  void Show(int32_t skinId, engine::SceneObject* anchor);
  void Hide();
  void Load();
  void OnLoaded(const engine::AssetHandle<Korvane::RoleDatabase>& handle);
  void Apply();
  void Activate();
  bool LoadFailed() const { return failed_; }
  // The one-frame activation is pending.
  bool IsActivating() const { return pending_ && !pending_->IsComplete && !pending_->IsClear; }

 protected:
  void OnDestroyed() override;

 private:
  void CancelActivation();
  void SetSkin();

  Halden::TimerManager::Handle pending_;
  bool failed_ = false;
};

class StagePet final : public StageInstanceModel {
 public:
  static StagePet* Create(int32_t id);

  int32_t PetId = 0;
  engine::Ref<engine::SceneObject> Pet;

  void Show(engine::SceneObject* anchor);
  void Hide();
  void Apply() override;

 protected:
  std::string What() const override;
  const std::string& Address() const override;
  void Keep(engine::SceneObject& instance) override;
};

}  // namespace Korvane
