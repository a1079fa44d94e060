#pragma once
// The level's tone pools: one pool of tone objects per row of the tone table, keyed by the
// row's id, built from the templates of the level's tone style and preloaded before play.
//
//   ToneElementWorkShop::Instance()->BuildPools(levelCoreSources.ToneDatabase, EnumToneStyle::Style2);
//   auto* tone = dynamic_cast<TonePoolObject*>(
//       ToneElementWorkShop::Instance()->Pools.GetPoolObjectFromPool(ToneElementWorkShop::ToneRowOf(node)));
//
// Rows 1 to 7 give light, heavy, high, platform (4 and 5), obstacle and rush tones. A scene
// singleton: its pools live in the level scene and go with it.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "data/tables/table_rows.h"
#include "framework/pools/mono_pool.h"
#include "framework/pools/pool_group.h"
#include "framework/singleton/singletons.h"
#include "gameplay/chart/element_data.h"
#include "gameplay/effects/template_database.h"

namespace Korvane {

class TonePoolObject;

// A tone row the workshop cannot build: a row id without a tone kind, a missing template.
class ToneWorkshopError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ToneElementWorkShop final : public Halden::MonoSingleton<ToneElementWorkShop> {
 public:
  // Tone table row id -> its pool.
  Halden::PoolGroup<int32_t> Pools;

  // A new pool group with one preloaded pool per tone row, in table order, from the templates
  // of the style (Style1 for a style that is neither, logged). Earlier pools are dropped from
  // the workshop (they stay in the scene until it goes). ToneWorkshopError names the row and
  // the template when the database lacks one.
  void BuildPools(const TemplateDatabase& database,
                  Halden::Excel2Json::Export::EnumToneStyle toneStyle);
  // A pool of copies of the template, each with the tone kind of the row added and initialised
  // with the row; registered in Pools under the row's id. A row id outside 1..7 fails when the
  // pool makes its first tone.
  Halden::MonoPool* BuildPool(engine::SceneObject* toneTemplate,
                              const Halden::Excel2Json::Export::TableTone& row);

  // The template name of the row in the style; Style1 (and an error logged) for another style.
  static const std::string& TemplateName(const Halden::Excel2Json::Export::TableTone& row,
                                         Halden::Excel2Json::Export::EnumToneStyle toneStyle);
  // The tone row that shows a node: 1 light, 2 heavy, 3 high, 4 platform (5 when high),
  // 6 obstacle, 7 rush; -1 for a kind outside the six.
  static int32_t ToneRowOf(const ElementNode& node);
  // Adds the tone kind of a row id to the object; ToneWorkshopError outside 1..7.
  static TonePoolObject* AddToneComponent(engine::SceneObject& object, int32_t rowId);
};

}  // namespace Korvane
