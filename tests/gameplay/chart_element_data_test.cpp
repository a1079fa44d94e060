// Element nodes and their data records: the slot of each kind, the spawn keys, and data a node
// cannot carry.
#include <gtest/gtest.h>

#include <memory>

#include "gameplay/chart/element_data.h"

namespace {

using namespace Korvane;

// A record that claims a kind its class does not have.
class Impostor : public BaseToneElementData {
 public:
  Korvane::ElementType kind = Korvane::ElementType::ToneHeavy;
  Korvane::ElementType GetElementType() const override { return kind; }
};

TEST(ElementDataTest, ANodeCarriesItsDataInTheSlotOfItsKind) {
  const engine::Vec3 at(1.f, 2.f, 30.f);
  const engine::Quat turn(1.f, 0.f, 0.f, 0.f);
  const ElementNode light(std::make_shared<ToneLightElementData>(at, turn, 500.f, -1.1f, true, 2.f),
                          500.f, 2.f);
  EXPECT_EQ(light.ElementType, ElementType::ToneLight);
  EXPECT_EQ(light.ZValue, 30.f);
  EXPECT_EQ(light.Time, 500.f);
  EXPECT_EQ(light.YOffset, 2.f);
  ASSERT_TRUE(light.Light);
  EXPECT_TRUE(light.Light->InAir);
  EXPECT_EQ(light.Data(), light.Light.get());
  EXPECT_FALSE(light.Heavy || light.High || light.Platform || light.Obstacle || light.Rush);

  auto platform = std::make_shared<TonePlatformElementData>(at, turn, 100.f, 1200.f, 84.f, true,
                                                            false, engine::Vec3(0.f), 0.f);
  EXPECT_EQ(platform->StartPos, at);
  // The kind given with a spawn key does not choose the slot: the data's own kind does.
  const ElementNode keyed(7.f, ElementType::Obstacle, platform);
  EXPECT_EQ(keyed.ZValue, 7.f);
  EXPECT_EQ(keyed.ElementType, ElementType::Obstacle);
  EXPECT_EQ(keyed.Platform, platform);
  EXPECT_FALSE(keyed.Obstacle);
  EXPECT_EQ(keyed.Time, 0.f);

  // A record made without arguments still knows its kind.
  EXPECT_EQ(ToneLightElementData().GetElementType(), ElementType::ToneLight);
  EXPECT_EQ(ToneLightElementData().Position, Halden::JsonVector3());
}

TEST(ElementDataTest, DataANodeCannotCarry) {
  EXPECT_THROW(ElementNode(nullptr, 0.f, 0.f), ElementDataError);
  // A class that is not its kind's leaves every slot empty.
  const ElementNode odd(std::make_shared<Impostor>(), 0.f, 0.f);
  EXPECT_EQ(odd.ElementType, ElementType::ToneHeavy);
  EXPECT_EQ(odd.Data(), nullptr);
  auto unknown = std::make_shared<Impostor>();
  unknown->kind = static_cast<ElementType>(9);
  EXPECT_THROW(ElementNode(unknown, 0.f, 0.f), ElementDataError);
}

}  // namespace
