// The tone workshop: a preloaded pool per tone row with the row's tone kind, the templates of
// the level's tone style (Style1 for any other), rebuilds replacing the whole group, and the
// rows and templates it refuses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/io/log.h"
#include "gameplay/tones/tone_element_workshop.h"
#include "gameplay/tones/tone_pool_object.h"
#include "tests/gameplay/tones_test_support.h"

namespace {

using Korvane::ToneElementWorkShop;
using Korvane::TonePoolObject;
using Korvane::ToneWorkshopError;
namespace EE = Halden::Excel2Json::Export;

// Builds the tone pools through the workshop's single instance and checks them by taking tones
// back out. A build turns the tone rows and the style's templates into pools keyed by row id;
// PoolOf finds one, and TemplateOf borrows a tone from it to learn which template it copies.
// Because the workshop is shared, the pools of one build stand until the next build replaces them,
// so both helpers need a build first. The last test needs no pools: it maps level nodes straight
// to row ids.
class ToneWorkshopTest : public tones_test::ToneLevelTest {
 protected:
  static ToneElementWorkShop& Shop() { return *ToneElementWorkShop::Instance(); }
  static Halden::MonoPool* PoolOf(int32_t rowId) {
    return dynamic_cast<Halden::MonoPool*>(Shop().Pools.GetPool(rowId));
  }
  // The template a row's tones were copied from, told by the copy's name.
  static std::string TemplateOf(int32_t rowId) {
    // Borrows a tone rather than reading the pool, since the copy's name is what tells the
    // template. Giving it back at the end leaves the pool as it was found.
    auto* tone = dynamic_cast<TonePoolObject*>(PoolOf(rowId)->GetObjectFromPool());
    std::string name = tone->Owner().Name();
    tone->RecycleToPool();
    return name;
  }
};

TEST_F(ToneWorkshopTest, EveryRowGetsAPreloadedPoolOfItsKind) {
  Shop().BuildPools(toneTemplates_, EE::EnumToneStyle::Style2);
  struct Expect {
    int32_t row;
    const char* kind;
  };
  // Rows 4 and 5 share a kind, so the class check cannot tell them apart; the name check in the
  // loop does.
  const Expect expected[] = {{1, "Light"}, {2, "Heavy"}, {3, "High"}, {4, "Platform"},
                             {5, "Platform"}, {6, "Obstacle"}, {7, "Rush"}};
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.row);
    const auto& row = Tables().FindTableToneById(e.row);
    Halden::MonoPool* pool = PoolOf(e.row);
    ASSERT_NE(pool, nullptr);
    // Read before a tone is taken out below, while the whole preload is still free.
    EXPECT_EQ(pool->FreeCount(), static_cast<size_t>(row.PreloadCount));
    auto* tone = dynamic_cast<TonePoolObject*>(pool->GetObjectFromPool());
    ASSERT_NE(tone, nullptr);
    // Compares addresses: the tone must point at the table's own row, not at a copy with equal
    // values.
    EXPECT_EQ(tone->Row, &row);
    EXPECT_EQ(tone->Owner().Name(), row.Style2) << "two platform rows, each its own template";
    const std::string kind = e.kind;
    // Rush is the fallthrough, so a kind added to the table above needs its own branch here or it
    // is tested as a rush tone.
    bool matches = kind == "Light"      ? dynamic_cast<Korvane::ToneLightPoolObject*>(tone) != nullptr
                   : kind == "Heavy"    ? dynamic_cast<Korvane::ToneHeavyPoolObject*>(tone) != nullptr
                   : kind == "High"     ? dynamic_cast<Korvane::ToneHighPoolObject*>(tone) != nullptr
                   : kind == "Platform" ? dynamic_cast<Korvane::TonePlatformPoolObject*>(tone) != nullptr
                   : kind == "Obstacle" ? dynamic_cast<Korvane::ToneObstaclePoolObject*>(tone) != nullptr
                                        : dynamic_cast<Korvane::ToneRushPoolObject*>(tone) != nullptr;
    EXPECT_TRUE(matches) << kind;
    EXPECT_FALSE(tone->Listener()->DispatchStateList()[0].IsEnable) << "muted until it appears";
  }
}

TEST_F(ToneWorkshopTest, AnUnknownToneStyleLogsAndUsesStyle1) {
  for (int style : {0, 3}) {
    SCOPED_TRACE(style);
    // A new sink per round, attached for the build alone, so the message for style 0 cannot
    // satisfy the round for style 3.
    auto capture = std::make_shared<engine::CaptureSink>();
    engine::Log::AddSink(capture);
    Shop().BuildPools(toneTemplates_, static_cast<EE::EnumToneStyle>(style));
    engine::Log::RemoveSink(capture);
    EXPECT_TRUE(capture->Contains(engine::LogLevel::Error, "tone style " + std::to_string(style)));
    EXPECT_EQ(TemplateOf(1), Tables().FindTableToneById(1).Style1);
  }
  Shop().BuildPools(toneTemplates_, EE::EnumToneStyle::Style1);
  EXPECT_EQ(TemplateOf(6), Tables().FindTableToneById(6).Style1);
}

TEST_F(ToneWorkshopTest, BuildingAgainReplacesTheWholeGroup) {
  Shop().BuildPools(toneTemplates_, EE::EnumToneStyle::Style1);
  // Generation-checked references: a new pool in reused memory still reads as another pool.
  std::vector<engine::Ref<Halden::MonoPool>> first;
  // Kept in table order, so that index i below means the same row in both builds.
  for (const auto& row : Tables().tone.Data) first.emplace_back(PoolOf(row.Id));
  Shop().BuildPools(toneTemplates_, EE::EnumToneStyle::Style2);
  for (size_t i = 0; i < first.size(); ++i) {
    const int32_t row = Tables().tone.Data[i].Id;
    EXPECT_FALSE(engine::Ref<Halden::MonoPool>(PoolOf(row)) == first[i]) << "row " << row;
  }
  // As many pools as rows: nothing of the first build is left beside the second.
  EXPECT_EQ(Shop().Pools.Pools().size(), Tables().tone.Data.size());
  EXPECT_EQ(TemplateOf(1), Tables().FindTableToneById(1).Style2);
}

TEST_F(ToneWorkshopTest, AMissingTemplateNamesItsRow) {
  Korvane::TemplateDatabase partial;
  // With the light template present, row 1 can be built and the heavy one is the first found
  // missing.
  partial.Add("ToneLight_Style1", *toneTemplates_.Get("ToneLight_Style1"));
  try {
    Shop().BuildPools(partial, EE::EnumToneStyle::Style1);
    FAIL() << "built pools without templates";
  } catch (const ToneWorkshopError& e) {
    EXPECT_NE(std::string(e.what()).find("ToneHeavy_Style1"), std::string::npos) << e.what();
  }
}

TEST_F(ToneWorkshopTest, ARowWithoutToneKindFailsWhenItsPoolMakesATone) {
  // Only the id is set, one past the rows 1 to 7, so the row names no tone kind. Building the pool
  // still succeeds, because the kind is first needed when a tone is made.
  EE::TableTone strange;
  strange.Id = 8;
  Halden::MonoPool* pool = Shop().BuildPool(toneTemplates_.Get("ToneLight_Style1")->Get(), strange);
  EXPECT_TRUE(Shop().Pools.HasPool(8));
  EXPECT_THROW(pool->PreLoad(1), ToneWorkshopError);
  EXPECT_EQ(pool->Count(), 0u);
  // The failed preload did not unregister the pool, so id 8 is still taken.
  EXPECT_THROW(Shop().BuildPool(toneTemplates_.Get("ToneLight_Style1")->Get(), strange),
               Halden::ArgumentError)
      << "one pool per row id";
}

TEST_F(ToneWorkshopTest, EachNodeKindTakesItsRow) {
  using Korvane::ElementNode;
  const engine::Vec3 at{0.f};
  const engine::Quat q = engine::IdentityQuat();
  // Two nodes that differ in the high flag alone, which must be what picks row 4 or row 5.
  auto platform = [&](bool high) {
    return ElementNode(std::make_shared<Korvane::TonePlatformElementData>(at, q, 0.f, 1.f, 1.f, high,
                                                                          false, at, 1.f),
                       0.f, 0.f);
  };
  EXPECT_EQ(ToneElementWorkShop::ToneRowOf(platform(false)), 4);
  EXPECT_EQ(ToneElementWorkShop::ToneRowOf(platform(true)), 5);
  EXPECT_EQ(ToneElementWorkShop::ToneRowOf(
                ElementNode(std::make_shared<Korvane::ToneRushElementData>(at, q, 0.f, 0.f), 0.f, 0.f)),
            7);
  ElementNode strange;
  // A value outside the known element types gives -1, not an exception, so callers have to check
  // for it.
  strange.ElementType = static_cast<Korvane::ElementType>(6);
  EXPECT_EQ(ToneElementWorkShop::ToneRowOf(strange), -1);
}

}  // namespace
