#pragma once
// Shared set-up of the chart and road tests: the bundled tables loaded, every static the layout
// reads back at its start, deterministic unique ids and reseeds, straight test roads and charts
// written from (time, key) lists.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/rules/game_config.h"
#include "data/services/ab_test.h"
#include "data/services/game_services.h"
#include "data/tables/table_helper.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/math/guid.h"
#include "engine/math/random.h"
#include "engine/math/seeding.h"
#include "engine/spline/spline.h"
#include "gameplay/chart/element_resolver.h"
#include "gameplay/chart/level_inputs.h"

namespace gameplay_test {

using Halden::Excel2Json::Export::TableHelper;

inline std::string BundledTablesText() {
  return engine::ReadFile(std::string(TONERUN_CONTENT_DIR) + "/tables/tables.json");
}

// Loads a table document (the bundled one by default) as the loaded tables.
inline void LoadTables(const std::string& text = BundledTablesText()) {
  TableHelper::CreateAllTable(text, false);
}

// The bundled tables with the light-tone (row 1) or obstacle (row 6) lane offsets replaced.
inline std::string TablesWithLanes(int toneRow, const std::vector<float>& lanes) {
  engine::OrderedJson doc = engine::json::ParseOrdered(BundledTablesText(), "tables");
  for (auto& row : doc["tone"]["Data"])
    if (row["Id"] == toneRow) row["XOffsetStyle"]["XValue"] = lanes;
  return doc.dump();
}

inline void ResetStatics() {
  Korvane::GameConfig::RestoreStartValues();
  Korvane::ABTest::ClearInstance();
  Korvane::DataServices::Current() = {};
  Korvane::LayoutReport::Reset();
  engine::SetGuidSource(engine::SequentialGuidSource());
  engine::SetSeedSource([] { return 777u; });
  engine::Random::Shared().InitState(0);
}

// Tables loaded, statics at their start values, ids and reseeds deterministic.
class GameplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStatics();
    LoadTables();
  }
  void TearDown() override {
    ResetStatics();
    engine::SetGuidSource(nullptr);
    engine::SetSeedSource(nullptr);
    TableHelper::Unload();
  }
};

// A straight road along +Z from the origin, `length` units long.
inline engine::Spline StraightRoad(float length) {
  engine::Spline road(engine::SplineType::Linear,
                      {engine::SplinePoint(engine::Vec3(0.f)),
                       engine::SplinePoint(engine::Vec3(0.f, 0.f, length))});
  road.SetSampleMode(engine::SplineSampleMode::Uniform);
  road.Rebuild();
  return road;
}

using TimedKeys = std::vector<std::pair<float, std::string>>;

// A chart text of the given nodes, in the given order.
inline std::string ChartText(const TimedKeys& nodes) {
  engine::Json chart = engine::Json::array();
  for (const auto& [time, key] : nodes) chart.push_back({{"time", time}, {"presskey", key}});
  return chart.dump();
}

}  // namespace gameplay_test
