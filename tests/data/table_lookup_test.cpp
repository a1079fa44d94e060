// Finders, registry lookups and links between rows.
#include "tests/data/data_test_support.h"

namespace data_test {
namespace {

// The rows cover the ways a key can go wrong: an id of 0, a blank link, a link to nothing and a
// repeated name.
class TableLookupTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    DocBuilder doc;
    doc.Add("grade", {{"Id", 1}, {"Name", "S"}, {"EnumName", "S"}});
    doc.Add("grade", {{"Id", 4}, {"Name", "C"}, {"EnumName", "C"}});
    doc.Add("moto", {{"Id", 0}, {"Name", "Zero"}, {"Grade", "C"}});
    doc.Add("moto", {{"Id", 2}, {"Name", "Rookie"}, {"Grade", "S"}});
    doc.Add("moto", {{"Id", 3}, {"Name", "Blank"}, {"Grade", "   "}});
    // No grade is called Z, yet the document loads. The broken link shows only when it is
    // followed.
    doc.Add("moto", {{"Id", 4}, {"Name", "Dangling"}, {"Grade", "Z"}});
    doc.Add("difficultyType", {{"Id", 0}, {"Name", "Easy"}, {"EnumName", "Easy"}});
    doc.Add("TutorialLevel", {{"Id", 127}, {"SongId", "tr_first_ride"}, {"Name", "Tut"}});
    doc.Add("localClip", {{"Id", 1}, {"Name", "a.ogg"}, {"Folder", "base"}});
    doc.Add("localClip", {{"Id", 2}, {"Name", "a.ogg"}, {"Folder", "pack"}});
    tables_ = &doc.Load();
  }
  const AllTables* tables_ = nullptr;
};

TEST_F(TableLookupTest, FindersReturnTheRowOfTheKey) {
  EXPECT_EQ(tables_->FindTableMotoById(2).Name, "Rookie");
  EXPECT_EQ(tables_->FindTableMotoByName("Rookie").Id, 2);
  EXPECT_EQ(tables_->FindTableMotoById(0).Name, "Zero");
  // Same address, not just equal content: the lookup returns the stored row.
  EXPECT_EQ(&tables_->moto(TableColumns::Name, "Rookie"), &tables_->moto.Data[1]);
  EXPECT_EQ(tables_->FindTableTutorialLevelBySongId("tr_first_ride").Id, 127);
  // localClip names repeat: its rows are found by id only.
  EXPECT_EQ(tables_->FindTableLocalClipById(2).Folder, "pack");
  // False although two rows carry this name, since Name is no key of localClip.
  EXPECT_FALSE(tables_->localClip.Has(TableColumns::Name, "a.ogg"));
}

TEST_F(TableLookupTest, AbsentKeysAndColumnsRaiseKeyNotFoundButHasNeverDoes) {
  EXPECT_THROW(tables_->FindTableMotoById(99), KeyNotFoundError);
  EXPECT_THROW(tables_->FindTableMotoByName("Nope"), KeyNotFoundError);
  // Price is a field of the row but not a key column, so looking it up fails like an unknown key.
  EXPECT_THROW(tables_->moto.GetValue("Price", 800), KeyNotFoundError);
  EXPECT_FALSE(tables_->moto.Has("Price", "800"));
  EXPECT_FALSE(tables_->moto.Has("Price", 800));
  EXPECT_TRUE(tables_->moto.Has(TableColumns::Id, 0));
  // An unknown table is a plain false here, while GetTable and GetLinkTableValue throw for the
  // same name.
  EXPECT_FALSE(tables_->HasTableValue("nope", TableColumns::Name, "Rookie"));
  EXPECT_TRUE(tables_->HasTableValue("moto", TableColumns::Name, "Rookie"));
  EXPECT_THROW(tables_->GetTable("nope"), KeyNotFoundError);
  EXPECT_THROW(tables_->GetLinkTableValue("nope", TableColumns::Name, "x"), KeyNotFoundError);
  // That this lookup throws is checked at the top of the test; here only the message is, which
  // must name both table and key.
  try {
    tables_->FindTableMotoById(99);
  } catch (const KeyNotFoundError& e) {
    EXPECT_NE(std::string(e.what()).find("moto"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("99"), std::string::npos) << e.what();
  }
}

TEST_F(TableLookupTest, LinkPropertiesFollowTheNameAndBlankMeansNoLink) {
  EXPECT_EQ(tables_->FindTableMotoById(2).__Grade()->Id, 1);
  EXPECT_EQ(tables_->FindTableMotoById(3).__Grade(), nullptr);  // white space only
  // A name that matches no row throws, so callers can tell a broken link from a blank one, which
  // gives null.
  EXPECT_THROW(tables_->FindTableMotoById(4).__Grade(), KeyNotFoundError);
  EXPECT_EQ(tables_->GetLinkTableValue("grade", TableColumns::Name, ""), nullptr);
  EXPECT_EQ(tables_->FindTableDifficultyTypeById(0).__Enum(), EnumDifficultyType::Easy);
}

TEST_F(TableLookupTest, IntKeyZeroIsLookedUpLikeAnyOther) {
  // Zero is a real key: only blank strings mean no link, so the result must be a row and not null.
  const ITableValue* zero = tables_->GetLinkTableValue("moto", TableColumns::Id, 0);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(dynamic_cast<const TableMoto*>(zero)->Name, "Zero");
  // The static form goes through the current instance, which is the fixture's tables, so both give
  // the same pointer.
  EXPECT_EQ(AllTables::GetLink("moto", TableColumns::Id, 0), zero);
}

TEST_F(TableLookupTest, ArrayLinksKeepPositionsAndNarrowByType) {
  const std::vector<std::string> names = {"Rookie", " ", "Zero", ""};
  auto values = tables_->GetLinkTableValue("moto", TableColumns::Name, names);
  // Blank names yield null in their own positions, so result i always belongs to name i.
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0], &tables_->moto.Data[1]);
  EXPECT_EQ(values[1], nullptr);
  EXPECT_EQ(values[2], &tables_->moto.Data[0]);
  EXPECT_EQ(values[3], nullptr);

  const std::vector<int32_t> ids = {2, 0};
  auto motos = tables_->GetLinkTableValue<TableMoto>("moto", TableColumns::Id, ids);
  ASSERT_EQ(motos.size(), 2u);
  // The results follow the order asked for (2, then 0), not the row order.
  EXPECT_EQ(motos[0]->Name, "Rookie");
  EXPECT_EQ(motos[1]->Name, "Zero");
  auto asGrades = AllTables::GetLink<TableGrade>("moto", TableColumns::Id, ids);
  // Both motors exist but are not grades. A type mismatch gives null for the element and does not
  // throw.
  EXPECT_EQ(asGrades, (std::vector<const TableGrade*>{nullptr, nullptr}));
  // One absent id, 77, fails the whole call even though 2 is found.
  EXPECT_THROW(tables_->GetLinkTableValue("moto", TableColumns::Id, std::vector<int32_t>{2, 77}),
               KeyNotFoundError);
}

TEST_F(TableLookupTest, StaticLinksNeedACurrentInstance) {
  // Drops the fixture's tables so that they are not the current instance; nothing below reads
  // tables_.
  TableHelper::Unload();
  {
    DocBuilder other;
    other.Add("grade", {{"Id", 5}, {"Name", "D"}});
    auto own = AllTables::Build(other.Text());
    // Build makes the instance current but leaves ownership with the caller, so it lasts only to
    // the end of this block.
    EXPECT_EQ(AllTables::Current(), own.get());
  }
  // The instance went away with its owner: links cannot be followed.
  EXPECT_EQ(AllTables::Current(), nullptr);
  // The missing instance is reported as a state error, not as a key that was not found.
  EXPECT_THROW(AllTables::GetLink("grade", TableColumns::Name, "S"), TableStateError);
}

}  // namespace
}  // namespace data_test
