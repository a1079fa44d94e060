// Loading the table document: formats, the load-once rule, the loader settings, and the clear
// errors for documents that cannot be used (nothing half-loaded).
#include "tests/data/data_test_support.h"

#include "engine/core/engine.h"
#include "engine/io/digest.h"

namespace data_test {
namespace {

using Korvane::GameConfig;

// Only boss and grade get rows here, but the text carries the other tables too: a case below has
// to erase toneStyle to make it missing. The first boss's name serves as a marker that tells which
// document is loaded.
DocBuilder SmallDoc(const std::string& firstBoss = "Hornet") {
  DocBuilder doc;
  doc.Add("boss", {{"Id", 1}, {"Name", firstBoss}, {"AttackInterval", 4.0}});
  doc.Add("boss", {{"Id", 2}, {"Name", "Titan"}, {"AttackInterval", 3.5}});
  doc.Add("grade", {{"Id", 1}, {"Name", "S"}, {"EnumName", "S"}});
  return doc;
}

// Has no SetUp of its own, because when and how the tables get loaded is what each test decides.
class TableLoadingTest : public DataTest {};

TEST_F(TableLoadingTest, BundledDocumentHoldsThe36TablesInOrder) {
  LoadBundledTables();
  const AllTables& tables = TableHelper::AllTables();
  ASSERT_EQ(tables.Database.size(), 36u);
  for (std::string_view name : TableNames::All) {
    ASSERT_TRUE(tables.HasTable(name)) << name;
    EXPECT_EQ(tables.GetTable(name).TableName(), name);
    EXPECT_GT(tables.GetTable(name).RowCount(), 0u) << name;
  }
  // Compares addresses: the lookup by name must hand out the member itself and not a copy.
  EXPECT_EQ(&tables.GetTable("moto"), &tables.moto);
  EXPECT_EQ(tables.FindTableMotoById(GameConfig::DEFAULT_UNLOCK_MOTO_ID).Name, "Rookie");
}

TEST_F(TableLoadingTest, BuildLoadsTheResourceOnceEvenWhenItChanges) {
  Package(std::string(TableTexts::ResourcePath), SmallDoc("Hornet").Text());
  TableHelper::Build();
  EXPECT_EQ(TableHelper::AllTables().FindTableBossById(1).Name, "Hornet");
  Package(std::string(TableTexts::ResourcePath), SmallDoc("Wasp").Text());
  // The tables are already loaded, so this call must leave them alone although the resource now
  // says Wasp.
  TableHelper::Build();
  EXPECT_EQ(TableHelper::AllTables().FindTableBossById(1).Name, "Hornet");
  // CreateAllTable replaces, and rows handed out before stay valid.
  const TableBoss& before = TableHelper::AllTables().FindTableBossById(1);
  TableHelper::CreateAllTable(SmallDoc("Wasp").Text(), false);
  EXPECT_EQ(TableHelper::AllTables().FindTableBossById(1).Name, "Wasp");
  // This is a reference into the replaced tables, so reading it needs the old rows to be still
  // alive after the swap.
  EXPECT_EQ(before.Name, "Hornet");
}

TEST_F(TableLoadingTest, Base64FileTypeReadsBase64OfTheUtf8Json) {
  const std::string json = SmallDoc("Hornet \xE9\xBB\x84\xE8\x9C\x82").Text();  // "Hornet 黄蜂"
  HaldenTableTool::Config::FileType = HaldenTableTool::JsonFileType::Base64;
  // The encoding covers the UTF-8 bytes of the JSON, so the multi-byte name must come back byte
  // for byte.
  Package(std::string(TableTexts::ResourcePath), engine::digest::Base64Encode(json));
  TableHelper::Build();
  EXPECT_EQ(TableHelper::AllTables().FindTableBossById(1).Name, "Hornet \xE9\xBB\x84\xE8\x9C\x82");

  // Without unloading, the next Build would keep the loaded tables and the plain JSON setting
  // would go untested.
  TableHelper::Unload();
  HaldenTableTool::Config::FileType = HaldenTableTool::JsonFileType::Json;
  Package(std::string(TableTexts::ResourcePath), json);
  TableHelper::Build();
  EXPECT_EQ(TableHelper::AllTables().FindTableBossById(2).Name, "Titan");
}

TEST_F(TableLoadingTest, AllTablesLoadsOnFirstUseOnlyWhileTheGameRuns) {
  Package(std::string(TableTexts::ResourcePath), SmallDoc().Text());
  EXPECT_THROW(TableHelper::AllTables(), TableStateError);  // no engine: a tool, not the game
  engine::Engine eng;
  // There is no Build call: with an engine alive, the first access itself loads the packaged
  // resource.
  EXPECT_EQ(TableHelper::AllTables().FindTableBossById(2).Name, "Titan");
}

TEST_F(TableLoadingTest, BuildAsyncFinishesOnALaterFrame) {
  Package(std::string(TableTexts::ResourcePath), SmallDoc().Text());
  engine::Engine eng;
  engine::Task<void> task = TableHelper::BuildAsync();
  // The task must not complete inside the call, even though the resource is already there.
  // Stepping the engine is what moves it on.
  EXPECT_FALSE(task.IsDone());
  EXPECT_FALSE(TableHelper::IsLoaded());
  eng.Step(1.0 / 60.0);
  eng.Step(1.0 / 60.0);
  ASSERT_TRUE(task.IsDone());
  EXPECT_FALSE(task.IsFaulted());
  EXPECT_TRUE(TableHelper::IsLoaded());
  // With the tables loaded there is nothing to wait for, so the task comes back finished without
  // another step.
  EXPECT_TRUE(TableHelper::BuildAsync().IsDone());
}

TEST_F(TableLoadingTest, LoaderSettingsOutsideTheResourcePathFail) {
  Package(std::string(TableTexts::ResourcePath), SmallDoc().Text());
  HaldenTableTool::Config::LoadMode = HaldenTableTool::LoadMode::Addressable;
  EXPECT_THROW(TableHelper::Build(), TableStateError);
  // A number outside the known modes gives the out-of-range error, distinct from the state error
  // for a known mode that cannot be used here.
  HaldenTableTool::Config::LoadMode = static_cast<HaldenTableTool::LoadMode>(7);
  EXPECT_THROW(TableHelper::Build(), TableArgumentOutOfRangeError);
  HaldenTableTool::Config::LoadMode = HaldenTableTool::LoadMode::Addressable;
  HaldenTableTool::Config::Address = "  ";
  HaldenTableTool::Config::FileType = static_cast<HaldenTableTool::JsonFileType>(9);
  // The load mode is Addressable again, but with a blank address the error is the out-of-range one
  // for file type 9 and not the state error seen above.
  EXPECT_THROW(TableHelper::Build(), TableArgumentOutOfRangeError);
  EXPECT_FALSE(TableHelper::IsLoaded());
}

TEST_F(TableLoadingTest, MissingResourceIsAClearError) {
  // The message matters as well as the type, hence the catch. If nothing is thrown, FAIL ends the
  // test.
  try {
    TableHelper::Build();
    FAIL() << "loaded a document that does not exist";
  } catch (const TableStateError& e) {
    EXPECT_NE(std::string(e.what()).find("tables.json"), std::string::npos) << e.what();
  }
}

// Each broken document fails with a message naming what is wrong, and the tables loaded
// before stay loaded.
struct BrokenCase {
  const char* name;
  // A function, so that a case's text is built only when its turn comes, inside the try block.
  std::function<std::string()> document;
  // Each of these must appear somewhere in the error message; their order is not checked.
  std::vector<std::string> mentions;
};

TEST_F(TableLoadingTest, BrokenDocumentsAreRefusedWithTheTableAndKeyNamed) {
  const std::vector<BrokenCase> cases = {
      {"not JSON", [] { return std::string("{\"boss\": [1, 2"); }, {"not valid JSON"}},
      {"not an object", [] { return std::string("[]"); }, {"not an object"}},
      {"missing table",
       [] {
         engine::OrderedJson raw = engine::OrderedJson::parse(SmallDoc().Text());
         raw.erase("toneStyle");
         return raw.dump();
       },
       {"no table 'toneStyle'"}},
      {"missing IntKeys",
       [] {
         engine::OrderedJson raw = engine::OrderedJson::parse(SmallDoc().Text());
         raw["grade"].erase("IntKeys");
         return raw.dump();
       },
       {"grade", "IntKeys"}},
      {"field of the wrong type",
       [] {
         engine::OrderedJson raw = engine::OrderedJson::parse(SmallDoc().Text());
         // Rows count from 0, so this is Titan, and the message must use the same index in its
         // path.
         raw["boss"]["Data"][1]["AttackInterval"] = "fast";
         return raw.dump();
       },
       {"boss.Data[1].AttackInterval", "number"}},
      {"integer out of range",
       [] {
         engine::OrderedJson raw = engine::OrderedJson::parse(SmallDoc().Text());
         // This is 2 to the power 32. Cut down to 32 bits it would become 0, a plausible id, so it
         // has to be refused and not wrapped.
         raw["grade"]["Data"][0]["Id"] = 4294967296LL;
         return raw.dump();
       },
       {"grade.Data[0].Id"}},
      {"index beyond the rows",
       [] {
         engine::OrderedJson raw = engine::OrderedJson::parse(SmallDoc().Text());
         // The table has two rows, so only indexes 0 and 1 exist.
         raw["boss"]["IntKeys"]["Id"]["2"] = 5;
         return raw.dump();
       },
       {"boss", "IntKeys", "'2'", "row 5", "2 rows"}},
      {"stale index",
       [] {
         engine::OrderedJson raw = engine::OrderedJson::parse(SmallDoc().Text());
         // Row 0 exists but holds Hornet; Titan is row 1. A range check alone would pass this, so
         // the key must be compared with the row it points to.
         raw["boss"]["StringKeys"]["Name"]["Titan"] = 0;
         return raw.dump();
       },
       {"boss", "StringKeys", "'Titan'", "stale"}},
      {"int key not decimal",
       [] {
         engine::OrderedJson raw = engine::OrderedJson::parse(SmallDoc().Text());
         // Read as hexadecimal, this key would match row 1, whose id is 2. It must fail for its
         // notation alone.
         raw["boss"]["IntKeys"]["Id"]["0x2"] = 1;
         return raw.dump();
       },
       {"boss", "'0x2'", "decimal"}},
  };
  // Loaded first as the marker: after each refused document, boss 1 must still be Keeper.
  TableHelper::CreateAllTable(SmallDoc("Keeper").Text(), false);
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      TableHelper::CreateAllTable(c.document(), false);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const TableDocumentError& e) {
      for (const std::string& m : c.mentions)
        EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
    }
    EXPECT_EQ(TableHelper::AllTables().FindTableBossById(1).Name, "Keeper");
  }
  // The flag says the text is base64, so this fails at decoding, before there is any JSON to read.
  EXPECT_THROW(TableHelper::CreateAllTable("not base64!", true), TableDocumentError);
  EXPECT_EQ(TableHelper::AllTables().FindTableBossById(1).Name, "Keeper");
}

TEST_F(TableLoadingTest, AbsentFieldsKeepTheirDefaultsAndUnknownMembersAreIgnored) {
  DocBuilder doc;
  doc.Add("moto", {{"Id", 9}, {"Name", "Bare"}, {"Colour", "red"}});
  const AllTables& tables = doc.Load();
  const TableMoto& bare = tables.FindTableMotoById(9);
  EXPECT_FALSE(bare.IsValid);
  EXPECT_EQ(bare.Price, 0);
  EXPECT_EQ(bare.Grade, "");
  // An absent Grade becomes an empty string, and an empty name means no link, so the result is
  // null and not an error.
  EXPECT_EQ(bare.__Grade(), nullptr);
}

}  // namespace
}  // namespace data_test
