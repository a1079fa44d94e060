/*
 * Builds one pool per tone table row and decides which tone kind each row and chart node stands
 * for. BuildPools picks the template by style and hands it to BuildPool, whose factory clones it,
 * adds the row's component and initialises it. ToneRowOf gives the key under which a node's pool
 * is found in Pools, so its numbers have to agree with AddToneComponent.
 */
#include "gameplay/tones/tone_element_workshop.h"

#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "gameplay/tones/tone_pool_object.h"
#include "gameplay/tones/tone_texts.h"

namespace Korvane {

namespace {
using Halden::Excel2Json::Export::EnumToneStyle;
using Halden::Excel2Json::Export::TableHelper;
using Halden::Excel2Json::Export::TableTone;

void LogUnknownStyle(EnumToneStyle toneStyle) {
  engine::Log::Error(ToneTexts::UNKNOWN_STYLE, static_cast<int32_t>(toneStyle),
                     ": the Style1 tones are used");
}
}  // namespace

void ToneElementWorkShop::BuildPools(const TemplateDatabase& database, EnumToneStyle toneStyle) {
  Pools = {};
  if (toneStyle != EnumToneStyle::Style1 && toneStyle != EnumToneStyle::Style2) {
    LogUnknownStyle(toneStyle);  // once for the whole build
    // Replacing the style here keeps TemplateName from logging the same error again for each row.
    toneStyle = EnumToneStyle::Style1;
  }
  for (const TableTone& row : TableHelper::AllTables().tone.Data) {
    const std::string& name = TemplateName(row, toneStyle);
    engine::SceneObject* toneTemplate = FindTemplate(database, name);
    // A missing template ends the build at this row; pools of earlier rows stay registered in
    // Pools.
    if (!toneTemplate)
      throw ToneWorkshopError(std::string(ToneTexts::MISSING_TEMPLATE) + "\"" + name +
                              "\" for tone row " + std::to_string(row.Id));
    BuildPool(toneTemplate, row)->PreLoad(row.PreloadCount);
  }
}

Halden::MonoPool* ToneElementWorkShop::BuildPool(engine::SceneObject* toneTemplate,
                                                 const TableTone& row) {
  if (!toneTemplate)
    throw ToneWorkshopError(std::string(ToneTexts::MISSING_TEMPLATE) + "for tone row " +
                            std::to_string(row.Id));
  engine::Ref<engine::SceneObject> source(toneTemplate);
  // The factory keeps the row's address, as does each tone it initialises, so the table rows have
  // to outlive the pools.
  const TableTone* rowRef = &row;
  Halden::MonoPool* pool = Halden::MonoPool::BuildPool(
      [source, rowRef]() -> Halden::IMonoPoolObject* {
        engine::SceneObject* live = source.Get();
        // The template may have been destroyed since the pool was built, so each creation checks
        // it again.
        if (!live) throw engine::DeadObjectError(std::string(ToneTexts::MISSING_TEMPLATE) +
                                                 "for tone row " + std::to_string(rowRef->Id));
        engine::SceneObject* copy = live->GetEngine().Clone(*live);
        TonePoolObject* tone = nullptr;
        try {
          tone = AddToneComponent(*copy, rowRef->Id);
        } catch (...) {
          // Without this, a row id that has no tone kind would leave its bare clone in the scene.
          copy->GetEngine().DestroyImmediate(copy);
          throw;
        }
        tone->Initialize(*rowRef);
        return tone;
      },
      false, ToneTexts::TONE_POOL_NAME);
  Pools.AddPool(row.Id, pool);
  return pool;
}

const std::string& ToneElementWorkShop::TemplateName(const TableTone& row, EnumToneStyle toneStyle) {
  switch (toneStyle) {
    case EnumToneStyle::Style2: return row.Style2;
    case EnumToneStyle::Style1: return row.Style1;
  }
  LogUnknownStyle(toneStyle);
  return row.Style1;
}

int32_t ToneElementWorkShop::ToneRowOf(const ElementNode& node) {
  switch (node.ElementType) {
    case ElementType::ToneLight: return 1;
    case ElementType::ToneHeavy: return 2;
    case ElementType::ToneHigh: return 3;
    // A platform node without data counts as a low one and gives row 4.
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
    // Both platform rows share one component; the jump's height comes from the bound node, not
    // from the row.
    case 4:
    case 5: return object.Add<TonePlatformPoolObject>();
    case 6: return object.Add<ToneObstaclePoolObject>();
    case 7: return object.Add<ToneRushPoolObject>();
    default: break;
  }
  throw ToneWorkshopError(ToneTexts::UNKNOWN_ROW + std::to_string(rowId));
}

}  // namespace Korvane
