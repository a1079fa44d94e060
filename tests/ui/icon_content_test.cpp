// The shipped pictures: every icon name the tables, the song list and the code use is in the
// database the game looks it up in, and the two picture databases load through the catalogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/rules/game_config.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/ui/ui_system.h"
#include "startup/cover_icons.h"
#include "ui/framework/ui_database.h"
#include "ui/items/reward_items.h"
#include "ui/framework/ui_texts.h"
#include "ui/items/song_item_in_music.h"
#include "ui/screens/home/moto_icons.h"

namespace {

using namespace Korvane;
namespace fs = std::filesystem;

const fs::path kContent = TONERUN_CONTENT_DIR;

engine::Json ReadJson(const fs::path& file) { return engine::json::Parse(engine::ReadFile(file), file.string()); }

// The `Icon` of every row of a table in the shipped tables.
std::vector<std::string> TableIcons(const char* table) {
  std::vector<std::string> icons;
  // The document stays in a named local because the loop walks only a part of it: before C++23, a
  // temporary indexed in the range expression would be gone before the first row is read.
  const engine::Json tables = ReadJson(kContent / "tables" / "tables.json");
  for (const engine::Json& row : tables[table]["Data"])
    icons.push_back(row["Icon"].get<std::string>());
  return icons;
}

class IconContentTest : public ::testing::Test {
 protected:
  // The SpriteDatabase loader is registered before the manifest is read and before a test asks for
  // a database. GoogleTest builds a new fixture per test, so all of this is loaded afresh each
  // time.
  IconContentTest() : catalog(eng, Options()) {
    engine::UiSystem::Of(eng).Sprites().LoadFile((kContent / "ui" / "sprites.json").string());
    RegisterSpriteDatabaseAsset(catalog);
    catalog.LoadManifest();
  }
  static engine::CatalogOptions Options() {
    engine::CatalogOptions o;
    o.manifest = kContent / "catalog.json";
    o.contentRoot = kContent;
    return o;
  }
  // Requests the database, then runs three frames of 1/60 s so the asynchronous load can finish.
  // The handle is kept in the fixture, so the returned reference doesn't depend on a local one.
  // EXPECT is used because ASSERT doesn't compile in a function that returns a value.
  const SpriteDatabase& Load(const std::string& address) {
    handles.push_back(catalog.LoadAssetAsync<SpriteDatabase>(address));
    eng.RunFrames(3, 1.0 / 60.0);
    EXPECT_TRUE(handles.back().Succeeded()) << address << ": " << handles.back().Error();
    return *handles.back().Result();
  }
  std::set<std::string> UIIcons() {
    std::set<std::string> names;
    const engine::Json db = ReadJson(kContent / "ui" / "ui_database.json");
    for (const engine::Json& n : db["icons"]) names.insert(n.get<std::string>());
    return names;
  }

  // Declaration order matters: the catalogue is constructed with the engine, and destruction runs
  // backwards, handles first and engine last.
  engine::Engine eng;
  engine::AssetCatalog catalog;
  std::vector<engine::AssetHandle<SpriteDatabase>> handles;
};

TEST_F(IconContentTest, EverySongCoverIsInTheCoverDatabase) {
  const SpriteDatabase& covers = Load(GameConfig::GetCoverDatabaseLoadPath());
  for (const engine::Json& song : ReadJson(kContent / "songs" / "song_list.json")) {
    // The key is the file name without its folder and last extension: "covers/first.png" would
    // give "first".
    const std::string key = fs::path(song["coverFile"].get<std::string>()).stem().string();
    // ASSERT, because the next line dereferences what Get returns for this key.
    ASSERT_TRUE(covers.Has(key)) << song["musicId"] << " names cover " << key;
    EXPECT_EQ((*covers.Get(key))->name, key);
  }
}

TEST_F(IconContentTest, EveryMotorIconIsInTheMotorIconDatabase) {
  const SpriteDatabase& icons = Load(std::string(kMotoIconDatabaseAddress));
  for (const std::string& icon : TableIcons("moto")) EXPECT_TRUE(icons.Has(icon)) << icon;
}

TEST_F(IconContentTest, TheUIDatabaseHoldsEveryIconTheTablesAndTheCodeName) {
  const std::set<std::string> ui = UIIcons();
  std::vector<std::string> wanted;
  // The moto table is left out: its icons are checked against their own database in the test
  // above.
  for (const char* table : {"pet", "roleSkin", "role", "boss"})
    for (const std::string& icon : TableIcons(table)) wanted.push_back(icon);
  for (const auto& [grade, icon] : GameConfig::GradeIcons) wanted.push_back(icon);
  for (const auto& [tab, binding] : GameConfig::ShopTabIcons) wanted.push_back(binding.Icon);
  wanted.insert(wanted.end(), {UITexts::COVER_PLACEHOLDER, UITexts::ICON_PLACEHOLDER, std::string(kSongPlayingIcon),
                               std::string(kSongIdleIcon), RewardItemTexts::BG_NORMAL, RewardItemTexts::BG_ACTIVE});
  const engine::SpriteCatalog& sprites = engine::UiSystem::Of(eng).Sprites();
  for (const std::string& name : wanted) {
    // A name has to pass both checks, as the list and the sprites come from separate files and
    // either can lack it. EXPECT lets one run report every missing name.
    EXPECT_TRUE(ui.count(name)) << name << " is not among the UI database's icons";
    EXPECT_TRUE(sprites.Has(name)) << name << " has no sprite";
  }
  // The grade badges are five distinct pictures.
  std::set<std::string> grades;
  // The set folds equal names together, so two of five grades sharing a picture would give 4.
  for (const auto& [grade, icon] : GameConfig::GradeIcons) grades.insert(icon);
  EXPECT_EQ(grades.size(), 5u);
}

TEST_F(IconContentTest, APictureDatabaseNamingAMissingSpriteFailsToLoadNamingIt) {
  // A second catalogue with the same content root, so the entry below resolves to the shipped UI
  // database file.
  engine::AssetCatalog broken(eng, Options());
  RegisterSpriteDatabaseAsset(broken);
  broken.LoadManifestText(R"({"catalog": 1, "entries": [
    {"address": "Bad", "kind": "data", "type": "SpriteDatabase", "file": "ui/ui_database.json"}]})",
                          "test");
  auto handle = broken.LoadAssetAsync<SpriteDatabase>("Bad");
  eng.RunFrames(3, 1.0 / 60.0);
  // Checked first, since a load still under way could also count as not succeeded.
  ASSERT_TRUE(handle.IsDone());
  EXPECT_FALSE(handle.Succeeded()) << "the UI database's file has no \"sprites\" list";
  EXPECT_NE(handle.Error().find("sprites"), std::string::npos) << handle.Error();
}

}  // namespace
