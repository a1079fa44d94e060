// The song-cover and motor-icon loaders: one load per scene, every waiting request answered
// in order, answers inside the call once loaded, cleared boxes and failed loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "gameplay/songs/music_center.h"
#include "startup/cover_icons.h"
#include "ui/screens/home/moto_icons.h"

namespace {

using namespace Korvane;

// The fixture directory is a string macro set by the build, so the tests do not depend on the
// working directory.
const std::string kRoot = std::string(TONERUN_TEST_FIXTURES) + "/assets/basic";

engine::SpriteRef Picture(const std::string& name) {
  auto s = std::make_shared<engine::Sprite>();
  s->name = name;
  return s;
}

class HomeLoadersTest : public ::testing::Test {
 protected:
  // The manifest gives both databases the same data file, but the loader registered here never
  // reads it. It builds the database in code with four named pictures, so the tests know exactly
  // what each one holds.
  HomeLoadersTest() : catalog(eng, Options()) {
    catalog.LoadManifestText(R"({"catalog": 1, "entries": [
      { "address": "covers/CoverDatabase", "kind": "data", "type": "SpriteDatabase",
        "file": "data/settings.json" },
      { "address": "icons/MotoIconDatabase", "kind": "data", "type": "SpriteDatabase",
        "file": "data/settings.json" } ]})",
                             "test");
    catalog.RegisterDataType<SpriteDatabase>("SpriteDatabase", [this](const engine::LoadContext& c) {
      // Counts loads of either database, so a test that expects 1 must ask for covers or icons but
      // not both.
      ++loads;
      auto db = std::make_shared<SpriteDatabase>(c.Address());
      for (const char* name : {"cover_a", "cover_b", "moto_red", "moto_blue"}) db->Add(name, Picture(name));
      return db;
    });
    // The music centre is a singleton, so it is emptied before the songs go in. Their order
    // matters: "a" takes index 0, the song that an unknown id falls back to. The cover of
    // "nocover" has no picture in the database.
    MusicCenter* center = MusicCenter::Instance();
    center->ValidMusic.clear();
    center->MusicIndex.clear();
    AddSong("a", "Covers/cover_a.png");
    AddSong("b", "cover_b.jpg");
    AddSong("nocover", "Covers/missing.png");
  }
  // The body runs before the members are destroyed, so the singletons are let go while the engine
  // and the catalog still exist, and the next test starts with new ones.
  ~HomeLoadersTest() override {
    CoverIcons::SetInstanceNull();
    MotoIcons::SetInstanceNull();
    MusicCenter::SetInstanceNull();
  }

  static engine::CatalogOptions Options() {
    engine::CatalogOptions o;
    o.manifest = kRoot + "/catalog.json";
    o.contentRoot = kRoot;
    return o;
  }
  static void AddSong(const std::string& id, const std::string& cover) {
    MusicCenter* center = MusicCenter::Instance();
    MusicInfo info;
    info.musicId = id;
    info.coverFile = cover;
    // The index is taken before the push, when the size is the position the song is about to get.
    // Adding an id again points the index at the newer entry.
    center->MusicIndex[id] = static_cast<int>(center->ValidMusic.size());
    center->ValidMusic.push_back(info);
  }

  void Frames(int n) { eng.RunFrames(n, 1.0 / 60.0); }

  // A request that records its answer as "id:picture" or "id:failed".
  void Cover(const std::string& id) {
    // The id is captured by value because the answer may come frames after this call has returned.
    CoverIcons::Instance()->LoadCoverAsync(
        id, [this, id](engine::SpriteRef s) { answers.push_back(id + ":" + (s ? s->name : "null")); },
        [this, id] { answers.push_back(id + ":failed"); });
  }
  // The box is returned so that a test can clear it. Callers may also drop it, as with "moto_red"
  // below, so the waiting request must hold its own share until it is answered.
  MotoIcons::Box Icon(const std::string& name) {
    auto box = std::make_shared<Halden::ActionHandler<engine::SpriteRef>>(
        [this, name](engine::SpriteRef s) { answers.push_back(name + ":" + (s ? s->name : "null")); });
    MotoIcons::Instance()->LoadIconAsync(name, box);
    return box;
  }

  // Declared before the catalog, which takes it in its constructor and, in reverse order, is
  // destroyed before it.
  engine::Engine eng;
  engine::AssetCatalog catalog;
  int loads = 0;
  std::vector<std::string> answers;
};

TEST_F(HomeLoadersTest, CoverRequestsBeforeTheLoadShareOneLoadAndAreAnsweredInFirstRequestOrder) {
  engine::ScopedLogCapture log;
  Cover("b");
  Cover("a");
  Cover("b");  // joins b's binder, which stays first
  Cover("nocover");
  CoverIcons::Instance()->LoadCoverAsync("a", nullptr, nullptr);  // no handlers: nothing to answer
  EXPECT_TRUE(answers.empty()) << "the database is not loaded yet";
  // Pending requests are counted by song: b, a and nocover. The second request for b and the one
  // without handlers add nothing.
  EXPECT_EQ(CoverIcons::Instance()->PendingCount(), 3u);
  Frames(3);
  EXPECT_EQ(loads, 1);
  // Answers come song by song in the order each was first asked for. The second b therefore comes
  // before a, although it was requested later.
  EXPECT_EQ(answers, (std::vector<std::string>{"b:cover_b", "b:cover_b", "a:cover_a", "nocover:failed"}));
  EXPECT_EQ(CoverIcons::Instance()->PendingCount(), 0u);

  answers.clear();
  Cover("a");
  EXPECT_EQ(answers, std::vector<std::string>{"a:cover_a"}) << "answered inside the call once loaded";
  Cover("unknown");  // an id outside the catalogue reads the first song's cover
  EXPECT_EQ(answers.back(), "unknown:cover_a");
  Frames(2);
  EXPECT_EQ(loads, 1);
}

TEST_F(HomeLoadersTest, ACoverKeyIsTheCoverFilesStemAndALoadedCoverIsFoundWithoutARequest) {
  const std::pair<const char*, const char*> files[] = {
      {"Covers/cover_a.png", "cover_a"}, {"cover_b.jpg", "cover_b"}, {"dir/name.v2.png", "name.v2"},
      {"dir/.hidden", ".hidden"},        {"noext", "noext"},         {"dir/", ""},
      {"dir/..", ".."},                  {"name.", "name"},          {"", ""}};
  for (const auto& [file, key] : files) {
    // CoverKey takes a song id and not a file name, so each file is added as a song whose id is
    // the file name.
    AddSong(file, file);
    EXPECT_EQ(CoverIcons::CoverKey(file), key) << file;
    // The standard library's stem is a second check on the table: only the last extension goes,
    // and a leading dot does not start one.
    EXPECT_EQ(CoverIcons::CoverKey(file), std::filesystem::path(file).stem().string()) << file << ": as a path reads it";
  }
  engine::SpriteRef picture = Picture("kept");
  // False means that the database is not loaded, and then the picture passed in is left alone.
  // Once it is loaded the answer is true even for a song without a picture, and the reference
  // becomes null, as with "nocover" below.
  EXPECT_FALSE(CoverIcons::Instance()->FindLoadedCover("a", picture)) << "nothing loaded, nothing asked for";
  EXPECT_EQ(picture->name, "kept");
  EXPECT_FALSE(CoverIcons::Instance()->IsLoading());
  Cover("b");
  Frames(3);
  ASSERT_TRUE(CoverIcons::Instance()->FindLoadedCover("a", picture));
  EXPECT_EQ(picture->name, "cover_a");
  EXPECT_TRUE(CoverIcons::Instance()->FindLoadedCover("nocover", picture));
  EXPECT_EQ(picture, nullptr);
  EXPECT_EQ(loads, 1);
}

TEST_F(HomeLoadersTest, AFailedCoverLoadAnswersNobodyAndTheNextRequestLoadsAgain) {
  engine::ScopedLogCapture log;
  // The fault stays in force until it is cleared, so it has to be removed before the second load.
  catalog.Faults().FailLoad("covers/CoverDatabase");
  Cover("a");
  Frames(3);
  // Not even the failure handler runs, as it would have recorded "a:failed". The request stays
  // pending, and the next one starts a new load that answers both.
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(CoverIcons::Instance()->Database, nullptr);
  catalog.Faults().Clear();
  Cover("b");
  EXPECT_TRUE(CoverIcons::Instance()->IsLoading());
  Frames(3);
  EXPECT_EQ(answers, (std::vector<std::string>{"a:cover_a", "b:cover_b"}))
      << "the second load answers every request pending by then";
}

TEST_F(HomeLoadersTest, MotorIconRequestsShareOneLoadAndAClearedBoxDropsItsAnswer) {
  engine::ScopedLogCapture log;
  Icon("moto_red");
  MotoIcons::Box cleared = Icon("moto_blue");
  Icon("moto_gone");
  // Cleared while the load is under way: the request still waits, but its box has no handler left
  // to call when the database arrives.
  cleared->Clear();
  EXPECT_TRUE(answers.empty());
  Frames(3);
  EXPECT_EQ(loads, 1);
  // A missing icon is answered with null through the usual handler, whereas a missing cover goes
  // to the failure handler.
  EXPECT_EQ(answers, (std::vector<std::string>{"moto_red:moto_red", "moto_gone:null"}))
      << "a missing name is answered with no picture";
  answers.clear();
  Icon("moto_blue");
  EXPECT_EQ(answers, std::vector<std::string>{"moto_blue:moto_blue"});
  MotoIcons::Instance()->LoadIconAsync("moto_red", nullptr);  // no box: nothing happens
  Frames(2);
  EXPECT_EQ(loads, 1);
}

TEST_F(HomeLoadersTest, AFailedMotorIconLoadEndsTheWaitingRequestsAndTheNextOneLoadsAgain) {
  engine::ScopedLogCapture log;
  catalog.Faults().FailLoad("icons/MotoIconDatabase");
  Icon("moto_red");
  Frames(3);
  EXPECT_TRUE(answers.empty());
  // Here the icons differ from the covers: a failed load drops the waiting requests. "moto_red" is
  // therefore never answered, even when the later load succeeds.
  EXPECT_EQ(MotoIcons::Instance()->WaitingCount(), 0u) << "the waiting requests ended";
  catalog.Faults().Clear();
  Icon("moto_blue");
  Frames(3);
  EXPECT_EQ(answers, std::vector<std::string>{"moto_blue:moto_blue"});
}

TEST_F(HomeLoadersTest, TheDatabasesAreReleasedWithTheirScene) {
  Cover("a");
  Icon("moto_red");
  Frames(3);
  ASSERT_TRUE(catalog.IsLoaded("covers/CoverDatabase"));
  ASSERT_TRUE(catalog.IsLoaded("icons/MotoIconDatabase"));
  // Each loader sits on a scene object, and destroying that object gives back its hold on the
  // database. The counts are read after two more frames, so the release may take effect in a
  // frame.
  eng.DestroyImmediate(&CoverIcons::Instance()->Owner());
  eng.DestroyImmediate(&MotoIcons::Instance()->Owner());
  Frames(2);
  EXPECT_EQ(catalog.ReferenceCount("covers/CoverDatabase"), 0);
  EXPECT_EQ(catalog.ReferenceCount("icons/MotoIconDatabase"), 0);
  EXPECT_FALSE(CoverIcons::HasInstance());
}

}  // namespace
