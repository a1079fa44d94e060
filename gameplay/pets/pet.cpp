#include "gameplay/pets/pet.h"

#include "data/tables/table_helper.h"
#include "engine/assets/catalog.h"
#include "framework/singleton/component_builder.h"

namespace Korvane {

void PetBuilder::BuildPetAsync(int32_t petId, int32_t level, std::function<void(Pet*)> callback,
                               engine::InstanceHandle& handle) {
  const auto& row = Halden::Excel2Json::Export::TableHelper::AllTables().FindTablePetById(petId);
  handle = engine::AssetCatalog::Current().InstantiateAsync(row.Prefab);
  handle.OnCompleted([petId, level, callback = std::move(callback)](const engine::InstanceHandle& h) {
    engine::SceneObject* instance = h.Result();
    if (!instance) return;
    Pet* pet = Halden::ComponentBuilder::BuildBind<Pet>(instance);
    pet->Initialize(petId, level);
    if (callback) callback(pet);
  });
}

}  // namespace Korvane
