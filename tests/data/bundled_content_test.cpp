// The bundled table document: its key indexes are the ones its rows give (a stale index fails
// here: run table_keys), every link and named row resolves, the rules find the rows they
// name, and `tonerun tables` lists it.
#include "tests/data/data_test_support.h"

#include <set>

#include "data/rules/content_requirements.h"
#include "engine/io/digest.h"
#include "tests/support/run_command.h"

namespace data_test {
namespace {

class BundledContentTest : public DataTest {};

TEST_F(BundledContentTest, KeyIndexesAreUpToDateAndCanonical) {
  const std::string text = engine::ReadFile(BundledTablesPath());
  const engine::OrderedJson document = engine::json::ParseOrdered(text, BundledTablesPath());
  const auto stale = TableDocument::FindStaleKeyIndexes(document);
  EXPECT_TRUE(stale.empty()) << stale.front();
  EXPECT_EQ(TableDocument::CanonicalText(document), text)
      << "the document is not in the layout table_keys writes: run table_keys";
  // Members in the order of the tables.
  size_t i = 0;
  for (auto it = document.begin(); it != document.end(); ++it, ++i)
    EXPECT_EQ(it.key(), TableNames::All.at(i));
}

TEST_F(BundledContentTest, EveryLinkAndEveryNamedRowResolves) {
  LoadBundledTables();
  const AllTables& tables = TableHelper::AllTables();
  for (const std::string& p : TableDocument::CheckReferences(tables)) ADD_FAILURE() << p;
  for (const std::string& p : Korvane::CheckRuleRequirements(tables)) ADD_FAILURE() << p;
}

TEST_F(BundledContentTest, ContentMakesSenseTogether) {
  LoadBundledTables();
  const AllTables& t = TableHelper::AllTables();
  // A few bikes on offer, the starting one free.
  EXPECT_GE(TableExtension::GetValidMotors(t.moto).size(), 5u);
  EXPECT_EQ(t.FindTableMotoById(Korvane::GameConfig::DEFAULT_UNLOCK_MOTO_ID).Price, 0);
  for (const TableMoto* m : TableExtension::GetValidMotors(t.moto)) {
    if (m->Id == Korvane::GameConfig::DEFAULT_UNLOCK_MOTO_ID) continue;
    EXPECT_GT(m->Price, 0) << m->Name;
    EXPECT_GE(m->Buff, 0.f) << m->Name;
  }
  // The bike of the rate-us reward is priced (it is paid out in coins when already owned).
  EXPECT_GT(t.FindTableMotoById(18).Price, 0);
  // Every rider's default skin is free; every pet has a skill per level it can reach.
  for (const TableRole& role : t.role.Data)
    EXPECT_EQ(TableExtension::GetDefaultSkin(role).Price, 0) << role.Name;
  for (const TablePet& pet : t.pet.Data) {
    EXPECT_GE(pet.Skills.SkillItem.size(), 1u);
    for (const std::string& name : pet.Skills.SkillItem)
      EXPECT_FALSE(TableExtension::GetProtoValidBehaviourList(
                       *t.FindTablePetSkillByName(name).__Proto())
                       .empty())
          << name;
  }
  // Tone rows 1-7 and lane offsets inside the bike's range.
  for (float x : t.FindTableToneById(1).XOffsetStyle.XValue)
    EXPECT_LE(std::abs(x), Korvane::GameConfig::MOTO_MOVING_RANGE);
  // The boss rotation and the override table agree with the boss ids.
  int32_t bossId = 0;
  EXPECT_TRUE(Korvane::GameConfig::IsBossLevel(3, bossId));
  EXPECT_EQ(bossId, 1);
  // The tutorial song and the songs the tables name are the bundled songs.
  EXPECT_EQ(t.FindTableTutorialLevelById(Korvane::GameConfig::TutDefaultLevelId).SongId,
            "tr_first_ride");
  const std::set<std::string> songs = {"tr_first_ride", "tr_neon_drive", "tr_city_lights",
                                       "tr_sunset_run", "tr_thunder_road", "tr_midnight_echo"};
  for (const auto& r : t.noteJsonDifficulty.Data) EXPECT_TRUE(songs.count(r.Name)) << r.Name;
  for (const auto& r : t.TutorialLevel.Data) EXPECT_TRUE(songs.count(r.SongId)) << r.SongId;
  for (const auto& r : t.doubleLevelReview.Data)
    for (const auto& s : r.FirstRecommend) EXPECT_TRUE(songs.count(s)) << s;
  for (const auto& r : t.localClip.Data)
    EXPECT_TRUE(songs.count(r.Name.substr(0, r.Name.rfind('.')))) << r.Name;
}

// Runs tonerun with the arguments; returns the exit status and what it printed.
std::pair<int, std::string> RunTonerun(const std::string& arguments) {
  return test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) + " " + arguments);
}

TEST_F(BundledContentTest, TonerunTablesListsTheBundledDocument) {
  const std::string dataDir = "--data-dir " + (root_ / "persistent").string();
  auto [status, output] = RunTonerun("tables " + dataDir);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("36 tables"), std::string::npos) << output;
  EXPECT_NE(output.find("every link resolves"), std::string::npos) << output;
  EXPECT_NE(output.find("toneStyle"), std::string::npos) << output;

  // Base64 of it works too; a broken document exits non-zero naming what is wrong.
  engine::WriteFile(root_ / "tables.b64",
                    engine::digest::Base64Encode(engine::ReadFile(BundledTablesPath())));
  std::tie(status, output) = RunTonerun("tables " + dataDir + " " + (root_ / "tables.b64").string());
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Base64"), std::string::npos) << output;

  engine::OrderedJson broken = engine::json::ParseOrdered(engine::ReadFile(BundledTablesPath()), "b");
  broken["moto"]["IntKeys"]["Id"]["2"] = 99;
  engine::WriteFile(root_ / "broken.json", broken.dump());
  std::tie(status, output) = RunTonerun("tables " + dataDir + " " + (root_ / "broken.json").string());
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("moto"), std::string::npos) << output;
  EXPECT_NE(output.find("'2'"), std::string::npos) << output;

  broken = engine::json::ParseOrdered(engine::ReadFile(BundledTablesPath()), "b");
  broken["levelReward"]["Data"][2]["Arg1"] = "Hoverboard";
  engine::WriteFile(root_ / "dangling.json", broken.dump());
  std::tie(status, output) = RunTonerun("tables " + dataDir + " " + (root_ / "dangling.json").string());
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("Hoverboard"), std::string::npos) << output;

  // A broken JSON document is reported as JSON, whatever it starts with; Base64 that does not
  // decode is reported as Base64.
  const std::pair<std::string, std::string> documents[] = {
      {"[1, 2", "not valid JSON"},
      {"{\"boss\": ", "not valid JSON"},
      {"tables as words", "not valid JSON"},
      {"QUJD!", "not valid JSON"},
      {"QUJDR", "Base64"},
  };
  for (const auto& [text, says] : documents) {
    engine::WriteFile(root_ / "document", text);
    std::tie(status, output) = RunTonerun("tables " + dataDir + " " + (root_ / "document").string());
    EXPECT_EQ(status, 1) << text << "\n" << output;
    EXPECT_NE(output.find(says), std::string::npos) << text << "\n" << output;
  }
}

}  // namespace
}  // namespace data_test
