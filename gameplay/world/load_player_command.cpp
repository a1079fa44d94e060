/*
 * Assembles the player as a chain of asynchronous loads, each started from the callback of the one
 * before: motorbike, then pet if there is one, then rider. The finished parts go into the
 * WorldCache for the rest of the level, while Parameter holds what the chain itself needs between
 * callbacks. The last callback does the joining: it creates the carrier, hangs motorbike, pet and
 * camera on it, and derives the follow speed from road and song. A missing required part throws,
 * which fails the step through the guard around each callback.
 */
#include "gameplay/world/load_player_command.h"

#include <optional>

#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/tables/table_extension.h"
#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "framework/singleton/component_builder.h"
#include "gameplay/actors/rider/role.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/actors/vehicle/rim_effect.h"
#include "gameplay/cameras/follow_camera.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/player_board.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/pets/pet.h"
#include "gameplay/pets/pet_messages.h"
#include "gameplay/world/motor_builder.h"
#include "gameplay/world/music_road.h"
#include "gameplay/world/object_chores.h"
#include "gameplay/world/world_texts.h"

namespace Korvane {

using Halden::Excel2Json::Export::TableHelper;

void CacheParameter::Dispose() {
  MusicRoad.Reset();
  FinalClip.reset();
  FollowCamera.Reset();
  TableMotor = nullptr;
  Curve = nullptr;
  Motor.Reset();
  Pet.Reset();
}

void LoadPlayerCommand::OnExecute(WorldCache& cache) {
  // A new parameter block for each run, so nothing from an earlier one remains. It is a member
  // because the callbacks run after this method has returned.
  Parameter = std::make_unique<CacheParameter>();
  CacheParameter& p = *Parameter;
  p.FinalMotor = cache.MotorId;
  p.MusicRoad = cache.MusicRoad;
  p.FinalClip = cache.SongClip;
  engine::SceneObject* begin = cache.Begin.Get();
  if (!begin) throw engine::EngineError("the game scene has no begin marker");
  engine::Transform* start = begin->GetTransform().Find(WorldTexts::StartPointChild);
  if (!start)
    engine::Log::Warning("player build: the begin marker ", begin->Name(), " has no child ",
                         WorldTexts::StartPointChild, "; the player starts at the marker itself");
  p.StartPoint = (start ? *start : begin->GetTransform()).Position();
  p.FollowCamera = cache.FollowCamera;
  // Kept as a pointer to the table's own row, not a copy, so the tables must not be rebuilt before
  // Finish clears it.
  p.TableMotor = &TableHelper::AllTables().FindTableMotoById(p.FinalMotor);
  p.Curve = &cache.GetMotoCurveData();
  LoadMotor(cache);
}

void LoadPlayerCommand::LoadMotor(WorldCache& cache) {
  Instantiate(cache, Parameter->TableMotor->Prefab, [this, &cache](engine::SceneObject* instance) {
    CacheParameter& p = *Parameter;
    Moto* moto = MotorBuilder::BindMotor(*instance, *p.TableMotor, *p.Curve);
    // Covers the motorbike only; the rider gets its own layer in LoadRole, as it may have to be
    // hidden.
    ObjectChores::SetLayer(*instance, kPlayerLayer);
    cache.Moto = moto;
    p.Motor = moto;
    LoadPet(cache);
  });
}

void LoadPlayerCommand::LoadPet(WorldCache& cache) {
  // A run may ride another pet than the equipped one (tonerun play --pet), at a level it names.
  const std::optional<PetRide>& run = PetServices::Current().RunPet;
  // Written back to the cache, so later readers of PetId see the pet actually ridden.
  if (run) cache.PetId = run->PetId;
  const int32_t petId = cache.PetId;
  // A negative id means no pet: -1 goes straight to the rider, while 0 is looked up as a pet.
  // Parameter's Pet then stays null and LoadRole skips attaching it.
  if (petId < 0) {
    LoadRole(cache);
    return;
  }
  engine::InstanceHandle handle;
  // A level outside the pet's skills or a bad skill argument fails the step, naming it.
  PetBuilder::BuildPetAsync(petId, run ? run->Level : SaveData::GetPetData(petId).Level, nullptr, handle);
  KeepHandle(cache, handle);
  // The prefab address serves only as the name in a failure message; the load itself is already
  // under way.
  Answer(handle, TableHelper::AllTables().FindTablePetById(petId).Prefab,
         [this, &cache](const engine::InstanceHandle& h) {
           // PetBuilder's own completion ran first and bound the pet.
           Pet* pet = h.Result() ? h.Result()->Get<Pet>() : nullptr;
           if (!pet) throw engine::EngineError("the pet template made no pet");
           cache.Pet = pet;
           Parameter->Pet = pet;
           LoadRole(cache);
         });
}

void LoadPlayerCommand::LoadRole(WorldCache& cache) {
  const auto& tables = TableHelper::AllTables();
  const auto& roleRow = tables.FindTableRoleById(SaveData::CurrentSelectRole());
  int32_t skinId = SaveData::GetRoleData(roleRow.Id).SkinId;
  // Checked here because the skin's row is looked up again once the database has loaded, when a
  // missing id would fail the whole step.
  if (!tables.roleSkin.Has(Halden::Excel2Json::Export::TableColumns::Id, skinId)) {
    // A skin the tables no longer have: the rider wears its default one.
    const int32_t fallback = Halden::Excel2Json::Export::TableExtension::GetDefaultSkin(roleRow).Id;
    engine::Log::Warning("player build: the save's skin ", skinId, " of rider ", roleRow.Id,
                         " has no table row; the rider wears skin ", fallback);
    // Replaces the id for this build only; the save is not changed here.
    skinId = fallback;
  }
  LoadAsset<RoleDatabase>(cache, roleRow.Database, [this, &cache, skinId](std::shared_ptr<RoleDatabase> db) {
    CacheParameter& p = *Parameter;
    cache.RoleDatabase = db;
    engine::SceneObject* prefab = db->Prefab.Get();
    // Resolved again through its reference, since the motorbike may have been destroyed while the
    // database was loading.
    Moto* moto = p.Motor.Get();
    if (!prefab) throw engine::EngineError("the rider database " + db->Name + " has no template");
    if (!moto) throw engine::EngineError("the motorbike is gone");
    Role* role = RoleBuilder::Build(*prefab, *moto, *p.TableMotor);
    // A hidden rider is still built, because the carrier is bound to it; only its layer differs.
    ObjectChores::SetLayer(role->Owner(), p.TableMotor->IsShowRole ? kPlayerLayer : kHiddenRiderLayer);
    cache.Role = role;
    const auto& skinRow = TableHelper::AllTables().FindTableRoleSkinById(skinId);
    if (const engine::MaterialRef* material = db->MaterialDatabase.Get(skinRow.Mat)) {
      role->RoleSkin->SetMaterial(*material);
      if (RimEffectPro* rim = role->RimEffect.Get()) rim->Clear();  // the rim on the skin's own copies
    } else {
      engine::Log::Warning("player build: the rider database ", db->Name, " has no material ", skinRow.Mat,
                           " for skin ", skinId, "; the rider keeps its template's material");
    }

    engine::SceneObject* carrierObject = engine::CreateObject(std::string(WorldTexts::CharacterObject));
    MusicRoad* road = p.MusicRoad.Get();
    if (!road) throw engine::EngineError("the level has no road");
    Character* carrier =
        Halden::ComponentBuilder::BuildBind<Character, Moto*, Role*, std::shared_ptr<const RoadSampleData>>(
            carrierObject, moto, role, road->SampleData);
    cache.Character = carrier;

    const float roadLength = road->GetRoadLength();
    const float clipLength = p.FinalClip ? static_cast<float>(p.FinalClip->Length()) : 0.f;
    // Guards the division below. A missing clip counts as length 0, and the negated comparison
    // rejects NaN as well.
    if (!(clipLength > 0.f)) throw engine::EngineError("the level's song clip is empty");
    // Covers the road in exactly the clip's length: a road of 1800 and a clip of 120 give a speed
    // of 15.
    cache.FollowSpeed = roadLength / clipLength;

    // Attached before the carrier is moved to the start point, so the motorbike moves along with
    // it.
    moto->GetTransform().SetParent(&carrierObject->GetTransform(), false);
    ObjectChores::Reset(moto->GetTransform());
    carrierObject->GetTransform().SetPosition(p.StartPoint);

    // Only a loop scene gets the trigger; in other scene types the carrier's PlayerTrigger is not
    // set here.
    if (cache.LoadSceneType == LoadSceneType::LoopScene) {
      engine::SceneObject* trigger = cache.GetLevelCoreSources().PlayerTrigger.Get();
      if (!trigger) throw engine::EngineError("the level core resources have no player trigger");
      engine::SceneObject* made = moto->GetEngine().Clone(*trigger, &carrierObject->GetTransform());
      // Position and scale are set explicitly, so whatever the template held for them does not
      // shift or stretch the trigger on the carrier.
      made->GetTransform().SetLocalPosition(engine::Vec3(0.f));
      made->GetTransform().SetLocalScale(engine::Vec3(1.f));
      carrier->PlayerTrigger = made;
    }
    if (Pet* pet = p.Pet.Get()) {
      // The pet hangs on the motorbike, not on the carrier, so PetOffset is measured from the
      // motorbike.
      pet->GetTransform().SetParent(&moto->GetTransform(), false);
      pet->GetTransform().SetLocalPosition(GameConfig::PetOffset);
    }

    PlayerBoard* board = carrierObject->Add<PlayerBoard>();
    board->Setup();
    cache.PlayerBoard = board;

    // The camera is optional, unlike the road and the motorbike: without one the player is still
    // built. It is switched on last, once it sits under the carrier.
    if (FollowCamera* camera = p.FollowCamera.Get()) {
      camera->Initialize();
      camera->GetTransform().SetParent(&carrierObject->GetTransform(), false);
      ObjectChores::Reset(camera->GetTransform());
      camera->Owner().SetActive(true);
    }
    // Comes after the parts are attached and placed, and gets the same speed that was stored in
    // FollowSpeed.
    carrier->Setup(road->Spline.Get(), roadLength / clipLength, clipLength);
    Finish();
  });
}

void LoadPlayerCommand::Finish() {
  // Cleared before completing, because NoticeComplete may run the following steps inside the call.
  // The block itself stays, with FinalMotor and StartPoint still readable.
  Parameter->Dispose();
  NoticeComplete();
}

}  // namespace Korvane
