// Localisation: the first run follows the device language once, the stored choice rules after
// that, changing language, placeholders, and the bundled language file.
#include "tests/data/data_test_support.h"

#include <fstream>

#include "data/data_texts.h"
#include "data/localisation/language_manager.h"
#include "engine/io/log.h"
#include "framework/tsv/csv_file.h"

namespace data_test {
namespace {

using namespace Korvane;

constexpr const char* kFile =
    "Key\tNote\tzh-Hans\tzh-Hant\ten\tja\n"
    "1\tgreeting\t你好\t你好（繁）\tHello\tこんにちは\n"
    "2\tlevel\t第{#}关\t第{#}關\tLevel {#} of {#}\t\n"
    "3\ttwo lines\t上\\n下\t上\\n下\tup\\ndown\t\n";

// The manager reads the language file and the stored choice when it is first created, so a test
// sets the device language and the file before it calls Instance(). The small file packaged here
// is the default; a test that needs another packages it under the same name.
class LanguageManagerTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Package(std::string(LanguageTexts::Folder) + "/Language.tsv", kFile);
  }
  void TearDown() override {
    // The instance outlives a test unless it is dropped. The next test would otherwise get a
    // manager that still holds this test's texts and language.
    LanguageManager::ClearToNull();
    DataTest::TearDown();
  }
  // Reads the settings directly rather than asking the manager, so a test can tell the language in
  // use from the one written down. The default of -1 marks a missing entry, because 0 is a real
  // choice: Simplified Chinese.
  int StoredLanguage() {
    return engine::Settings::Stored().GetInt(std::string(LanguageManager::PLAYER_PREFS_KEY), -1);
  }
};

TEST_F(LanguageManagerTest, FirstRunFollowsTheDeviceLanguageOnce) {
  // Must come before the first Instance(), which is where the device language is looked at.
  DeviceFacts::OverrideSystemLanguage(SystemLanguage::ChineseTraditional);
  LanguageManager& manager = LanguageManager::Instance();
  EXPECT_EQ(manager.CurLanguageType(), LanguageType::TraditionalChinese);
  EXPECT_EQ(StoredLanguage(), 1);
  EXPECT_EQ(manager.GetValue(1), "你好（繁）");
  // On disk at once, with the mark.
  engine::Settings onDisk(root_ / "persistent" / "settings.json");
  // A second Settings object opened on the file sees only what has been written out, so a value
  // still held in memory would not pass. The mark of 1 is what keeps later runs from following the
  // device again.
  EXPECT_EQ(onDisk.GetInt(std::string(LanguageManager::PLAYER_PREF_LANGUAGE_FOLLOW_SYSTEM)), 1);

  // A later run on a device switched to Japanese keeps the stored choice.
  LanguageManager::ClearToNull();
  // Clearing the instance plays the part of a restart: the settings stay, only the object goes.
  // Japanese has a column in the file, but on a first run it would give English, so either kind of
  // following would show up as a change from Traditional Chinese.
  DeviceFacts::OverrideSystemLanguage(SystemLanguage::Japanese);
  EXPECT_EQ(LanguageManager::Instance().CurLanguageType(), LanguageType::TraditionalChinese);
}

TEST_F(LanguageManagerTest, DeviceLanguagesMapToTheThreeFirstRunLanguages) {
  struct Case { SystemLanguage device; LanguageType language; };
  // Plain Chinese without a script counts as Simplified. Japanese goes to English even though the
  // file has a Japanese column: the first run picks among three languages only, and the others
  // have to be chosen by the player.
  for (const Case& c : std::vector<Case>{{SystemLanguage::Chinese, LanguageType::SimpleChinese},
                                         {SystemLanguage::ChineseSimplified, LanguageType::SimpleChinese},
                                         {SystemLanguage::ChineseTraditional, LanguageType::TraditionalChinese},
                                         {SystemLanguage::Japanese, LanguageType::English},
                                         {SystemLanguage::Korean, LanguageType::English},
                                         {SystemLanguage::Russian, LanguageType::English},
                                         {SystemLanguage::Unknown, LanguageType::English}}) {
    SCOPED_TRACE(static_cast<int>(c.device));
    // Removes both the stored choice and the follow mark. With either left over, the first case's
    // language would rule all the later ones. The instance is dropped as well, since a living
    // manager would not look at the device again.
    engine::Settings::Stored().DeleteAll();
    LanguageManager::ClearToNull();
    DeviceFacts::OverrideSystemLanguage(c.device);
    EXPECT_EQ(LanguageManager::Instance().CurLanguageType(), c.language);
  }
  // Locale names come in two spellings, with underscore and encoding suffix or as hyphenated tags,
  // and both must be understood. For Chinese the region or script decides: TW and Hant give
  // Traditional, CN gives Simplified, and a bare zh stays plain Chinese. The C locale names no
  // language and gives Unknown.
  EXPECT_EQ(DeviceFacts::LanguageFromLocale("zh_TW.UTF-8"), SystemLanguage::ChineseTraditional);
  EXPECT_EQ(DeviceFacts::LanguageFromLocale("zh-Hant-HK"), SystemLanguage::ChineseTraditional);
  EXPECT_EQ(DeviceFacts::LanguageFromLocale("zh_CN.UTF-8"), SystemLanguage::ChineseSimplified);
  EXPECT_EQ(DeviceFacts::LanguageFromLocale("zh"), SystemLanguage::Chinese);
  EXPECT_EQ(DeviceFacts::LanguageFromLocale("C.UTF-8"), SystemLanguage::Unknown);
  EXPECT_EQ(DeviceFacts::LanguageFromLocale("ja_JP"), SystemLanguage::Japanese);
}

TEST_F(LanguageManagerTest, ChangeLanguageReloadsAndAnnouncesOnlyARealChange) {
  DeviceFacts::OverrideSystemLanguage(SystemLanguage::English);
  LanguageManager& manager = LanguageManager::Instance();
  int changes = 0;
  // The subscription is kept in a local because the handler is to count for the whole test.
  auto sub = LanguageManager::OnLanguageChanged().Subscribe([&] { ++changes; });
  // English is already in use, so this call must not raise the event; listeners may take each
  // event as a reason to refresh.
  manager.ChangeLanguage(LanguageType::English);
  EXPECT_EQ(changes, 0);
  manager.ChangeLanguage(LanguageType::SimpleChinese);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(manager.GetValue(1), "你好");
  EXPECT_EQ(StoredLanguage(), 0);
  // Japanese has a column but not every text: the missing ones show English.
  EXPECT_TRUE(manager.ChangeLanguage(LanguageType::Japanese));
  EXPECT_EQ(manager.GetValue(1), "こんにちは");
  // The fallback works on the whole text before the placeholders are filled. The Japanese cell of
  // key 2 is empty, so the English "Level {#} of {#}" is taken and then gets 3 and 9.
  EXPECT_EQ(manager.GetValueToFormat(2, {"3", "9"}), "Level 3 of 9");
  // Key 3 also falls back to English, and its backslash and n arrive as one real line break.
  EXPECT_EQ(manager.GetValue(3), "up\ndown");
  EXPECT_EQ(changes, 2);
}

TEST_F(LanguageManagerTest, OnlyLanguagesWithTextsAreOfferedAndAnotherIsRefused) {
  DeviceFacts::OverrideSystemLanguage(SystemLanguage::English);
  LanguageManager& manager = LanguageManager::Instance();
  // Russian to Korean have no column at all.
  EXPECT_EQ(manager.OfferedLanguages(),
            (std::vector<LanguageType>{LanguageType::SimpleChinese, LanguageType::TraditionalChinese,
                                       LanguageType::English, LanguageType::Japanese}));
  int changes = 0;
  auto sub = LanguageManager::OnLanguageChanged().Subscribe([&] { ++changes; });
  // Moves away from English first. If a refused change dropped back to the default language, the
  // checks below would see English instead of Simplified Chinese.
  ASSERT_TRUE(manager.ChangeLanguage(LanguageType::SimpleChinese));
  EXPECT_FALSE(manager.ChangeLanguage(LanguageType::Korean));
  EXPECT_EQ(manager.CurLanguageType(), LanguageType::SimpleChinese);
  EXPECT_EQ(manager.GetValue(1), "你好");
  EXPECT_EQ(StoredLanguage(), 0) << "a refused choice is not stored";
  // The one event belongs to the accepted change; the refusal adds none.
  EXPECT_EQ(changes, 1);

  // A column of empty cells is no language either.
  Package(std::string(LanguageTexts::Folder) + "/Language.tsv",
          "Key\tNote\tzh-Hans\tzh-Hant\ten\tja\n1\tx\t你好\t\tHello\t\n");
  // A living manager keeps the texts it has read, so the new file counts only after a fresh start.
  // Its header still names zh-Hant and ja, but no row has a text there, which leaves two languages
  // on offer.
  LanguageManager::ClearToNull();
  EXPECT_EQ(LanguageManager::Instance().OfferedLanguages(),
            (std::vector<LanguageType>{LanguageType::SimpleChinese, LanguageType::English}));
}

TEST_F(LanguageManagerTest, AStoredLanguageTheFileDoesNotOfferReadsAsEnglishAndSaysSo) {
  DeviceFacts::OverrideSystemLanguage(SystemLanguage::English);
  // With the follow mark set, the numbers stored in the loop are taken as the player's choice
  // instead of being replaced by the device language.
  LanguageManager::Instance();  // the first run's follow step is done
  auto log = std::make_shared<engine::CaptureSink>();
  engine::Log::AddSink(log);
  struct Case {
    int stored;
    // Also selects the expected result: a null pointer means the stored language is used as it is,
    // a text means English is used and the warning contains that text.
    const char* said;  // nullptr: nothing
  } cases[] = {
      {3, nullptr},                        // Japanese: offered
      {9, "stored language 9 (Korean)"},   // in the enumeration, no column
      {42, "stored language 42 (no language)"},
      {-1, "stored language -1 (no language)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The order matters: store the number, drop the manager, empty the log, then create the
    // manager that reads the number. An uncleared log could satisfy a case with an earlier
    // warning.
    engine::Settings::Stored().SetInt(std::string(LanguageManager::PLAYER_PREFS_KEY), c.stored);
    LanguageManager::ClearToNull();
    log->Clear();
    LanguageManager& manager = LanguageManager::Instance();
    EXPECT_EQ(manager.CurLanguageType(), c.said ? LanguageType::English : LanguageType::Japanese);
    EXPECT_EQ(manager.GetValue(1), c.said ? "Hello" : "こんにちは");
    if (c.said) {
      EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, c.said));
    }
    // Falling back to English changes only what is shown. A stored 9 is still 9 after the manager
    // has run in English.
    EXPECT_EQ(StoredLanguage(), c.stored) << "the stored choice is left as it is";
  }
  // Sinks are registered with the shared log, so this one is taken out again before the test ends.
  engine::Log::RemoveSink(log);
}

// The gaps differ per language: English lacks key 3, Japanese lacks key 2, and Traditional Chinese
// lacks 2 and 3.
TEST_F(LanguageManagerTest, EachKeyWithoutATextIsReportedOncePerLanguage) {
  DeviceFacts::OverrideSystemLanguage(SystemLanguage::English);
  Package(std::string(LanguageTexts::Folder) + "/Language.tsv",
          "Key\tNote\tzh-Hans\tzh-Hant\ten\tja\n"
          "1\tx\t一\t一\tone\tいち\n"
          "2\tx\t二\t\ttwo\t\n"
          "3\tx\t\t\t\tさん\n");
  auto log = std::make_shared<engine::CaptureSink>();
  // Added before the manager exists, because the gaps of the starting language are reported too
  // and would otherwise be missed.
  engine::Log::AddSink(log);
  LanguageManager& manager = LanguageManager::Instance();
  EXPECT_EQ(manager.GetValue(3), "") << "English has no text to fall back on";
  ASSERT_TRUE(manager.ChangeLanguage(LanguageType::Japanese));
  EXPECT_EQ(manager.GetValue(2), "two");
  ASSERT_TRUE(manager.ChangeLanguage(LanguageType::TraditionalChinese));
  // Traditional Chinese has no text for key 3 and neither has English, so the fallback ends in an
  // empty string.
  EXPECT_EQ(manager.GetValue(3), "");
  // Back and forth: nothing is reported twice.
  ASSERT_TRUE(manager.ChangeLanguage(LanguageType::Japanese));
  // Both languages have been loaded before, so these two changes must add no warning.
  ASSERT_TRUE(manager.ChangeLanguage(LanguageType::English));
  std::vector<std::string> warnings;
  for (const auto& record : log->Records())
    if (record.level == engine::LogLevel::Warning) warnings.push_back(record.message);
  engine::Log::RemoveSink(log);
  // Compares the full list, which checks order and repeats at once. Key 2 is listed for
  // Traditional Chinese although the test never asks for it there, so the report covers the whole
  // file and not just the keys looked up.
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "language: 1 key(s) have no English text: 3",
                          "language: 1 key(s) have no Japanese text and show the English one: 2",
                          "language: 2 key(s) have no TraditionalChinese text and show the English one: 2, 3",
                      }));
}

TEST_F(LanguageManagerTest, FormatFillsSuccessivePlaceholders) {
  DeviceFacts::OverrideSystemLanguage(SystemLanguage::English);
  LanguageManager& manager = LanguageManager::Instance();
  EXPECT_EQ(manager.GetValueToFormat(2, {"3", "9"}), "Level 3 of 9");
  // With too few values the remaining placeholders stay visible in the text.
  EXPECT_EQ(manager.GetValueToFormat(2, {"3"}), "Level 3 of {#}");
  // Surplus values are dropped without an error.
  EXPECT_EQ(manager.GetValueToFormat(2, {"1", "2", "3"}), "Level 1 of 2");
  // An unknown key gives the fallback text whether or not values come with it.
  EXPECT_EQ(manager.GetValueToFormat(999, {"x"}), std::string(LanguageTexts::Fallback));
  EXPECT_EQ(manager.GetValue(999), std::string(LanguageTexts::Fallback));

  using LM = LanguageManager;
  const std::vector<std::string> one = {"ab"};
  EXPECT_EQ(LM::FormatReplace("x%y%z", "%", one), "xaby%z");
  // Text put in is not searched again.
  const std::vector<std::string> tricky = {"%%", "!"};
  // The first % becomes "%%", and the search goes on behind it, so "!" lands on the last %:
  // "%%-!". Searching from the start again would hit the inserted text and give "!%-%".
  EXPECT_EQ(LM::FormatReplace("%-%", "%", tricky), "%%-!");
  EXPECT_EQ(LM::FormatReplace("none", "%", tricky), "none");
}

TEST_F(LanguageManagerTest, BrokenLanguageFilesFailClearly) {
  // SetUp has already packaged a good file, so it has to be deleted to get the missing-file case.
  std::filesystem::remove(root_ / "packaged" / LanguageTexts::Folder / "Language.tsv");
  EXPECT_THROW(LanguageManager::Instance(), engine::IoError);
  // A failed creation leaves no half-built instance behind. The steps below rely on this: each
  // Instance() call tries again with the file packaged just before it.
  EXPECT_FALSE(LanguageManager::HasInstance());

  // Key 1 appears in two rows. The message must say so, as the exception type alone would not tell
  // this from other format errors.
  Package(std::string(LanguageTexts::Folder) + "/Language.tsv", "Key\tNote\ta\tb\tc\n1\tx\ta\tb\tc\n1\ty\ta\tb\tc\n");
  try {
    LanguageManager::Instance();
    FAIL() << "a repeated key was accepted";
  } catch (const engine::FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("twice"), std::string::npos) << e.what();
  }
  // The key column must hold numbers; "abc" is refused.
  Package(std::string(LanguageTexts::Folder) + "/Language.tsv", "Key\tNote\ta\tb\tc\nabc\tx\ta\tb\tc\n");
  EXPECT_THROW(LanguageManager::Instance(), engine::FormatError);

  // A row too short for the chosen language is a broken file, not a text to replace.
  Package(std::string(LanguageTexts::Folder) + "/Language.tsv",
          "Key\tNote\tzh-Hans\tzh-Hant\ten\tja\n1\tx\ta\tb\tc\td\n2\ty\ta\tb\tc\n");
  DeviceFacts::OverrideSystemLanguage(SystemLanguage::English);
  // Key 2 has five cells and key 1 has six. The missing sixth is noticed only when its language is
  // chosen, so starting in English succeeds.
  LanguageManager& manager = LanguageManager::Instance();  // English: every row has its column
  EXPECT_EQ(manager.GetValue(2), "c");
  try {
    manager.ChangeLanguage(LanguageType::Japanese);
    FAIL() << "a row without the Japanese column was accepted";
  } catch (const engine::FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3: key 2 has no Japanese column"), std::string::npos) << e.what();
  }
}

// Every key the game's screens and tables use has its text in the three shipped languages, and
// those three are the languages offered.
TEST_F(LanguageManagerTest, BundledLanguageFileCoversEveryKeyInThreeLanguages) {
  const std::string bytes =
      engine::ReadFile(std::string(TONERUN_CONTENT_DIR) + "/" + std::string(LanguageTexts::Folder) +
                       "/Language.tsv");
  const Halden::DataTable table = Halden::CsvFileReader::ReadAll(bytes, Halden::TextEncoding::Utf8, 1);
  std::map<int, std::vector<std::string>> texts;
  // Indexed by key for the checks below. A key that is not a number, or an empty row, throws here
  // and fails the test.
  for (const auto& row : table.rows) texts[std::stoi(row.at(0))] = row;

  // Kept by hand: a key newly used by a screen has to be added here to be covered. Keys named by
  // the motor and pet tables are collected below and need no entry.
  std::vector<int> keys = {
      1000001, 1000010, 1001004, 1001005, 1001006, 1001007, 1001008, 1001009, 1001010, 1001011,
      1001012, 1001013, 1002001, 1002002, 1002003, 1002004, 1002005, 1002006, 1002007, 1002010,
      1002011, 1002016, 1002017, 1002019, 1002020, 1003001, 1003002, 1003003, 1004001, 1005001,
      1005002, 1005003, 1005004, 1005007, 1005008, 1005010, 1005011, 1005014, 1005015, 1008001,
      1008003, 1008005, 1008006, 1009001, 1010002, 1010003, 1011001, 1011002, 1011003, 1011004,
      1011005, 1011006, 1011007, 1012001, 1012002, 1012003, 1012004, 1012005, 1012006, 1012007,
      1013001, 1014005, 1015001, 1015002, 1015003, 1016001, 1017001, 1017002, 1019001, 1020001,
      1021001, 1023001, 1023002, 1023003, 1023004, 1023006, 1024001, 1024002, 1025003, 1025004,
      1026001, 1027001, 1027002, 1027003, 1027004, 1028001, 1029001, 1029002, 1029003, 1030001, 1031001,
      1031002, 1032001, 1032002, 1032003, 1032004};
  // The keys the bundled tables name.
  LoadBundledTables();
  // Duplicates do no harm; a key named twice is simply checked twice.
  for (const auto& moto : TableHelper::AllTables().moto.Data) keys.push_back(moto.DisplayNameId);
  for (const auto& pet : TableHelper::AllTables().pet.Data) keys.push_back(pet.AbilityDesc);

  // The languages a player may choose from the bundled file are the three it fills.
  Package(std::string(LanguageTexts::Folder) + "/Language.tsv", bytes);
  EXPECT_EQ(LanguageManager::Instance().OfferedLanguages(),
            (std::vector<LanguageType>{LanguageType::SimpleChinese, LanguageType::TraditionalChinese,
                                       LanguageType::English}));
  // English is last and serves as the reference for the placeholder counts.
  const size_t columns[] = {static_cast<size_t>(LanguageColumn(LanguageType::SimpleChinese)),
                            static_cast<size_t>(LanguageColumn(LanguageType::TraditionalChinese)),
                            static_cast<size_t>(LanguageColumn(LanguageType::English))};
  for (int key : keys) {
    SCOPED_TRACE(key);
    // Stops before texts[key] can quietly insert an empty row for a missing key. The size check
    // below guards the column index in the same way.
    ASSERT_TRUE(texts.count(key));
    for (size_t column : columns) {
      ASSERT_LT(column, texts[key].size());
      EXPECT_FALSE(texts[key][column].empty());
    }
    // A text with placeholders has as many in every language.
    auto count = [](const std::string& s) {
      size_t n = 0;
      // Going on one character behind a hit is enough, since {#} cannot overlap itself. "Level {#}
      // of {#}" has hits at 6 and 13 and counts 2.
      for (size_t at = s.find(LanguageTexts::Placeholder); at != std::string::npos;
           at = s.find(LanguageTexts::Placeholder, at + 1))
        ++n;
      return n;
    };
    // Values are filled in by position. One placeholder fewer than in English would lose a value,
    // one more would leave a raw {#} on screen. Only the number is compared, not the order in
    // which a translation uses the values.
    EXPECT_EQ(count(texts[key][columns[0]]), count(texts[key][columns[2]]));
    EXPECT_EQ(count(texts[key][columns[1]]), count(texts[key][columns[2]]));
  }
}

}  // namespace
}  // namespace data_test
