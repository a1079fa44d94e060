// The game's console commands over the bundled tables, songs and a fresh save: the style and
// obstacle switches, the weights (clamped and stored as fractions), the song list, unlocking,
// coins, the prefix rules, malformed arguments, and lines typed while logged out.
#include <gtest/gtest.h>

#include "console/cheat_engine.h"
#include "console/console_texts.h"
#include "data/save/save_data.h"
#include "data/save/save_storage.h"
#include "data/services/game_services.h"
#include "data/tables/table_helper.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/world/load_core_sources_command.h"
#include "tests/console/console_support.h"

namespace {

using namespace Korvane;
using Halden::BoolPrefKey;
using Halden::FloatPrefKey;
using Halden::LocalSettings;
namespace T = ConsoleTexts;

// Gives each test a logged-in console over loaded tables, songs and save. Most of what it sets up
// is global, so TearDown has to undo it or it would leak into the next test.
class CheatEngineTest : public console_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
    DataServices::Current().BuildChannelSource = [] { return AppChannel::Tez; };
    // The song content and the hooks above must be in place before LoadNow, which loads at once.
    LoadCoreSourcesCommand::SetSongContent(SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR));
    LoadCoreSourcesCommand::LoadNow();
    // Drops a console left from before, so that Instance() hands out one without old messages or
    // log-in state.
    CheatEngine::SetInstanceNull();
    console = CheatEngine::Instance();
    // Counts as logged in; without it a typed line is taken as a password attempt instead of a
    // command.
    console->IsPass = true;
  }
  void TearDown() override {
    // The console goes first and the base fixture last, the reverse of the set-up.
    CheatEngine::SetInstanceNull();
    SaveDataTool::DataSetNull();
    LoadCoreSourcesCommand::ResetLoaded();
    LoadCoreSourcesCommand::SetSongContent(std::nullopt);
    DataServices::Current() = {};
    Halden::Excel2Json::Export::TableHelper::Unload();
    ConsoleTest::TearDown();
  }
  // The messages a line added beyond its echo.
  std::vector<std::string> Run(const std::string& line) {
    // The count before the call marks where this line's messages begin, so earlier lines in the
    // same test do not show up in the result.
    const size_t before = console->ConsoleMessages.size();
    console->MessageInput(line);
    std::vector<std::string> out;
    for (size_t i = before; i < console->ConsoleMessages.size(); ++i)
      if (console->ConsoleMessages[i].Type != ConsoleMessageType::Input) out.push_back(console->ConsoleMessages[i].Content);
    return out;
  }

  CheatEngine* console = nullptr;
};

// Each case types a percentage and checks both the reported whole number and the stored fraction:
// 150 is held at 100 and stored as 1, -5 becomes 0, and 33 is stored as 0.33. Spaces around the
// number are accepted.
TEST_F(CheatEngineTest, TheWeightsAreClampedToWholePercentagesAndStoredAsFractions) {
  struct Case {
    std::string line;
    FloatPrefKey key;
    float stored;
    std::string reported;
  };
  const std::string count(T::ObstacleCountWeight), both(T::ObstacleDoubleSideWeight);
  // The order matters: the status check after the loop expects the last value of each weight, 40
  // and 75.
  for (const Case& c : {Case{count + "150", FloatPrefKey::DynamicObstacleCountWeight, 1.f, "100"},
                        Case{count + "-5", FloatPrefKey::DynamicObstacleCountWeight, 0.f, "0"},
                        Case{count + "33", FloatPrefKey::DynamicObstacleCountWeight, 0.33f, "33"},
                        Case{count + " 40 ", FloatPrefKey::DynamicObstacleCountWeight, 0.4f, "40"},
                        Case{both + "75", FloatPrefKey::DynamicObstacleDoubleSideWeight, 0.75f, "75"}}) {
    SCOPED_TRACE(c.line);
    const auto said = Run(c.line);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(c.reported), std::string::npos) << said[0];
    EXPECT_FLOAT_EQ(LocalSettings::GetFloat(c.key), c.stored);
    // The test never saves by itself, so a clean state shows that the command did.
    EXPECT_FALSE(engine::Settings::Stored().HasUnsavedChanges()) << "written to disk at once";
  }
  // The status reads them back as percentages.
  const auto status = Run(std::string(T::ObstacleStatus));
  // An assertion that stops the test, because the lines at 2 and 3 are indexed next.
  ASSERT_EQ(status.size(), 4u);
  EXPECT_NE(status[2].find("40"), std::string::npos) << status[2];
  EXPECT_NE(status[3].find("75"), std::string::npos) << status[3];
}

// Covers two kinds of refusal: a bad weight is ignored without a message, while a bad coin amount
// answers with one line giving the reason. The balance and the weight are compared at the end,
// after all the bad lines.
TEST_F(CheatEngineTest, MalformedArgumentsChangeNothing) {
  const int32_t coins = SaveData::Coin();
  const std::string add(T::AddCoins), count(T::ObstacleCountWeight);
  // A known start value, so that the last check can tell an untouched weight from one reset or
  // clamped.
  LocalSettings::SetFloat(FloatPrefKey::DynamicObstacleCountWeight, 0.2f, true);
  // One argument is no number at all, the other is too large for 32 bits; the second must not be
  // clamped to 100 as 150 is.
  for (const std::string& line : {count + "lots", count + "99999999999"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(Run(line).empty());
  }
  // A refused number of coins says why.
  const std::pair<std::string, std::string> refused[] = {
      {add + "abc", "Coins unchanged: \"abc\" is not a whole number"},
      {add + "12abc", "Coins unchanged: \"12abc\" is not a whole number"},
      {add + "", "Coins unchanged: \"\" is not a whole number"},
      {add + "1.5", "Coins unchanged: \"1.5\" is not a whole number"},
      {add + "2147483648", "Coins unchanged: \"2147483648\" is beyond a whole number of 32 bits"},
  };
  for (const auto& [line, said] : refused) {
    SCOPED_TRACE(line);
    const auto messages = Run(line);
    ASSERT_EQ(messages.size(), 1u);
    // Compares only the start of the message, so text after the reason is allowed. 2147483648 is
    // one more than the largest 32-bit value and gets a reason of its own.
    EXPECT_EQ(messages[0].rfind(said, 0), 0u) << messages[0];
  }
  EXPECT_EQ(SaveData::Coin(), coins);
  EXPECT_FLOAT_EQ(LocalSettings::GetFloat(FloatPrefKey::DynamicObstacleCountWeight), 0.2f);
}

// Walks one balance through both limits, so each step depends on the one before: start, start +
// 500, 0, 2147483647, 0 and at last 7.
TEST_F(CheatEngineTest, CoinsAreAddedAndTakenNeverBelowZero) {
  const std::string add(T::AddCoins);
  // The balance of a fresh save is read, not assumed, and the expected texts are built from it.
  const int32_t start = SaveData::Coin();
  ASSERT_EQ(Run(add + "500"), std::vector<std::string>{"Coins " + std::to_string(start) + " -> " +
                                                        std::to_string(start + 500) + " (+500)"});
  EXPECT_EQ(SaveData::Coin(), start + 500);
  // What really changed, not what was asked: a payment is held at the balance, and nothing
  // changes at the limits.
  ASSERT_EQ(Run(add + "-2147483648"),
            std::vector<std::string>{"Coins " + std::to_string(start + 500) + " -> 0 (-" +
                                     std::to_string(start + 500) + ", held within 0 to 2147483647)"});
  EXPECT_EQ(SaveData::Coin(), 0);
  EXPECT_EQ(Run(add + "-5"), std::vector<std::string>{"Coins unchanged at 0 (none to take)"});
  // From 0 this reaches the upper limit exactly; the same line again then has nothing to add.
  ASSERT_EQ(Run(add + "2147483647").size(), 1u);
  EXPECT_EQ(Run(add + "2147483647"), std::vector<std::string>{"Coins unchanged at 2147483647 (the most a player holds)"});
  ASSERT_EQ(Run(add + "-2147483647").size(), 1u);
  EXPECT_EQ(SaveData::Coin(), 0);
  // The prefix twice: both occurrences go before the number is read.
  const auto said = Run(add + "7" + add);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(SaveData::Coin(), 7);
}

// The list must match ValidMusic entry by entry, name, separator and id, with one message per
// song. Unlocking is tried with an unknown id, then a locked one, then for all songs.
TEST_F(CheatEngineTest, TheSongListIsTheCatalogueInOrderAndUnlockingNeedsAKnownId) {
  const auto listed = Run(std::string(T::ListSongs));
  const auto& valid = MusicCenter::Instance()->ValidMusic;
  ASSERT_FALSE(valid.empty());
  ASSERT_EQ(listed.size(), valid.size());
  for (size_t i = 0; i < valid.size(); ++i)
    EXPECT_EQ(listed[i], valid[i].musicName + std::string(T::SongSeparator) + valid[i].musicId);

  // Finds the first listed song that has a save record and is still locked. The empty result means
  // there is none, and the assertion below stops the test there.
  const std::string locked = [&] {
    for (const MusicInfo& m : valid)
      if (SaveData::HasMusicData(m.musicId) && !SaveData::FindMusicData(m.musicId).IsUnlock) return m.musicId;
    return std::string();
  }();
  ASSERT_FALSE(locked.empty()) << "a fresh save has a locked song";
  // An unknown id gives no message at all, where a real unlock gives one that names the id.
  EXPECT_TRUE(Run(std::string(T::UnlockSong) + "no_such_song").empty());
  const auto said = Run(std::string(T::UnlockSong) + locked);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find(locked), std::string::npos);
  EXPECT_TRUE(SaveData::FindMusicData(locked).IsUnlock);

  Run(std::string(T::UnlockAllSongs));
  // Goes through the save's own records and not the listed songs, so records outside the list must
  // be unlocked too.
  for (const MusicData& m : SaveData::MusicDataList()) EXPECT_TRUE(m.IsUnlock) << m.MusicId;
}

// Each row holds the whole state expected after its line, and the settings carry over from row to
// row, so the rows cannot be reordered freely. Turning obstacles off in the fifth row, for
// instance, must leave the second style in place.
TEST_F(CheatEngineTest, TheSwitchesAreExactCaseSensitiveLines) {
  struct Case {
    std::string line;
    bool obstacles;
    Halden::StyleType style;
    size_t messages;
  };
  const auto Second = Halden::StyleType::Second, Default = Halden::StyleType::Default;
  const std::vector<Case> cases = {
      {std::string(T::ObstaclesOn), true, Default, 1},
      {"Obstacles on", true, Default, 0},
      {std::string(T::ObstaclesOn) + " ", true, Default, 0},
      {std::string(T::StyleSecond), true, Second, 1},
      {std::string(T::ObstaclesOff), false, Second, 1},
      {std::string(T::StyleDefault), false, Default, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.line + "\"");
    // In the second and third rows the obstacles are on already, so only the missing message shows
    // that the line was not taken as the switch. A trailing space is enough to spoil a switch,
    // unlike the spaces around a weight.
    EXPECT_EQ(Run(c.line).size(), c.messages);
    EXPECT_EQ(LocalSettings::GetBool(BoolPrefKey::DynamicObstacle), c.obstacles);
    EXPECT_EQ(LocalSettings::GetStyleType(Halden::StyleTypeKey::Tone), c.style);
  }
}

// Types a valid command while logged out and checks that no song leaks into the messages and that
// the line is not echoed as input.
TEST_F(CheatEngineTest, LoggedOutAListLineIsAPasswordAttemptAndListsNothing) {
  console->IsPass = false;
  // The password check needs an address; the reserved ending of this host name never resolves, so
  // no real server is asked.
  engine::Settings::Stored().SetString(std::string(T::PasswordUrlSetting), "http://example.invalid/pw");
  const size_t before = console->ConsoleMessages.size();
  console->MessageInput(std::string(T::ListSongs));
  for (size_t i = before; i < console->ConsoleMessages.size(); ++i) {
    EXPECT_EQ(console->ConsoleMessages[i].Content.find(T::SongSeparator), std::string::npos);
    EXPECT_NE(console->ConsoleMessages[i].Type, ConsoleMessageType::Input);
  }
  // The loop above would also pass with no messages at all; this shows that the line was really
  // handled.
  EXPECT_TRUE(console->HasCachePassword()) << "remembered as an attempt";
}

TEST_F(CheatEngineTest, ThePresetsAreNineLinesWithTheStatusUnlockAndListInTheirPlaces) {
  const auto& presets = console->FastOptions();
  // Stops the test on a wrong count, because the indexes below go up to 8.
  ASSERT_EQ(presets.size(), 9u);
  EXPECT_EQ(presets[4], T::ObstacleStatus);
  EXPECT_EQ(presets[5], T::UnlockAllSongs);
  EXPECT_EQ(presets[6], T::ListSongs);
  // The other six presets must not equal a bare switch or prefix. A preset that begins with a
  // prefix and adds an argument still passes.
  for (size_t i : {0u, 1u, 2u, 3u, 7u, 8u}) {
    for (std::string_view exact : {T::StyleDefault, T::StyleSecond, T::ObstaclesOn, T::ObstaclesOff, T::ObstacleStatus,
                                   T::UnlockAllSongs, T::ListSongs, T::ObstacleCountWeight, T::ObstacleDoubleSideWeight,
                                   T::UnlockSong, T::AddCoins})
      EXPECT_NE(presets[i], exact);
  }
  // Compares addresses: a second call must hand out the same list, not a new one.
  EXPECT_EQ(&console->FastOptions(), &presets) << "filled once";
}

// Three calls cover an error with a fallback, an error without one and an empty action. None may
// throw out of SafeInvoke, and only the first may raise the counter, hence 1.
TEST_F(CheatEngineTest, SafeInvokeSwallowsTheErrorAndRunsTheFallback) {
  int fallbacks = 0;
  CheatEngine::SafeInvoke([] { throw std::invalid_argument("bad"); }, [&] { ++fallbacks; });
  CheatEngine::SafeInvoke([] { throw std::out_of_range("far"); });
  CheatEngine::SafeInvoke({});
  EXPECT_EQ(fallbacks, 1);
  // Both copies of the prefix go, the one in front and the one behind the 5, which is what lets a
  // doubled coin prefix still be read as a number.
  EXPECT_EQ(RemovePrefixEverywhere("coins add 5coins add ", "coins add "), "5");
}

}  // namespace
