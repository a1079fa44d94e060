// `tonerun platform config` on the bundled content, with a secrets file, another channel for
// the run, and a broken configuration that stops the game's commands.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/io/files.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

class PlatformCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tonerun-platform-cmd-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
  }
  void TearDown() override { fs::remove_all(root_); }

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
  ExpectHas(output, "CHANNEL                        Tez (1)");
  ExpectHas(output, "BUILD_TYPE                     Release");
  ExpectHas(output, "VERSION                        0.1.0");
  ExpectHas(output, "DOUYIN_TREL_CHANNEL_ID         -1");
  ExpectHas(output, "Publisher channel id: -1");
  ExpectHas(output, "Overseas edition (IsSeaApp): false");
  ExpectHas(output, "BYTE_DANCE_GE_AES_KEY          not set");

  engine::WriteFile(root_ / "data" / "platform_secrets.json",
                    R"({"BYTE_DANCE_GE_AES_KEY": "aes-value-77", "KUAISHOU_GE_ACCESS_TOKEN": "tok-value-88"})");
  std::tie(status, output) = Run("platform config");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "BYTE_DANCE_GE_AES_KEY          set");
  ExpectHas(output, "KUAISHOU_GE_ACCESS_TOKEN       set");
  ExpectHas(output, "BYTE_DANCE_GE_ACCESS_TOKEN     not set");
  EXPECT_EQ(output.find("aes-value-77"), std::string::npos) << output;
  EXPECT_EQ(output.find("tok-value-88"), std::string::npos) << output;
}

TEST_F(PlatformCommandTest, AnotherChannelForTheRun) {
  auto [status, output] = Run("platform config --channel PavliGoogle");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "PavliGoogle (11) (--channel; configured Tez)");
  ExpectHas(output, "Overseas edition (IsSeaApp): true");

  std::tie(status, output) = Run("platform config --channel Googel");
  EXPECT_EQ(status, 2) << output;
  ExpectHas(output, "unknown channel \"Googel\"");
  std::tie(status, output) = Run("platform status");
  EXPECT_EQ(status, 2) << output;
}

TEST_F(PlatformCommandTest, ABrokenConfigurationStopsTheGameNamingFileAndField) {
  const fs::path content = root_ / "content";
  fs::create_directories(content / "resources" / "config");
  const std::string env = "TONERUN_CONTENT=" + content.string();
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
    if (c.text)
      engine::WriteFile(file, c.text);
    else
      fs::remove(file);
    for (const char* command : {"platform config", "flow"}) {
      const auto [status, output] = Run(command, env);
      EXPECT_EQ(status, 1) << command << ": " << output;
      ExpectHas(output, file.string());
      ExpectHas(output, c.says);
    }
  }
}

}  // namespace
