// The remote-configuration holder: defaults when unset, invariant-format parsing, refusals.
#include <algorithm>
#include <map>

#include "tests/data/data_test_support.h"

namespace data_test {
namespace {

using Korvane::ABTest;

// Checks the holder of remote values from its defaults, through loading a JSON document, to the
// user properties it reports. Most cases work on a local holder and compare both the fields and
// the list of refused names that loading returns. The shared instance is a separate object, which
// the inherited fixture clears around each test, so the check that none exists yet depends on that
// reset.
class ABTestTest : public DataTest {};

TEST_F(ABTestTest, UnsetValuesKeepTheirDefaults) {
  ABTest ab;
  // The whole numbers: -1 (unset) but for the few with a value of their own.
  const std::vector<std::pair<const char*, int32_t>> ints = {
      {"rc_continue_light_tone_max_count", ab.rc_continue_light_tone_max_count},
      {"rc_speed_rate", ab.rc_speed_rate},
      {"rc_settle_coin_factor", ab.rc_settle_coin_factor},
      {"rc_boss_hp", ab.rc_boss_hp},
      {"rc_boss_max_hp", ab.rc_boss_max_hp},
      {"rc_close_scene_r5", ab.rc_close_scene_r5},
      {"rc_google_open_rate_us", ab.rc_google_open_rate_us},
      {"rc_rate_us_popup_level", ab.rc_rate_us_popup_level},
      {"rc_local_max_level_num", ab.rc_local_max_level_num},
      {"rc_r6_low_mode", ab.rc_r6_low_mode},
      {"rc_max_heart_in_normal_level", ab.rc_max_heart_in_normal_level},
      {"rc_change_dif_1", ab.rc_change_dif_1},
      {"rc_num_moto_gift_show", ab.rc_num_moto_gift_show},
  };
  for (const auto& [name, value] : ints) EXPECT_EQ(value, -1) << name;
  // These three have defaults other than -1, so a test for -1 does not tell whether they were set.
  EXPECT_EQ(ab.rc_boss_level_factor, 3);
  EXPECT_EQ(ab.rc_inter_show_after, 0);
  EXPECT_EQ(ab.rc_change_dif_2, -2);

  const std::vector<std::pair<const char*, double>> reals = {
      {"rc_light_tone_near_generate_ms_factor", ab.rc_light_tone_near_generate_ms_factor},
      {"rc_boss_appear_normalized", ab.rc_boss_appear_normalized},
      {"rc_boss_appear_normalized_factor", ab.rc_boss_appear_normalized_factor},
      {"rc_boss_appear_normalized_limit", ab.rc_boss_appear_normalized_limit},
      {"rc_boss_disappear_normalized", ab.rc_boss_disappear_normalized},
      {"rc_boss_disappear_normalized_factor", ab.rc_boss_disappear_normalized_factor},
      {"rc_boss_disappear_normalized_limit", ab.rc_boss_disappear_normalized_limit},
      {"rc_boss_hp_factor", ab.rc_boss_hp_factor},
      {"rc_splash_hard_obstacle_factor", ab.rc_splash_hard_obstacle_factor},
      {"rc_per_obs_show", ab.rc_per_obs_show},
  };
  for (const auto& [name, value] : reals) EXPECT_EQ(value, -1.0) << name;
  EXPECT_EQ(ab.rc_revival_percent, 0.7f);
  // The single-precision values widened, as the remote configuration's own defaults are.
  EXPECT_EQ(ab.rc_difficulty_add_factor, 0.009999999776482582);
  // 0.02f widened to double is 0.019999999552965164; comparing this field with the literal 0.02
  // would fail.
  EXPECT_EQ(ab.rc_normal_level_max_hard_factor, 0.019999999552965164);
  EXPECT_EQ(ab.rc_boss_level_hard_factor, 0.019999999552965164);

  for (const std::string* text :
       {&ab.rc_top_song_sort_origin, &ab.rc_country, &ab.rc_new_scene_show_type, &ab.rc_is_sr_toturial,
        &ab.rc_difficulty_type, &ab.rc_old_user_moto_gift_is_ignore, &ab.rc_old_user_moto_gift_show})
    EXPECT_EQ(*text, "");

  // The local holder above does not register itself as the shared one; the first call of
  // Instance() creates it, and later calls return the same object, as the country code read back
  // shows.
  EXPECT_FALSE(ABTest::HasInstance());
  ABTest::Instance().rc_country = "BR";
  EXPECT_TRUE(ABTest::HasInstance());
  EXPECT_EQ(ABTest::Instance().rc_country, "BR");
}

TEST_F(ABTestTest, LoadTakesNumbersAndInvariantTextsAndRefusesTheRest) {
  ABTest ab;
  // The first six entries are taken: quoted or bare numbers, an exponent for a real value, and
  // plain text. The next six are refused: a fraction or an overflow for a whole number, a decimal
  // comma, an infinity, and an object where text is expected. The last name is unknown to the
  // holder.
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
  // The refused names, in whatever order the holder declares its values.
  std::vector<std::string> names = refused;
  std::sort(names.begin(), names.end());
  // Six names come back, one for each value that was known but unusable. rc_not_ours is not among
  // them: an unknown name is passed over by Load, while SetValue answers it with false.
  EXPECT_EQ(names, (std::vector<std::string>{"rc_boss_disappear_normalized", "rc_boss_hp", "rc_boss_max_hp",
                                             "rc_country", "rc_local_max_level_num", "rc_rate_us_popup_level"}));
  EXPECT_FALSE(ab.SetValue("rc_not_ours", "1"));
}

TEST_F(ABTestTest, OnlyRemoteValuesAreReadAndEmptyTextsKeepTheCurrentValue) {
  ABTest ab;
  ab.rc_country = "BR";
  // Nothing here counts as refused, though only the last value is taken. An empty text and a null
  // leave the field as it was, so a country set earlier survives.
  const auto refused = ab.Load(engine::Json::parse(R"({
    "rc_is_open_top_song_sort": 5, "rc_ad_newuser_intershow": "3", "rc_country": "", "rc_boss_hp": null,
    "rc_network_check_time": "30"})"));
  EXPECT_TRUE(refused.empty());
  // 5 and "3" would both parse as whole numbers; they stay at -1 because these two fields are not
  // read from the remote document.
  EXPECT_EQ(ab.rc_is_open_top_song_sort, -1);
  EXPECT_EQ(ab.rc_ad_newuser_intershow, -1);
  EXPECT_EQ(ab.rc_country, "BR");
  EXPECT_EQ(ab.rc_boss_hp, -1);
  // This field is text, so "30" is kept as a string and not turned into a number.
  EXPECT_EQ(ab.rc_network_check_time, "30");
}

TEST_F(ABTestTest, UserPropertiesScaleWhereTheyShouldAndLeaveOutTheUnreported) {
  ABTest ab;
  // The first two fractions are reported as percentages: 0.25 becomes 25 and 0.125 becomes 12.5.
  // The revival fraction keeps its default 0.7 and is not multiplied by 100, despite its name.
  ab.rc_free_unlock_music_percent = 0.25f;
  ab.rc_per_obs_show = 0.125;
  ab.rc_speed_rate = 90;
  ab.rc_country = "US";
  // Keyed by property name, so the checks do not depend on the order in which the properties are
  // listed.
  std::map<std::string, engine::Json> sent;
  for (const Korvane::UserProperty& p : ab.UserPropertyValues()) sent[p.key] = p.value;
  EXPECT_NEAR(sent.at("rc_free_unlock_music_percent").get<double>(), 25.0, 1e-5);
  EXPECT_DOUBLE_EQ(sent.at("rc_per_obs_show").get<double>(), 12.5);
  EXPECT_NEAR(sent.at("rc_revival_percent").get<double>(), 0.7, 1e-6);  // sent as it is
  EXPECT_EQ(sent.at("rc_speed_rate").get<int>(), 90);
  EXPECT_EQ(sent.at("rc_country").get<std::string>(), "US");
  // at() above throws for a missing key, so absence is tested with count().
  for (const char* unreported : {"rc_change_dif_1", "rc_change_dif_2", "rc_is_open_top_song_sort",
                                 "rc_boss_disappear_normalized_factorboss", "rc_ad_newuser_intershow"})
    EXPECT_EQ(sent.count(unreported), 0u) << unreported;
  EXPECT_EQ(Korvane::UserPropertyName(Korvane::UserPropertyKey::rc_load_map_id), "rc_load_map_id");
}

}  // namespace
}  // namespace data_test
