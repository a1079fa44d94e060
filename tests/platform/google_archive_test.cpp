// The PavliGoogle cloud archive store through the channel SDK: the merge of a load with the
// local file, the waits, uploads on the injected clock, changes before a load, and a login for
// another user.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/files.h"
#include "platform/google/pavli_cloud_archive_loader.h"
#include "tests/platform/google_test_support.h"

namespace platform_test {
namespace {

namespace fs = std::filesystem;
namespace G = Orvex::GoogleTexts;
using Orvex::PavliCloudArchiveLoader;

// Drives the cloud archive store through the SDK's calls against a scripted device, then checks
// the answers, the requests counted and the bytes on disk. A test scripts the device's answer,
// logs a user in and makes an archive call, which starts a load when none has succeeded. Stepping
// the engine delivers the answer and settling the store finishes its queued work, so results are
// checked after both. Late or repeated answers are sent by hand, and half-second steps carry the
// clock over the load and upload waits.
class GoogleArchiveTest : public GoogleTest {
 protected:
  // The SDK with `uid` logged in (no load yet).
  Orvex::PavliGoogleSdk& LoggedIn(const std::string& uid) {
    device_.loginAnswers = LoginAs(uid);
    Orvex::PavliGoogleSdk& sdk = Sdk();
    sdk.Login(nullptr, nullptr);
    Step(2);
    EXPECT_TRUE(sdk.ArchiveLoader()->IsInitialize());
    return sdk;
  }
  // Steps until the store's queue and the messages are done.
  void Settle(Orvex::PavliGoogleSdk& sdk) {
    // A delivered message can queue work, and finished work can lead to another callback, so
    // stepping and settling alternate. Four rounds are a fixed budget: a longer chain needs more.
    for (int i = 0; i < 4; ++i) {
      Step();
      sdk.ArchiveLoader()->Settle();
    }
  }
  // The keys as GetKeys answers them ("none" while it waits: a later answer lands in keys_).
  std::string Keys(Orvex::PavliGoogleSdk& sdk) {
    // Tests also use this call to start a load: with no archive loaded it returns "none", so they
    // settle and ask again. An empty result is different: the archive is loaded and holds no keys.
    keys_ = "none";
    sdk.CloudArchive_GetKeys(
        [this](const Orvex::CloudArchiveGetKeysResult& r) {
          keys_.clear();
          for (const auto& k : r.KeyVersion) keys_ += (keys_.empty() ? "" : " ") + k.key.value_or("") + "=" + std::to_string(k.version);
        },
        [this](const std::string& e) { keys_ = "fail(" + e + ")"; });
    return keys_;
  }
  std::string keys_;
  // Item("s", 7, "L") gives {"key":"s","version":7,"data":"L"}. Nothing is escaped, so key and
  // data must hold no quotes or backslashes. The upload test compares this text whole, so the
  // field order matters.
  static std::string Item(const std::string& key, int64_t version, const std::string& data) {
    return R"({"key":")" + key + R"(","version":)" + std::to_string(version) + R"(,"data":")" + data + "\"}";
  }
  int syncBegin_ = 0, syncEnd_ = 0;
  void CountSyncEvents() {
    Orvex::PlatformSdk::OnCloudArchiveSyncBeginEvent.Connect([this] { ++syncBegin_; });
    Orvex::PlatformSdk::OnCloudArchiveSyncEndEvent.Connect([this] { ++syncEnd_; });
  }
};

TEST_F(GoogleArchiveTest, MergeTable) {
  struct Case {
    const char* name;
    std::optional<std::string> local;  // the local file's bytes; none: no file
    std::string cloud;                 // the cloud's answer data
    std::string keys;                  // GetKeys after the load ("fail(...)" when it failed)
    bool modified;                     // marked for upload
    bool localMovedAside;
  };
  // The higher version wins key by key, and the archive is marked when the result holds something
  // the cloud lacks. In the "per key" row, a is 4 against 3 and stays local, b is 1 against 2 and
  // comes from the cloud: a=4 b=2, marked for a. Equal versions mark nothing. Keys known only
  // locally follow the cloud's, hence b=1 a=1. A corrupt local file counts as no archive, while an
  // unreadable cloud answer fails the load.
  const Case cases[] = {
      {"local 7 vs cloud 3", "[" + Item("s", 7, "L") + "]", "[" + Item("s", 3, "C") + "]", "s=7", true, false},
      {"local 5 vs cloud 5", "[" + Item("s", 5, "L") + "]", "[" + Item("s", 5, "C") + "]", "s=5", false, false},
      {"local 2 vs cloud 9", "[" + Item("s", 2, "L") + "]", "[" + Item("s", 9, "C") + "]", "s=9", false, false},
      {"no file vs []", std::nullopt, "[]", "", false, false},
      {"[] vs cloud", "[]", "[" + Item("s", 1, "C") + "]", "s=1", false, false},
      {"disjoint keys", "[" + Item("a", 1, "L") + "]", "[" + Item("b", 1, "C") + "]", "b=1 a=1", true, false},
      {"per key", "[" + Item("a", 4, "L") + "," + Item("b", 1, "L") + "]",
       "[" + Item("a", 3, "C") + "," + Item("b", 2, "C") + "]", "a=4 b=2", true, false},
      {"unparsable cloud", "[" + Item("s", 1, "L") + "]", "[{broken", "fail(" + std::string(G::LoadUnreadable) + ")",
       false, false},
      {"null cloud", std::nullopt, "null", "fail(" + std::string(G::LoadUnreadable) + ")", false, false},
      {"corrupt local file", "{not an archive", "[" + Item("s", 2, "C") + "]", "s=2", false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A user of its own gives each row its own local file, so what one row wrote back cannot join
    // the next row's merge.
    const std::string uid = "merge-" + std::to_string(n++);
    const fs::path file = PavliCloudArchiveLoader::LocalArchivePathFor(uid);
    if (c.local) engine::WriteFile(file, *c.local);
    device_.loadAnswer = LoadAnswer(true, c.cloud);
    Orvex::PavliGoogleSdk& sdk = LoggedIn(uid);
    // No row expects this text, so a callback that never runs fails the comparison, even in the
    // row whose expected keys are empty.
    std::string keys = "waiting";
    sdk.CloudArchive_GetKeys(
        [&](const Orvex::CloudArchiveGetKeysResult& r) {
          keys.clear();
          for (const auto& k : r.KeyVersion) keys += (keys.empty() ? "" : " ") + k.key.value_or("") + "=" + std::to_string(k.version);
        },
        [&](const std::string& e) { keys = "fail(" + e + ")"; });
    Settle(sdk);
    EXPECT_EQ(keys, c.keys);
    PavliCloudArchiveLoader* store = sdk.ArchiveLoader();
    EXPECT_EQ(store->IsModified(), c.modified);
    // The text after ".corrupt-" is not known here, so the folder is searched by prefix; the row's
    // whole file name in it keeps other rows' files out.
    bool aside = false;
    for (const auto& entry : fs::directory_iterator(Data()))
      if (entry.path().filename().string().rfind(file.filename().string() + ".corrupt-", 0) == 0) {
        aside = true;
        EXPECT_EQ(engine::ReadFile(entry.path()), *c.local) << "the unreadable file is kept as it was";
      }
    EXPECT_EQ(aside, c.localMovedAside);
    if (store->IsSuccess()) {
      // The chosen archive is written back to the local file.
      EXPECT_EQ(PavliCloudArchiveLoader::ParseArchive(engine::ReadFile(file)).size(), store->ArchiveData->size());
    } else if (c.local) {
      EXPECT_EQ(engine::ReadFile(file), *c.local) << "a failed load leaves the local file alone";
    }
  }
  EXPECT_TRUE(Logged("moved aside") || Logged("kept as"));
}

TEST_F(GoogleArchiveTest, OneLoadServesEveryWaiterAndASecondAnswerIsIgnored) {
  device_.loadAnswer = LoadAnswer(true, "[" + Item("s", 1, "C") + "]");
  Orvex::PavliGoogleSdk& sdk = LoggedIn("u");
  Probe probe;
  sdk.CloudArchive_GetKeys(probe.Of<const Orvex::CloudArchiveGetKeysResult&>("keys"), probe.Text("fail"));
  sdk.CloudArchive_GetData("s", probe.Of<const Orvex::CloudArchiveGetDateResult&>("data"), probe.Text("fail"));
  sdk.CloudArchive_GetData("missing", probe.Of<const Orvex::CloudArchiveGetDateResult&>("data"), probe.Text("fail"));
  Settle(sdk);
  EXPECT_EQ(device_.CountOf(std::string(G::LoadArchive)), 1u);
  // Waiters are answered in the order they asked. An unknown key is a success with version -1 and
  // empty content, not a failure.
  EXPECT_EQ(probe.Take(),
            R"(keys({"KeyVersion":[{"key":"s","version":1}]}),data({"Key":"s","Version":1,"Content":"C"}),)"
            R"(data({"Key":"missing","Version":-1,"Content":""}))");
  // Version 99 would beat version 1 if this answer were merged, so s=1 below shows that it was
  // dropped.
  ScriptedStoreDevice::Send(G::OnGameResult, LoadAnswer(true, "[" + Item("s", 99, "X") + "]"));
  Settle(sdk);
  EXPECT_EQ(Keys(sdk), "s=1");
}

TEST_F(GoogleArchiveTest, AFailedOrUnansweredLoadFailsItsWaitersOnceAndTheNextOperationAsksAgain) {
  device_.loadAnswer = LoadAnswer(false, "");
  Orvex::PavliGoogleSdk& sdk = LoggedIn("u");
  Probe probe;
  sdk.CloudArchive_GetKeys(probe.Of<const Orvex::CloudArchiveGetKeysResult&>("keys"), probe.Text("fail"));
  Settle(sdk);
  EXPECT_EQ(probe.Take(), "fail(" + std::string(G::LoadFailed) + ")");

  device_.loadAnswer.reset();  // never answered
  sdk.CloudArchive_GetKeys(probe.Of<const Orvex::CloudArchiveGetKeysResult&>("keys"), probe.Text("fail"));
  sdk.CloudArchive_GetKeys(probe.Of<const Orvex::CloudArchiveGetKeysResult&>("keys"), probe.Text("fail"));
  // The wait ends between 29 and 31 seconds: at 29 both callers are still waiting, and two seconds
  // later each gets a single failure.
  eng_->RunFor(29.0, 0.5);
  EXPECT_EQ(probe.Take(), "");
  eng_->RunFor(2.0, 0.5);
  EXPECT_EQ(probe.Take(), "fail(" + std::string(G::LoadTimedOut) + "),fail(" + std::string(G::LoadTimedOut) + ")");
  // One request for the failed load and one shared by the two callers that timed out. Neither
  // outcome is remembered, so the next call makes a third.
  EXPECT_EQ(device_.CountOf(std::string(G::LoadArchive)), 2u);

  device_.loadAnswer = LoadAnswer(true, "[]");
  sdk.CloudArchive_GetKeys(probe.Of<const Orvex::CloudArchiveGetKeysResult&>("keys"), probe.Text("fail"));
  Settle(sdk);
  EXPECT_EQ(probe.Take(), R"(keys({"KeyVersion":[]}))");
  EXPECT_EQ(device_.CountOf(std::string(G::LoadArchive)), 3u);
}

TEST_F(GoogleArchiveTest, ChangesBeforeALoadAreKeptAndAppliedWhenOneSucceeds) {
  device_.loadAnswer = LoadAnswer(false, "");
  Orvex::PavliGoogleSdk& sdk = LoggedIn("u");
  sdk.CloudArchive_SetData("s", 4, "first");
  sdk.CloudArchive_SetData("s", 5, "second");
  sdk.CloudArchive_SetData("t", 1, "t1");
  Settle(sdk);
  // The second set of s replaces the first, so three calls leave two pending entries.
  EXPECT_EQ(sdk.ArchiveLoader()->PendingSets(), 2u) << "the failed load keeps them";
  device_.loadAnswer = LoadAnswer(true, "[" + Item("s", 9, "cloud") + "]");
  EXPECT_EQ(Keys(sdk), "none");
  Settle(sdk);
  // Pending changes go over the loaded archive without comparing versions: s=5 replaces the
  // cloud's s=9, whereas in the merge with the local file 9 would win.
  EXPECT_EQ(Keys(sdk), "s=5 t=1");
  EXPECT_TRUE(sdk.ArchiveLoader()->IsModified());
  const auto file = PavliCloudArchiveLoader::ParseArchive(engine::ReadFile(sdk.ArchiveLoader()->LocalArchivePath()));
  ASSERT_EQ(file.size(), 2u);
  EXPECT_EQ(file[0].data, "second");
}

TEST_F(GoogleArchiveTest, WithoutAnArchiveUserASetIsLoggedByItsKeyOnly) {
  Orvex::PavliGoogleSdk& sdk = Sdk();
  sdk.CloudArchive_SetData("progress", 3, "the-players-content");
  // With nobody logged in there is no archive to keep the change for, so it ends as one error
  // line. That line names the key, while the player's content must stay out of the log.
  EXPECT_EQ(ErrorLines("\"progress\""), 1u);
  EXPECT_FALSE(Logged("the-players-content"));
}

TEST_F(GoogleArchiveTest, ReplacingAValueWritesTheFileAndMarksTheChange) {
  device_.loadAnswer = LoadAnswer(true, "[" + Item("s", 1, "C") + "]");
  Orvex::PavliGoogleSdk& sdk = LoggedIn("u");
  Keys(sdk);
  Settle(sdk);
  ASSERT_FALSE(sdk.ArchiveLoader()->IsModified());
  sdk.CloudArchive_SetData("s", 2, "new");
  Settle(sdk);
  EXPECT_TRUE(sdk.ArchiveLoader()->IsModified());
  const auto file = PavliCloudArchiveLoader::ParseArchive(engine::ReadFile(sdk.ArchiveLoader()->LocalArchivePath()));
  ASSERT_EQ(file.size(), 1u);
  EXPECT_EQ(file[0].version, 2);
  EXPECT_EQ(file[0].data, "new");
  EXPECT_FALSE(Logged("\"new\""));
}

TEST_F(GoogleArchiveTest, UploadsGoEveryThirtySecondsWithAChangePendingUntilTheCloudConfirmsTheLatest) {
  device_.loadAnswer = LoadAnswer(true, "[]");
  Orvex::PavliGoogleSdk& sdk = LoggedIn("u");  // the first check is due 30 s after the login
  CountSyncEvents();
  Keys(sdk);
  Settle(sdk);
  auto uploads = [&] { return device_.CountOf(std::string(G::SaveArchive)); };

  eng_->RunFor(31.0, 0.5);
  EXPECT_EQ(uploads(), 0u) << "nothing changed";
  EXPECT_EQ(syncBegin_, 0);

  sdk.CloudArchive_SetData("s", 1, "a");  // t = 31
  eng_->RunFor(28.0, 0.5);                // the check at 61 is not due yet
  EXPECT_EQ(uploads(), 0u);
  eng_->RunFor(3.0, 0.5);
  ASSERT_EQ(uploads(), 1u);
  EXPECT_EQ(device_.ArgumentsOf(std::string(G::SaveArchive)).back(), "[" + Item("s", 1, "a") + "]");
  EXPECT_EQ(syncBegin_, 1);

  // Unanswered: the check 30 s on waits for it, the one after 60 s sends it again.
  eng_->RunFor(31.0, 0.5);
  // This is t = 93: the check near 91 found the upload about 30 s old and left it. The run to 123
  // passes the check near 121, when it is 60 s old and is sent again.
  EXPECT_EQ(uploads(), 1u);
  eng_->RunFor(30.0, 0.5);
  EXPECT_EQ(uploads(), 2u);

  // A failure goes again at the next check.
  ScriptedStoreDevice::Send(G::OnGameResult, SaveAnswer(false));
  Step(2);
  EXPECT_EQ(syncEnd_, 0);
  EXPECT_TRUE(sdk.ArchiveLoader()->IsModified());
  eng_->RunFor(31.0, 0.5);
  EXPECT_EQ(uploads(), 3u);

  // A change while the upload is out: the confirmation leaves the mark, the next check sends.
  sdk.CloudArchive_SetData("s", 2, "b");
  ScriptedStoreDevice::Send(G::OnGameResult, SaveAnswer(true));
  Step(2);
  // The confirmed upload carried version 1 and the archive now holds version 2, so the sync ends
  // but the mark must stay; clearing it would leave version 2 unsent.
  EXPECT_EQ(syncEnd_, 1);
  EXPECT_TRUE(sdk.ArchiveLoader()->IsModified());
  device_.saveAnswer = SaveAnswer(true);
  eng_->RunFor(31.0, 0.5);
  EXPECT_EQ(uploads(), 4u);
  EXPECT_EQ(syncEnd_, 2);
  EXPECT_FALSE(sdk.ArchiveLoader()->IsModified());
  eng_->RunFor(61.0, 0.5);
  EXPECT_EQ(uploads(), 4u) << "confirmed: nothing more to send";
  // Begin is raised for each upload sent, the resend included: four begins against two ends, since
  // one upload went unanswered and one failed.
  EXPECT_EQ(syncBegin_, 4);

  // An explicit upload with nothing pending sends nothing but moves the next check.
  sdk.CloudArchive_UploadSync();
  EXPECT_EQ(uploads(), 4u);
}

TEST_F(GoogleArchiveTest, ALoginForAnotherUserKeepsTheFirstUsersChangesInTheFirstUsersFile) {
  device_.loadAnswer = LoadAnswer(true, "[]");
  Orvex::PavliGoogleSdk& sdk = LoggedIn("alice");
  Keys(sdk);
  Settle(sdk);
  // Neither settled nor uploaded before the next login, so the change of user itself has to leave
  // this in Alice's file.
  sdk.CloudArchive_SetData("s", 3, "alice-progress");
  const fs::path aliceFile = sdk.ArchiveLoader()->LocalArchivePath();

  // Bob logs in while nothing is loaded for him; a change of Alice's waits for a load meanwhile
  // in a new store: it goes to Alice's file too.
  device_.loginAnswers = LoginAs("bob");
  device_.loadAnswer.reset();
  sdk.Login(nullptr, nullptr);
  Step(2);
  ASSERT_NE(sdk.ArchiveLoader()->LocalArchivePath(), aliceFile);
  EXPECT_FALSE(sdk.ArchiveLoader()->IsSuccess());
  EXPECT_FALSE(sdk.ArchiveLoader()->IsModified());
  Probe probe;
  sdk.CloudArchive_GetKeys(probe.Of<const Orvex::CloudArchiveGetKeysResult&>("keys"), probe.Text("fail"));
  device_.loginAnswers = LoginAs("alice");
  sdk.Login(nullptr, nullptr);
  Step(2);
  // Bob's call was waiting on a load; the change of user fails it instead of leaving it unanswered
  // or giving it Alice's keys.
  EXPECT_EQ(probe.Take(), "fail(the archive user changed)");
  sdk.CloudArchive_SetData("t", 1, "alice-later");  // kept for Alice's load
  device_.loginAnswers = LoginAs("bob");
  sdk.Login(nullptr, nullptr);
  Step(2);
  // The answers still owed (Bob's first load, Alice's) are ignored; his own load fills his
  // archive.
  ScriptedStoreDevice::Send(G::OnGameResult, LoadAnswer(true, "[" + Item("wrong", 1, "x") + "]"));
  ScriptedStoreDevice::Send(G::OnGameResult, LoadAnswer(true, "[" + Item("wrong", 2, "y") + "]"));
  Settle(sdk);
  device_.loadAnswer = LoadAnswer(true, "[" + Item("b", 1, "bob") + "]");
  EXPECT_EQ(Keys(sdk), "none");
  Settle(sdk);
  EXPECT_EQ(Keys(sdk), "b=1");

  const auto alice = PavliCloudArchiveLoader::ParseArchive(engine::ReadFile(aliceFile));
  // Here s was set on a loaded archive and t while Alice's second load was still out. The change
  // of user writes the pending t after s, although no answer to that load was accepted.
  ASSERT_EQ(alice.size(), 2u);
  EXPECT_EQ(alice[0].data, "alice-progress");
  EXPECT_EQ(alice[1].data, "alice-later");
  const auto bob = PavliCloudArchiveLoader::ParseArchive(engine::ReadFile(sdk.ArchiveLoader()->LocalArchivePath()));
  ASSERT_EQ(bob.size(), 1u);
  EXPECT_EQ(bob[0].key, "b");
  // No archive path touches the game's save files.
  for (const auto& entry : fs::directory_iterator(Data()))
    EXPECT_EQ(entry.path().filename().string().rfind(G::ArchiveFilePrefix, 0), 0u) << entry.path();
}

}  // namespace
}  // namespace platform_test
