// The game's analytics payloads as the store channel's native side receives them: the level
// start and result events over fakes of the level request, the world cache and the save's
// counters; the stored song queues; and the reporting layer's manager, JSON builder and
// ShuShu forwarder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/save/save_services.h"
#include "data/save/save_storage.h"
#include "data/services/game_services.h"
#include "engine/io/json.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/input/level_records.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/pets/pet.h"
#include "platform/ads_analytics/analytics_helper.h"
#include "platform/ads_analytics/report_manager.h"
#include "tests/platform/google_test_support.h"

namespace platform_test {
namespace {

namespace G = Orvex::GoogleTexts;
using Orvex::AnalyticsHelper;
using Orvex::EventLevel;
using Orvex::ObjectArray;

// Points the process-wide sources at fixed answers, plays levels through Start and Result, and
// reads back the texts that device_ recorded for the native side. The game singletons, the save
// data and the reporter's statics outlive a single test, so both SetUp and TearDown reset what one
// test could leave to the next.
class AnalyticsTest : public GoogleTest {
 protected:
  void SetUp() override {
    // The base runs first, because the steps below use the folder that Packaged() names. The
    // tables have to be in place before a test touches the save, which is made from them.
    GoogleTest::SetUp();
    // A new save is made from the bundled tables.
    fs::create_directories(Packaged() / "tables");
    fs::copy_file(fs::path(TONERUN_CONTENT_DIR) / "tables" / "tables.json", Packaged() / "tables" / "tables.json");
    Sdk();
    AnalyticsHelper::ResetForTests();
    Korvane::DataServices::Current() = {};
    // The lambda captures the fixture and reads finished_ when it is called, so a test may still
    // set the count after SetUp has run.
    Korvane::DataServices::Current().TotalFinishLevelTimesSource = [this] { return finished_; };
    Korvane::SaveServices::Current() = {};
    // The same answer is given for whatever index is asked. It comes out again as cur_career_lv 4
    // in the user properties.
    Korvane::SaveServices::Current().PlayerLevelSource = [](int32_t) { return 4; };
    Korvane::SaveDataTool::DataSetNull();
  }
  // Undoes the setup before the base class does its own part. The sources have to go here because
  // the finished-count lambda holds a pointer to this fixture, which is destroyed after the test.
  void TearDown() override {
    Korvane::GameManager::SetInstanceNull();
    Korvane::WorldCache::SetInstanceNull();
    Korvane::SaveDataTool::DataSetNull();
    Korvane::SaveServices::Current() = {};
    Korvane::DataServices::Current() = {};
    AnalyticsHelper::ResetForTests();
    GoogleTest::TearDown();
  }

  // The level request of a level about to start.
  Korvane::GameManager& Request(const std::string& songId,
                                Korvane::StartFromType from = Korvane::StartFromType::MusicList) {
    Korvane::GameManager& request = *Korvane::GameManager::Instance();
    // Just these two fields are written on the shared instance. Anything else a test sets on it,
    // such as IsTutorialLevel, has to be set again for each case that depends on it.
    request.LevelMusicId = songId;
    request.StartFromType = from;
    return request;
  }

  // The payloads of the events named `name`, oldest first.
  std::vector<engine::OrderedJson> Events(std::string_view name) {
    std::vector<engine::OrderedJson> out;
    for (const std::string& text : device_.ArgumentsOf(std::string(G::TrackEvent))) {
      // Parsed into the ordered form so that the members keep the order of the text that was sent.
      // Keys() and the tests of key order depend on that.
      engine::OrderedJson payload = engine::OrderedJson::parse(text);
      if (payload.at("eventName") == name) out.push_back(payload);
    }
    // Returned by value and built anew on each call, so an earlier result does not grow when more
    // events are sent. Callers copy what they need out of the temporary.
    return out;
  }
  std::vector<engine::OrderedJson> UserProperties() {
    std::vector<engine::OrderedJson> out;
    for (const std::string& text : device_.ArgumentsOf(std::string(G::TrackUserProperties)))
      out.push_back(engine::OrderedJson::parse(text));
    return out;
  }
  // Lists the member names in payload order, so that comparing with a vector checks both which
  // keys are there and their sequence.
  static std::vector<std::string> Keys(const engine::OrderedJson& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
  }

  // A level start as the start system reports it.
  void Start(const std::string& songId, Korvane::StartFromType from = Korvane::StartFromType::MusicList) {
    // The request comes first because the reports are given no song of their own. The two reports
    // then follow each other, which leaves the start's user properties as the latest ones when
    // Start returns.
    Request(songId, from);
    AnalyticsHelper::ReportLevelStart();
    AnalyticsHelper::ReportLevelStartUserProperties();
  }
  // Describes a won run; the fields not set here keep their defaults. With 30 ridden of 60 in
  // total the report gives a complete_rate of 0.5.
  static Korvane::SongResultEventReportData Result(const std::string& songId, float ridden, float total) {
    Korvane::SongResultEventReportData data;
    data.MusicId = songId;
    data.CurrentDuration = ridden;
    data.TotalDuration = total;
    data.IsWin = true;
    return data;
  }

  // The finished-level count handed to the reporter. The level id sent is one higher: 9 finished
  // levels make the level being started number 10.
  int finished_ = 0;
};

// Plays one song twice with finished_ fixed at 9. Level events pile up as start, result, start,
// result, so indexes 0 to 3 stand for those four in turn.
TEST_F(AnalyticsTest, TheLevelStartAndResultCarryTheirKeysInOrderAndCountFirstEntries) {
  finished_ = 9;
  Start("song_a");
  AnalyticsHelper::ReportLevelResult(Result("song_a", 30.f, 60.f));
  // Stops the test here if an event is missing, since the lines below index into the list without
  // a check.
  ASSERT_EQ(Events("level").size(), 2u);
  const engine::OrderedJson start = Events("level")[0].at("data");
  EXPECT_EQ(Keys(start), (std::vector<std::string>{"level_id", "level_name", "song_id", "level_status", "loading_time",
                                                   "first_enter", "scene", "played_song_list", "total_new_songs",
                                                   "hard_factor", "finish_times", "sky_box", "level_heart",
                                                   "scene_style", "scene_id"}))
      << "no boss and no pet: none of their keys";
  EXPECT_EQ(start.at("level_id"), 10);
  EXPECT_EQ(start.at("level_status"), "start");
  EXPECT_EQ(start.at("first_enter"), 1);
  EXPECT_EQ(start.at("total_new_songs"), 1);
  EXPECT_EQ(start.at("scene"), "songList");
  EXPECT_EQ(start.at("level_name"), "song_a_Unknown") << "a song the catalogue does not know";
  const engine::OrderedJson result = Events("level")[1].at("data");
  // The result has its own key order and is no extension of the start's list: level_status comes
  // before song_id here and after it in the start.
  EXPECT_EQ(Keys(result), (std::vector<std::string>{"level_id", "level_name", "level_status", "level_time", "scene",
                                                    "song_id", "revive_num", "is_exception", "miss_rate",
                                                    "complete_rate", "played_song_list", "total_new_songs",
                                                    "first_enter", "hard_factor", "finish_times", "sky_box",
                                                    "level_heart", "scene_style", "scene_id"}));
  // Still 1, although the start has already counted this play. The result has to repeat what its
  // own start said and not work it out again from the stored count.
  EXPECT_EQ(result.at("first_enter"), 1);
  EXPECT_EQ(result.at("level_status"), "win");
  EXPECT_DOUBLE_EQ(result.at("complete_rate").get<double>(), 0.5);
  // Starting a level also leaves its id and song in these statics, which are read here after the
  // result has gone out.
  EXPECT_EQ(AnalyticsHelper::GameUiLevelId, 10) << "the in-game UI events name the level being played";
  EXPECT_EQ(AnalyticsHelper::GameUiSongId, "song_a");
  ASSERT_FALSE(UserProperties().empty());
  // Compares the whole object: the latest property report after a result holds the career level
  // and nothing else, whereas after a bare start the latest one can carry the queues.
  EXPECT_EQ(UserProperties().back(), engine::OrderedJson::parse(R"({"cur_career_lv":4})"));

  // The second start of the same song is no first entry and no new song.
  Start("song_a");
  AnalyticsHelper::ReportLevelResult(Result("song_a", 30.f, 60.f));
  EXPECT_EQ(Events("level")[2].at("data").at("first_enter"), 0);
  EXPECT_EQ(Events("level")[2].at("data").at("total_new_songs"), 1);
  EXPECT_EQ(Events("level")[3].at("data").at("first_enter"), 0);
  // Two starts and two results give 2, so a play is counted by the start and not once more by the
  // result.
  EXPECT_EQ(AnalyticsHelper::GetSongPlayCount("song_a"), 2);
}

// Compares the three stored lists as songs are added: play order, text order, and songs picked
// from the song list. The play and select lists stop at 20 entries; the sorted one goes on.
TEST_F(AnalyticsTest, TheQueuesStopAtTwentySongsWhileTheSortedOneSortsAsText) {
  // These ids are already in text order, so both lists read the same. Sorted as numbers they would
  // be 4,30,100, which the check on the sorted list would catch.
  for (const char* id : {"100", "30", "4"}) Start(id);
  EXPECT_EQ(AnalyticsHelper::JoinQueue(AnalyticsHelper::GetPlayQueue()), "100,30,4");
  EXPECT_EQ(AnalyticsHelper::JoinQueue(AnalyticsHelper::GetSortedPlayQueue()), "100,30,4");
  Start("200");
  // As text, 200 falls between 100 and 30 because the character 2 comes before 3. In play order it
  // would stand last.
  EXPECT_EQ(AnalyticsHelper::JoinQueue(AnalyticsHelper::GetSortedPlayQueue()), "100,200,30,4");

  // Sixteen more songs, s5 to s20, join the four already there and fill the play queue to exactly
  // 20.
  for (int i = 5; i <= 20; ++i) Start("s" + std::to_string(i));
  ASSERT_EQ(AnalyticsHelper::GetPlayQueue().size(), 20u);
  const std::string full = AnalyticsHelper::JoinQueue(AnalyticsHelper::GetPlayQueue());
  Start("s21");
  // A full queue turns the newcomer away and does not push out its oldest song, so the joined text
  // stays the same to the letter.
  EXPECT_EQ(AnalyticsHelper::JoinQueue(AnalyticsHelper::GetPlayQueue()), full);
  EXPECT_EQ(AnalyticsHelper::GetSelectQueue().size(), 20u);
  EXPECT_EQ(UserProperties().back().at("play_queue"), full) << "the property repeats the stored text";
  EXPECT_EQ(AnalyticsHelper::GetSortedPlayQueue().size(), 21u);
  // The count of new songs follows all 21 different songs and is not held at the queue's limit of
  // 20.
  EXPECT_EQ(Events("level").back().at("data").at("total_new_songs"), 21);

  // Only a start from the song list adds to the select queue.
  engine::Settings::Stored().DeleteAll();
  Start("x", Korvane::StartFromType::Main);
  EXPECT_TRUE(AnalyticsHelper::GetSelectQueue().empty());
  // An empty queue leaves its key out of the properties altogether; it is not sent as an empty
  // text.
  EXPECT_FALSE(UserProperties().back().contains("select_queue"));
}

// Runs a start and a result for each case and checks how the ridden time is bounded, how the rate
// is derived from it, and when the tutorial progress is added.
TEST_F(AnalyticsTest, TheResultOfARoadTheTutorialAndTheTestStartType) {
  struct Case {
    const char* name;
    float ridden, total;
    bool tutorial;
    double levelTime, completeRate;
    const char* label;  // the tutorial progress, or null for no such key
  };
  // Traced by hand: 15 of 60 gives 0.25 and p25, and 36 of 60 gives 0.6 and p75. Riding 90 of 60
  // is held at time 60 and rate 1. A total of 0 gives time and rate 0 with no division by it, and
  // a ridden time that is not a number also counts as 0.
  const std::vector<Case> cases = {
      {"a quarter of the tutorial", 15.f, 60.f, true, 15.0, 0.25, "p25"},
      {"60 % of the tutorial", 36.f, 60.f, true, 36.0, 0.6, "p75"},
      {"ridden past the end", 90.f, 60.f, false, 60.0, 1.0, nullptr},
      {"a road of no length", 5.f, 0.f, false, 0.0, 0.0, nullptr},
      {"not a number", std::nanf(""), 60.f, false, 0.0, 0.0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Korvane::GameManager& request = Request("song_t", Korvane::StartFromType::Test);
    // Set in each pass, because the request may be the instance of the pass before and would keep
    // that case's value.
    request.IsTutorialLevel = c.tutorial;
    AnalyticsHelper::ReportLevelStart();
    Korvane::SongResultEventReportData data = Result("song_t", c.ridden, c.total);
    data.TriggerScene = Korvane::SongEntryScene::unknown;
    AnalyticsHelper::ReportLevelResult(data);
    // Each pass adds a start and then a result, so the entry before the last is this pass's start
    // and the last is its result.
    EXPECT_EQ(Events("level").rbegin()[1].at("data").at("scene"), "unknown") << "the test start type";
    const engine::OrderedJson result = Events("level").back().at("data");
    // The inputs are floats, so 36 of 60 need not come out as exactly the double 0.6. The
    // tolerance takes up that rounding.
    EXPECT_NEAR(result.at("level_time").get<double>(), c.levelTime, 1e-6);
    EXPECT_NEAR(result.at("complete_rate").get<double>(), c.completeRate, 1e-6);
    if (c.label) EXPECT_EQ(result.at(std::string(AnalyticsHelper::TutorialProgressKey)), c.label);
    else EXPECT_FALSE(result.contains(std::string(AnalyticsHelper::TutorialProgressKey)));
  }
  EXPECT_EQ(AnalyticsHelper::TutorialProgressKey.size(), 13u);
}

// Starts one song first with a boss and then with a pet, to show that each group of keys depends
// on the object in the world cache.
TEST_F(AnalyticsTest, BossAndPetKeysComeOnlyWithABossOrAPet) {
  Korvane::WorldCache& cache = *Korvane::WorldCache::Instance();
  engine::SceneObject* bossObject = engine::CreateObject("Boss");
  auto* boss = bossObject->Add<Korvane::Boss>();
  auto* board = bossObject->Add<Korvane::BossBlackboard>();
  // The maximum is 5 while the current hit points are left as created. The result below reads them
  // as 0 and so reports the boss as killed.
  board->MaxHp = 5;
  boss->Blackboard = board;
  cache.Boss = boss;
  cache.BossId = 3;
  AnalyticsHelper::BossAttackTime = 1.5f;
  AnalyticsHelper::BossAppearTime = 0.25f;
  AnalyticsHelper::BossDisappearTime = 0.75f;
  Start("song_b");
  const engine::OrderedJson start = Events("level").back().at("data");
  const std::vector<std::string> keys = Keys(start);
  // The boss keys form one block behind the common ones, so the last six keys are compared, in
  // order.
  EXPECT_EQ(std::vector<std::string>(keys.end() - 6, keys.end()),
            (std::vector<std::string>{"boss_level_id", "boss_attack_time", "boss_max_hp", "boss_hp", "boss_appear_time",
                                      "boss_disappear_time"}));
  EXPECT_EQ(start.at("boss_level_id"), 3);
  EXPECT_EQ(start.at("boss_max_hp"), 5);
  AnalyticsHelper::ReportLevelResult(Result("song_b", 10.f, 60.f));
  EXPECT_EQ(Events("level").back().at("data").at("kill_boss"), 1) << "a boss at 0 hit points is no longer alive";
  // The appear time belongs to the start event; the result reports kill_boss but leaves this key
  // out.
  EXPECT_FALSE(Events("level").back().at("data").contains("boss_appear_time"));

  // The boss pointer alone is cleared and BossId stays 3. That boss_level_id is gone from the next
  // start shows that the pointer decides, not the id.
  cache.Boss = nullptr;
  auto* pet = engine::CreateObject("Pet")->Add<Korvane::Pet>();
  pet->PetId = 7;
  cache.Pet = pet;
  Start("song_b");
  const engine::OrderedJson withPet = Events("level").back().at("data");
  EXPECT_EQ(Keys(withPet).back(), "pet_id");
  EXPECT_EQ(withPet.at("pet_id"), 7);
  EXPECT_FALSE(withPet.contains("boss_level_id"));
}

// Checks two ways through the manager: an event whose name is the enum member's own name, and user
// properties whose keys are put into lower case.
TEST_F(AnalyticsTest, TheReportManagerSendsByItsOwnNamesAndLowerCasesPropertyKeys) {
  Orvex::ReportManager::Instance().ReportData(Orvex::ReportEventType::ue, ObjectArray{"a", 1, "b"});
  ASSERT_EQ(Events("ue").size(), 1u);
  EXPECT_EQ(Events("ue")[0].at("data"), engine::OrderedJson::parse(R"({"a":1})")) << "the unpaired b is dropped";
  // This level stands beside data in the report, not inside it. The call above passes no level, so
  // 10 is what the manager fills in.
  EXPECT_EQ(Events("ue")[0].at("level"), 10);

  Orvex::ReportManager::Instance().SetUserDataDictionary({{"Coins", 40}, {"BestSong", "x"}});
  ASSERT_FALSE(UserProperties().empty());
  EXPECT_EQ(UserProperties().back(), engine::OrderedJson::parse(R"({"bestsong":"x","coins":40})"));
}

// Compares the built texts with literal JSON. The full report wraps the data in eventName, data
// and level; the data form returns the inner object alone.
TEST(ReportDataCreatorTest, BuildsTheReportAndTheDataObject) {
  Orvex::ReportDataCreator creator;
  struct Case {
    const char* name;
    std::string json;
    const char* expected;
  };
  // The texts are built while the table is being filled, all by one creator. A field of blanks
  // yields an empty data object and its value 5 is dropped. The key t is given twice: the later
  // false wins but stays in the first place. The value 1 shifted by 40 needs more than 32 bits and
  // must come out whole as 1099511627776.
  const std::vector<Case> cases = {
      {"pairs, unpaired key dropped", creator.CreateReportJson("ev", ObjectArray{"a", 1, "b"}, EventLevel::Level_3),
       R"({"eventName":"ev","data":{"a":1},"level":3})"},
      {"blank field", creator.CreateReportJson("ev", "  ", 5, EventLevel::Level_0),
       R"({"eventName":"ev","data":{},"level":0})"},
      {"a float as written", creator.CreateReportJson("ev", "f", 0.1f, EventLevel::Level_10),
       R"({"eventName":"ev","data":{"f":0.1},"level":10})"},
      {"data form without the level", creator.CreateDataReportJson("k", std::string("v"), EventLevel::Level_5),
       R"({"k":"v"})"},
      {"typed pair values",
       creator.CreateDataReportJson(ObjectArray{"t", true, "d", 2.5, "l", int64_t{1} << 40, "t", false},
                                    EventLevel::Level_1),
       R"({"t":false,"d":2.5,"l":1099511627776})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::OrderedJson::parse(c.json), engine::OrderedJson::parse(c.expected));
    // Comparing texts also pins how values are written: the float 0.1f must read 0.1, not the
    // longer decimal it becomes when widened to double.
    EXPECT_EQ(c.json, engine::OrderedJson::parse(c.expected).dump()) << "members in their order";
  }
}

// Turns each call into one line with the event, the field, a word for the overload used, the value
// and the level number. The word shows which form ShuShu picked, which the value alone could not
// tell.
class RecordingCaller final : public Orvex::IShuShuDotEventCaller {
 public:
  void ShuShuDotEvent(const std::string& e, const std::string& d, const Orvex::OptText& v, EventLevel l) override {
    // A missing text is written as null, which keeps it apart from an empty one in the recorded
    // line.
    calls.push_back(e + " " + d + " text " + v.value_or("null") + " " + std::to_string(static_cast<int>(l)));
  }
  void ShuShuDotEvent(const std::string& e, const std::string& d, float v, EventLevel l) override {
    calls.push_back(e + " " + d + " float " + std::to_string(v) + " " + std::to_string(static_cast<int>(l)));
  }
  void ShuShuDotEvent(const std::string& e, const std::string& d, int v, EventLevel l) override {
    calls.push_back(e + " " + d + " int " + std::to_string(v) + " " + std::to_string(static_cast<int>(l)));
  }
  void ShuShuDotEvent(const std::string& e, const ObjectArray& values, EventLevel l) override {
    // Records how many values came, not what they are: the array of a and 1 is written as 2.
    calls.push_back(e + " array " + std::to_string(values.size()) + " " + std::to_string(static_cast<int>(l)));
  }
  std::vector<std::string> calls;
};

// An empty text is replaced by the int 1 and its level 7 by 0. A missing text is a different case:
// it is passed on as missing and keeps its level 2.
TEST(ShuShuTest, ForwardsEachFormAndSendsAnEmptyTextAsOneAtLevelZero) {
  RecordingCaller caller;
  Orvex::ShuShu shushu(&caller);
  shushu.DotEvent("e", "f", Orvex::OptText(""), EventLevel::Level_7);
  shushu.DotEvent("e", "f", Orvex::OptText("x"), EventLevel::Level_7);
  shushu.DotEvent("e", "f", Orvex::OptText(), EventLevel::Level_2);
  shushu.DotEvent("e", "f", 3, EventLevel::Level_4);
  shushu.DotEvent("e", ObjectArray{"a", 1}, EventLevel::Level_5);
  EXPECT_EQ(caller.calls, (std::vector<std::string>{"e f int 1 0", "e f text x 7", "e f text null 2", "e f int 3 4",
                                                    "e array 2 5"}));
  Orvex::ShuShu none(nullptr);
  none.DotEvent("e", "f", Orvex::OptText(""), EventLevel::Level_7);  // no caller: nothing, no crash
}

}  // namespace
}  // namespace platform_test

namespace platform_test {
namespace {

// Stored counts at the largest int32 are held there by a level start, not wrapped negative.
TEST_F(AnalyticsTest, CountsAtTheirLargestAreHeldThereByALevelStart) {
  finished_ = std::numeric_limits<int32_t>::max();
  // Writes the stored count directly, so that the next start is the one that would go past the
  // limit.
  AnalyticsHelper::SetSongPlayCount("song_a", std::numeric_limits<int32_t>::max());
  Start("song_a");
  EXPECT_EQ(AnalyticsHelper::GetSongPlayCount("song_a"), std::numeric_limits<int32_t>::max());
  // The id is normally the finished count plus one. At 2147483647 that sum does not fit an int32,
  // so the id stays at the limit.
  EXPECT_EQ(Events("level").back().at("data").at("level_id"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Events("level").back().at("data").at("first_enter"), 0);
}

}  // namespace
}  // namespace platform_test
