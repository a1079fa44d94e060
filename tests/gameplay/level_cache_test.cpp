// The level request and the world cache: what counts as a request, what survives a scene
// load, and the cache's release of the level's asset handles.
#include <gtest/gtest.h>

#include <vector>

#include "data/save/save_data.h"
#include "engine/core/object.h"
#include "engine/io/log.h"
#include "tests/gameplay/level_test_support.h"

namespace {

using namespace Korvane;

class LevelCacheTest : public level_test::LevelTest {};

TEST_F(LevelCacheTest, TheCacheReleasesItsValidHandlesInOrder) {
  auto& catalog = Catalog();
  const std::vector<std::string> addresses{"Materials/Road/Blue", "Materials/Road/Red",
                                           "Materials/Sky/R5_A"};
  std::vector<engine::AsyncHandle> handles;
  std::vector<int> released;
  WorldCache& cache = Cache();
  for (size_t i = 0; i < addresses.size(); ++i) {
    handles.push_back(catalog.LoadAssetAsync<engine::Material>(addresses[i]));
    // Still loading: a release shows itself to the operation's waiters.
    handles.back().Operation()->releaseWaiters.push_back([&released, i] { released.push_back(int(i)); });
    cache.AddHandle(handles.back());
  }
  handles[1].Release();  // released elsewhere before the level ends
  released.clear();
  cache.SceneStyle = Halden::Excel2Json::Export::EnumSceneStyle::R6;
  const engine::Ref<WorldCache> old(&cache);
  engine::ScopedLogCapture log;
  eng.DestroyImmediate(&cache.Owner());
  EXPECT_EQ(released, (std::vector<int>{0, 2}));
  for (const auto& h : handles) EXPECT_FALSE(h.IsValid());
  EXPECT_EQ(log.sink().Count(engine::LogLevel::Warning), 0u) << "no release of an invalid handle";
  EXPECT_FALSE(old.IsAlive());

  // A cache without handles goes quietly; the next access makes a new, empty one (its memory
  // may be the old one's: only its state tells them apart).
  WorldCache& fresh = Cache();
  EXPECT_FALSE(old.IsAlive()) << "a new cache is never the old one brought back";
  EXPECT_TRUE(fresh.Handles().empty());
  EXPECT_EQ(fresh.SceneStyle, Halden::Excel2Json::Export::EnumSceneStyle::R5);
  eng.DestroyImmediate(&fresh.Owner());
  for (const auto& address : addresses) EXPECT_EQ(catalog.ReferenceCount(address), 0) << address;
}

TEST_F(LevelCacheTest, ARequestNeedsAClipAndAChartThatIsNotBlank) {
  GameManager& request = *GameManager::Instance();
  EXPECT_FALSE(request.HasLevelData());
  request.LevelClip = level_test::SilentClip(1.0);
  request.MusicJsonTxt = " \n\t ";
  EXPECT_FALSE(request.HasLevelData()) << "a blank chart is no request";
  request.MusicJsonTxt = "[]";
  EXPECT_TRUE(request.HasLevelData());
  request.LevelClip.reset();
  EXPECT_FALSE(request.HasLevelData());
}

TEST_F(LevelCacheTest, TheRequestSurvivesASceneLoadAndTheCacheDoesNot) {
  Prepare();
  GameManager* request = GameManager::Instance();
  WorldCache* cache = &Cache();
  cache->ChartText = "kept?";
  eng.LoadSceneNow(std::string(LevelTexts::GameScene));
  EXPECT_EQ(GameManager::Instance(), request);
  EXPECT_EQ(GameManager::Instance()->LevelMusicId, "tr_first_ride");
  EXPECT_FALSE(WorldCache::HasInstance());
  EXPECT_TRUE(Cache().ChartText.empty());

  request->IsOverrideSceneStyle = true;
  request->LevelDone = true;
  request->ResetLevelData();
  EXPECT_FALSE(request->HasLevelData());
  EXPECT_TRUE(request->LevelMusicId.empty());
  EXPECT_FALSE(request->IsOverrideSceneStyle);
  EXPECT_FALSE(request->LevelDone);
  EXPECT_EQ(request->LevelMotoId, SaveData::DriveMotoId());
}

}  // namespace
