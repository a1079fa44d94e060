/*
 * Loads and shows the stage's motor, rider and pet models, each managed by a component on a scene
 * object of its own. Show and Hide store the wanted state, then apply it to a loaded model or
 * start the load. When the load ends, Apply uses whatever was stored last, so calls made meanwhile
 * are not lost. The motor and pet share StageInstanceModel's loading; the rider has its own,
 * because it loads a database, clones the prefab in it and takes its skin material from it.
 */
#include "ui/screens/home/stage_models.h"

#include <string>

#include "data/tables/table_helper.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/io/log.h"
#include "engine/render/renderer.h"
#include "framework/utils/static_utlis.h"
#include "gameplay/effects/scene_animators.h"
#include "gameplay/level/level_assets.h"

namespace Korvane {

namespace {

using Halden::Excel2Json::Export::TableHelper;

// Parents the model under the anchor with a reset local pose; an absent anchor leaves it.
void PlaceAt(engine::SceneObject& model, engine::SceneObject* anchor) {
  if (!anchor) return;
  engine::Transform& t = model.GetTransform();
  // Re-parenting is skipped when the model already hangs under the anchor, but the pose is reset
  // on every call. StagePet::Apply relies on that reset when it adds its offset.
  if (t.Parent() != &anchor->GetTransform()) t.SetParent(&anchor->GetTransform(), false);
  Halden::StaticUtlis::Reset(t);
}

void SetActive(engine::SceneObject& model, bool active) {
  if (model.ActiveSelf() != active) model.SetActive(active);
}

// Logs a failed load; the model stays off the stage for the rest of the scene.
void LogFailure(const std::string& what, const engine::AsyncHandle& handle) {
  engine::Log::Error("model stage: the ", what, " did not load (",
                     handle.Error().empty() ? std::string("no model") : handle.Error(),
                     "); it stays off the stage");
}

template <typename T>
T* MakeStageObject(const char* kind, int32_t id) {
  // Kind "Motor" with id 7 gives an object named "StageMotor_7". The component's own id field is
  // still unset here; each Create fills it in afterwards.
  engine::SceneObject* object = engine::CreateObject(std::string("Stage") + kind + "_" + std::to_string(id));
  return object->Add<T>();
}

}  // namespace

// --- The motor and the pet's shared part -----------------------------------------------------

void StageInstanceModel::ApplyOrLoad() {
  if (IsLoaded) Apply();
  else Load();
}

void StageInstanceModel::Load() {
  // A valid loader means the load is running or done, and failed_ rules out another try, so
  // repeated Show and Hide calls start at most one load.
  if (_loader.IsValid() || failed_) return;
  _loader = engine::AssetCatalog::Current().InstantiateAsync(Address());
  // The component may be destroyed before the load completes, so the callback holds a Ref and
  // tests it instead of capturing this.
  engine::Ref<StageInstanceModel> self(this);
  _loader.OnCompleted([self](const engine::InstanceHandle& h) {
    if (StageInstanceModel* model = self.Get()) model->OnLoaded(h);
  });
}

void StageInstanceModel::OnLoaded(const engine::InstanceHandle& handle) {
  engine::SceneObject* instance = handle.Result();
  if (!instance) {
    LogFailure(What(), handle);
    // Load checks the loader's validity, which the release below ends; this flag is what stops the
    // next Show from loading again.
    failed_ = true;
    _loader.Release();
    return;
  }
  // Keep comes before Apply, which reaches the model through the reference stored here.
  Keep(*instance);
  // The model stays inactive while its layer and place are set. Apply turns it on only if it is
  // still wanted, so a Hide during the load leaves it off.
  instance->SetActive(false);
  Halden::StaticUtlis::SetLayer(*instance, kStageLayer);
  IsLoaded = true;
  Apply();
}

void StageInstanceModel::OnDestroyed() {
  if (_loader.IsValid()) _loader.Release();
}

// --- The motor -------------------------------------------------------------------------------

StageMotor* StageMotor::Create(int32_t id) {
  auto* motor = MakeStageObject<StageMotor>("Motor", id);
  motor->MotorId = id;
  return motor;
}

void StageMotor::Show(engine::SceneObject* anchor, bool spin, float speed) {
  Rota = spin;
  Point = anchor;
  IsShow = true;
  RotaSpeed = speed;
  ApplyOrLoad();
}

void StageMotor::Hide() {
  IsShow = false;
  Rota = false;
  // Hiding a motor that was never loaded also starts its load, which ends with an inactive model
  // ready for the next Show.
  ApplyOrLoad();
}

std::string StageMotor::What() const { return "motor " + std::to_string(MotorId); }

const std::string& StageMotor::Address() const {
  return TableHelper::AllTables().FindTableMotoById(MotorId).Prefab;
}

void StageMotor::Keep(engine::SceneObject& instance) {
  Motor = &instance;
  RotaAroundUp = instance.Add<Korvane::RotaAroundUp>();
}

// Writes the whole stored state each time, including the spin settings of a hidden motor, so it
// can be repeated after any change.
void StageMotor::Apply() {
  engine::SceneObject* motor = Motor.Get();
  if (!motor) return;
  PlaceAt(*motor, Point.Get());
  SetActive(*motor, IsShow);
  if (Korvane::RotaAroundUp* spinner = RotaAroundUp.Get()) {
    spinner->IsOn = Rota;
    spinner->RotaSpeed = RotaSpeed;
  }
}

// --- The rider -------------------------------------------------------------------------------

StageRole* StageRole::Create(int32_t id) {
  auto* role = MakeStageObject<StageRole>("Role", id);
  role->RoleId = id;
  return role;
}

void StageRole::Show(int32_t skinId, engine::SceneObject* anchor) {
  Point = anchor;
  IsShow = true;
  SkinId = skinId;
  if (IsLoaded) Apply();
  else Load();
}

void StageRole::Hide() {
  IsShow = false;
  if (IsLoaded) Apply();
  else Load();
}

void StageRole::Load() {
  if (_loader.IsValid() || failed_) return;
  const std::string& address = TableHelper::AllTables().FindTableRoleById(RoleId).Database;
  _loader = engine::AssetCatalog::Current().LoadAssetAsync<Korvane::RoleDatabase>(address);
  engine::Ref<StageRole> self(this);
  _loader.OnCompleted([self](const engine::AssetHandle<Korvane::RoleDatabase>& h) {
    if (StageRole* role = self.Get()) role->OnLoaded(h);
  });
}

void StageRole::OnLoaded(const engine::AssetHandle<Korvane::RoleDatabase>& handle) {
  std::shared_ptr<Korvane::RoleDatabase> db = handle.Shared();
  engine::SceneObject* prefab = db ? db->Prefab.Get() : nullptr;
  // A database without a prefab counts as a failed load too; if the handle carries no error text,
  // the log says "no model".
  if (!prefab) {
    LogFailure("rider " + std::to_string(RoleId), handle);
    failed_ = true;
    _loader.Release();
    return;
  }
  // The database is kept after the clone because SetSkin looks up materials in it on every Apply.
  RoleDatabase = std::move(db);
  engine::SceneObject* instance = GetEngine().Clone(*prefab);
  instance->SetActive(false);
  Role = instance;
  Renderers.clear();
  for (engine::SkinnedMeshRenderer* r : instance->GetAllInChildren<engine::SkinnedMeshRenderer>(true))
    Renderers.emplace_back(r);
  Halden::StaticUtlis::SetLayer(*instance, kStageLayer);
  IsLoaded = true;
  Apply();
}

void StageRole::Apply() {
  // A Show followed by a Hide in the same frame would otherwise leave a waiting action that turns
  // the hidden rider back on.
  CancelActivation();
  engine::SceneObject* role = Role.Get();
  if (!role) return;
  PlaceAt(*role, Point.Get());
  if (IsShow) {
    // Shown from the frame after the one it is posed in: a pose made before the timers' turn
    // in a frame waits one more frame.
    const uint64_t posedIn = GetEngine().Time().FrameCount();
    engine::Ref<StageRole> self(this);
    // Posed in frame 100 before the timers run, this action can fire in frame 100 itself; the
    // count is not above 100, so it waits once more. Posed after the timers, it first fires in
    // frame 101 and activates the rider at once.
    pending_ = Halden::TimerManager::Instance()->WaitFrameToDo(1, [self, posedIn] {
      StageRole* me = self.Get();
      if (!me) return;
      if (me->GetEngine().Time().FrameCount() > posedIn) {
        me->Activate();
        return;
      }
      // The second wait replaces the first in pending_, so CancelActivation can still stop it.
      me->pending_ = Halden::TimerManager::Instance()->WaitFrameToDo(1, [self] {
        if (StageRole* again = self.Get()) again->Activate();
      });
    });
  } else {
    SetActive(*role, false);
  }
  // The material is set right away while activation waits, so a rider coming on stage already
  // wears its skin. One that is already active stays active and changes skin at once.
  SetSkin();
}

void StageRole::SetSkin() {
  const auto& skin = TableHelper::AllTables().FindTableRoleSkinById(SkinId);
  const engine::MaterialRef* material = RoleDatabase->MaterialDatabase.Get(skin.Mat);
  if (!material) {
    engine::Log::Warning("model stage: the rider database ", RoleDatabase->Name, " has no material ", skin.Mat,
                         " for skin ", SkinId, "; the rider keeps its material");
    return;
  }
  for (const engine::Ref<engine::SkinnedMeshRenderer>& renderer : Renderers)
    if (engine::SkinnedMeshRenderer* r = renderer.Get())
      if (r->SharedMaterial() != *material) r->SetSharedMaterial(*material);
}

void StageRole::Activate() {
  if (engine::SceneObject* role = Role.Get()) SetActive(*role, true);
}

void StageRole::CancelActivation() {
  if (pending_) pending_->ClearAction();
  pending_.reset();
}

void StageRole::OnDestroyed() {
  CancelActivation();
  if (_loader.IsValid()) _loader.Release();
}

// --- The pet ---------------------------------------------------------------------------------

StagePet* StagePet::Create(int32_t id) {
  auto* pet = MakeStageObject<StagePet>("Pet", id);
  pet->PetId = id;
  return pet;
}

void StagePet::Show(engine::SceneObject* anchor) {
  Point = anchor;
  IsShow = true;
  ApplyOrLoad();
}

void StagePet::Hide() {
  IsShow = false;
  ApplyOrLoad();
}

std::string StagePet::What() const { return "pet " + std::to_string(PetId); }

const std::string& StagePet::Address() const { return TableHelper::AllTables().FindTablePetById(PetId).Prefab; }

void StagePet::Keep(engine::SceneObject& instance) { Pet = &instance; }

void StagePet::Apply() {
  engine::SceneObject* pet = Pet.Get();
  if (!pet) return;
  // Without an anchor the pet keeps its pose, and the offset is not added a second time.
  if (engine::SceneObject* anchor = Point.Get()) {
    PlaceAt(*pet, anchor);
    const float offset = TableHelper::AllTables().FindTablePetById(PetId).StageModelYOffset;
    // The offset runs along the anchor's own up direction. With an upright anchor at height 2 and
    // an offset of 0.5 the pet stands at 2.5, and repeated calls keep it there because PlaceAt
    // resets the pose first.
    pet->GetTransform().SetPosition(pet->GetTransform().Position() + anchor->GetTransform().Up() * offset);
  }
  SetActive(*pet, IsShow);
}

}  // namespace Korvane
