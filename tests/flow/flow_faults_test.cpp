// The game's start on a data folder it cannot use as it is: a save that is not a file, a
// file-size limit, and a folder this user may only read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/io/files.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

class FlowFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("tonerun-flow-faults-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // `tonerun ARGUMENTS --data-dir ROOT`, after `prefix` (a shell command or a wrapper), given
  // at most a few minutes.
  std::pair<int, std::string> Tonerun(const std::string& arguments, const std::string& prefix = "") const {
    return test_support::RunCommand(prefix + "timeout 600 " + std::string(TONERUN_TONERUN_BINARY) + " " + arguments +
                                    " --data-dir " + root_.string());
  }
  static void ExpectHas(const std::string& output, const std::string& text) {
    EXPECT_NE(output.find(text), std::string::npos) << "no \"" << text << "\" in:\n" << output;
  }
  size_t KeptAside() const {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(root_)) n += e.path().filename().string().find(".corrupt-") != std::string::npos;
    return n;
  }

  fs::path root_;
};

// A pipe in the save's place stops the start at once with the file and what it is; it is not
// taken for a damaged save (nothing kept aside, no new player).
TEST_F(FlowFaultsTest, APipeInTheSavesPlaceStopsTheStart) {
  ASSERT_EQ(::mkfifo((root_ / "SAVE_DATA.DAT").c_str(), 0644), 0);
  const auto [status, output] = Tonerun("flow");
  EXPECT_EQ(status, 1) << output;
  ExpectHas(output, (root_ / "SAVE_DATA.DAT").string());
  ExpectHas(output, "a pipe, not a regular file");
  EXPECT_EQ(KeptAside(), 0u);
  struct stat info {};
  ASSERT_EQ(::lstat((root_ / "SAVE_DATA.DAT").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Under a file-size limit the first write fails: the game says so and ends with an error,
// rather than the limit's signal ending it without a word.
TEST_F(FlowFaultsTest, AFileSizeLimitIsReportedLikeAFullDisk) {
  const auto [status, output] = Tonerun("flow", "ulimit -f 1; ");
  EXPECT_EQ(status, 1) << output;
  ExpectHas(output, "the file-size limit of this process was reached");
}

// A folder this user may only read: the commands that write nothing run in it (the save's
// dump, the song list, the build configuration). Run as another user than the folder's owner
// (the tests run as root, for whom permissions do not apply).
TEST_F(FlowFaultsTest, CommandsThatWriteNothingRunInAFolderThisUserMayOnlyRead) {
  ASSERT_EQ(Tonerun("save new").first, 0);
  ::chmod(root_.c_str(), 0755);
  const std::string before = engine::ReadFile(root_ / "SAVE_DATA.DAT");
  for (const std::string command : {"save dump", "songs", "platform config"}) {
    SCOPED_TRACE(command);
    const auto [status, output] = Tonerun(command, "setpriv --reuid=65534 --regid=65534 --clear-groups ");
    EXPECT_EQ(status, 0) << output;
  }
  EXPECT_EQ(engine::ReadFile(root_ / "SAVE_DATA.DAT"), before);
  // A command that writes is refused there, naming the folder.
  const auto [status, output] = Tonerun("save new", "setpriv --reuid=65534 --regid=65534 --clear-groups ");
  EXPECT_NE(status, 0) << output;
  ExpectHas(output, root_.string());
}

}  // namespace
