// The in-process cloud archive: answers for missing keys, replacement, key order, its stored
// text and a restart, and a stored text that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/settings/settings.h"
#include "platform/archive/archive_texts.h"
#include "platform/archive/local_host_cloud_archive.h"
#include "platform/sdk/platform_sdk.h"
#include "tests/platform/facade_test_support.h"

namespace {

using namespace Orvex;
using platform_test::FacadeTest;

class LocalArchiveTest : public FacadeTest {
 protected:
  // A server started as the facade starts it, on whatever the stored settings hold.
  LocalHostCloudArchiveServer& Start() {
    LocalHostCloudArchiveServer::SetInstanceNull();
    LocalHostCloudArchiveServer& server = *LocalHostCloudArchiveServer::Instance();
    server.StartServer(ArchiveTexts::LocalServerSyncSeconds);
    return server;
  }
  // Drops the process's stored settings without flushing, as a new process would start.
  void Restart() { engine::Settings::ResetStored(); }

  static std::string Get(LocalHostCloudArchiveServer& s, const std::string& key) {
    std::string out = "no answer";
    s.GetData(key, [&](const CloudArchiveGetDateResult& r) {
      out = r.Key + " v" + std::to_string(r.Version) + " " + r.Content;
    }, [&](const std::string&) { out = "failed"; });
    return out;
  }
  static std::string Keys(LocalHostCloudArchiveServer& s) {
    std::string out = "no answer";
    s.GetKeys([&](const CloudArchiveGetKeysResult& r) {
      out.clear();
      for (const auto& k : r.KeyVersion) out += (out.empty() ? "" : ",") + k.key.value_or("?") + ":" + std::to_string(k.version);
    }, [&](const std::string&) { out = "failed"; });
    return out;
  }
  static std::string Stored(const std::string& key = std::string(ArchiveTexts::LocalArchiveKey)) {
    return engine::Settings::Stored().GetString(key, "<absent>");
  }
};

TEST_F(LocalArchiveTest, AnswersEveryKeyReplacesWithoutComparingVersionsAndKeepsKeyOrder) {
  LocalHostCloudArchiveServer& server = Start();
  EXPECT_EQ(Get(server, "save"), "save v0 default");  // an answer, not a failure
  EXPECT_EQ(Keys(server), "");
  server.SetData("b", 3, "three");
  server.SetData("a", 1, "one");
  server.SetData("b", 2, "two");  // a lower version still replaces, in its place
  EXPECT_EQ(Get(server, "b"), "b v2 two");
  EXPECT_EQ(Keys(server), "b:2,a:1");
  EXPECT_EQ(Stored(), R"({"b":{"Key":"b","Version":2,"Content":"two"},"a":{"Key":"a","Version":1,"Content":"one"}})");
}

TEST_F(LocalArchiveTest, EverySetIsOnDiskSoARestartAnswersTheSame) {
  {
    LocalHostCloudArchiveServer& server = Start();
    server.SetData("zeta", 7, "z \xc3\xa9t\xc3\xa9 \"quoted\"");
    server.SetData("alpha", 3, "");
  }
  Restart();
  LocalHostCloudArchiveServer& again = Start();
  EXPECT_EQ(Get(again, "zeta"), "zeta v7 z \xc3\xa9t\xc3\xa9 \"quoted\"");
  EXPECT_EQ(Get(again, "alpha"), "alpha v3 ");
  EXPECT_EQ(Keys(again), "zeta:7,alpha:3");  // the stored order, not sorted
  // UploadSync rewrites the same text and uploads nothing.
  bool synced = false;
  auto watch = PlatformSdk::OnCloudArchiveSyncBeginEvent.Subscribe([&] { synced = true; });
  const std::string before = Stored();
  again.UploadSync();
  EXPECT_EQ(Stored(), before);
  EXPECT_FALSE(synced);
}

TEST_F(LocalArchiveTest, AStoredTextThatCannotBeReadIsKeptAsideBeforeASaveReplacesIt) {
  struct Case {
    const char* name;
    std::string stored;
    bool unreadable;
  } cases[] = {
      {"notJson", "{\"b\":{\"Key\":", true},
      {"notAnObject", "[1,2,3]", true},
      {"itemOfTheWrongShape", R"({"a":{"Key":"a","Version":"three","Content":"x"}})", true},
      {"blank", "  \n", false},
      {"nullContent", R"({"a":{"Key":"a","Version":1,"Content":null}})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Settings& settings = engine::Settings::Stored();
    settings.DeleteAll();
    settings.SetString(std::string(ArchiveTexts::LocalArchiveKey), c.stored);
    settings.Flush();
    Restart();
    log_.sink().Clear();
    LocalHostCloudArchiveServer& server = Start();
    EXPECT_EQ(Keys(server), c.name == std::string("nullContent") ? "a:1" : "");
    EXPECT_EQ(log_.sink().Count(engine::LogLevel::Warning), c.unreadable ? 1u : 0u);
    // Kept on disk under the second key before anything can replace the entry.
    Restart();
    EXPECT_EQ(Stored(std::string(ArchiveTexts::LocalArchiveUnreadableKey)), c.unreadable ? c.stored : "<absent>");
    LocalHostCloudArchiveServer& next = Start();
    next.SetData("fresh", 1, "ok");
    EXPECT_EQ(Stored(std::string(ArchiveTexts::LocalArchiveUnreadableKey)), c.unreadable ? c.stored : "<absent>");
    EXPECT_EQ(Get(next, "fresh"), "fresh v1 ok");
  }
}

TEST_F(LocalArchiveTest, TheFacadeStartsItOnChannelsWithoutAnArchiveOfTheirOwn) {
  engine::Settings::Stored().SetString(std::string(ArchiveTexts::LocalArchiveKey), R"({"k":{"Key":"k","Version":4,"Content":"c"}})");
  PlatformSdk& facade = Facade(AppChannel::Tez);
  ASSERT_NE(facade.LocalHostCloudArchive(), nullptr);
  EXPECT_TRUE(facade.LocalHostCloudArchive()->Started());
  EXPECT_EQ(Get(*facade.LocalHostCloudArchive(), "k"), "k v4 c");
  EXPECT_TRUE(facade.LocalHostCloudArchive()->Owner().SurvivesSceneLoads());
}

}  // namespace
