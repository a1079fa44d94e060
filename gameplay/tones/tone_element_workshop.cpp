#include "gameplay/tones/tone_element_workshop.h"

#include "engine/core/engine.h"
#include "gameplay/tones/tone_pool_object.h"

namespace Korvane {

using Halden::Excel2Json::Export::TableTone;

Halden::MonoPool* ToneElementWorkShop::BuildPool(engine::SceneObject* toneTemplate,
                                                 const TableTone& row) {
  if (!toneTemplate) throw ToneWorkshopError("no tone template for tone row " + std::to_string(row.Id));
  engine::Ref<engine::SceneObject> source(toneTemplate);
  const TableTone* rowRef = &row;
  Halden::MonoPool* pool = Halden::MonoPool::BuildPool(
      [source, rowRef]() -> Halden::IMonoPoolObject* {
        engine::SceneObject* live = source.Get();
        if (!live)
          throw engine::DeadObjectError("the template of tone row " + std::to_string(rowRef->Id) +
                                        " is gone");
        engine::SceneObject* copy = live->GetEngine().Clone(*live);
        TonePoolObject* tone = nullptr;
        try {
          tone = AddToneComponent(*copy, rowRef->Id);
        } catch (...) {
          copy->GetEngine().DestroyImmediate(copy);
          throw;
        }
        tone->Initialize(*rowRef);
        return tone;
      },
      false, "TonePool");
  Pools.AddPool(row.Id, pool);
  return pool;
}

int32_t ToneElementWorkShop::ToneRowOf(const ElementNode& node) {
  switch (node.ElementType) {
    case ElementType::ToneLight: return 1;
    case ElementType::ToneHeavy: return 2;
    case ElementType::ToneHigh: return 3;
    case ElementType::TonePlatform: return node.Platform && node.Platform->IsHigh ? 5 : 4;
    case ElementType::Obstacle: return 6;
    case ElementType::Rush: return 7;
  }
  return -1;
}

TonePoolObject* ToneElementWorkShop::AddToneComponent(engine::SceneObject& object, int32_t rowId) {
  switch (rowId) {
    case 1: return object.Add<ToneLightPoolObject>();
    case 2: return object.Add<ToneHeavyPoolObject>();
    case 3: return object.Add<ToneHighPoolObject>();
    case 4:
    case 5: return object.Add<TonePlatformPoolObject>();
    case 6: return object.Add<ToneObstaclePoolObject>();
    case 7: return object.Add<ToneRushPoolObject>();
    default: break;
  }
  throw ToneWorkshopError("no tone kind for tone row " + std::to_string(rowId));
}

}  // namespace Korvane
