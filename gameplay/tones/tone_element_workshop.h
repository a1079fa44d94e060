#pragma once
// The level's tone pools: one pool of tone objects per row of the tone table, keyed by the
// row's id. The least of the workshop that the ride needs, until the tones' own workshop is
// merged (same names and calls): pools are built one row at a time from a template.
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

  // A pool of copies of the template, each with the tone kind of the row added and initialised
  // with the row; registered in Pools under the row's id.
  Halden::MonoPool* BuildPool(engine::SceneObject* toneTemplate,
                              const Halden::Excel2Json::Export::TableTone& row);

  // The tone row that shows a node: 1 light, 2 heavy, 3 high, 4 platform (5 when high),
  // 6 obstacle, 7 rush; -1 for a kind outside the six.
  static int32_t ToneRowOf(const ElementNode& node);
  // Adds the tone kind of a row id to the object; ToneWorkshopError outside 1..7.
  static TonePoolObject* AddToneComponent(engine::SceneObject& object, int32_t rowId);
};

}  // namespace Korvane
