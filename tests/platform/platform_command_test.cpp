// `tonerun platform config` on the bundled content, with a secrets file, another channel for
// the run, and a broken configuration that stops the game's commands; `platform status` and
// `archive`; `platform time|ip|area` offline and against a loopback server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/io/digest.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "framework/utils/enum_traits.h"
#include "platform/ads_analytics/analytics_vocabulary.h"
#include "engine/settings/settings.h"
#include "tests/support/run_command.h"

#ifdef TONERUN_HAVE_HTTPLIB
#include "tests/support/loopback_http.h"
#endif

namespace {

namespace fs = std::filesystem;

// Runs the built tonerun binary as a separate process and checks its exit status and the text it
// prints. Each test starts with an empty data folder of its own, which Run passes to the commands,
// so whatever one command leaves for the next must go through files there. Tests plant secrets,
// settings or a cloud save in that folder between runs, and later runs must pick them up. The
// expected status is 0 when a command did its work, even if it reports a failed login, 1 when it
// could not, and 2 for wrong arguments.
class PlatformCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side apart. Tests within one process
    // share the name, one after another.
    root_ = fs::temp_directory_path() / ("tonerun-platform-cmd-" + std::to_string(::getpid()));
    // A run that was killed skips TearDown, and a later process can get the same id. Clearing
    // first keeps old settings or archives out of the test.
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
  }
  void TearDown() override { fs::remove_all(root_); }

  // The line is given as one string, with env in front as an assignment such as
  // TONERUN_CONTENT=/some/folder, so arguments with spaces need their own quotes. The data folder
  // comes last, which means every command must accept the option after its positional arguments.
  std::pair<int, std::string> Run(const std::string& arguments, const std::string& env = "") {
    return test_support::RunCommand(env + " " + TONERUN_TONERUN_BINARY + " " + arguments +
                                    " --data-dir " + (root_ / "data").string());
  }
  static void ExpectHas(const std::string& output, const std::string& text) {
    EXPECT_NE(output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << output;
  }

  fs::path root_;
};

TEST_F(PlatformCommandTest, PrintsTheBundledConfigurationAndOnlyWhetherSecretsAreSet) {
  auto [status, output] = Run("platform config");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "AppConfigAsset.json");
  // The expected texts include the padding between name and value, so changing the column width
  // breaks these checks.
  ExpectHas(output, "CHANNEL                        Tez (1)");
  ExpectHas(output, "BUILD_TYPE                     Release");
  ExpectHas(output, "VERSION                        0.1.0");
  ExpectHas(output, "DOUYIN_TREL_CHANNEL_ID         -1");
  ExpectHas(output, "Publisher channel id: -1");
  ExpectHas(output, "Overseas edition (IsSeaApp): false");
  ExpectHas(output, "BYTE_DANCE_GE_AES_KEY          not set");

  // Only two of the secrets are given, so the output must show set and unset ones side by side.
  engine::WriteFile(root_ / "data" / "platform_secrets.json",
                    R"({"BYTE_DANCE_GE_AES_KEY": "aes-value-77", "KUAISHOU_GE_ACCESS_TOKEN": "tok-value-88"})");
  std::tie(status, output) = Run("platform config");
  ASSERT_EQ(status, 0) << output;
  // The padding in the expected text matters here: "set" directly after it can't match a line that
  // says "not set".
  ExpectHas(output, "BYTE_DANCE_GE_AES_KEY          set");
  ExpectHas(output, "KUAISHOU_GE_ACCESS_TOKEN       set");
  ExpectHas(output, "BYTE_DANCE_GE_ACCESS_TOKEN     not set");
  // The values are distinctive texts, so finding either one in the output can only mean that a
  // secret was printed.
  EXPECT_EQ(output.find("aes-value-77"), std::string::npos) << output;
  EXPECT_EQ(output.find("tok-value-88"), std::string::npos) << output;
}

TEST_F(PlatformCommandTest, AnotherChannelForTheRun) {
  auto [status, output] = Run("platform config --channel PavliGoogle");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "PavliGoogle (11) (--channel; configured Tez)");
  ExpectHas(output, "Overseas edition (IsSeaApp): true");

  // A misspelt channel must be refused by name; falling back quietly to the configured Tez would
  // run the wrong edition.
  std::tie(status, output) = Run("platform config --channel Googel");
  EXPECT_EQ(status, 2) << output;
  ExpectHas(output, "unknown channel \"Googel\"");
  std::tie(status, output) = Run("platform frobnicate");
  EXPECT_EQ(status, 2) << output;
}

TEST_F(PlatformCommandTest, StatusShowsWhatTheFacadeBindsForTheChannel) {
  auto [status, output] = Run("platform status");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "Channel: Tez (1)");
  ExpectHas(output, "Channel SDK: none");
  ExpectHas(output, "offline device");
  ExpectHas(output, "Archive server: in-process");
  // Only the part up to the underscore is pinned; what follows it is left open.
  ExpectHas(output, "Version code: 0.1.0_");
  ExpectHas(output, ".tez.release");
  ExpectHas(output, "Developer log: off");

  std::tie(status, output) = Run("platform status --channel Test");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "Channel: Test (6) (--channel)");
  ExpectHas(output, "Channel SDK: Orvex.OrvexTestSdk");
  // The identifier's ending follows the channel of the run, not the configured one: .tez.release
  // above becomes .test.release here.
  ExpectHas(output, ".test.release");

  std::tie(status, output) = Run("platform status --channel WeChat");
  ASSERT_EQ(status, 0) << output;
  // Status only reports, so a channel whose archive can't be reached still exits with 0. The
  // archive command on the same channel exits with 1 in the next test.
  ExpectHas(output, "Archive server: the channel SDK's own (none is bound: no archive)");
}

TEST_F(PlatformCommandTest, TheArchiveCommandsWorkTheInProcessArchiveAcrossRuns) {
  // Every step is a new process on the same data folder, so the rows depend on their order. A key
  // never set reads as version 0 with the content "default". Setting b to version 2 after version
  // 3 succeeds, so a lower version may overwrite a higher one. The entry set under --channel Test
  // is listed without it, so these channels share one archive. The sizes count the content's
  // bytes: "three" is 5 and "two words" is 9. Wrong arguments give 2, while a well-formed command
  // on WeChat gives 1.
  struct Step {
    std::string arguments;
    int status;
    std::string says;
  } steps[] = {
      {"platform archive keys", 0, "The archive is empty."},
      {"platform archive get save", 0, "save\tversion 0\ndefault"},
      {"platform archive set b 3 three", 0, "Set b to version 3 (5 bytes)"},
      {"platform archive set a 1 one --channel Test", 0, "Set a to version 1"},
      {"platform archive set b 2 \"two words\"", 0, "Set b to version 2 (9 bytes)"},
      {"platform archive keys", 0, "b\tversion 2\na\tversion 1\n"},
      {"platform archive get b", 0, "b\tversion 2\ntwo words"},
      {"platform archive set c x y", 2, "VERSION must be a whole number"},
      {"platform archive set c 1", 2, "usage: tonerun platform archive set KEY VERSION CONTENT"},
      {"platform archive drop b", 2, "unknown archive command"},
      {"platform archive keys --channel WeChat", 1, "keeps its archive with its SDK"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.arguments);
    const auto [status, output] = Run(s.arguments);
    // A failed step doesn't stop the loop, and the trace names the arguments of the step that
    // failed.
    EXPECT_EQ(status, s.status) << output;
    ExpectHas(output, s.says);
  }
}

TEST_F(PlatformCommandTest, FlowAndPlayTakeAChannel) {
  // The channel's ride runs as before; the test SDK is bound for it.
  const auto [status, output] = Run("flow --channel Test --perfect 30 --miss 8");
  ASSERT_EQ(status, 0) << output;
  // The counts given as options must come back unchanged, with nothing judged great.
  ExpectHas(output, "Judgements: perfect 30, great 0, miss 8");
  const auto [bad, message] = Run("play --song tr_first_ride --channel Nowhere");
  EXPECT_EQ(bad, 2) << message;
  ExpectHas(message, "unknown channel \"Nowhere\"");
}

TEST_F(PlatformCommandTest, ABrokenConfigurationStopsTheGameNamingFileAndField) {
  const fs::path content = root_ / "content";
  fs::create_directories(content / "resources" / "config");
  // The content folder holds nothing but the configuration file, so the error has to be raised
  // before any other content is looked for.
  const std::string env = "TONERUN_CONTENT=" + content.string();
  // A null text stands for a missing file. The others are an object that is never closed, an
  // unknown channel name, and a valid channel followed by a build type that is refused, so the
  // message must name the right field.
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {nullptr, "missing"},
      {R"({"CHANNEL": "Google")", "not JSON"},
      {R"({"CHANNEL": "Googel"})", "field \"CHANNEL\": unknown channel"},
      {R"({"CHANNEL": "Google", "BUILD_TYPE": 4})", "field \"BUILD_TYPE\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const fs::path file = content / "resources" / "config" / "AppConfigAsset.json";
    // fs::remove doesn't fail when there is no file, so the missing-file case could stand anywhere
    // in the table.
    if (c.text)
      engine::WriteFile(file, c.text);
    else
      fs::remove(file);
    // A command that only prints the configuration and one that plays the game must stop alike,
    // with the file's path in the message.
    for (const char* command : {"platform config", "flow"}) {
      const auto [status, output] = Run(command, env);
      EXPECT_EQ(status, 1) << command << ": " << output;
      ExpectHas(output, file.string());
      ExpectHas(output, c.says);
    }
  }
}

TEST_F(PlatformCommandTest, TheNetworkQueriesFailOfflineWithTheLastFailureText) {
  // Unset, the endpoints name hosts that do not exist: each query ends in a failure line.
  struct Case {
    const char* arguments;
    const char* says;
  } cases[] = {
      {"platform time", "tonerun platform time: GET https://time.tonerun.invalid/info"},
      {"platform ip", "tonerun platform ip: GET https://time.tonerun.invalid/info"},
      {"platform area", "tonerun platform area: GET https://time.tonerun.invalid/info"},
      {"platform time --channel PavliGoogle", "tonerun platform time: GET https://www4.tonerun.invalid/"},
      {"platform time extra", "usage: tonerun platform time"},
  };
  // Names under .invalid are reserved and never resolve, so the failures don't depend on whether
  // the machine has a network. The PavliGoogle row names another host because the overseas edition
  // asks its own time endpoints.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto [status, output] = Run(c.arguments);
    // The row with the extra word is a usage error and gives 2; the others are well-formed queries
    // that fail and give 1.
    EXPECT_EQ(status, std::string(c.arguments).find("extra") != std::string::npos ? 2 : 1) << output;
    ExpectHas(output, c.says);
  }
  // The overseas edition answers its address and area without asking anything.
  auto [status, output] = Run("platform ip --channel PavliGoogle");
  EXPECT_EQ(status, 0) << output;
  ExpectHas(output, "Address: default");
  std::tie(status, output) = Run("platform area --channel PavliGoogle");
  EXPECT_EQ(status, 0) << output;
  ExpectHas(output, "  ip unknown\n");
  ExpectHas(output, "  code 200");
}

#ifdef TONERUN_HAVE_HTTPLIB
TEST_F(PlatformCommandTest, TheNetworkQueriesAnswerFromTheEndpointsTheSettingsName) {
  test_support::LoopbackHttp http;
  // The answer is the address and the time in seconds, split by a bar. The expected output shows
  // 1700000000, so the half second is dropped.
  http.Server().Get("/info", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("203.0.113.9|1700000000.5", "text/plain");
  });
  http.Server().Get("/area", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(R"({"country":"CN","city":"Hangzhou","code":200,"ip":")" + req.get_param_value("ip") + R"("})",
                    "application/json");
  });
  // This answer has no body: the overseas time has to come from the Date header. That date is
  // 1700000000 in Unix seconds, so both editions must print the same time.
  http.Server().Get("/sea1", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Date", "Tue, 14 Nov 2023 22:13:20 GMT");
  });
  http.Start();
  // The first two endpoints answer 404; the third answers the address and the time.
  const std::string base = http.Url("");
  // All three host settings point to the same server, so only the paths asked for differ, and the
  // query has to go on after a 404. The area setting ends in "ip=" because the address is appended
  // to it.
  engine::WriteFile(root_ / "data" / "settings.json",
                    R"({"int": {}, "float": {}, "string": {)"
                    R"("platform.web.mini_game_server_host": ")" + base + R"(",)"
                    R"("platform.web.app_server_host": ")" + base + R"(",)"
                    R"("platform.web.old_server_host": ")" + base + R"(",)"
                    R"("platform.web.overseas_time_1": ")" + base + R"(/sea1",)"
                    R"("platform.web.area_lookup": ")" + base + R"(/area?ip="}})");
  struct Case {
    const char* arguments;
    const char* says;
  } cases[] = {
      {"platform time", "Server time: 1700000000 (2023-11-14 22:13:20 UTC)"},
      {"platform ip", "Address: 203.0.113.9"},
      {"platform area", "Area:\n  country CN\n  city Hangzhou\n  ip 203.0.113.9\n  code 200"},
      {"platform time --channel PavliGoogle", "Server time: 1700000000 (2023-11-14 22:13:20 UTC)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto [status, output] = Run(c.arguments);
    EXPECT_EQ(status, 0) << output;
    ExpectHas(output, c.says);
  }
}
#endif

}  // namespace

namespace {

TEST_F(PlatformCommandTest, LoginAndAnalyticsRunOnTheDesktopDeviceAndTezNeverTouchesIt) {
  auto [status, output] = Run("platform login");
  ASSERT_EQ(status, 0) << output;
  // A failed login is a result that the command reports, not a failure of the command, so the
  // status stays 0.
  ExpectHas(output, "Login: failed (no channel SDK is bound)");
  EXPECT_FALSE(fs::exists(root_ / "data" / "store_reports.jsonl")) << "a Tez run writes no store report";

  std::tie(status, output) = Run("platform login --channel PavliGoogle");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "Initialisation: succeeded");
  ExpectHas(output, "Login: failed (no account answered)");
  ExpectHas(output, "Cloud archive: no archive user");

  // This run names no channel: it reads the reports that the PavliGoogle login left in the data
  // folder. The limit counts from the newest, which cuts off the login request that came before
  // the answer and the failure.
  std::tie(status, output) = Run("platform analytics --last 2");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "\"eventName\":\"pavli_login_answer\"");
  ExpectHas(output, "\"eventName\":\"pavli_login_failure\"");
  EXPECT_EQ(output.find("pavli_login_request"), std::string::npos) << "only the last two";

  std::tie(status, output) = Run("platform analytics --last 0");
  EXPECT_EQ(status, 2) << output;
}

// The desktop account: the run's option (never stored), else the data folder's setting; a
// setting that is no player id is refused with a warning, an option that is none is a usage
// error.
TEST_F(PlatformCommandTest, LoginOnPavliGoogleSignsInAsTheRunsOrTheStoredDesktopAccount) {
  const fs::path settingsFile = root_ / "data" / "settings.json";
  // The setting is written through the engine's own settings class, and the flush puts it on disk
  // before the next command, a separate process, reads it.
  auto store = [&](const std::string& id) {
    engine::Settings onDisk(settingsFile);
    onDisk.SetString("platform.google.desktop_account", id);
    onDisk.Flush();
  };

  auto [status, output] = Run("platform login --channel PavliGoogle --google-account rider_07");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "Desktop account: rider_07");
  ExpectHas(output, "Login: succeeded");
  ExpectHas(output, "Cloud archive: a user's archive");
  // The check passes if no settings file was written at all or if the file doesn't hold the
  // account. The file is read only when it exists.
  EXPECT_FALSE(fs::exists(settingsFile) && engine::ReadFile(settingsFile).find("rider_07") != std::string::npos)
      << "the run's account is not stored";

  store("stored-9");
  std::tie(status, output) = Run("platform login --channel PavliGoogle");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "Desktop account: stored-9");
  ExpectHas(output, "Login: succeeded");

  // The space and the semicolon are not allowed in a player id. A bad stored value is only warned
  // about and the login goes on without an account, so the status is 0, unlike the refused option
  // below.
  store("stored 9; rm -rf");
  std::tie(status, output) = Run("platform login --channel PavliGoogle");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "platform.google.desktop_account");
  ExpectHas(output, "is not a player id");
  ExpectHas(output, "Desktop account: none");
  ExpectHas(output, "Login: failed (no account answered)");
  ExpectHas(output, "Cloud archive: no archive user");

  // The single quotes keep the space, and the empty value, together as one argument, so the
  // option's own check is what refuses them.
  for (const char* bad : {"'a b'", "'../x'", "''"}) {
    std::tie(status, output) = Run(std::string("platform login --channel PavliGoogle --google-account ") + bad);
    EXPECT_EQ(status, 2) << bad << "\n" << output;
    ExpectHas(output, "--google-account: a desktop account is 1 to 64 letters, digits, '_' or '-'");
  }
}

// The desktop's store device is a phone without an account: the start-up's sign-in is
// declined, the game would try again every 3 s, and the headless run stops, saying so.
TEST_F(PlatformCommandTest, TheStartUpOnThePavliGoogleChannelStopsWhenTheSignInKeepsFailing) {
  auto [status, output] = Run("flow --channel PavliGoogle");
  EXPECT_EQ(status, 1) << output;
  ExpectHas(output, "Splash: Signing in...");
  ExpectHas(output, "the sign-in failed 3 times in a row");
  ExpectHas(output, "--google-account ID or the stored setting platform.google.desktop_account");
  // No score line may appear: the run must stop at the sign-in and not go on to play a level
  // without an account.
  EXPECT_EQ(output.find("Score: "), std::string::npos) << output;
  // The stopped run must still have left its events on disk, where this separate process finds
  // them.
  std::tie(status, output) = Run("platform analytics");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "pavli_sdk_created");
}

// A store-channel run as a new user plays it: every analytics event is a member of the
// vocabulary at its level (the SDK's own pavli_ events aside) with numbers as numbers, and the
// settled levels' save is in the store's archive. A second start takes a newer save from the
// cloud, keeping the local one aside.
TEST_F(PlatformCommandTest, APavliGoogleRunReportsTheVocabularyAndKeepsItsSaveInTheStoresArchive) {
  auto [status, output] = Run("flow --channel PavliGoogle --google-account t1 --perfect 30 --miss 8");
  ASSERT_EQ(status, 0) << output;
  // The high limit reaches back past the closing events to those from the start of the run.
  std::tie(status, output) = Run("platform analytics --last 500");
  ASSERT_EQ(status, 0) << output;
  int resultOpenings = 0;
  size_t start = 0;
  while (start < output.size()) {
    // On a last line without a newline, find gives npos and min turns it into the text's length;
    // start then lies past the end and the loop stops.
    const size_t end = std::min(output.find('\n', start), output.size());
    const std::string line = output.substr(start, end - start);
    start = end + 1;
    // Lines that don't begin with a brace are not records and would make the parser throw.
    if (line.empty() || line[0] != '{') continue;
    const engine::Json record = engine::Json::parse(line);
    if (record.value("kind", "") != "event") continue;
    // The payload may be an object or a string that itself holds JSON; both forms are read the
    // same way from here on.
    const engine::Json payload =
        record["payload"].is_string() ? engine::Json::parse(record["payload"].get<std::string>()) : record["payload"];
    const std::string name = payload.value("eventName", "");
    SCOPED_TRACE(line);
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix.
    if (name.rfind("pavli_", 0) == 0) continue;  // the channel SDK's own events
    EXPECT_TRUE(Halden::EnumParse<Orvex::AnalyticsEventId>(name).has_value()) << "outside the vocabulary: " << name;
    // The default of -1 makes a missing level fail the comparison too.
    EXPECT_EQ(payload.value("level", -1), 10);
    const engine::Json& data = payload["data"];
    if (name == "ue" && data.value("ue_action", "") == "open" &&
        (data.value("scene", "") == "win" || data.value("scene", "") == "fail")) {
      ++resultOpenings;
      // A number sent as text, such as "1", fails here even though it would look right in the
      // printed line.
      EXPECT_TRUE(data["has_popup"].is_number_integer());
      EXPECT_TRUE(data["level_id"].is_number_integer());
    }
    if (name == "first_frame") {
      EXPECT_TRUE(data["frame"].is_number_integer());
    }
  }
  // Without this count the checks on result events could pass simply because no such event was
  // ever seen.
  EXPECT_GE(resultOpenings, 1) << output;

  std::tie(status, output) = Run("platform archive keys --channel PavliGoogle --google-account t1");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "SAVE_DATA\tversion ");

  // Another player's save, newer in the cloud than anything this device holds.
  const fs::path other = root_ / "other";
  fs::create_directories(other);
  // The second player has a data folder of their own, so RunCommand is called directly. The 38
  // perfect judgements equal the first player's 30 and 8 together, but without a miss, which gives
  // a different save.
  const auto [otherStatus, otherOutput] = test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) +
                                                                   " flow --perfect 38 --data-dir " + other.string());
  ASSERT_EQ(otherStatus, 0) << otherOutput;
  const size_t home = otherOutput.find("Home: ");
  ASSERT_NE(home, std::string::npos) << otherOutput;
  const size_t coinsEnd = otherOutput.find(" coins", home);
  // Takes the word before " coins" on the Home line. In "Home: 120 coins" the search starts left
  // of the space before "coins", finds the one before 120, and cuts out "120".
  const std::string coins = otherOutput.substr(otherOutput.rfind(' ', coinsEnd - 1) + 1, coinsEnd - otherOutput.rfind(' ', coinsEnd - 1) - 1);
  // Both saves are read now because the next run replaces the local one.
  const std::string mine = engine::ReadFile(root_ / "data" / "SAVE_DATA.DAT");
  const std::string theirs = engine::ReadFile(other / "SAVE_DATA.DAT");
  // If the two saves were equal, the checks below could not tell whether the cloud's save had been
  // taken.
  ASSERT_NE(mine, theirs);
  // The planted record uses the account's own cloud file, holds the other player's save in Base64,
  // and has a version far above the local one, so the next start must prefer it.
  engine::WriteFile(root_ / "data" / "store_cloud_t1.json",
                    R"([{"key":"SAVE_DATA","version":4000000000000000,"data":")" + engine::digest::Base64Encode(theirs) + "\"}]");
  std::tie(status, output) = Run("flow --channel PavliGoogle --google-account t1 --perfect 30 --miss 8");
  ASSERT_EQ(status, 0) << output;
  const size_t returning = output.find("Returning player: ");
  ASSERT_NE(returning, std::string::npos) << output;
  const std::string returningLine = output.substr(returning, output.find('\n', returning) - returning);
  // The comma and space in front pin the whole number: ", 20 coins" is not found in ", 120 coins".
  EXPECT_NE(returningLine.find(", " + coins + " coins"), std::string::npos) << returningLine << " (the cloud's save has " << coins << ")";
  int kept = 0;
  // Only the start of the kept file's name is fixed, so the folder is searched by prefix.
  for (const auto& entry : fs::directory_iterator(root_ / "data"))
    if (entry.path().filename().string().rfind("SAVE_DATA.DAT.replaced-", 0) == 0) {
      ++kept;
      EXPECT_EQ(engine::ReadFile(entry.path()), mine) << "the local save is kept whole";
    }
  // Exactly one copy may exist: the first run had nothing to replace, and the second must set the
  // local save aside once.
  EXPECT_EQ(kept, 1);
}

}  // namespace
