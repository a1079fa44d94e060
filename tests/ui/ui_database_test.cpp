// The UI database read from a catalogue of its own: its templates in their sets, the files read
// ahead on a worker thread (what the start-up does) taken by the next read of the same
// catalogue, and a broken file failing the read the same way with or without the read ahead.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/assets/catalog.h"
#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/io/json.h"
#include "tests/support/temp_folder.h"
#include "ui/framework/ui_database.h"

namespace {

using namespace Korvane;

class UIDatabaseReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ObjectLayout::RegisterEngineComponents();
    engine::ObjectLayout::RegisterUiComponents();
    WriteGoodFiles();
  }

  void WriteGoodFiles() {
    Write("catalog.json", R"({"catalog": 1, "entries": [
      {"address": "UI/UIDatabase", "kind": "data", "type": "UIDatabase", "file": "db.json",
       "dependencies": ["ui_panels", "ui_components"]},
      {"address": "UI/Panels/Hello", "kind": "template", "builder": "layout",
       "params": {"source": "hello.json"}, "labels": ["ui_panels"]},
      {"address": "UI/Items/Row", "kind": "template", "builder": "layout",
       "params": {"source": "row.json"}, "labels": ["ui_components"]}]})");
    Write("db.json", R"({"icons": []})");
    Write("hello.json", Layout("Title"));
    Write("row.json", Layout("Cell"));
  }

  static std::string Layout(const std::string& child) {
    return R"({"components": [{"type": "RectTransform", "size": [60, 60]}], "children": [{"name": ")" + child +
           R"(", "components": [{"type": "RectTransform"}]}]})";
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
  std::filesystem::path Catalog() const { return folder / "catalog.json"; }

  // The name of the first child of a set's template, or "" when the set has no such template.
  static std::string ChildOf(const UITemplateDatabase& set, const std::string& name) {
    const engine::SceneObject* t = UIDatabase::Find(set, name);
    if (!t || t->GetTransform().Children().empty()) return {};
    return t->GetTransform().Children().front()->Owner().Name();
  }
  // The message a read fails with, or "" when it builds.
  std::string ReadError() {
    try {
      ReadUIDatabase(eng, Catalog());
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }

  engine::Engine eng;
  test_support::TempFolder folder{"tonerun-ui-database-"};
};

TEST_F(UIDatabaseReadTest, TheTemplatesGoToTheSetsTheirLabelsName) {
  const std::shared_ptr<UIDatabase> db = ReadUIDatabase(eng, Catalog());
  EXPECT_EQ(ChildOf(db->Panels, "Hello"), "Title");
  EXPECT_EQ(ChildOf(db->Components, "Row"), "Cell");
  EXPECT_EQ(db->Panels.Size(), 1u);
  EXPECT_EQ(db->Components.Size(), 1u);
  EXPECT_TRUE(UIDatabase::Find(db->Panels, "Hello")->IsTemplate());
}

TEST_F(UIDatabaseReadTest, AReadAheadBuildsWhatAReadNowBuildsAndIsTakenOnce) {
  PrefetchUIDatabase(Catalog());
  const std::shared_ptr<UIDatabase> ahead = ReadUIDatabase(eng, Catalog());
  EXPECT_EQ(ChildOf(ahead->Panels, "Hello"), "Title");
  EXPECT_EQ(ChildOf(ahead->Components, "Row"), "Cell");
  // Taken once: a layout changed after that read is what the next read builds.
  Write("hello.json", Layout("Changed"));
  EXPECT_EQ(ChildOf(ReadUIDatabase(eng, Catalog())->Panels, "Hello"), "Changed");
}

TEST_F(UIDatabaseReadTest, AReadAheadOfAnotherCatalogueIsNotTaken) {
  test_support::TempFolder other("tonerun-ui-database-other-");
  std::filesystem::copy(folder.Path(), other.Path(), std::filesystem::copy_options::recursive);
  std::ofstream(other / "hello.json") << Layout("Elsewhere");
  PrefetchUIDatabase(other / "catalog.json");
  EXPECT_EQ(ChildOf(ReadUIDatabase(eng, Catalog())->Panels, "Hello"), "Title");
  EXPECT_EQ(ChildOf(ReadUIDatabase(eng, other / "catalog.json")->Panels, "Hello"), "Elsewhere");
  // The catalogue's address counts too: a read ahead of another entry is left.
  PrefetchUIDatabase(Catalog(), "UI/Other");
  EXPECT_EQ(ChildOf(ReadUIDatabase(eng, Catalog())->Panels, "Hello"), "Title");
}

TEST_F(UIDatabaseReadTest, ABrokenFileFailsTheReadTheSameWayReadAheadOrNot) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    const char* named;  // a part of the message
  };
  const Case cases[] = {
      {"a layout that is not JSON", "row.json", "{\"components\": [", "row.json"},
      {"a layout with an unknown component", "row.json", R"({"components": [{"type": "NoSuchPart"}]})", "NoSuchPart"},
      {"an icon file that is not JSON", "db.json", "[1, 2", "db.json"},
      {"a catalogue without the entry", "catalog.json", R"({"catalog": 1, "entries": []})", "UI/UIDatabase"},
  };
  for (const Case& c : cases) {
    WriteGoodFiles();
    Write(c.file, c.text);
    const std::string now = ReadError();
    PrefetchUIDatabase(Catalog());
    const std::string ahead = ReadError();
    EXPECT_NE(now.find(c.named), std::string::npos) << c.what << ": " << now;
    EXPECT_EQ(ahead, now) << c.what;
  }
  // A failed read ahead is not kept: the mended files build.
  WriteGoodFiles();
  EXPECT_EQ(ReadError(), "");
}

}  // namespace
