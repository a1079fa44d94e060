// The analytics vocabulary goes out letter for letter: spot values, the irregular spellings,
// every member's name and value both ways, and reserved values that can never be sent.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ads_analytics/analytics_vocabulary.h"
#include "platform/sdk/kv_items.h"

namespace {

using namespace Orvex;
using Halden::EnumTraits;

// Walks the enum's own entry table and checks each entry by name, by value, and as a key and a
// value of a bag. A member absent from that table would go unnoticed in the loop, which is why the
// caller states how many there must be.
template <typename E>
void ExpectNamesAndValuesBothWays(size_t members) {
  // The same checks run for ten enums, so the enum's name is added to any failure message.
  SCOPED_TRACE(std::string(EnumTraits<E>::kName));
  std::set<std::string> names;
  std::set<int32_t> values;
  for (const auto& entry : EnumTraits<E>::kEntries) {
    EXPECT_EQ(Halden::EnumParse<E>(entry.name), entry.value) << entry.name;
    EXPECT_EQ(Halden::EnumToString(entry.value), entry.name);
    EXPECT_EQ(KVKey(entry.value).Text(), entry.name) << "a key goes out as its name";
    EXPECT_EQ(KVValue(entry.value).Text(), entry.name) << "a value goes out as its name";
    names.insert(std::string(entry.name));
    values.insert(Halden::EnumValue(entry.value));
  }
  // A set keeps equal names once, so two entries sharing a name among 17 would leave 16 and fail
  // here. The values are checked the same way.
  EXPECT_EQ(names.size(), members) << "no name twice";
  EXPECT_EQ(values.size(), members) << "no value twice";
}

// The numbers count members and are not the highest values: AnalyticsParam has 83 members, yet
// cdn_time has the value 86, because some values are left out. Adding or removing a member means
// changing its count here as well.
TEST(AnalyticsVocabulary, EveryMemberReadsBackByNameAndValue) {
  ExpectNamesAndValuesBothWays<AnalyticsEventId>(17);
  ExpectNamesAndValuesBothWays<AnalyticsParam>(83);
  ExpectNamesAndValuesBothWays<UiEventSource>(15);
  ExpectNamesAndValuesBothWays<LevelEntrySource>(10);
  ExpectNamesAndValuesBothWays<UserPropertyKey>(82);
  ExpectNamesAndValuesBothWays<CurrencyType>(1);
  ExpectNamesAndValuesBothWays<CoinChangeReason>(15);
  ExpectNamesAndValuesBothWays<MotorUnlockReason>(8);
  ExpectNamesAndValuesBothWays<PetUnlockReason>(6);
  ExpectNamesAndValuesBothWays<SkinUnlockReason>(4);
}

// Pins literal numbers and texts, so a renumbered or respelled member fails even though the round
// trip above would still agree with itself. The members auto_ and typename_ end in an underscore
// because the bare words are C++ keywords; the names sent have none. The coin reason rete_us and
// the motor reason rate_us are separate texts, each to be kept as it is.
TEST(AnalyticsVocabulary, SpotValuesAndSpellingsAsTheyGoOut) {
  struct Case {
    int32_t value, expected;
    std::string name, expectedName;
  } cases[] = {
      {Halden::EnumValue(AnalyticsParam::open), 48, Halden::EnumToString(AnalyticsParam::open), "open"},
      {Halden::EnumValue(AnalyticsParam::start), 61, Halden::EnumToString(AnalyticsParam::start), "start"},
      {Halden::EnumValue(AnalyticsParam::win), 62, Halden::EnumToString(AnalyticsParam::win), "win"},
      {Halden::EnumValue(AnalyticsParam::fail), 63, Halden::EnumToString(AnalyticsParam::fail), "fail"},
      {Halden::EnumValue(AnalyticsParam::has_network), 83, Halden::EnumToString(AnalyticsParam::has_network), "has_network"},
      {Halden::EnumValue(AnalyticsParam::cdn_time), 86, Halden::EnumToString(AnalyticsParam::cdn_time), "cdn_time"},
      {Halden::EnumValue(AnalyticsParam::click_btn_home), 55, Halden::EnumToString(AnalyticsParam::click_btn_home), "click_btn_home"},
      {Halden::EnumValue(AnalyticsParam::auto_), 66, Halden::EnumToString(AnalyticsParam::auto_), "auto"},
      {Halden::EnumValue(AnalyticsParam::typename_), 41, Halden::EnumToString(AnalyticsParam::typename_), "typename"},
      {Halden::EnumValue(AnalyticsParam::level_cosume_name), 34, Halden::EnumToString(AnalyticsParam::level_cosume_name), "level_cosume_name"},
      {Halden::EnumValue(UserPropertyKey::none), 55, Halden::EnumToString(UserPropertyKey::none), "none"},
      {Halden::EnumValue(UserPropertyKey::play_queue), 60, Halden::EnumToString(UserPropertyKey::play_queue), "play_queue"},
      {Halden::EnumValue(UserPropertyKey::rc_revival_percent), 82, Halden::EnumToString(UserPropertyKey::rc_revival_percent), "rc_revival_percent"},
      {Halden::EnumValue(UserPropertyKey::rc_is_sr_toturial), 8, Halden::EnumToString(UserPropertyKey::rc_is_sr_toturial), "rc_is_sr_toturial"},
      {Halden::EnumValue(UserPropertyKey::rc_nun_song_num_change), 15, Halden::EnumToString(UserPropertyKey::rc_nun_song_num_change), "rc_nun_song_num_change"},
      {Halden::EnumValue(UserPropertyKey::new_user_contine_song_num), 57, Halden::EnumToString(UserPropertyKey::new_user_contine_song_num), "new_user_contine_song_num"},
      {Halden::EnumValue(CoinChangeReason::rete_us), 14, Halden::EnumToString(CoinChangeReason::rete_us), "rete_us"},
      {Halden::EnumValue(MotorUnlockReason::rate_us), 7, Halden::EnumToString(MotorUnlockReason::rate_us), "rate_us"},
      {Halden::EnumValue(AnalyticsEventId::cdn), 17, Halden::EnumToString(AnalyticsEventId::cdn), "cdn"},
      {Halden::EnumValue(AnalyticsEventId::entry_recommend_fail), 6, Halden::EnumToString(AnalyticsEventId::entry_recommend_fail), "entry_recommend_fail"},
      {Halden::EnumValue(UiEventSource::game), 5, Halden::EnumToString(UiEventSource::game), "game"},
      {Halden::EnumValue(LevelEntrySource::random_old), 9, Halden::EnumToString(LevelEntrySource::random_old), "random_old"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value, c.expected) << c.expectedName;
    EXPECT_EQ(c.name, c.expectedName);
  }
}

// Reserved values are gaps in the numbering. They are made by casts here, as no member exists for
// them, and they have to be refused as a key and as a value alike.
TEST(AnalyticsVocabulary, AReservedValueHasNoNameAndIsNeverPutInABag) {
  const AnalyticsEventId reservedEvent = static_cast<AnalyticsEventId>(5);
  const UiEventSource reservedScene = static_cast<UiEventSource>(4);
  const UserPropertyKey reservedProperty = static_cast<UserPropertyKey>(59);
  EXPECT_FALSE(Halden::EnumIsDefined(reservedEvent));
  EXPECT_FALSE(Halden::EnumIsDefined(reservedProperty));
  // The four values lie between open at 48 and click_btn_home at 55. Making the key already
  // throws, so such a value fails before any bag is involved.
  for (int32_t v : {51, 52, 53, 54}) {
    const auto reserved = static_cast<AnalyticsParam>(v);
    EXPECT_FALSE(Halden::EnumIsDefined(reserved)) << v;
    EXPECT_THROW(KVKey{reserved}, Halden::ArgumentError) << v;
  }
  KVItems items;
  // The key scene is valid and the value is not; the next line turns this round, with a reserved
  // key and the plain value 1.
  EXPECT_THROW(items.Add(AnalyticsParam::scene, reservedScene), Halden::ArgumentError);
  EXPECT_THROW(items.Add(reservedProperty, 1), Halden::ArgumentError);
  // Both calls threw, and neither left anything behind: a refused item must not stay in the bag
  // half added.
  EXPECT_TRUE(items.Empty());
}

}  // namespace
