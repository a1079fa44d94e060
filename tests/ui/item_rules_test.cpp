// The items' shared rules: the name cut in UTF-16 units, the buff percent, pet ids.
#include <gtest/gtest.h>

#include <string>

#include "ui/items/item_rules.h"

namespace {

using namespace Korvane;

TEST(ItemRulesTest, NamesAreCutAfterThirtyUnitsNeverInsideASurrogatePair) {
  const std::string thirty(30, 'a');
  const std::string pair = "\xF0\x9F\x8E\xB5";  // one character, two UTF-16 units
  const std::string e = "\xC3\xA9";             // two bytes, one unit
  struct Case {
    std::string name, shown;
  } cases[] = {
      {"", ""},
      {thirty, thirty},
      {thirty + "b", thirty + "..."},
      {std::string(29, 'a') + pair, std::string(29, 'a') + "..."},  // unit 30 opens a pair
      {std::string(28, 'a') + pair, std::string(28, 'a') + pair},    // exactly 30 units
      {std::string(28, 'a') + pair + "b", std::string(28, 'a') + pair + "..."},
      {std::string(30, 'x').replace(0, 1, e), std::string(30, 'x').replace(0, 1, e)},  // units, not bytes
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenName(c.name), c.shown) << c.name;
}

TEST(ItemRulesTest, BuffPercentRoundsToFourDecimalsThenTruncates) {
  struct Case {
    double buff;
    int32_t percent;
  } cases[] = {{0.12, 12}, {0.25, 25}, {0.29, 29}, {0.0, 0}, {0.57, 57}, {0.123, 12}, {1.0, 100}};
  for (const Case& c : cases) EXPECT_EQ(BuffPercent(c.buff), c.percent) << c.buff;
  // The tables hold floats: 0.12f and 0.29f sit just below their decimals.
  EXPECT_EQ(BuffPercent(0.12f), 12);
  EXPECT_EQ(BuffPercent(0.29f), 29);
}

TEST(ItemRulesTest, PetIdsStartAtOne) {
  EXPECT_FALSE(HasPet(-1));
  EXPECT_FALSE(HasPet(0));
  EXPECT_TRUE(HasPet(1));
}

}  // namespace
