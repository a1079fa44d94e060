// The remote-configuration holder: defaults when unset, invariant-format parsing, refusals.
#include "tests/data/data_test_support.h"

namespace data_test {
namespace {

using Korvane::ABTest;

class ABTestTest : public DataTest {};

TEST_F(ABTestTest, UnsetValuesKeepTheirDefaults) {
  ABTest ab;
  EXPECT_EQ(ab.rc_boss_level_factor, 3);
  EXPECT_EQ(ab.rc_speed_rate, -1);
  EXPECT_FLOAT_EQ(ab.rc_boss_appear_normalized, -1.f);
  EXPECT_DOUBLE_EQ(ab.rc_difficulty_add_factor, static_cast<double>(0.01f));
  EXPECT_DOUBLE_EQ(ab.rc_difficulty_add_factor, 0.009999999776482582);
  EXPECT_DOUBLE_EQ(ab.rc_per_obs_show, -1.0);
  EXPECT_EQ(ab.rc_country, "");
  EXPECT_FALSE(ABTest::HasInstance());
  ABTest::Instance().rc_country = "BR";
  EXPECT_TRUE(ABTest::HasInstance());
  EXPECT_EQ(ABTest::Instance().rc_country, "BR");
}

TEST_F(ABTestTest, LoadTakesNumbersAndInvariantTextsAndRefusesTheRest) {
  ABTest ab;
  const auto refused = ab.Load(engine::Json::parse(R"({
    "rc_speed_rate": "90",
    "rc_settle_coin_factor": 450,
    "rc_boss_appear_normalized": "0.2",
    "rc_boss_hp_factor": 0.45,
    "rc_difficulty_add_factor": "1e-2",
    "rc_top_song_sort_origin": "tr_neon_drive|tr_city_lights",
    "rc_boss_max_hp": "9.5",
    "rc_boss_hp": "1,5",
    "rc_rate_us_popup_level": 5.5,
    "rc_local_max_level_num": "99999999999",
    "rc_boss_disappear_normalized": "Infinity",
    "rc_country": {"code": "US"},
    "rc_not_ours": "7"
  })"));
  EXPECT_EQ(ab.rc_speed_rate, 90);
  EXPECT_EQ(ab.rc_settle_coin_factor, 450);
  EXPECT_FLOAT_EQ(ab.rc_boss_appear_normalized, 0.2f);
  EXPECT_FLOAT_EQ(ab.rc_boss_hp_factor, 0.45f);
  EXPECT_DOUBLE_EQ(ab.rc_difficulty_add_factor, 0.01);
  EXPECT_EQ(ab.rc_top_song_sort_origin, "tr_neon_drive|tr_city_lights");
  // Refused: left at their defaults.
  EXPECT_EQ(ab.rc_boss_max_hp, -1);
  EXPECT_EQ(ab.rc_boss_hp, -1);
  EXPECT_EQ(ab.rc_rate_us_popup_level, -1);
  EXPECT_EQ(ab.rc_local_max_level_num, -1);
  EXPECT_FLOAT_EQ(ab.rc_boss_disappear_normalized, -1.f);
  EXPECT_EQ(ab.rc_country, "");
  EXPECT_EQ(refused, (std::vector<std::string>{"rc_boss_disappear_normalized", "rc_boss_hp",
                                               "rc_boss_max_hp", "rc_rate_us_popup_level",
                                               "rc_local_max_level_num", "rc_country"}));
  EXPECT_FALSE(ab.SetValue("rc_not_ours", "1"));
}

}  // namespace
}  // namespace data_test
