// The in-process cloud archive: answers for missing keys, replacement, key order, its file and
// a restart, a file that cannot be read, its bound, and the entry older builds kept in the
// stored settings.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/files.h"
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
  // The archive's file, or "<absent>".
  static std::string Stored() {
    return engine::TryReadFile(LocalHostCloudArchiveServer::FilePath()).value_or("<absent>");
  }
  static std::string SettingsBytes() {
    return engine::TryReadFile(engine::Settings::Stored().File()).value_or("<absent>");
  }
  // The files kept aside beside the archive's file.
  static std::vector<std::string> KeptAside() {
    std::vector<std::string> out;
    const std::filesystem::path file = LocalHostCloudArchiveServer::FilePath();
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
      if (e.path().filename().string().rfind(file.filename().string() + ".corrupt-", 0) == 0)
        out.push_back(engine::ReadFile(e.path()));
    return out;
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

// A damaged file is moved aside whole, the warning tells what is wrong without quoting the file,
// and the stored settings are not touched.
TEST_F(LocalArchiveTest, AFileThatCannotBeReadIsKeptAsideWholeAndTheSettingsAreNotTouched) {
  struct Case {
    const char* name;
    std::string stored;
    bool unreadable;
  } cases[] = {
      {"notJson", "{\"b\":{\"Key\":\"secret-token-7", true},
      {"notAnObject", "[\"secret-token-7\"]", true},
      {"itemOfTheWrongShape", R"({"secret-token-7":{"Key":"a","Version":"three","Content":"x"}})", true},
      {"longerThanTheBound", std::string(ArchiveTexts::LocalArchiveMaxBytes + 1, ' '), true},
      {"blank", "  \n", false},
      {"nullContent", R"({"a":{"Key":"a","Version":1,"Content":null}})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Data());
    std::filesystem::create_directories(Data());
    Restart();
    engine::Settings::Stored().SetString("player.volume", "0.5");
    engine::Settings::Stored().Flush();
    const std::string settingsBefore = SettingsBytes();
    engine::WriteFileAtomic(LocalHostCloudArchiveServer::FilePath(), c.stored);
    log_.sink().Clear();
    LocalHostCloudArchiveServer& server = Start();
    EXPECT_EQ(Keys(server), c.name == std::string("nullContent") ? "a:1" : "");
    EXPECT_EQ(log_.sink().Count(engine::LogLevel::Warning), c.unreadable ? 1u : 0u);
    for (const auto& record : log_.sink().Records())
      EXPECT_EQ(record.message.find("secret-token"), std::string::npos) << "the warning quotes the file: " << record.message;
    const std::vector<std::string> aside = KeptAside();
    ASSERT_EQ(aside.size(), c.unreadable ? 1u : 0u);
    if (c.unreadable) {
      EXPECT_EQ(aside[0], c.stored) << "kept whole";
    }
    server.SetData("fresh", 1, "ok");
    EXPECT_EQ(Get(server, "fresh"), "fresh v1 ok");
    EXPECT_EQ(KeptAside().size(), aside.size()) << "the save leaves the kept file alone";
    EXPECT_EQ(SettingsBytes(), settingsBefore);
  }
}

TEST_F(LocalArchiveTest, AnEntryThatWouldPassTheBoundIsRefusedAndTheSettingsNeverHoldTheArchive) {
  engine::Settings::Stored().SetString("player.volume", "0.5");
  engine::Settings::Stored().Flush();
  const std::string settingsBefore = SettingsBytes();
  LocalHostCloudArchiveServer& server = Start();
  const std::string chunk(ArchiveTexts::LocalArchiveMaxBytes / 3, 'x');
  int stored = 0;
  for (int i = 0; i < 34; ++i) stored += server.SetData("k" + std::to_string(i), i, chunk) ? 1 : 0;
  EXPECT_EQ(stored, 2) << "the third entry would pass the bound";
  EXPECT_GE(log_.sink().Count(engine::LogLevel::Error), 1u);
  EXPECT_EQ(Keys(server), "k0:0,k1:1");
  EXPECT_LE(Stored().size(), ArchiveTexts::LocalArchiveMaxBytes);
  EXPECT_EQ(SettingsBytes(), settingsBefore);
  Restart();
  EXPECT_EQ(Keys(Start()), "k0:0,k1:1") << "the file reads back";
}

// Older builds kept the archive in the stored settings: it moves into the file once, and an
// entry they had kept aside as unreadable is kept aside as a file.
TEST_F(LocalArchiveTest, TheEntryOlderBuildsKeptInTheSettingsMovesIntoTheFile) {
  engine::Settings& settings = engine::Settings::Stored();
  settings.SetString(std::string(ArchiveTexts::LocalArchiveKey), R"({"k":{"Key":"k","Version":4,"Content":"c"}})");
  settings.SetString(std::string(ArchiveTexts::LocalArchiveUnreadableKey), "{broken");
  settings.SetString("player.volume", "0.5");
  settings.Flush();
  Restart();
  LocalHostCloudArchiveServer& server = Start();
  EXPECT_EQ(Get(server, "k"), "k v4 c");
  EXPECT_EQ(Stored(), R"({"k":{"Key":"k","Version":4,"Content":"c"}})");
  EXPECT_EQ(KeptAside(), std::vector<std::string>{"{broken"});
  Restart();
  EXPECT_FALSE(engine::Settings::Stored().Has(std::string(ArchiveTexts::LocalArchiveKey)));
  EXPECT_FALSE(engine::Settings::Stored().Has(std::string(ArchiveTexts::LocalArchiveUnreadableKey)));
  EXPECT_EQ(engine::Settings::Stored().GetString("player.volume", ""), "0.5");
  EXPECT_EQ(Get(Start(), "k"), "k v4 c");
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
